/*
 * Keeps insurance plans and their contacts. PlanService.save() validates a copy of the values:
 * required boxes, the "Valor US" range, billing, the state and the CEP. It then copies the TISS
 * code and description of the chosen price table into the copy. A new plan whose code is already
 * stored gets nextCode() before writeRow() writes. ContactService works on one plan at a time, set
 * by setPlan(): keys() lists that plan's contacts and save() stamps its code on each row.
 */
#include "data/registries/plans.h"

#include "data/sql.h"

namespace qv::data::registries {

namespace {
const QString kIncomplete = QStringLiteral("Não posso gravar registro incompleto!");
// nextCode() refuses to go past this value.
constexpr int kLastPlanCode = 999; // codes are three digits

const Captions kPlanCaptions{
    {"C_CONV", "Código"},      {"NOME", "Convênio"},        {"RAZAO", "Razão Social"},
    {"CODIGO_OPERADORA", "Cód. Operadora"}, {"REGISTRO_ANS", "Código ANS"}, {"C_TAB", "Tabela"},
    {"V_US", "Valor US"},      {"FATURA", "Faturado?"},     {"CGI", "CNPJ"},
    {"INSCRICAO", "Inscrição"}, {"NO_ENDER", "Endereço"},   {"NO_BAIRRO", "Bairro"},
    {"NO_CIDADE", "Cidade"},   {"CO_UF", "UF"},             {"CO_CEP", "CEP"},
};
const Captions kContactCaptions{
    {"NOME", "Nome"}, {"SETOR", "Setor"}, {"FUNC", "Função"}, {"TEL1", "Telefone(s)"},
    {"TEL2", "Telefone(s)"}, {"TEL3", "Telefone(s)"}, {"E_MAIL", "E-mail"},
};

// The plan's CEP box shows the digits as 99-999-999, and the plan keeps
// them so.
const QString kPlanCep = QStringLiteral("99-999-999");

// Billed to the plan ("S") or paid by the client ("N"): what the
// requisitions of the plan copy and the cash book decides by.
void requireBilling(const Record &values)
{
    const QString fatura = values.value(QStringLiteral("FATURA")).toString().trimmed();
    // Checked trimmed and case-sensitively: empty passes, while "s" is refused.
    if (!fatura.isEmpty() && fatura != QLatin1String("S") && fatura != QLatin1String("N"))
        throw Refusal(QStringLiteral("O campo \"Faturado?\" aceita S (sim: o convênio paga) ou N (não: o cliente "
                                     "paga); \"%1\" não é nenhum dos dois.")
                          .arg(fatura));
}
} // namespace

PlanService::PlanService(const Session &session, const char *right)
    : m_session(session), m_right(right), m_store(session.db(), "convenio", "C_CONV", kPlanCaptions)
{
}

void PlanService::checkAccess() const
{
    m_session.require(m_right);
}

QVariantList PlanService::keys() const
{
    checkAccess();
    return m_store.keys();
}

std::optional<Record> PlanService::read(const QVariant &code) const
{
    checkAccess();
    return m_store.read(code);
}

QString PlanService::nextCode() const
{
    checkAccess();
    // The highest code in text order; three-digit padding makes that the numeric order too.
    const QVariant last =
        scalar(m_session.db(), QStringLiteral("select first 1 c_conv from convenio order by c_conv desc"));
    // With no plan stored, numbering starts at "001".
    if (!last.isValid())
        return QStringLiteral("001");
    bool ok = false;
    const int n = last.toString().trimmed().toInt(&ok);
    if (!ok)
        throw Refusal(QStringLiteral("O último código de convênio (\"%1\") não é um número: não posso numerar o novo "
                                     "convênio.")
                          .arg(last.toString()));
    if (n + 1 > kLastPlanCode)
        throw Refusal(QStringLiteral("Não há mais códigos de convênio livres: o último é %1.").arg(last.toString()));
    // Padded to three digits: a last code of "009" gives n = 9, so the result is "010".
    return QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0'));
}

QVariant PlanService::save(const QVariant &code, const Record &values) const
{
    checkAccess();
    requireFilled(values, {"C_CONV", "NOME"}, kIncomplete);
    // The checks below work on a copy, since the CEP is stored in the 99-999-999 form.
    Record row = values;
    requireRange(row, "V_US", m_store.caption("V_US"), core::limits::kMoney, core::Figure::Money);
    requireBilling(row);
    requireState(row, "CO_UF", m_store.caption("CO_UF"));
    normaliseCep(row, "CO_CEP", m_store.caption("CO_CEP"), kPlanCep);
    QSqlQuery table =
        exec(m_session.db(), QStringLiteral("select tabtiss, descricao from tabpreco where c_tab = :vtab"),
             {{":vtab", values.value(QStringLiteral("C_TAB"))}});
    const bool found = table.next();
    // With no matching price table both copied columns become null strings, clearing what the plan
    // held.
    row.insert(QStringLiteral("TABELATISS"), found ? table.value(0) : QVariant(QMetaType(QMetaType::QString)));
    row.insert(QStringLiteral("TABELA_DESCRICAO"), found ? table.value(1) : QVariant(QMetaType(QMetaType::QString)));
    // Only a new plan whose code is already stored is renumbered, to the highest code + 1.
    if (!code.isValid() && m_store.exists(row.value(QStringLiteral("C_CONV"))))
        row.insert(QStringLiteral("C_CONV"), nextCode());
    return writeRow(m_store, code, row, QStringLiteral("Já existe um convênio com o código %1."));
}

void PlanService::remove(const QVariant &code) const
{
    checkAccess();
    m_store.remove(code);
}

ContactService::ContactService(const Session &session, const char *right)
    : m_session(session), m_right(right), m_store(session.db(), "contato", "RID", kContactCaptions)
{
}

QVariantList ContactService::keys() const
{
    m_session.require(m_right);
    QSqlQuery q = exec(m_session.db(), QStringLiteral("Select rid from contato where c_conv = :vconv order by nome"),
                       {{":vconv", m_plan}});
    QVariantList out;
    while (q.next())
        out << q.value(0);
    return out;
}

std::optional<Record> ContactService::read(const QVariant &rid) const
{
    m_session.require(m_right);
    return m_store.read(rid);
}

QVariant ContactService::save(const QVariant &rid, const Record &values) const
{
    m_session.require(m_right);
    requireFilled(values, {"NOME"}, kIncomplete);
    // A contact cannot be saved before a plan is set; the refusal uses the incomplete-record
    // message.
    if (m_plan.trimmed().isEmpty())
        throw Refusal(kIncomplete);
    Record row = values;
    // RID is never written from the values, and C_CONV always becomes the current plan, moving an
    // existing contact to it.
    row.remove(QStringLiteral("RID"));
    row.insert(QStringLiteral("C_CONV"), m_plan);
    // A new contact gets its RID back from the insert.
    if (!rid.isValid())
        return m_store.insert(row);
    m_store.update(rid, row);
    return rid;
}

void ContactService::remove(const QVariant &rid) const
{
    m_session.require(m_right);
    // Deletes by RID alone, whatever plan is set.
    m_store.remove(rid);
}

std::unique_ptr<ListModel> PlanService::list() const
{
    // Searched by NOME and ordered by it.
    return openList(m_session, m_right,
                    {"CONVENIO", "C_CONV", {"C_CONV", "NOME", "RAZAO", "CODIGO_OPERADORA", "REGISTRO_ANS"}, "NOME", {"NOME"}});
}

} // namespace qv::data::registries
