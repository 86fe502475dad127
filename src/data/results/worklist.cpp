/*
 * Serves the technician's day list of requisitions. It reads the paciente rows registered on one
 * date, rereads a single row, and changes their printed and released marks and the per-exam NET
 * marks held in resultdia and result. Every method except checkPrintable and startPrint first
 * calls m_session.require(right::Resultado); those two go through requirePrintable instead.
 * Statements run through exec and scalar with named binds, and wherever this file binds a
 * requisition code it uses :vpac. Writes that span several statements run inside one Transaction,
 * which is committed only after the last statement has returned.
 */
#include "data/results/worklist.h"

#include "data/errors.h"
#include "data/sql.h"

#include <QSqlQuery>

namespace qv::data::results {

namespace {

// Groups by every selected column, and the extra count(nome) as vnome counts the rows that share
// those values. readRow reads only eleven of the selected columns, so vnome and the others are
// fetched but dropped. :idata is compared with d_cadastro by equality.
const QString kDaySelect = QStringLiteral(
    "Select liberado, pago, lancado, impresso, codigo_int, d_cadastro, sexo, internet, paciente, crm, d_conv, "
    "no_medico, idade, nome, prioridade, email, raca, especie, responsavel, count(nome) as vnome From paciente "
    "where d_cadastro = :idata group by liberado, pago, codigo_int, lancado, impresso, d_cadastro, sexo, internet, "
    "paciente, crm, d_conv, no_medico, idade, nome, prioridade, email, raca, especie, responsavel");

// The one bind that every single-requisition statement in this file needs.
Binds codeBind(const QString &codigoInt)
{
    return {{QStringLiteral(":vpac"), codigoInt}};
}

// Values are read by column name, so the order of columns in the two selects does not matter, but
// the brace list must follow WorklistRow's field order: D_CADASTRO sits in dCadastro's slot and is
// the only value converted with toDate().
WorklistRow readRow(const QSqlQuery &q)
{
    auto v = [&](const char *name) { return text(q.value(QLatin1String(name))); };
    return {v("CODIGO_INT"), v("NOME"),     v("RESPONSAVEL"), v("ESPECIE"),
            q.value(QStringLiteral("D_CADASTRO")).toDate(),       v("LANCADO"),
            v("IMPRESSO"),   v("PAGO"),     v("PRIORIDADE"),  v("LIBERADO"),
            v("EMAIL")};
}

} // namespace

// Built once on first call and then shared by every caller. EMAIL is read into each row but is not
// in this list, so day() refuses it as a sort key.
const QStringList &worklistColumns()
{
    static const QStringList columns{
        QStringLiteral("CODIGO_INT"), QStringLiteral("NOME"),    QStringLiteral("RESPONSAVEL"),
        QStringLiteral("ESPECIE"),    QStringLiteral("D_CADASTRO"), QStringLiteral("LANCADO"),
        QStringLiteral("IMPRESSO"),   QStringLiteral("PAGO"),    QStringLiteral("PRIORIDADE"),
        QStringLiteral("LIBERADO")};
    return columns;
}

// orderBy is checked against worklistColumns() with a case-sensitive contains. For example, "NOME"
// with descending true appends " order by NOME desc", while "nome" throws a Refusal. An empty
// orderBy adds no clause at all.
std::vector<WorklistRow> WorklistService::day(const QDate &day, const QString &orderBy, bool descending) const
{
    m_session.require(right::Resultado);
    QString sql = kDaySelect;
    if (!orderBy.isEmpty()) {
        // only a known column name is pasted into the statement
        if (!worklistColumns().contains(orderBy))
            throw Refusal(QStringLiteral("Coluna desconhecida: %1").arg(orderBy));
        sql += QStringLiteral(" order by ") + orderBy + (descending ? QStringLiteral(" desc") : QString());
    }
    QSqlQuery q = exec(m_session.db(), sql, {{QStringLiteral(":idata"), day}});
    std::vector<WorklistRow> rows;
    while (q.next())
        rows.push_back(readRow(q));
    return rows;
}

// Selects only the eleven columns readRow reads. codigo_int is paciente's primary key, so q.next()
// can find at most one row; a missing code gives nullopt rather than a Refusal.
std::optional<WorklistRow> WorklistService::row(const QString &codigoInt) const
{
    m_session.require(right::Resultado);
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select codigo_int, nome, responsavel, especie, d_cadastro, lancado, impresso, "
                                      "pago, prioridade, liberado, email from paciente where codigo_int = :vpac"),
                       codeBind(codigoInt));
    if (!q.next())
        return std::nullopt;
    return readRow(q);
}

