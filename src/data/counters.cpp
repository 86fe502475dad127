#include "data/counters.h"

#include "data/sql.h"

#include <QThread>

namespace qv::data::counters {

namespace {

bool isWriteConflict(const DbError &e)
{
    const QString t = e.text().toLower();
    return t.contains(QLatin1String("update conflict")) || t.contains(QLatin1String("deadlock"))
        || t.contains(QLatin1String("lock conflict"));
}

// Runs one "update ... returning" and gives back its value. Another
// workstation that updated the same row first makes Firebird refuse the
// statement; it is run again, then seeing the committed value.
qint64 take(const QSqlDatabase &db, const QString &sql, const Binds &binds, const QString &missing)
{
    for (int attempt = 0;; ++attempt) {
        try {
            QSqlQuery q = exec(db, sql, binds);
            // An update that matched no row still answers one row of nulls.
            if (!q.next() || q.value(0).isNull())
                throw DbError(missing);
            return q.value(0).toLongLong();
        } catch (const DbError &e) {
            if (!isWriteConflict(e) || attempt >= 200)
                throw;
            QThread::usleep(200 + 100 * (attempt % 10));
        }
    }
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
