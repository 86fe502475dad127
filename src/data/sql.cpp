#include "data/sql.h"

#include "data/fbstatus.h"

#include <QSqlDriver>
#include <QSqlError>

#include <ibase.h>

namespace qv::data {

namespace {
QString failure(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}
} // namespace

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(failure(q.lastError()));
    for (const auto &[name, value] : binds)
        q.bindValue(name, value);
    if (!q.exec())
        throw DbError(failure(q.lastError()));
    return q;
}

void execDirect(const QSqlDatabase &db, const QString &sql)
{
    // Qt's driver forgets a transaction whose commit failed instead of
    // rolling it back, leaving its half-made change pending on the
    // connection; so this runs in a transaction of its own through the
    // client library, rolled back when its commit fails.
    const QVariant native = db.driver() ? db.driver()->handle() : QVariant();
    if (!native.isValid() || native.metaType() != QMetaType::fromType<isc_db_handle>())
        throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    isc_db_handle handle = *static_cast<const isc_db_handle *>(native.constData());
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &handle, short(sizeof tpb), tpb))
        throw DbError(firebirdStatusText(status));
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_execute_immediate(status, &handle, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr)
        || isc_commit_transaction(status, &tr)) {
        const QString why = firebirdStatusText(status);
        ISC_STATUS_ARRAY ignored{};
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        throw DbError(why);
    }
}

bool isWriteConflict(const DbError &e)
{
    const QString t = e.text().toLower();
    return !isLockTimeout(e)
        && (t.contains(QLatin1String("update conflict")) || t.contains(QLatin1String("deadlock"))
            || t.contains(QLatin1String("lock conflict")));
}

bool isLockTimeout(const DbError &e)
{
    const QString t = e.text().toLower();
    return t.contains(QLatin1String("lock time-out")) || t.contains(QLatin1String("lock timeout"));
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery q = exec(db, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

QString text(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    if (!m_db.transaction())
        throw DbError(failure(m_db.lastError()));
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        throw DbError(failure(m_db.lastError()));
    m_done = true;
}

} // namespace qv::data
