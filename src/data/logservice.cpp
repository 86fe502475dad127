/*
 * Turns the log viewer's two date boxes into a period, then lists and purges the LOGS rows of that
 * period through the session's database. query and purge check the right Logs again on every call.
 * Query errors come from exec; purge prepares its own statement and turns the driver's error into
 * DbError.
 */
#include "data/logservice.h"

#include "data/sql.h"

#include <QSqlError>

namespace qv::data {

namespace {

// The text of a date box with nothing typed in it.
const QString kEmptyDate = QStringLiteral("  /  /    ");

bool blank(const QString &typed)
{
    // Blank means empty, only spaces, or the untouched mask. A box with some digits typed in it is
    // not blank, so it goes on to parse.
    return typed.trimmed().isEmpty() || typed == kEmptyDate;
}

QString failure(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    // Prefers the server's own message, trimmed, and falls back to Qt's combined text when the
    // server gave none.
    return e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText().trimmed();
}

QDate parse(const QString &typed)
{
    // After trimming, day and month must have two digits each and the year four. A day that does
    // not exist in its month, or a digit left among the mask's spaces, gives an invalid date and
    // so InvalidDate.
    const QDate d = QDate::fromString(typed.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw InvalidDate(typed);
    return d;
}

} // namespace

InvalidDate::InvalidDate(const QString &typed)
    : Refusal(QStringLiteral("'%1' não é uma data válida").arg(blank(typed) ? kEmptyDate : typed))
{
}

LogPeriod LogService::period(const QString &start, const QString &end)
{
    // Only both boxes blank gives the general refusal. With one box blank, parse throws
    // InvalidDate for it; the braced list runs left to right, so the start box is checked first.
    if (blank(start) && blank(end))
        throw Refusal(QStringLiteral("Data Inválida. Digite uma data válida!"));
    return LogPeriod{parse(start), parse(end)};
}

LogService::LogService(const Session &session) : m_session(session)
{
    m_session.require(right::Logs);
}

std::vector<LogRow> LogService::query(const QString &sql, const LogPeriod &period) const
{
    m_session.require(right::Logs);
    QSqlQuery q = exec(m_session.db(), sql, {{":idata", period.from}, {":fdata", period.to}});
    std::vector<LogRow> rows;
    while (q.next()) {
        LogRow r;
        r.rid = q.value(QStringLiteral("RID"));
        r.date = q.value(QStringLiteral("DATA")).toDate();
        r.time = q.value(QStringLiteral("HORA")).toTime();
        r.user = q.value(QStringLiteral("USUARIO")).toString();
        r.activity = q.value(QStringLiteral("ATIVIDADE")).toString();
        r.animal = q.value(QStringLiteral("PACIENTE")).toString();
        r.requisition = q.value(QStringLiteral("CODINT")).toString();
        r.obs = text(q.value(QStringLiteral("OBS")));
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<LogRow> LogService::list(const LogPeriod &period) const
{
    return query(
        QStringLiteral("Select  *   from logs where data >= :idata and data <= :fdata order by data desc, hora desc"),
        period);
}

std::vector<LogRow> LogService::listOldestFirst(const LogPeriod &period) const
{
    return query(QStringLiteral("Select *  from logs where data >= :idata and data<= :fdata order by data, hora"),
                 period);
}

int LogService::purge(const std::vector<LogRow> &listed) const
{
    m_session.require(right::Logs);
    const QSqlDatabase db = m_session.db();
    // All the deletions share one transaction, which is committed only after every row was
    // deleted. A throw leaves the loop before the commit.
    Transaction tr(db);
    QSqlQuery del(db);
    if (!del.prepare(QStringLiteral("delete from logs where rid = :vrid")))
        throw DbError(failure(del));
    int deleted = 0;
    for (const LogRow &row : listed) {
        del.bindValue(QStringLiteral(":vrid"), row.rid);
        if (!del.exec())
            throw DbError(failure(del));
        // A row already gone matches nothing and adds 0, so the result can be smaller than
        // listed.size().
        deleted += del.numRowsAffected();
    }
    tr.commit();
    return deleted;
}

std::unique_ptr<ListModel> LogService::rows(const LogPeriod &period) const
{
    ListSpec spec{"LOGS", "RID", {"DATA", "HORA", "USUARIO", "ATIVIDADE", "CODINT", "PACIENTE"}, {}, {"DATA", "HORA"}, false};
    spec.range = ListSpec::Range{QStringLiteral("DATA"), period.from, period.to};
    return openList(m_session, right::Logs, std::move(spec));
}

} // namespace qv::data