void WorklistService::setReleased(const QString &codigoInt, bool released) const
{
    m_session.require(right::Resultado);
    results::setReleased(m_session, codigoInt, released);
}

void WorklistService::unmarkPrinted(const QString &codigoInt) const
{
    m_session.require(right::Resultado);
    exec(m_session.db(), QStringLiteral("update paciente set impresso = null where codigo_int = :vpac"),
         codeBind(codigoInt));
}

// Uses the same d_cadastro = :idata test as day(), so it clears IMPRESSO on the same requisitions
// that day() lists for that date.
void WorklistService::unmarkDayPrinted(const QDate &day) const
{
    m_session.require(right::Resultado);
    exec(m_session.db(), QStringLiteral("update paciente set impresso = null where d_cadastro = :idata"),
         {{QStringLiteral(":idata"), day}});
}

PrintableRequisition WorklistService::checkPrintable(const QString &codigoInt) const
{
    return requirePrintable(m_session, codigoInt);
}

PrintableRequisition WorklistService::startPrint(const QString &codigoInt) const
{
    // The log row is written only after the checks have returned. When checkPrintable throws,
    // logPrinted is never reached.
    PrintableRequisition r = checkPrintable(codigoInt);
    logPrinted(m_session, r);
    return r;
}

bool WorklistService::hasBloodTyping(const QString &codigoInt) const
{
    m_session.require(right::Resultado);
    return scalar(m_session.db(),
                  QStringLiteral("select count(*) from resultdia where codigo_int = :vpac and c_exame = 'ABO'"),
                  codeBind(codigoInt))
               .toInt()
        > 0;
}

void WorklistService::markPrinted(const QString &codigoInt) const
{
    m_session.require(right::Resultado);
    results::markPrinted(m_session.db(), codigoInt);
}

// Every update shares one Transaction. The returned count is codes.size(), the number of codes
// passed in (duplicates included), not the number of rows changed; an empty list commits an empty
// transaction and returns 0.
int WorklistService::markPrinted(const QStringList &codes) const
{
    m_session.require(right::Resultado);
    Transaction t(m_session.db());
    for (const QString &code : codes)
        results::markPrinted(m_session.db(), code);
    t.commit();
    return int(codes.size());
}

// Ordered by controle, which is resultdia's identity column, so exams come back in the order their
// lines were inserted. The four query positions fill ExamMark's fields in declaration order.
std::vector<ExamMark> WorklistService::exams(const QString &codigoInt) const
{
    m_session.require(right::Resultado);
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select c_exame, descricao, dep, net from resultdia where codigo_int = :vpac "
                                      "order by controle"),
                       codeBind(codigoInt));
    std::vector<ExamMark> marks;
    while (q.next())
        marks.push_back({text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3))});
    return marks;
}

// The select takes a row lock inside the transaction, so two toggles of the same exam run one
// after the other and neither works from a stale mark. A missing resultdia line throws before
// anything is written.
QString WorklistService::toggleExamMark(const QString &codigoInt, const QString &exame) const
{
    m_session.require(right::Resultado);
    const Binds binds{{QStringLiteral(":vpac"), codigoInt}, {QStringLiteral(":vex"), exame}};
    Transaction t(m_session.db());
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select net from resultdia where codigo_int = :vpac and c_exame = :vex "
                                      "with lock"),
                       binds);
    if (!nextRow(q))
        throw Refusal(kNoRequisition);
    // Only an exact "X" turns into an empty mark; null, empty or any other value becomes "X". For
    // example, net "X" gives "", and both tables get "" on every matching row.
    const QString mark = text(q.value(0)) == QLatin1String("X") ? QString() : QStringLiteral("X");
    Binds set = binds;
    set.push_back({QStringLiteral(":vnet"), mark});
    exec(m_session.db(), QStringLiteral("update resultdia set net = :vnet where codigo_int = :vpac and c_exame = :vex"),
         set);
    exec(m_session.db(), QStringLiteral("update result set net = :vnet where codigo_int = :vpac and c_exame = :vex"),
         set);
    t.commit();
    return mark;
}

} // namespace qv::data::results
