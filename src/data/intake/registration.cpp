/*
 * Reads, numbers, saves, repeats and deletes requisitions in the paciente table, and answers the
 * requisition screen's lookups for posts, species, breeds, priorities, clinics, veterinarians and
 * plans. The kTexts and kDates tables drive the select list, the positional reading of a row and
 * the values bound for writing. Because all three use one table, a column added there is read and
 * written in the same order everywhere. A requisition code comes from its post's counter, taken
 * inside the transaction that inserts the row; the take is refused when the counter is corrupt or
 * has fallen behind. ClientPickerModel pages through requisitions by name and then code, keeps one
 * row per animal within a name, and can read backwards or jump to a name or code prefix.
 */
#include "data/intake/registration.h"

#include "core/codes.h"
#include "core/requisitionrules.h"
#include "data/activitylog.h"
#include "data/counters.h"
#include "data/intake/cashbook.h"
#include "data/sql.h"

#include <QSqlQuery>
#include <cmath>

namespace qv::data {

namespace {

// Every refusal for a missing or invalid field in save starts with this text, which is then
// followed by the caption of the box to fill.
const QString kIncomplete = QStringLiteral("Cadastro incompleto ou inválido!");

// The refusal raised when the requisition's row is gone: by the update in save, and by repeat and
// remove when their first select finds nothing.
QString gone(const QString &codigoInt)
{
    return QStringLiteral("A requisição %1 não existe mais: outro computador pode tê-la excluído.").arg(codigoInt);
}

using R = Registration;

// Pairs a column with the Registration member it fills, so one table serves reading by position
// and writing by name.
struct TextColumn {
    const char *name;
    QString R::*member;
};

// The text columns the form reads and writes, the key first.
const TextColumn kTexts[] = {
    {"CODIGO_INT", &R::codigoInt}, {"LAB", &R::lab},
    {"C_PACIENTE", &R::cPaciente}, {"PACIENTE", &R::paciente},
    {"SENHA", &R::senha},          {"LABNET", &R::labnet},
    {"CODNET", &R::codnet},        {"HORARIO", &R::horario},
    {"PRIORIDADE", &R::prioridade}, {"NOME", &R::nome},
    {"SEXO", &R::sexo},            {"IDADE", &R::idade},
    {"ESPECIE", &R::especie},      {"RACA", &R::raca},
    {"MEDICAMENTOS", &R::medicamentos}, {"RESPONSAVEL", &R::responsavel},
    {"FONE", &R::fone},            {"FONE1", &R::fone1},
    {"FONE2", &R::fone2},          {"ENDERECO", &R::endereco},
    {"BAIRRO", &R::bairro},        {"CIDADE", &R::cidade},
    {"UF", &R::uf},                {"CEP", &R::cep},
    {"EMAIL", &R::email},          {"TITULAR", &R::titular},
    {"MATRICULA", &R::matricula},  {"NR_CARTEIRA", &R::nrCarteira},
    {"IDT", &R::idt},              {"CRM", &R::crm},
    {"NO_MEDICO", &R::noMedico},   {"C_CONV", &R::cConv},
    {"D_CONV", &R::dConv},         {"EMPRESA", &R::empresa},
    {"EMPRESA_COD", &R::empresaCod}, {"FATURADO", &R::faturado},
    {"NO_USUARIO", &R::noUsuario},
};

// The same pairing for the three date columns, which are read with toDate and written as midnight
// timestamps.
struct DateColumn {
    const char *name;
    QDate R::*member;
};

const DateColumn kDates[] = {
    {"D_CADASTRO", &R::dCadastro},
    {"D_ENTREGA", &R::dEntrega},
    {"DATA_NASC", &R::dataNasc},
};

// An empty field is stored as NULL rather than as an empty string, and toString on the NULL it
// reads back gives the empty string again.
QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The date columns are timestamps: a day is stored at midnight.
QVariant dayStamp(const QDate &day)
{
    // An invalid (unset) date is written as NULL.
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant();
}

// The order is texts, then dates, then ENTREGA and PAGO. fromQuery reads by position in this same
// order, so with 37 texts and 3 dates ENTREGA is column 40 and PAGO is column 41.
QString selectList()
{
    QStringList columns;
    for (const TextColumn &c : kTexts)
        columns << QLatin1String(c.name);
    for (const DateColumn &c : kDates)
        columns << QLatin1String(c.name);
    columns << QStringLiteral("ENTREGA") << QStringLiteral("PAGO");
    return columns.join(QStringLiteral(", "));
}

// Must follow selectList's order exactly: the index i walks the same tables.
Registration fromQuery(const QSqlQuery &q)
{
    Registration r;
    int i = 0;
    for (const TextColumn &c : kTexts)
        r.*c.member = q.value(i++).toString();
    for (const DateColumn &c : kDates)
        r.*c.member = q.value(i++).toDate();
    // PAGO is read here but rowBinds never writes it, so a save leaves the stored value as it is.
    r.entrega = q.value(i++).toDouble();
    r.pago = q.value(i).toString();
    return r;
}

// The where and order texts are pasted into the SQL, and values go only through binds. "first 1"
// keeps the first row in `order`; with an empty order, the database picks the row.
std::optional<Registration> readOne(const QSqlDatabase &db, const QString &where, const QString &order,
                                    const Binds &binds)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("select first 1 %1 from paciente where %2%3").arg(selectList(), where, order),
                       binds);
    if (!q.next())
        return std::nullopt;
    return fromQuery(q);
}

