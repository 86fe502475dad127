#include "data/sql.h"

#include <QSqlError>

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
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(failure(q.lastError()));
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
