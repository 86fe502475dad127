#include "data/demo/demo.h"

#include "data/demo/catalog.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/statistics.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

#include <utility>

namespace qv::data::demo {

qint64 requisitionCount(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select count(*) from paciente")).toLongLong();
}

LoadSummary writeDemo(const QSqlDatabase &db, const DemoOptions &options)
{
    if (requisitionCount(db) > 0)
        throw Refusal(QStringLiteral("O banco de dados já tem requisições: a demonstração só é gravada num banco "
                                     "sem requisições."));
    if (catalogIsEmpty(db))
        writeCatalog(db, options.reportsDir);
    LoadPlan plan;
    plan.count = options.requisitions;
    plan.first = options.today.addMonths(-options.months);
    plan.last = options.today;
    plan.lastDayShare = 0.08; // today's requisitions, at every step of the day's work
    plan.seed = options.seed;
    plan.commitEvery = static_cast<int>(std::max<qint64>(1, options.requisitions)); // all or nothing
    plan.writeLogs = true;
    plan.throughServices = true;
    return writeRequisitions(db, plan);
}

namespace {

// A database that generate has written into carries this table, so that a
// later run may add to its own data and to nothing else.
constexpr const char *kSyntheticMark = "QV_SINTETICO";

// The indexes of the tables a load fills, but those of keys (which keep
// numbers unique while it runs). Set aside while the rows go in, each is
// built once at the end from sorted keys instead of growing row by row.
class IndexesSetAside {
public:
    explicit IndexesSetAside(const QSqlDatabase &db) : m_db(db)
    {
        QSqlQuery q = exec(db, QStringLiteral(
                                   "select trim(i.rdb$index_name), coalesce(i.rdb$index_inactive, 0) from rdb$indices i "
                                   "where i.rdb$relation_name in ('PACIENTE', 'RESULTDIA', 'RESULT', 'CAIXA', 'LOGS', "
                                   "'TEXTO') and coalesce(i.rdb$system_flag, 0) = 0 and not exists (select 1 from "
                                   "rdb$relation_constraints c where c.rdb$index_name = i.rdb$index_name)"));
        QStringList active;
        while (nextRow(q)) {
            m_names << q.value(0).toString(); // one a killed load left aside too
            if (q.value(1).toInt() == 0)
                active << q.value(0).toString();
        }
        for (const QString &name : active)
            alter(name, "INACTIVE");
    }
    // Builds them again; throws DbError.
    void restore()
    {
        for (const QString &name : std::exchange(m_names, {}))
            alter(name, "ACTIVE");
    }
    ~IndexesSetAside()
    {
        try {
            restore();
        } catch (const DbError &) {
            // the load failed already; the next one builds them
        }
    }

private:
    void alter(const QString &name, const char *state)
    {
        execDirect(m_db, QStringLiteral("ALTER INDEX %1 %2").arg(name, QLatin1String(state)));
    }

    QSqlDatabase m_db;
    QStringList m_names;
};

} // namespace

bool holdsSyntheticData(const QSqlDatabase &db)
{
    return schema::hasTable(db, kSyntheticMark);
}

LoadSummary generate(const QSqlDatabase &db, const GenerateOptions &options)
{
    if (!holdsSyntheticData(db)) {
        if (requisitionCount(db) > 0)
            throw Refusal(QStringLiteral("O banco de dados %1 já tem requisições que não foram geradas por este "
                                         "comando: os dados sintéticos só são gravados num banco novo ou num banco "
                                         "que já só tenha dados gerados. Indique um arquivo novo.")
                              .arg(db.databaseName()));
        execDirect(db, QStringLiteral("CREATE TABLE %1 (DESDE TIMESTAMP)").arg(QLatin1String(kSyntheticMark)));
        exec(db, QStringLiteral("insert into %1 (DESDE) values (current_timestamp)").arg(QLatin1String(kSyntheticMark)));
    }
    if (catalogIsEmpty(db))
        writeCatalog(db, options.reportsDir);
    LoadPlan plan;
    plan.count = options.requisitions;
    plan.first = options.today.addYears(-options.years);
    plan.last = options.today;
    plan.growth = 1.6;
    plan.seed = options.seed;
    plan.commitEvery = options.commitEvery;
    plan.progress = options.progress;
    IndexesSetAside setAside(db);
    const LoadSummary summary = writeRequisitions(db, plan);
    setAside.restore();
    // Left as the first program to open it would find a laboratory's
    // database after the nightly care: the count in one row, the queries
    // planned with the figures of these data.
    schema::foldPatientCount(db);
    statistics::refresh(db);
    return summary;
}

} // namespace qv::data::demo