// The row's values as they are written. The key goes first.
Binds rowBinds(const Registration &r, bool withDelivery)
{
    Binds b;
    for (const TextColumn &c : kTexts)
        b.emplace_back(QLatin1String(c.name), orNull(r.*c.member));
    for (const DateColumn &c : kDates)
        b.emplace_back(QLatin1String(c.name), dayStamp(r.*c.member));
    if (withDelivery)
        b.emplace_back(QStringLiteral("ENTREGA"), r.entrega);
    return b;
}

// Collects the first column of each row. Taking the query by value lets callers pass exec's result
// directly.
QStringList texts(QSqlQuery q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// ---- RegistrationService --------------------------------------------------

RegistrationService::RegistrationService(const Session &session) : m_session(session)
{
    // A service cannot be built without the right, and each public method below checks it again.
    checkAccess();
}

void RegistrationService::checkAccess() const
{
    m_session.require(right::Cadastro);
}

std::unique_ptr<ListModel> RegistrationService::requisitions() const
{
    return openList(m_session, right::Cadastro,
                    {"PACIENTE",
                     "CODIGO_INT",
                     {"LAB", "PACIENTE", "CODIGO_INT", "NOME", "ESPECIE", "RACA", "RESPONSAVEL", "D_CADASTRO", "PAGO",
                      "D_ENTREGA", "C_PACIENTE", "D_CONV"},
                     "NOME",
                     {"NOME"}});
}

std::unique_ptr<ListModel> RegistrationService::clients() const
{
    return openList(m_session, right::Cadastro,
                    {"PACIENTE", "CODIGO_INT", {"NOME", "DATA_NASC", "PACIENTE", "D_CADASTRO"}, "NOME", {"NOME"}});
}

std::unique_ptr<ClientPickerModel> RegistrationService::clientPicker() const
{
    // The picker gets its own copy of the session's database handle and runs every later query
    // itself.
    checkAccess();
    return std::make_unique<ClientPickerModel>(m_session.db());
}

QStringList RegistrationService::posts() const
{
    checkAccess();
    return texts(exec(m_session.db(), QStringLiteral("select co_posto from posto order by co_posto")));
}

QStringList RegistrationService::species() const
{
    checkAccess();
    return texts(exec(m_session.db(), QStringLiteral("select especie from especie order by especie")));
}

QStringList RegistrationService::breeds(const QString &species) const
{
    checkAccess();
    return texts(exec(m_session.db(), QStringLiteral("select raca from raca where especie = :vesp order by raca"),
                      {{":vesp", species}}));
}

QStringList RegistrationService::priorities() const
{
    checkAccess();
    // No order by, so the priorities come in whatever order the database returns.
    return texts(exec(m_session.db(), QStringLiteral("select item from prior")));
}

std::vector<Clinic> RegistrationService::clinics() const
{
    checkAccess();
    QSqlQuery q = exec(m_session.db(), QStringLiteral("select codigo, nome from empresa order by codigo"));
    std::vector<Clinic> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

namespace {

// The one name a code query (":vcod") finds, if any.
std::optional<QString> nameOfCode(const QSqlDatabase &db, const QString &sql, const QString &code)
{
    // The code is trimmed first, so " 12 " finds code 12; an empty optional means no row matched.
    QSqlQuery q = exec(db, sql, {{":vcod", code.trimmed()}});
    if (!nextRow(q))
        return std::nullopt;
    return q.value(0).toString();
}

} // namespace

std::optional<QString> RegistrationService::veterinarianName(const QString &code) const
{
    checkAccess();
    return nameOfCode(m_session.db(), QStringLiteral("select nome from medico where c_medi = :vcod"), code);
}

std::optional<QString> RegistrationService::planName(const QString &code) const
{
    checkAccess();
    return nameOfCode(m_session.db(), QStringLiteral("select nome from convenio where c_conv = :vcod"), code);
}

std::optional<Registration> RegistrationService::read(const QString &codigoInt) const
{
    checkAccess();
    return readOne(m_session.db(), QStringLiteral("codigo_int = :vcod"), {}, {{":vcod", codigoInt}});
}

std::vector<RequisitionExam> RegistrationService::exams(const QString &codigoInt) const
{
    checkAccess();
    // Exams are returned in the order of their controle column, which is the order they were
    // entered.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select c_exame, descricao from resultdia where codigo_int = :vcod order by controle"),
                       {{":vcod", codigoInt}});
    std::vector<RequisitionExam> out;
    while (q.next()) {
        RequisitionExam e;
        e.cExame = q.value(0).toString();
        e.descricao = q.value(1).toString();
        out.push_back(std::move(e));
    }
    return out;
}

QString RegistrationService::examSummary(const QString &codigoInt) const
{
    checkAccess();
    // The summary is built from the name and each exam's description, e.g. name Rex with exams A
    // and B gives "Exames solicitados para o paciente (Rex)  - A - B." with two spaces after the
    // parenthesis.
    const QString nome = scalar(m_session.db(), QStringLiteral("select nome from paciente where codigo_int = :vcod"),
                                {{":vcod", codigoInt}})
                             .toString();
    QString text = QStringLiteral("Exames solicitados para o paciente (") + nome + QStringLiteral(") ");
    for (const RequisitionExam &e : exams(codigoInt))
        text += QStringLiteral(" - ") + e.descricao;
    return text + QLatin1Char('.');
}

// The patient's latest requisition: the latest entry date, then the latest
// time of that day, then the highest code.
std::optional<Registration> latestRegistration(const QSqlDatabase &db, const QString &paciente)
{
    // "nulls last" on a descending order puts undated rows after all dated ones, so a row without
    // D_CADASTRO is chosen only when the patient has no dated requisition.
    return readOne(db, QStringLiteral("paciente = :vcod"),
                   QStringLiteral(" order by d_cadastro desc nulls last, horario desc nulls last, codigo_int desc"),
                   {{":vcod", paciente}});
}

std::optional<Registration> RegistrationService::latestOf(const QString &paciente) const
{
    return latestRegistration(m_session.db(), paciente);
}

Registration RegistrationService::startNewClient() const
{
    checkAccess();
    const QSqlDatabase db = m_session.db();
    Registration r;
    // The web password is generated fresh, while the lab's net codes are read from the first
    // laborato row; with no such row they stay empty.
    r.senha = core::webPassword();
    // Only the registration number is taken in this transaction, and it is committed before the
    // form is filled, so the number taken does not wait on the save.
    Transaction tx(db);
    QSqlQuery lab = exec(db, QStringLiteral("select labnet, codnet from laborato"));
    if (lab.next()) {
        r.labnet = lab.value(0).toString();
        r.codnet = lab.value(1).toString();
    }
    // The number is combined with codnet, so an empty codnet still yields a number built from the
    // counter alone.
    r.paciente = core::registrationNumber(r.codnet, counters::takeRegistrationNumber(db));
    tx.commit();
    // The entry date and the hh:mm time are taken when the form starts, not when it is saved.
    const QDateTime now = QDateTime::currentDateTime();
    r.dCadastro = now.date();
    r.horario = now.time().toString(QStringLiteral("hh:mm"));
    return r;
}

Registration RegistrationService::startReturningClient(const QString &paciente) const
{
    checkAccess();
    const std::optional<Registration> last = latestOf(paciente);
    // A returning client must have at least one requisition to copy from.
    if (!last)
        throw Refusal(QStringLiteral("O paciente %1 não tem requisição cadastrada.").arg(paciente));
    Registration r;
    // Copies the animal, owner, contact and plan fields from the latest visit. The post, codes,
    // exams and veterinarian are not copied, so the form has no post or requisition number until
    // number or save runs.
    for (QString R::*m : {&R::nome, &R::sexo, &R::responsavel, &R::especie, &R::raca, &R::email, &R::fone, &R::fone1,
                          &R::fone2, &R::cConv, &R::dConv, &R::titular, &R::senha, &R::labnet, &R::codnet,
                          &R::matricula, &R::endereco, &R::bairro, &R::cidade, &R::uf, &R::cep, &R::idt,
                          &R::faturado, &R::paciente, &R::empresaCod})
        r.*m = (*last).*m;
    r.dataNasc = last->dataNasc;
    const QDateTime now = QDateTime::currentDateTime();
    r.dCadastro = now.date();
    r.horario = now.time().toString(QStringLiteral("hh:mm"));
    // The age is recomputed for today's entry date from the copied birth date.
    r.idade = core::ageText(r.dataNasc, r.dCadastro);
    return r;
}

// Inside the caller's transaction.
void RegistrationService::takeNumber(Registration &r) const
{
    const QSqlDatabase db = m_session.db();
    QSqlQuery q = exec(db, QStringLiteral("select co_pacient from posto where co_posto = :vposto"), {{":vposto", r.lab}});
    if (!q.next())
        throw Refusal(QStringLiteral("Posto de coleta não cadastrado: %1").arg(r.lab));
    // A NULL counter counts as 0, meaning the post has issued no requisition yet.
    const double last = q.value(0).isNull() ? 0.0 : q.value(0).toDouble();
    // !(last >= 0) also catches NaN. Values such as -1, 12.5 or 9999999999 are refused, since only
    // whole numbers of up to ten digits are accepted.
    if (!(last >= 0) || last != std::floor(last) || last >= 9999999999.0)
        throw Refusal(QStringLiteral("O contador de requisições do posto %1 está corrompido (%2): não é um número "
                                     "inteiro de até dez dígitos. Corrija-o no cadastro de postos; nada foi gravado.")
                          .arg(r.lab, q.value(0).toString()));
    const qint64 number = counters::takeRequisitionNumber(db, r.lab);
    const QString code = core::requisitionCode(r.lab, number);
    // If the new code already exists, the counter is behind the data; refusing here stops the
    // insert from colliding with an existing requisition.
    if (scalar(db, QStringLiteral("select count(*) from paciente where codigo_int = :vcod"), {{":vcod", code}}).toInt() > 0)
        throw Refusal(QStringLiteral("O código %1 já pertence a outra requisição: o contador de requisições do posto "
                                     "%2 está atrasado. Corrija-o no cadastro de postos; nada foi gravado.")
                          .arg(code, r.lab));
    r.cPaciente = core::requisitionNumberText(number);
    r.codigoInt = code;
}

bool RegistrationService::number(Registration &r) const
{
    checkAccess();
    // Without a post there is nothing to number from, so false is returned and no counter is
    // taken.
    if (r.lab.isEmpty())
        return false;
    // Works on a copy, so a refusal or database error leaves r exactly as it was.
    Registration numbered = r;
    Transaction tx(m_session.db());
    takeNumber(numbered);
    tx.commit();
    r = numbered;
    return true;
}

void RegistrationService::save(Registration &r, SaveMode mode) const
{
    checkAccess();
    const QSqlDatabase db = m_session.db();
    // Every change is made on a copy, and r receives it only after the commit; a failed save
    // leaves the form's values as they were.
    Registration row = r;
    // Sex is trimmed and upper-cased before the checks, so " m" is accepted and stored as "M".
    row.sexo = row.sexo.trimmed().toUpper();
    // the refusal names the box to fill
    const std::pair<const QString *, const char *> required[] = {{&row.lab, "Posto"},
                                                                {&row.paciente, "RGLAB"},
                                                                {&row.nome, "Paciente"},
                                                                {&row.sexo, "Sexo"},
                                                                {&row.cConv, "Código do Convênio"}};
    // The fields are checked in the order listed, and only the first empty one is named in the
    // refusal.
    for (const auto &[value, caption] : required) {
        if (!value->trimmed().isEmpty())
            continue;
        // a new laboratory has no post to choose from until it makes one
        if (value == &row.lab && scalar(db, QStringLiteral("select count(*) from posto")).toInt() == 0)
            throw Refusal(kIncomplete + QStringLiteral(" Nenhum posto de coleta está cadastrado: cadastre o "
                                                       "primeiro em Configurações, \"Configurar Postos\"."));
        throw Refusal(kIncomplete + QStringLiteral(" Preencha \"%1\".").arg(QString::fromUtf8(caption)));
    }
    if (!row.dCadastro.isValid())
        throw Refusal(kIncomplete + QStringLiteral(" Preencha \"Data Entrada\"."));
    if (row.sexo != QLatin1String("M") && row.sexo != QLatin1String("F"))
        throw Refusal(kIncomplete + QStringLiteral(" \"Sexo\" aceita F ou M."));

    Transaction tx(db);
    // The plan must exist, and its row then supplies FATURADO and D_CONV, overriding whatever the
    // form held for them.
    QSqlQuery plan = exec(db, QStringLiteral("select c_conv, fatura, nome from convenio where c_conv = :vcod"),
                          {{":vcod", row.cConv}});
    if (!plan.next())
        throw Refusal(QStringLiteral("Convênio não cadastrado: %1. Escolha o convênio pela lista (botão \"...\"); "
                                     "nada foi gravado.")
                          .arg(row.cConv));
    row.faturado = plan.value(1).toString();
    row.dConv = plan.value(2).toString();
    // The protocol prints "Dr(a)" before this name: a code is never kept without it.
    row.crm = row.crm.trimmed();
    if (row.crm.isEmpty()) {
        row.noMedico.clear();
    } else if (const std::optional<QString> vet = veterinarianName(row.crm)) {
        row.noMedico = vet->left(30);
    } else if (row.noMedico.trimmed().isEmpty()) {
        throw Refusal(QStringLiteral("Médico não cadastrado: %1. Escolha o solicitante pela lista (F2); nada foi "
                                     "gravado.")
                          .arg(row.crm));
    }
    // Each save stamps the requisition with the current user.
    row.noUsuario = m_session.user();
    // The clinic code is found by the clinic's name; when names repeat, the lowest code wins, and
    // an empty name clears the code.
    row.empresaCod = row.empresa.isEmpty()
                         ? QString()
                         : scalar(db, QStringLiteral("select first 1 codigo from empresa where nome = :vnome order by codigo"),
                                  {{":vnome", row.empresa}})
                               .toString();
    if (mode.resetDelivery)
        row.entrega = 0;
    // The age on the day of the visit: editing an old requisition keeps it.
    row.idade = core::ageText(row.dataNasc, row.dCadastro);

    if (mode.insert) {
        // A code already given by number() is kept; otherwise one is taken here, in the same
        // transaction as the insert.
        if (row.codigoInt.isEmpty())
            takeNumber(row);
        // On insert ENTREGA is always written, using whatever value r holds.
        const Binds binds = rowBinds(row, true);
        QStringList columns, marks;
        Binds named;
        // Each column is bound as ":v" plus its name, e.g. NOME becomes :vNOME, matching the marks
        // in the values list.
        for (const auto &[column, value] : binds) {
            columns << column;
            marks << QStringLiteral(":v") + column;
            named.emplace_back(QStringLiteral(":v") + column, value);
        }
        exec(db, QStringLiteral("insert into paciente (%1) values (%2)").arg(columns.join(", "), marks.join(", ")),
             named);
    } else {
        // On update ENTREGA is written only when resetting. CODIGO_INT is skipped because it is
        // the key used in the where clause.
        const Binds binds = rowBinds(row, mode.resetDelivery);
        QStringList sets;
        Binds named;
        for (const auto &[column, value] : binds) {
            if (column == QLatin1String("CODIGO_INT"))
                continue;
            sets << column + QStringLiteral(" = :v") + column;
            named.emplace_back(QStringLiteral(":v") + column, value);
        }
        named.emplace_back(QStringLiteral(":vkey"), row.codigoInt);
        QSqlQuery q = exec(db, QStringLiteral("update paciente set %1 where codigo_int = :vkey").arg(sets.join(", ")),
                           named);
        // No row changed means another workstation deleted it; the transaction is left
        // uncommitted.
        if (q.numRowsAffected() == 0)
            throw Refusal(gone(row.codigoInt));
    }
    tx.commit();
    r = row;
}

// Creates a new requisition on the same post, copying the patient's latest visit and the selected
// requisition's exam lines. It returns the new code.
QString RegistrationService::repeat(const QString &codigoInt) const
{
    checkAccess();
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    QSqlQuery sel = exec(db, QStringLiteral("select lab, paciente, preco, us from paciente where codigo_int = :vcod"),
                         {{":vcod", codigoInt}});
    if (!sel.next())
        throw Refusal(gone(codigoInt));
    const QString post = sel.value(0).toString();
    const QVariant preco = sel.value(2), us = sel.value(3);
    // The patient's fields come from the latest visit, not from the selected requisition; only the
    // post, price and units come from the selected one.
    std::optional<Registration> last = latestOf(sel.value(1).toString());
    if (!last) // a requisition without a patient code repeats itself
        last = readOne(db, QStringLiteral("codigo_int = :vcod"), {}, {{":vcod", codigoInt}});
    if (!last)
        throw Refusal(gone(codigoInt));

    // The number and the post are the selected requisition's, so the code
    // and LAB agree; so do the price and units with the exam lines copied.
    Registration n = *last;
    n.lab = post;
    if (n.lab.isEmpty())
        throw Refusal(QStringLiteral("A requisição %1 não tem posto: não pode ser repetida.").arg(codigoInt));
    // The number is taken in this same transaction, so a failing insert below leaves nothing
    // committed.
    takeNumber(n);
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // The entry date and time, codes, age and user are fresh. Price and units are copied, and the
    // money fields start at zero.
    QVariantMap values{
        {"D_CADASTRO", dayStamp(today)},
        {"HORARIO", now.time().toString(QStringLiteral("hh:mm"))},
        {"CODIGO_INT", n.codigoInt},
        {"C_PACIENTE", n.cPaciente},
        {"DATA_NASC", dayStamp(n.dataNasc)},
        {"IDADE", orNull(core::ageText(n.dataNasc, today))},
        {"NO_USUARIO", m_session.user()},
        {"PRECO", preco},
        {"US", us},
        {"SINAL", 0.0},
        {"DESCONTO", 0.0},
        {"ACRESC", 0.0},
        {"SALDO", 0.0},
    };
    // The animal, its owner and who pays, from the latest visit; the species,
    // breed and owner too, or the repeat would lose them.
    for (const TextColumn &c : kTexts) {
        // Only these text columns are copied; any kTexts column missing from this list is left
        // NULL in the new row.
        static const QStringList kCopied{"LAB", "NOME", "SEXO", "EMAIL", "FONE", "FONE1", "FONE2", "C_CONV",
                                         "D_CONV", "TITULAR", "SENHA", "LABNET", "CODNET", "MATRICULA", "ENDERECO",
                                         "BAIRRO", "CIDADE", "UF", "CEP", "IDT", "FATURADO", "PACIENTE", "CRM",
                                         "NO_MEDICO", "ESPECIE", "RACA", "RESPONSAVEL"};
        if (kCopied.contains(QLatin1String(c.name)))
            values.insert(QLatin1String(c.name), orNull(n.*c.member));
    }
    QStringList columns, marks;
    Binds binds;
    // QVariantMap iterates in key order, and columns, marks and binds come from one loop, so they
    // stay aligned.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral(":v") + it.key();
        binds.emplace_back(QStringLiteral(":v") + it.key(), it.value());
    }
    exec(db, QStringLiteral("insert into paciente (%1) values (%2)").arg(columns.join(", "), marks.join(", ")), binds);

    // Exam lines and result rows dated today; no result travels (the long
    // text LONGO is a result too).
    const Binds copy{{":vnew", n.codigoInt}, {":vtoday", today}, {":vold", codigoInt}};
    // Exam lines are re-dated to today under the new code; the casts give the bound values a type
    // inside the select list.
    exec(db,
         QStringLiteral("insert into resultdia (data, codigo_int, paciente, lab, c_secao, c_exame, descricao, valor, "
                        "c_conv, us, c_medico, campo4, tabela, quantidade, quantidade_autoriz, tabtiss) "
                        "select cast(:vtoday as date), cast(:vnew as varchar(20)), paciente, lab, c_secao, c_exame, "
                        "descricao, valor, c_conv, us, c_medico, campo4, tabela, quantidade, quantidade_autoriz, "
                        "tabtiss from resultdia where codigo_int = :vold order by controle"),
         copy);
    // Result rows keep their controle and layout fields under the new code and today's date.
    exec(db,
         QStringLiteral("insert into result (controle, codigo_int, data, paciente, lab, c_exame, extenso, unidade, "
                        "texto, normal, lim, lsm, aparece, ordem, tipo, variavel, formula) "
                        "select controle, cast(:vnew as varchar(20)), cast(:vtoday as date), paciente, lab, c_exame, "
                        "extenso, unidade, texto, normal, lim, lsm, aparece, ordem, tipo, variavel, formula "
                        "from result where codigo_int = :vold order by rid"),
         copy);
    tx.commit();
    return n.codigoInt;
}

