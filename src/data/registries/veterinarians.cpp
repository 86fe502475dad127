/*
 * Keeps the medico rows through a RecordStore keyed by C_MEDI, checking the right given at
 * construction. Each public method either calls checkAccess or hands that right to openList. save
 * and saveOccupation differ only in their required boxes and both go through write. write checks
 * both state boxes, rewrites the CEP and lets writeRow refuse a code already taken.
 */
#include "data/registries/veterinarians.h"

#include "data/sql.h"

namespace qv::data::registries {

namespace {
const QString kIncomplete = QStringLiteral("Não posso gravar um cadastro incompleto!");

// The captions name the boxes in refusals; the three telephone columns share one caption.
const Captions kCaptions{
    {"C_MEDI", "Código"},         {"NOME", "Nome"},           {"NO_ENDER", "Endereço"},
    {"CO_CEP", "CEP"},            {"CIDADE", "Cidade"},       {"ESTADO", "UF"},
    {"NO_FONE", "Telefone(s)"},   {"NO_FONE1", "Telefone(s)"}, {"NO_FONE2", "Telefone(s)"},
    {"HOMEPAGE", "Home Page"},    {"EMAIL", "E-mail"},        {"SENHA", "Senha NET"},
    {"CONSELHO_NOME", "Conselho"}, {"CONSELHO_UF", "UF do conselho"}, {"CODIGO_CBOS", "CBO S"},
    {"LANCA_NET", "Lançado NET"},
};
} // namespace

VeterinarianService::VeterinarianService(const Session &session, const char *right)
    : m_session(session), m_right(right), m_store(session.db(), "medico", "C_MEDI", kCaptions)
{
}

void VeterinarianService::checkAccess() const
{
    m_session.require(m_right);
}

QVariantList VeterinarianService::keys() const
{
    checkAccess();
    return m_store.keys();
}

std::optional<Record> VeterinarianService::read(const QVariant &code) const
{
    checkAccess();
    return m_store.read(code);
}

QVariant VeterinarianService::write(const QVariant &code, const Record &values) const
{
    // A copy is needed because normaliseCep rewrites the CEP in place and the caller's record is
    // const.
    Record row = values;
    requireState(row, "ESTADO", m_store.caption("ESTADO"));
    requireState(row, "CONSELHO_UF", m_store.caption("CONSELHO_UF"));
    // Uses the default pattern 99999-999, unlike the schedule's 99-999-999.
    normaliseCep(row, "CO_CEP", m_store.caption("CO_CEP"));
    return writeRow(m_store, code, row, QStringLiteral("Já existe um profissional com o código %1."));
}

QVariant VeterinarianService::save(const QVariant &code, const Record &values) const
{
    checkAccess();
    requireFilled(values, {"NOME", "C_MEDI"}, kIncomplete);
    return write(code, values);
}

QVariant VeterinarianService::saveOccupation(const QVariant &code, Record values, const QString &occupation) const
{
    checkAccess();
    // Only the key is required here, since the occupation is written as soon as it is chosen.
    requireFilled(values, {"C_MEDI"}, kIncomplete);
    // The chosen occupation replaces any CODIGO_CBOS already in the record before the shared
    // checks run.
    values.insert(QStringLiteral("CODIGO_CBOS"), occupation);
    return write(code, values);
}

void VeterinarianService::remove(const QVariant &code) const
{
    checkAccess();
    m_store.remove(code);
}

QStringList VeterinarianService::councils() const
{
    checkAccess();
    QSqlQuery q =
        exec(m_session.db(), QStringLiteral("select cd_conselho_prof from tb_conselho_prof order by cd_conselho_prof"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::unique_ptr<ListModel> VeterinarianService::list() const
{
    return openList(m_session, m_right,
                    {"MEDICO", "C_MEDI", {"C_MEDI", "NOME", "CONSELHO_NOME", "CONSELHO_UF", "NO_FONE", "NO_FONE1"}, "NOME",
                     {"NOME"}});
}

std::unique_ptr<ListModel> VeterinarianService::occupations() const
{
    return openList(m_session, m_right, {"TB_OCUPACAO", "CD_OCUPACAO", {"CD_OCUPACAO", "NM_TITULO"}, "NM_TITULO", {"NM_TITULO"}});
}

} // namespace qv::data::registries
