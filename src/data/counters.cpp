#include "data/counters.h"

#include "data/sql.h"

#include "data/transactionmode.h"

namespace qv::data::counters {

namespace {

constexpr int kCounterAttempts = 1000;

// Runs one "update ... returning" and gives back its value. The statement
// may run inside the caller's transaction (a save takes its number with the
// rows it writes, so a refused save gives the number back). While another
// workstation holds the counter in a save of its own, the statement waits;
// when that save commits, Firebird refuses the statement with an update
// conflict, and run again (the transaction is read committed) it sees the
// number just committed and takes the next one. Each refusal is one save of
// another workstation finished first; in a burst of saves a workstation may
// see many in a row before its turn, so a number is tried for longer than a
// whole transaction is.
qint64 take(const QSqlDatabase &db, const QString &sql, const Binds &binds, const QString &missing)
{
    return retryingConflicts(
        [&] {
            QSqlQuery q = exec(db, sql, binds);
            // An update that matched no row still answers one row of nulls.
            if (!q.next() || q.value(0).isNull())
                throw DbError(missing);
            return q.value(0).toLongLong();
        },
        QStringLiteral("Outro computador está gravando e reteve a numeração por mais de %1 segundos. Nada foi "
                       "gravado; tente de novo.")
            .arg(transactionmode::kLockTimeoutSeconds),
        kCounterAttempts);
}

const QString kNoCounters = QStringLiteral("A tabela de códigos (codigos) está vazia.");

} // namespace

qint64 takeRequisitionNumber(const QSqlDatabase &db, const QString &post)
{
    return take(db,
                QStringLiteral("update posto set co_pacient = coalesce(co_pacient, 0) + 1 where co_posto = :vposto "
                               "returning co_pacient"),
                {{":vposto", post}}, QStringLiteral("Posto de coleta não encontrado: %1").arg(post));
}

qint64 takeRegistrationNumber(const QSqlDatabase &db)
{
    return take(db, QStringLiteral("update codigos set codlab = coalesce(codlab, 0) + 1 returning codlab"), {},
                kNoCounters);
}

qint64 takeNoteNumber(const QSqlDatabase &db)
{
    return take(db, QStringLiteral("update codigos set promissoria = coalesce(promissoria, 0) + 1 returning promissoria"),
                {}, kNoCounters);
}

qint64 takeBudgetNumber(const QSqlDatabase &db)
{
    return take(db, QStringLiteral("update codigos set orcam = coalesce(orcam, 0) + 1 returning orcam"), {},
                kNoCounters);
}

qint64 takeCompanyNumber(const QSqlDatabase &db)
{
    return take(db,
                QStringLiteral("update codigos set empresa = coalesce(empresa, 0) + 1 returning coalesce(old.empresa, 0)"),
                {}, kNoCounters);
}

} // namespace qv::data::counters