// Deletes in a single transaction: money entries, then child rows, then the log entry, then the
// requisition itself. Nothing is committed if any step throws.
void RegistrationService::remove(const QString &codigoInt) const
{
    checkAccess();
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    // The name is read first so that the log entry can still record it after the row is gone.
    QSqlQuery q = exec(db, QStringLiteral("select nome from paciente where codigo_int = :vcod"), {{":vcod", codigoInt}});
    if (!q.next())
        throw Refusal(gone(codigoInt));
    const QString nome = q.value(0).toString();
    // Its money, exam lines, results and texts go with the requisition, so
    // no list, figure or cash total counts what a deleted requisition held
    // (a payment and its settlement alike, as reopening takes both).
    removeEntriesOf(db, codigoInt);
    // These three tables are cleared by codigo_int before the paciente row itself is deleted.
    for (const char *table : {"result", "resultdia", "texto"})
        exec(db, QStringLiteral("delete from %1 where codigo_int = :vcod").arg(QLatin1String(table)),
             {{":vcod", codigoInt}});
    appendLog(db, {Activity::RequisitionDeleted, m_session.user(), {}, codigoInt, nome});
    exec(db, QStringLiteral("delete from paciente where codigo_int = :vcod"), {{":vcod", codigoInt}});
    tx.commit();
}

