// bench_batches [requisitions] [--database COPY]
//
// The support-laboratory batches with 10,000 pending requisitions (by
// default), three Pardini exam lines each:
//   - from rows in memory: the document built, encoded in Windows-1252 and
//     written (temporary file, flushed, renamed);
//   - through SupportBatchService on a scratch embedded database: the
//     requisitions and their exam lines read, marked as sent in one
//     transaction, the file written and the marks committed.
// The baseline, measured in the same run, is writing the same bytes plainly
// into a file; for the service also the same rows read by one plain query
// (every column) with that plain write. Each figure is the median of several
// runs; the goal is a batch of 10,000 requisitions in 2 s or less.
//
// With --database, a copy of the ten-year database: each batch made once
// from everything pending there and once more with nothing left pending
// (the cost of finding the pending requisitions among all of them); the
// marks are then put back, so the copy can be used again.
#include "benchdatabase.h"
#include "median.h"

#include "core/exchange/batchtext.h"
#include "core/exchange/dbbatch.h"
#include "core/exchange/pardinibatch.h"
#include "data/connection.h"
#include "data/exchange/supportbatch.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;
namespace cx = qv::core::exchange;

namespace {

constexpr int kRuns = 5;

// Builds the requisition code as "01-" followed by the index zero-padded to ten digits. For
// example, i = 42 gives "01-0000000042". The same code is used in memory and in the scratch
// database.
QString code(int i)
{
    return QStringLiteral("01-%1").arg(i, 10, 10, QLatin1Char('0'));
}

// Cycles through five names that include accented letters and characters such as &, < and an
// apostrophe, which the document must carry through. The index is appended, so every name is
// distinct. For example, i = 6 takes the second entry and appends " 6".
QString name(int i)
{
    static const char *names[] = {"JOÃO CONCEIÇÃO", "REX", "MEL & NINA", "TOBIAS D'ÁVILA", "LUNA <SRD>"};
    return QString::fromUtf8(names[i % 5]) + QStringLiteral(" %1").arg(i);
}

// A fixed day for every requisition, so each run builds the same rows.
const QDate kDay(2024, 3, 5);

// These header values match what fill stores in laborato and lotes (PAR123, VET1, batch 41). Each
// order gets three exam lines. The birth day 1 + i % 28 always stays inside January, so i = 30
// gives January 3.
cx::PardiniBatch pardiniInMemory(int count)
{
    cx::PardiniBatch b{QStringLiteral("PAR123"), QStringLiteral("VET1"), 41,
                       QDateTime(kDay, QTime(14, 7, 9)), {}};
    for (int i = 0; i < count; ++i)
        b.orders.push_back({code(i), kDay, QStringLiteral("08:30"), QStringLiteral("VET1%1").arg(i, 6, 10, QLatin1Char('0')),
                            name(i), QDate(2020, 1, 1 + i % 28), i % 2 ? QStringLiteral("M") : QStringLiteral("F"),
                            {{"HEMO", "SANGUE"}, {"GLI", "SORO"}, {"TSH", "SORO&GEL"}}});
    return b;
}

// Gives one order per requisition, with client code 7731, the value fill writes to laborato.db.
cx::DbBatch dbInMemory(int count)
{
    cx::DbBatch b{QStringLiteral("7731"), {}};
    for (int i = 0; i < count; ++i)
        b.orders.push_back({code(i), name(i), i % 2 ? QStringLiteral("M") : QStringLiteral("F"), kDay});
    return b;
}

// QSaveFile writes to a temporary file and commit renames it over path. The flush before commit
// puts the bytes out before that rename. This is the write the batch itself is measured with.
void writeSafely(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.flush();
    f.commit();
}

// This is the baseline. It opens the target directly with truncation and closes it when f goes out
// of scope, with no temporary file and no rename.
void writePlainly(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// Populates the scratch database in one transaction, committed only after every row is in. Each
// requisition is flagged for both labs ('SIM') and not yet sent ('NAO'), so it is pending for
// both. It also gets three resultdia lines, so 10,000 requisitions give 30,000 exam lines.
void fill(const QSqlDatabase &db, int count)
{
    data::Transaction t(db);
    data::exec(db, QStringLiteral("update laborato set codnet = 'VET1', pardini = 'PAR123', db = '7731'"));
    data::exec(db, QStringLiteral("insert into lotes (lote) values (41)"));
    // Adds the user that the Session in main opens as.
    data::exec(db, QStringLiteral("insert into senhas (usuario, senha, resultado) values ('BENCH', 'x', 'S')"));
    for (const char *e : {"HEM", "GLI", "TSH"})
        data::exec(db, QStringLiteral("insert into exame (c_exame, nome, codpardini, matpardini) values (:c, :c, :c, 'SORO')"),
                   {{":c", QString::fromLatin1(e)}});
    // The two statements are prepared once and rebound for each row.
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into paciente (codigo_int, paciente, nome, sexo, data_nasc, d_cadastro, horario, "
                             "labpardini, envpardini, labdb, envdb) values (:c, :p, :n, 'M', :b, :d, '08:30', 'SIM', "
                             "'NAO', 'SIM', 'NAO')"));
    QSqlQuery r(db);
    r.prepare(QStringLiteral("insert into resultdia (codigo_int, c_exame, descricao, pardini, db) values (:c, :e, :e, "
                             "'SIM', 'SIM')"));
    for (int i = 0; i < count; ++i) {
        p.bindValue(QStringLiteral(":c"), code(i));
        p.bindValue(QStringLiteral(":p"), QStringLiteral("VET1%1").arg(i, 6, 10, QLatin1Char('0')));
        p.bindValue(QStringLiteral(":n"), name(i));
        p.bindValue(QStringLiteral(":b"), QDateTime(QDate(2020, 1, 1 + i % 28), QTime()));
        p.bindValue(QStringLiteral(":d"), QDateTime(kDay, QTime(8, 30)));
        // A failed insert throws before t.commit is reached, and main reports it.
        if (!p.exec())
            throw data::DbError(QStringLiteral("paciente"));
        for (const char *e : {"HEM", "GLI", "TSH"}) {
            r.bindValue(QStringLiteral(":c"), code(i));
            r.bindValue(QStringLiteral(":e"), QString::fromLatin1(e));
            if (!r.exec())
                throw data::DbError(QStringLiteral("resultdia"));
        }
    }
    t.commit();
}

// Holds the measured median, the plain-write baseline and the size of the file written.
struct Figure {
    double ms, baseline;
    qint64 bytes;
};

void print(const char *what, const Figure &f)
{
    // qMax keeps the ratio finite when the baseline rounds to zero. For example, 120 ms against a
    // 4 ms baseline prints a ratio of 30.0. The last column compares the time with the 2 s goal.
    std::printf("%-48s %8.1f ms  %9lld bytes  plain write %6.1f ms  ratio %6.1f  %s\n", what, f.ms,
                static_cast<long long>(f.bytes), f.baseline, f.ms / qMax(f.baseline, 0.001),
                f.ms <= 2000 ? "ok (<= 2 s)" : "OVER 2 s");
}

// The versions of the rows a batch changed are collected by the next
// reading of the table; read it here, outside the measures.
void collectOldVersions(const QSqlDatabase &db)
{
    data::scalar(db, QStringLiteral("select count(*) from paciente where envpardini = 'x' or envdb = 'x'"));
}

// The batches on a copy of the ten-year database.
void onTenYearDatabase(const QString &file, const QString &folder)
{
    // The service writes its files into this folder, so it is created first.
    QDir().mkpath(folder);
    qvbench::BenchDatabase bench(QStringLiteral("bench-batches-copy"), file, "RESULTADO");
    const QSqlDatabase db = bench.db();
    const data::exchange::SupportBatchService batches(bench.session());
    std::printf("\nten-year database %s: %lld requisitions\n", qPrintable(file),
                data::scalar(db, QStringLiteral("select count(*) from paciente")).toLongLong());
    collectOldVersions(db);
    // Each write gets its own moment. The moment advances one second after every batch, so the
    // four batches never share one.
    QDateTime moment = QDateTime::currentDateTime();
    for (const auto lab : {data::exchange::SupportLab::Pardini, data::exchange::SupportLab::Db}) {
        const bool isPardini = lab == data::exchange::SupportLab::Pardini;
        data::exchange::SupportBatch batch, none;
        // Only a single run is timed, because the first write marks everything pending as sent. A
        // repeat would measure the empty case instead.
        const double all = qvbench::medianMs(1, [&] { batch = batches.write(lab, folder, moment); });
        moment = moment.addSecs(1);
        collectOldVersions(db);
        const double empty = qvbench::medianMs(1, [&] { none = batches.write(lab, folder, moment); });
        moment = moment.addSecs(1);
        std::printf("%-48s %8.1f ms  %6lld requisitions\n", isPardini ? "Pardini batch, everything pending" : "DB batch, everything pending",
                    all, static_cast<long long>(batch.requisitions.size()));
        std::printf("%-48s %8.1f ms\n", "  the same with nothing pending", empty);
        // the copy as it was
        data::Transaction t(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update paciente set %1 = 'NAO' where codigo_int = :c")
                      .arg(isPardini ? QLatin1String("envpardini") : QLatin1String("envdb")));
        for (const QString &c : batch.requisitions) {
            q.bindValue(QStringLiteral(":c"), c);
            if (!q.exec())
                throw data::DbError(QStringLiteral("could not put the marks back"));
        }
        t.commit();
        collectOldVersions(db);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // With no argument the run uses 10,000 requisitions.
    int count = 10000;
    QString copy;
    const QStringList args = app.arguments();
    // Every argument other than --database and its value is read as the count. Text that is not a
    // number gives 0 and leads to the usage message. A trailing --database with no value is also
    // read as a count.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--database") && i + 1 < args.size())
            copy = args[++i];
        else
            count = args[i].toInt();
    }
    if (count <= 0) {
        std::printf("uso: bench_batches [REQUISICOES] [--database COPIA]\n");
        // Returns exit status 64 when the count is not positive.
        return 64;
    }
    try {
        // All files, the scratch database included, live in a temporary directory that is removed
        // when dir goes out of scope.
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("lote.xml"));
        const QString plain = dir.filePath(QStringLiteral("plain.xml"));

        const cx::PardiniBatch pardini = pardiniInMemory(count);
        const cx::DbBatch db = dbInMemory(count);
        // These bytes are encoded once, for the baseline and the size. The measured lambdas below
        // rebuild the XML and re-encode it each run, so the time covers building, encoding and the
        // safe write.
        const QByteArray pardiniBytes = cx::toWindows1252(cx::pardiniXml(pardini));
        const QByteArray dbBytes = cx::toWindows1252(cx::dbXml(db));
        const Figure memPardini{qvbench::medianMs(kRuns, [&] { writeSafely(out, cx::toWindows1252(cx::pardiniXml(pardini))); }),
                                qvbench::medianMs(kRuns, [&] { writePlainly(plain, pardiniBytes); }), pardiniBytes.size()};
        const Figure memDb{qvbench::medianMs(kRuns, [&] { writeSafely(out, cx::toWindows1252(cx::dbXml(db))); }),
                           qvbench::medianMs(kRuns, [&] { writePlainly(plain, dbBytes); }), dbBytes.size()};

        std::printf("bench_batches: %d requisitions (3 Pardini exam lines each), median of %d runs\n\n", count, kRuns);
        print("Pardini batch from rows in memory", memPardini);
        print("DB batch from rows in memory", memDb);
        // The in-memory figures are flushed before the slower database part begins.
        std::fflush(stdout);

        data::ConnectionSettings settings;
        settings.path = dir.filePath(QStringLiteral("bench.fdb"));
        // Creates the schema in a new file, then opens it and fills it with count requisitions.
        data::schema::create(settings);
        data::Database database;
        database.open(settings);
        const QSqlDatabase handle = database.handle();
        fill(handle, count);
        data::Session session(handle, QStringLiteral("BENCH"));
        session.refreshRights();
        const data::exchange::SupportBatchService batches(session);

        for (const auto lab : {data::exchange::SupportLab::Pardini, data::exchange::SupportLab::Db}) {
            const bool isPardini = lab == data::exchange::SupportLab::Pardini;
            const QString folder = dir.filePath(isPardini ? QStringLiteral("pardini") : QStringLiteral("db"));
            QDir().mkpath(folder);
            std::vector<double> times;
            QByteArray written;
            QDateTime moment(kDay, QTime(10, 0));
            for (int run = 0; run < kRuns; ++run) {
                // every requisition pending again, outside the measure
                data::exec(handle, isPardini ? QStringLiteral("update paciente set envpardini = 'NAO'")
                                             : QStringLiteral("update paciente set envdb = 'NAO'"));
                collectOldVersions(handle);
                // Moves the batch moment forward 60 s for each run.
                moment = moment.addSecs(60);
                data::exchange::SupportBatch batch;
                times.push_back(qvbench::medianMs(1, [&] { batch = batches.write(lab, folder, moment); }));
                // A batch that did not take every pending requisition would make the timing
                // meaningless, so the run stops.
                if (batch.requisitions.size() != count)
                    throw data::DbError(QStringLiteral("the batch missed requisitions"));
                written = cx::toWindows1252(batch.xml);
            }
            // Sorting puts the median at index size / 2. With kRuns = 5 that is the third time.
            std::sort(times.begin(), times.end());
            // The baseline writes the bytes of the last run's batch, so both sides write the same
            // size.
            const Figure f{times[times.size() / 2], qvbench::medianMs(kRuns, [&] { writePlainly(plain, written); }),
                           written.size()};
            print(isPardini ? "Pardini batch through the service (scratch db)" : "DB batch through the service (scratch db)",
                  f);
            // a second baseline: the same rows read by one plain query (no
            // marks, no document) and the same bytes written plainly
            const QString rows = isPardini
                ? QStringLiteral("select p.*, r.c_exame, r.descricao from paciente p left join resultdia r on "
                                 "r.codigo_int = p.codigo_int and r.pardini = 'SIM' where p.labpardini = 'SIM' "
                                 "order by p.codigo_int, r.descricao")
                : QStringLiteral("select * from paciente where labdb = 'SIM' order by codigo_int");
            // Every column of every row is fetched, and its null test counted, so the plain read
            // does the fetching the service does. The same plain write follows.
            const double read = qvbench::medianMs(kRuns, [&] {
                QSqlQuery q = data::exec(handle, rows);
                const int columns = q.record().count();
                qint64 seen = 0;
                while (q.next())
                    for (int c = 0; c < columns; ++c)
                        seen += q.value(c).isNull() ? 0 : 1;
                writePlainly(plain, written);
            });
            std::printf("%-48s %8.1f ms  ratio of the batch to it %5.1f\n", "  the same rows read plainly + plain write",
                        read, f.ms / qMax(read, 0.001));
        }
        // The ten-year part runs only when a copy was given.
        if (copy.isEmpty())
            std::printf("\nten-year database: skipped (give --database COPY, a copy of it)\n");
        else
            onTenYearDatabase(copy, dir.filePath(QStringLiteral("copia")));
    } catch (const data::DbError &e) {
        std::fprintf(stderr, "bench_batches: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const data::Refusal &e) {
        std::fprintf(stderr, "bench_batches: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
