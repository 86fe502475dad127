/*
 * Checks and records the printing and release of a requisition's lab report against its paciente
 * row. requirePrintable reads LIBERADO, PAGO, NOME and EMAIL of one row and throws Refusal unless
 * the row exists, is released and is paid. Its result feeds logPrinted, and markPrinted or
 * markDayPrinted then set IMPRESSO to "S".
 */
#include "data/results/labprint.h"

#include "data/activitylog.h"
#include "data/errors.h"
#include "data/sql.h"

#include <QSqlQuery>

namespace qv::data::results {

namespace {

// Binds the requisition code to :vpac, the parameter every single-requisition statement here uses.
Binds codeBind(const QString &codigoInt)
{
    return {{QStringLiteral(":vpac"), codigoInt}};
}

} // namespace

PrintableRequisition requirePrintable(const Session &session, const QString &codigoInt)
{
    session.require(right::Resultado);
    QSqlQuery q = exec(session.db(),
                       QStringLiteral("select liberado, pago, nome, email from paciente where codigo_int = :vpac"),
                       codeBind(codigoInt));
    // found picks the message: a missing row gives kNoRequisition, and an existing row whose
    // LIBERADO is not "S" gives kNotReleased.
    const bool found = q.next();
    // the release is checked first, as the worklist does: a missing row is not released either
    if (!found || text(q.value(0)) != QLatin1String("S"))
        throw Refusal(found ? kNotReleased : kNoRequisition);
    // Only "SIM" counts as paid. It is compared only once the row is known to exist and be
    // released.
    if (text(q.value(1)) != QLatin1String("SIM"))
        throw Refusal(kNotPaid);
    return {codigoInt, text(q.value(2)), text(q.value(3))};
}

void logPrinted(const Session &session, const PrintableRequisition &requisition)
{
    appendLog(session.db(), {Activity::ResultsPrinted, session.user(), QString(), requisition.codigoInt, requisition.nome});
}

void markPrinted(const QSqlDatabase &db, const QString &codigoInt)
{
    exec(db, QStringLiteral("update paciente set impresso = 'S' where codigo_int = :vpac"), codeBind(codigoInt));
}

int markDayPrinted(const QSqlDatabase &db, const QDate &day)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("update paciente set impresso = 'S' where d_cadastro = :idata and lancado = 'X' "
                                      "and (impresso is null or trim(impresso) = '') and liberado = 'S'"),
                       {{QStringLiteral(":idata"), day}});
    // Rows already marked "S" fail the where clause, so a second run on the same day returns 0
    // unless other rows became eligible meanwhile.
    return q.numRowsAffected();
}

void setReleased(const Session &session, const QString &codigoInt, bool released)
{
    // Nothing is written when the right check throws; released true writes "S", false writes "N".
    session.require(right::LibResultado, kNotAllowedToRelease);
    exec(session.db(), QStringLiteral("update paciente set liberado = :vlib where codigo_int = :vpac"),
         {{QStringLiteral(":vlib"), released ? QStringLiteral("S") : QStringLiteral("N")},
          {QStringLiteral(":vpac"), codigoInt}});
}

} // namespace qv::data::results