// ---- ClientPickerModel ------------------------------------------------------

namespace {

// Requisitions in the picker's reading order, the grouped columns after the
// order's two.
const QString kPickerRead = QStringLiteral(
    "select %1 nome, codigo_int, paciente, data_nasc, especie, raca from paciente where %2 order by nome, codigo_int");

// Joins columns 2 to 5 with the 0x1f separator. A NULL becomes "\x01", so a NULL patient code and
// an empty one give different keys.
QString animalKey(const QSqlQuery &q)
{
    QString key;
    for (int c = 2; c < 6; ++c) {
        const QVariant v = q.value(c);
        key += v.isNull() ? QStringLiteral("\x01") : v.toString();
        key += QChar(0x1f);
    }
    return key;
}

} // namespace

// seen is cleared whenever the name changes, so rows are deduplicated within one name only. anchor
// and rows advance for every row read, including skipped duplicates, so paging resumes after them.
int ClientPickerModel::Grouper::add(QSqlQuery &q, std::vector<Row> &out)
{
    int added = 0;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (!lastName || *lastName != name) {
            lastName = name;
            seen.clear();
        }
        anchor = {name, q.value(1).toString()};
        read = true;
        ++rows;
        if (seen.contains(animalKey(q)))
            continue;
        seen.insert(animalKey(q));
        out.push_back({q.value(2), q.value(3), q.value(0), q.value(4), q.value(5)});
        ++added;
    }
    return added;
}

