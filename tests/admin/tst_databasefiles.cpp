// What quorvane-admin does with database files that are not, or not yet,
// a laboratory's: another program's database is never written into, a
// creation killed midway leaves no file or a usable one, and synthetic data
// never goes into a laboratory's own database.
#include "dbfixture.h"
#include "killpoint.h"
#include "testregistry.h"

#include "data/connection.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/statistics.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace qv::data;

namespace {

// Each run of the tool keeps Firebird's lock files in a folder of its own:
// a process killed midway may leave a lock taken there, which must not stop
// any other process on the machine.
void ownLockFolder(QProcess &p, const QTemporaryDir &locks)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), locks.path());
    p.setProcessEnvironment(env);
}

int tool(const QStringList &args, QString *err = nullptr)
{
    QTemporaryDir locks;
    QProcess p;
    ownLockFolder(p, locks);
    p.start(QStringLiteral(QV_ADMIN_EXE), args);
    p.waitForFinished(600000);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

int userTables(const ConnectionSettings &s)
{
    Database db(QStringLiteral("qv-count-tables"));
    db.open(s);
    return scalar(db.handle(), QStringLiteral("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"))
        .toInt();
}

} // namespace

class DatabaseFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foreignDatabaseIsRefusedByEveryCommand()
    {
        QTemporaryDir dir;
        ConnectionSettings other;
        other.path = dir.filePath(QStringLiteral("clinica.fdb"));
        Database::create(other);
        {
            Database db(QStringLiteral("qv-clinica"));
            db.open(other);
            execDirect(db.handle(), QStringLiteral("CREATE TABLE PACIENTE (ID INTEGER, NOME VARCHAR(40))"));
        }
        const int before = userTables(other);
        const QList<QStringList> commands = {
            {"init", other.path},
            {"demo", other.path},
            {"generate", other.path, "--requisitions", "10"},
            {"manutencao", other.path},
        };
        for (const QStringList &command : commands) {
            QString err;
            QCOMPARE(tool(command, &err), 1);
            QVERIFY2(err.contains(QStringLiteral("não é um banco deste sistema")), qPrintable(err));
        }
        QCOMPARE(userTables(other), before);
    }

    // generate adds to its own synthetic data only, never to a laboratory's.
    void generateRefusesALaboratorysDatabase()
    {
        QTemporaryDir dir;
        const QString lab = dir.filePath(QStringLiteral("lab.fdb"));
        QCOMPARE(tool({"demo", lab}), 0);
        QCOMPARE(tool({"manutencao", lab}), 0); // the nightly care of a laboratory's database
        {
            Database db(QStringLiteral("qv-lab"));
            db.open(ConnectionSettings::fromTarget(lab));
            QVERIFY(!statistics::stale(db.handle()));
        }
        QString err;
        QCOMPARE(tool({"generate", lab, "--requisitions", "5"}, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("não foram geradas por este comando")), qPrintable(err));

        const QString bench = dir.filePath(QStringLiteral("bench.fdb"));
        QCOMPARE(tool({"generate", bench, "--requisitions", "5"}), 0);
        QCOMPARE(tool({"generate", bench, "--requisitions", "5"}), 0);
        Database db(QStringLiteral("qv-bench"));
        db.open(ConnectionSettings::fromTarget(bench));
        QCOMPARE(scalar(db.handle(), QStringLiteral("select count(*) from paciente")).toInt(), 10);
    }

    // init killed at several moments of a creation: the database's name then
    // holds nothing or a complete database, and init run again finishes.
    void killedInitLeavesNothingOrAUsableDatabase()
    {
        QTemporaryDir dir;
        for (int delay : {30, 120, 300, 600, 1000, 1600}) {
            const QString path = dir.filePath(QStringLiteral("base-%1.fdb").arg(delay));
            QTemporaryDir locks;
            QProcess p;
            ownLockFolder(p, locks);
            p.start(QStringLiteral(QV_ADMIN_EXE), {"init", path});
            QVERIFY(p.waitForStarted());
            QTest::qWait(delay);
            // only a process still running is killed: kill(0) would end the
            // whole process group, the test runner with it
            const qint64 pid = p.processId();
            if (p.state() == QProcess::Running && pid > 0)
                ::kill(pid_t(pid), SIGKILL);
            p.waitForFinished();
            if (QFileInfo::exists(path)) {
                Database db(QStringLiteral("qv-killed"));
                db.open(ConnectionSettings::fromTarget(path));
                QCOMPARE(schema::markOf(db.handle()), schema::Mark::Complete);
            }
            QCOMPARE(tool({"init", path}), 0);
            Database db(QStringLiteral("qv-after"));
            db.open(ConnectionSettings::fromTarget(path));
            QCOMPARE(schema::storedVersion(db.handle()), schema::kVersion);
        }
    }

    // demo killed (kill -9) while it creates and fills a new database, at
    // several moments and just before the database takes its name: the
    // name then holds nothing or the whole demonstration, and demo run
    // again makes it whole and removes what the killed run left.
    void killedDemoLeavesNothingOrAWholeLaboratory()
    {
        QTemporaryDir dir;
        int killed = 0;
        int round = 0;
        // a small laboratory: the kills fall across all of its work
        auto demoOf = [](const QString &path) { return QStringList{"demo", path, "--requisicoes", "40"}; };
        auto requisitions = [](const QString &path) {
            Database db(QStringLiteral("qv-demo-contada"));
            db.open(ConnectionSettings::fromTarget(path));
            if (schema::markOf(db.handle()) != schema::Mark::Complete)
                return -1;
            return scalar(db.handle(), QStringLiteral("select count(*) from paciente")).toInt();
        };
        const int whole = [&] {
            const QString path = dir.filePath(QStringLiteral("inteira.fdb"));
            return qvtest::runToEnd(QStringLiteral(QV_ADMIN_EXE), demoOf(path)) == 0 ? requisitions(path) : -1;
        }();
        QVERIFY(whole > 0);
        // written whole, just before it takes its name
        {
            const QString path = dir.filePath(QStringLiteral("demo-%1.fdb").arg(++round));
            const auto run = qvtest::killAt(QStringLiteral(QV_ADMIN_EXE), demoOf(path), QStringLiteral("demo-gravado"));
            QVERIFY2(run.reached, qPrintable(run.err));
            ++killed;
            QVERIFY(!QFileInfo::exists(path));
            QCOMPARE(qvtest::runToEnd(QStringLiteral(QV_ADMIN_EXE), demoOf(path)), 0);
            QCOMPARE(requisitions(path), whole);
        }
        // at moments of its creation and filling
        for (int delay : {200, 600, 1200, 2000, 3000}) {
            const QString path = dir.filePath(QStringLiteral("demo-%1.fdb").arg(++round));
            QTemporaryDir locks;
            QProcess p;
            ownLockFolder(p, locks);
            p.start(QStringLiteral(QV_ADMIN_EXE), demoOf(path));
            QVERIFY(p.waitForStarted());
            QTest::qWait(delay);
            const qint64 pid = p.processId();
            if (p.state() == QProcess::Running && pid > 0) {
                ::kill(pid_t(pid), SIGKILL);
                ++killed;
            }
            p.waitForFinished();
            if (QFileInfo::exists(path)) {
                QCOMPARE(requisitions(path), whole); // finished before the kill: whole
                continue;
            }
            QCOMPARE(qvtest::runToEnd(QStringLiteral(QV_ADMIN_EXE), demoOf(path)), 0);
            QCOMPARE(requisitions(path), whole);
        }
        // nothing left under a temporary name
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
        qInfo("demo: %d execuções mortas; cada banco ausente ou inteiro (%d requisições), sobras removidas, erradas=0",
              killed, whole);
    }
};

QV_TEST(DatabaseFilesTest)
#include "tst_databasefiles.moc"
