/*
 * Keeps the user's rights row as a hash from upper-cased column name to text. has() returns false
 * until refreshRights() has found the row, so refreshRights() must be called after construction.
 */
#include "data/session.h"

#include "data/sql.h"

#include <QSqlRecord>

namespace qv::data {

Session::Session(QSqlDatabase db, QString user) : m_db(std::move(db)), m_user(std::move(user)) {}

void Session::refreshRights()
{
    QSqlQuery q = exec(m_db, QStringLiteral("Select * from senhas where usuario = :vusuario"), {{":vusuario", m_user}});
    m_rights.clear();
    m_found = q.next();
    if (!m_found)
        return;
    const QSqlRecord rec = q.record();
    // Names are upper-cased so the right constants match whatever case the driver reports.
    for (int i = 0; i < rec.count(); ++i)
        m_rights.insert(rec.fieldName(i).toUpper(), q.value(i).toString());
}

bool Session::has(const char *rightColumn) const
{
    return m_found && m_rights.value(QString::fromLatin1(rightColumn)) == QLatin1String("S");
}

void Session::require(const char *rightColumn, const QString &message) const
{
    if (!has(rightColumn))
        throw message.isEmpty() ? AccessDenied() : AccessDenied(message);
}

} // namespace qv::data