ClientPickerModel::ClientPickerModel(QSqlDatabase db, QObject *parent) : QAbstractTableModel(parent), m_db(std::move(db))
{
    // The first load starts from the top of the list: unnamed requisitions, then the first page by
    // name.
    restartAt(std::nullopt);
}

int ClientPickerModel::rowCount(const QModelIndex &parent) const
{
    // A flat table with no children under any index.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ClientPickerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant ClientPickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // at() throws for an index outside the rows or columns.
    const QVariant v = m_rows.at(static_cast<size_t>(index.row())).at(static_cast<size_t>(index.column()));
    // A birth date is a day.
    if (index.column() == 1 && v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return v;
}

QVariant ClientPickerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A title set through setHeaderData wins; otherwise the column's name is shown.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns.size())
        return m_titles.value(section, kColumns.at(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ClientPickerModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns.size() ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titles.insert(section, value);
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

QVariant ClientPickerModel::value(int row, const QString &column) const
{
    // The name is matched after upper-casing, so "nome" finds NOME; an unknown column or row gives
    // an invalid QVariant.
    const int c = static_cast<int>(kColumns.indexOf(column.toUpper()));
    if (row < 0 || row >= rowCount() || c < 0)
        return {};
    return data(index(row, c));
}

bool ClientPickerModel::exists(const QString &where, const Binds &binds) const
{
    return exec(m_db, QStringLiteral("select first 1 1 from paciente where %1").arg(where), binds).next();
}

void ClientPickerModel::append(std::vector<Row> rows)
{
    // With no rows there is no insert signal, which would otherwise carry a last index below its
    // first.
    if (rows.empty())
        return;
    beginInsertRows({}, rowCount(), rowCount() + static_cast<int>(rows.size()) - 1);
    for (Row &r : rows)
        m_rows.push_back(std::move(r));
    endInsertRows();
}

// Pages of requisitions after the last one read, until one adds a row (an
// animal with many visits in a row takes several) or none is left.
void ClientPickerModel::readForward()
{
    // Three starting points are possible. Fresh, it reads named rows from the top, since unnamed
    // ones were loaded by restartAt. After a read, it reads past the anchor by name and then code.
    // After restartAt(name), it starts at that name.
    std::vector<Row> more;
    do {
        QString where = QStringLiteral("nome is not null");
        Binds binds;
        if (m_forward.read) {
            // the name as a plain bound too, so the index range starts there
            where = QStringLiteral("nome >= :vnome and (nome > :vnome or codigo_int > :vcod)");
            binds = {{":vnome", m_forward.anchor.first}, {":vcod", m_forward.anchor.second}};
        } else if (m_forward.lastName) {
            where = QStringLiteral("nome >= :vnome");
            binds = {{":vnome", *m_forward.lastName}};
            // The start name is used only once; from then on the anchor drives paging.
            m_forward.lastName.reset();
        }
        QSqlQuery q = exec(m_db, kPickerRead.arg(QStringLiteral("first %1").arg(kPageRows), where), binds);
        const int rowsBefore = m_forward.rows;
        m_forward.add(q, more);
        // a short page was the last one
        m_hasMore = m_forward.rows - rowsBefore == kPageRows;
    } while (more.empty() && m_hasMore);
    append(std::move(more));
}

// The rest of a name's requisitions up to a visit, in one read: a search by
// code may land deep into a common name.
void ClientPickerModel::readUpTo(const QString &name, const QString &visit)
{
    // There is no "first" limit: every requisition of the name after the anchor, up to and
    // including the visit, is read at once.
    QSqlQuery q = exec(m_db, kPickerRead.arg(QString(), QStringLiteral("nome = :vnome and codigo_int > :vcod and "
                                                                       "codigo_int <= :vvisit")),
                       {{":vnome", name}, {":vcod", m_forward.anchor.second}, {":vvisit", visit}});
    std::vector<Row> more;
    m_forward.add(q, more);
    // The read stopped at the visit, not at the end of the data, so forward paging must stay on.
    m_hasMore = true; // what follows is read as the grid scrolls
    append(std::move(more));
}

void ClientPickerModel::restartAt(const std::optional<QString> &name)
{
    // A reset replaces all rows and paging state before new rows are read.
    beginResetModel();
    m_rows.clear();
    m_forward = Grouper{};
    if (name) {
        // Only earlier rows' existence is checked here, so fetchEarlier can later fill in names
        // before this one.
        m_forward.lastName = *name; // read from its first requisition
        m_hasEarlier = exists(QStringLiteral("nome < :vname or nome is null"), {{":vname", *name}});
    } else {
        // With no name, unnamed requisitions are loaded first as the top of the list, and nothing
        // lies before them.
        QSqlQuery q = exec(m_db, kPickerRead.arg(QString(), QStringLiteral("nome is null")));
        Grouper unnamed;
        unnamed.add(q, m_rows);
        m_hasEarlier = false;
    }
    endResetModel();
    // Forward reading runs after the reset, so its rows arrive as ordinary inserts.
    readForward();
}

void ClientPickerModel::reload()
{
    restartAt(std::nullopt);
}

bool ClientPickerModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_hasMore;
}

void ClientPickerModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_hasMore)
        readForward();
}

