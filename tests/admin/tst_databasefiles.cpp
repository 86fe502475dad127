// What quorvane-admin does with database files that are not, or not yet,
// a laboratory's: another program's database is never written into, a
// creation killed midway leaves no file or a usable one, and synthetic data
// never goes into a laboratory's own database.
#include "dbfixture.h"
#include "testregistry.h"

#include "data/connection.h"
#include "data/schema.h"
#include "data/sql.h"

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
};

QV_TEST(DatabaseFilesTest)
#include "tst_databasefiles.moc"
