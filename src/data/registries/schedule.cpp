/*
 * Reads and writes agenda appointments, mapping each text column to an Appointment member through
 * kTexts so read, save and the SQL they build share one column order. save validates a copy, then
 * in one transaction checks an existing row's stored date against today and updates or inserts,
 * handing the written copy back. remove reads the name before deleting so the log entry can carry
 * it.
 */
#include "data/registries/schedule.h"

#include "core/address.h"
#include "core/requisitionrules.h"
#include "data/activitylog.h"
#include "data/intake/registration.h"
#include "data/recordstore.h"

#include <QSqlQuery>

namespace qv::data {

namespace {

using A = Appointment;

// The text columns of an appointment, their members and the captions of
// their boxes.
struct TextColumn {
    const char *column;
    // A pointer to member, so one loop reads or writes the member for its column through
    // row.*member.
    QString A::*member;
    const char *caption;
};

// This order fixes read's select list after RID, DATA_NASC and DATA_AGENDA, which is why read
// takes these values from index 3 on. It also fixes save's columns and binds.
const TextColumn kTexts[] = {
    {"PACIENTE", &A::paciente, "RGLAB"},
    {"NOME", &A::nome, "Paciente"},
    {"SEXO", &A::sexo, "Sexo"},
    {"IDADE", &A::idade, "Idade"},
    {"FONE", &A::fone, "Telefone(s)"},
    {"FONE1", &A::fone1, "Telefone(s)"},
    {"FONE2", &A::fone2, "Telefone(s)"},
    {"ENDERECO", &A::endereco, "Endereço"},
    {"BAIRRO", &A::bairro, "Bairro"},
    {"CIDADE", &A::cidade, "Cidade"},
    {"UF", &A::uf, "UF"},
    {"CEP", &A::cep, "CEP"},
    {"EMAIL", &A::email, "E-mail"},
    {"RESPONSAVEL", &A::responsavel, "Responsável"},
    {"ESPECIE", &A::especie, "Espécie"},
    {"RACA", &A::raca, "Raça"},
    {"EXAMES", &A::exames, "Exames"},
    {"NO_USUARIO", &A::noUsuario, "Usuário"},
};

// The CEP box shows the digits as 99-999-999, as a requisition keeps them.
const QString kCepPattern = QString::fromUtf16(core::kRequisitionCep);

// The address as the registries check it: a state that exists and a CEP
// of eight digits, written in the box's pattern. Refusal naming the box.
void checkAddress(Appointment &row)
{
    if (const QString problem = core::stateProblem(QStringLiteral("UF"), row.uf); !problem.isEmpty())
        throw Refusal(problem);
    const std::optional<QString> cep = core::cepDigits(row.cep);
    if (!cep)
        throw Refusal(core::cepProblem(QStringLiteral("CEP"), kCepPattern));
    // Blank digits store an empty string, which orNull later binds as NULL; otherwise the eight
    // digits are rewritten as 99-999-999.
    row.cep = cep->isEmpty() ? QString() : core::cepText(*cep, kCepPattern);
    row.uf = row.uf.trimmed();
}

QVariant day(const QDate &d)
{
    // A date is written as the start of its day; an invalid date becomes a typed null date-time,
    // so the bind still carries a type.
    return d.isValid() ? QVariant(d.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
}

QVariant orNull(const QString &s)
{
    // Empty text is bound as a typed null string rather than "", so blank boxes leave NULL in the
    // row.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

QStringList texts(QSqlQuery q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

ScheduleService::ScheduleService(const Session &session) : m_session(session) {}

std::unique_ptr<ListModel> ScheduleService::appointments() const
{
    ListSpec spec;
    spec.table = QStringLiteral("AGENDA");
    spec.key = QStringLiteral("RID");
    spec.columns = {"PACIENTE", "NOME", "ESPECIE", "RACA", "DATA_AGENDA", "FONE", "DATA_NASC", "SEXO", "EXAMES"};
    spec.searchColumn = QStringLiteral("NOME");
    spec.order = {QStringLiteral("DATA_AGENDA")};
    return std::make_unique<ListModel>(m_session.db(), std::move(spec));
}

std::unique_ptr<ClientPickerModel> ScheduleService::patients() const
{
    return std::make_unique<ClientPickerModel>(m_session.db());
}

QStringList ScheduleService::species() const
{
    return texts(exec(m_session.db(), QStringLiteral("select especie from especie order by especie")));
}

QStringList ScheduleService::breeds(const QString &species) const
{
    return texts(exec(m_session.db(), QStringLiteral("select raca from raca where especie = :vesp order by raca"),
                      {{":vesp", species}}));
}

Appointment ScheduleService::fromPatient(const QString &paciente, const QDate &today) const
{
    // The data is copied from the animal's latest registration; without one, nothing is built and
    // a Refusal names the code.
    const std::optional<Registration> r = latestRegistration(m_session.db(), paciente);
    if (!r)
        throw Refusal(QStringLiteral("Paciente sem cadastro no laboratório: ") + paciente);
    Appointment a;
    a.paciente = r->paciente;
    a.nome = r->nome;
    a.especie = r->especie;
    a.raca = r->raca;
    a.responsavel = r->responsavel;
    a.sexo = r->sexo;
    a.dataNasc = r->dataNasc;
    a.idade = core::ageText(r->dataNasc, today);
    a.email = r->email;
    a.fone = r->fone;
    a.fone1 = r->fone1;
    a.fone2 = r->fone2;
    a.endereco = r->endereco;
    a.bairro = r->bairro;
    a.cidade = r->cidade;
    a.uf = r->uf;
    a.cep = r->cep;
    return a;
}

std::optional<Appointment> ScheduleService::read(const QVariant &rid) const
{
    QStringList columns{"RID", "DATA_NASC", "DATA_AGENDA"};
    for (const TextColumn &c : kTexts)
        columns << QLatin1String(c.column);
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select %1 from agenda where rid = :vrid").arg(columns.join(QStringLiteral(", "))),
                       {{":vrid", rid}});
    if (!q.next())
        return std::nullopt;
    Appointment a;
    a.rid = q.value(0);
    a.dataNasc = q.value(1).toDate();
    a.dataAgenda = q.value(2).toDate();
    int i = 3;
    for (const TextColumn &c : kTexts)
        a.*c.member = text(q.value(i++));
    return a;
}

void ScheduleService::save(Appointment &a, const QDate &today) const
{
    // Checks that need no database run first, before the transaction is opened.
    if (a.nome.trimmed().isEmpty() || a.sexo.trimmed().isEmpty())
        throw Refusal(schedule::kIncomplete);
    if (const QString problem = core::sexProblem(a.sexo); !problem.isEmpty())
        throw Refusal(problem);
    if (!a.dataAgenda.isValid())
        throw Refusal(schedule::kNoDate);
    // The work is done on a copy, so a refused save leaves the caller's appointment unchanged.
    Appointment row = a;
    row.noUsuario = m_session.user();
    row.idade = core::ageText(row.dataNasc, today);
    checkAddress(row);
    for (const TextColumn &c : kTexts)
        checkTextWidth(QStringLiteral("AGENDA"), QLatin1String(c.column), QString::fromUtf8(c.caption), orNull(row.*c.member));
    const QSqlDatabase db = m_session.db();
    // The existence check and the write share one transaction, committed only at the end; a
    // Refusal thrown inside leaves it uncommitted.
    Transaction tx(db);
    // Example with today 10/05: an appointment stored for 02/05 and saved again with 02/05 passes.
    // Moved to 03/05 it is refused, and any date from 10/05 on is accepted.
    if (a.rid.isValid()) {
        QSqlQuery q = exec(db, QStringLiteral("select data_agenda from agenda where rid = :vrid"), {{":vrid", a.rid}});
        if (!q.next())
            throw Refusal(schedule::kGone);
        // A passed appointment may keep its date; it may not be moved to
        // another passed day.
        if (a.dataAgenda < today && q.value(0).toDate() != a.dataAgenda)
            throw Refusal(schedule::kPastDate);
    } else if (a.dataAgenda < today) {
        throw Refusal(schedule::kPastDate);
    }

    // Each placeholder is ":" plus its column name, so update's sets and insert's values are built
    // from the same list.
    Binds binds{{":DATA_NASC", day(row.dataNasc)}, {":DATA_AGENDA", day(row.dataAgenda)}};
    QStringList columns{"DATA_NASC", "DATA_AGENDA"};
    for (const TextColumn &c : kTexts) {
        columns << QLatin1String(c.column);
        binds.push_back({QStringLiteral(":") + QLatin1String(c.column), orNull(row.*c.member)});
    }
    if (row.rid.isValid()) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = :") + c;
        binds.push_back({":vrid", row.rid});
        exec(db, QStringLiteral("update agenda set %1 where rid = :vrid").arg(sets.join(QStringLiteral(", "))), binds);
    } else {
        // For columns A, B the joins yield "insert into agenda (A, B) values (:A, :B) returning
        // rid"; the returned rid becomes the copy's key.
        QSqlQuery q = exec(db,
                           QStringLiteral("insert into agenda (%1) values (:%2) returning rid")
                               .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
                           binds);
        if (q.next())
            row.rid = q.value(0);
    }
    tx.commit();
    // Only after commit is the caller's appointment replaced, now carrying rid, noUsuario, idade
    // and the checked cep and uf.
    a = row;
}

void ScheduleService::remove(const QVariant &rid) const
{
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    // Reading the name first both detects a vanished row and supplies the text logged with the
    // deletion.
    QSqlQuery q = exec(db, QStringLiteral("select nome from agenda where rid = :vrid"), {{":vrid", rid}});
    if (!q.next())
        throw Refusal(schedule::kGone);
    const QString nome = q.value(0).toString();
    exec(db, QStringLiteral("delete from agenda where rid = :vrid"), {{":vrid", rid}});
    // The log entry is written inside the same transaction, so the delete and its log commit
    // together.
    appendLog(db, {Activity::ScheduleDeleted, m_session.user(), {}, {}, nome});
    tx.commit();
}

ScheduleReportQuery ScheduleService::report(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    // Both ends must be present and valid; one missing date refuses the whole report.
    if (!from || !to || !from->isValid() || !to->isValid())
        throw Refusal(schedule::kNoPeriod);
    // Appointments are kept as days; the end of the last day keeps any hour
    // a row written elsewhere may carry.
    return {QStringLiteral("Select * from agenda where data_agenda >= :idata and data_agenda <= :fdata "
                           "order by data_agenda, nome"),
            {{":idata", from->startOfDay()}, {":fdata", QDateTime(*to, QTime(23, 59, 59, 999))}}};
}

} // namespace qv::data