int ClientPickerModel::fetchEarlier()
{
    // With nothing earlier, or no rows to measure from, no rows are added and 0 is returned.
    if (!m_hasEarlier || m_rows.empty())
        return 0;
    // Column 2 of the first loaded row is its name, the boundary for reading backwards.
    const QString first = m_rows.front().at(2).toString();
    // Whole names, from the one a page of requisitions before.
    QSqlQuery b = exec(m_db,
                       QStringLiteral("select first 1 skip %1 nome from paciente where nome < :vfirst order by nome desc")
                           .arg(kPageRows - 1),
                       {{":vfirst", first}});
    std::vector<Row> earlier;
    if (b.next()) {
        const QString from = b.value(0).toString();
        QSqlQuery q = exec(m_db, kPickerRead.arg(QString(), QStringLiteral("nome >= :vfrom and nome < :vfirst")),
                           {{":vfrom", from}, {":vfirst", first}});
        Grouper g;
        g.add(q, earlier);
        m_hasEarlier = exists(QStringLiteral("nome < :vfrom or nome is null"), {{":vfrom", from}});
    } else {
        // Fewer than a page remain before, so the unnamed rows and then all earlier names are
        // read, and nothing earlier is left.
        QSqlQuery unnamed = exec(m_db, kPickerRead.arg(QString(), QStringLiteral("nome is null")));
        Grouper u;
        u.add(unnamed, earlier);
        QSqlQuery q = exec(m_db, kPickerRead.arg(QString(), QStringLiteral("nome < :vfirst")), {{":vfirst", first}});
        Grouper g;
        g.add(q, earlier);
        m_hasEarlier = false;
    }
    if (earlier.empty())
        return 0;
    // The rows are inserted at the top, and the return value tells the view how many rows the old
    // rows moved down by.
    beginInsertRows({}, 0, static_cast<int>(earlier.size()) - 1);
    m_rows.insert(m_rows.begin(), std::make_move_iterator(earlier.begin()), std::make_move_iterator(earlier.end()));
    endInsertRows();
    return static_cast<int>(earlier.size());
}

