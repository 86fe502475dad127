/*
 * Reads the names of the active indexes that are not the database's own, has the engine compute
 * each one's statistics again in a statement and transaction of its own through execDirect, then
 * stamps the time in row 1 of QV_MANUTENCAO. stale() judges that stamp against a week, and
 * refreshWhenStale() does both on a connection of its own, named with a fresh UUID so it never
 * clashes with another.
 */
#include "data/statistics.h"

#include "data/sql.h"

#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

namespace qv::data::statistics {

namespace {

// An index name as a quoted identifier: names come from the database's own
// catalog, quoted so that one made with odd characters stays one name.
QString quoted(const QString &name)
{
    // Each double quote inside the name is doubled, so a"b becomes "a""b".
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

constexpr qint64 kWeekSeconds = 7 * 24 * 3600;

} // namespace

int refresh(const QSqlDatabase &db)
{
    QStringList names;
    {
        QSqlQuery q = exec(db, QStringLiteral("select trim(rdb$index_name) from rdb$indices "
                                              "where coalesce(rdb$system_flag, 0) = 0 "
                                              "and coalesce(rdb$index_inactive, 0) = 0 order by 1"));
        while (nextRow(q))
            names << q.value(0).toString();
    }
    for (const QString &name : names)
        execDirect(db, QStringLiteral("SET STATISTICS INDEX %1").arg(quoted(name)));
    // The stamp is written only after every index went through; a failure on one throws before it,
    // and the old stamp stays.
    execDirect(db, QStringLiteral("UPDATE OR INSERT INTO QV_MANUTENCAO (ID, ESTATISTICAS) "
                                  "VALUES (1, CURRENT_TIMESTAMP) MATCHING (ID)"));
    return static_cast<int>(names.size());
}

std::optional<QDateTime> refreshedAt(const QSqlDatabase &db)
{
    const QVariant v = scalar(db, QStringLiteral("select estatisticas from qv_manutencao where id = 1"));
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDateTime();
}

bool stale(const QSqlDatabase &db, const QDateTime &now)
{
    const std::optional<QDateTime> at = refreshedAt(db);
    return !at || at->secsTo(now) > kWeekSeconds;
}

int refreshWhenStale(const ConnectionSettings &settings)
{
    Database database(QStringLiteral("qv-estatisticas-") + QUuid::createUuid().toString(QUuid::Id128));
    database.open(settings);
    return stale(database.handle()) ? refresh(database.handle()) : 0;
}

} // namespace qv::data::statistics