int ClientPickerModel::locate(const QString &prefix, bool byName)
{
    // An empty prefix matches nothing.
    if (prefix.isEmpty())
        return -1;
    // The first match in the list's order, asked of the database: by code,
    // the animal's first visit among those of the first name.
    QSqlQuery q = exec(m_db,
                       byName ? QStringLiteral("select first 1 nome, codigo_int from paciente where nome starting with "
                                               ":vp order by nome, codigo_int")
                              : QStringLiteral("select first 1 nome, codigo_int from paciente where paciente starting "
                                               "with :vp order by nome, codigo_int"),
                       {{":vp", prefix}});
    if (!q.next())
        return -1;
    // An animal without a name is listed first, with the top of the list.
    const std::optional<QString> name =
        q.value(0).isNull() ? std::nullopt : std::optional<QString>(q.value(0).toString());
    const QString visit = q.value(1).toString();
    // Searches only the loaded rows: the first row of the matched name and, when searching by
    // code, the first whose patient code starts with the prefix.
    const auto find = [&]() -> int {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const Row &r = m_rows[i];
            const bool sameName = name ? (!r.at(2).isNull() && r.at(2).toString() == *name) : r.at(2).isNull();
            if (sameName && (byName || r.at(0).toString().startsWith(prefix)))
                return static_cast<int>(i);
        }
        return -1;
    };
    // Read as far as that visit when its name is being read.
    const auto reached = [&] {
        return !name || !m_forward.read || m_forward.anchor.first > *name ||
               (m_forward.anchor.first == *name && m_forward.anchor.second >= visit);
    };
    // A match already loaded is returned without reading anything.
    if (const int row = find(); row >= 0)
        return row;
    // Go on reading the name being read; start again at any other.
    if (!(name && m_forward.read && m_forward.anchor.first == *name))
        restartAt(name);
    // Reads up to the visit only if the restart or earlier reading has not already covered it.
    if (find() < 0 && name && !reached())
        readUpTo(*name, visit);
    // This can still be -1, for example when the row was changed by another workstation in
    // between.
    return find();
}

} // namespace qv::data
