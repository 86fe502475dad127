// Database backup through Firebird's service manager: a backup of the demo
// laboratory restored into a new file holds every table with the same rows,
// on the embedded engine and on the real server; failures come back as the
// service's error and never as success; the form and the administration
// tool follow the backup to its end.
#include "adminfixture.h"
#include "killpoint.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/backup.h"
#include "data/demo/demo.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/statistics.h"
#include "data/tempfiles.h"
#include "ui/admin/tfrmbackup.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace qv;
using qvtest::AdminLab;
using qvtest::RecordingSink;
using qvtest::TempDatabase;

namespace {

// Anyone but the file's owner.
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

struct TableSummary {
    qint64 rows = 0;
    quint64 checksum = 0; // sum of the rows' hashes: independent of row order
    bool operator==(const TableSummary &) const = default;
};

// Every user table with its row count and a checksum of its contents, but
// the date of the index statistics, which a restore computes anew.
std::map<QString, TableSummary> summarize(const QSqlDatabase &db)
{
    std::map<QString, TableSummary> out;
    QSqlQuery tables = data::exec(db, QStringLiteral("select trim(rdb$relation_name) from rdb$relations "
                                                     "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                                     "and rdb$relation_name <> 'QV_MANUTENCAO'"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        TableSummary &s = out[table];
        QSqlQuery rows = data::exec(db, QStringLiteral("select * from %1").arg(table));
        while (rows.next()) {
            QByteArray bytes;
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            for (int i = 0; i < rows.record().count(); ++i)
                stream << rows.value(i);
            const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
            quint64 part = 0;
            memcpy(&part, hash.constData(), sizeof part);
            s.checksum += part;
            ++s.rows;
        }
    }
    return out;
}

void writeDemo(const QSqlDatabase &db)
{
    data::demo::DemoOptions options;
    options.reportsDir = QStringLiteral(QV_REPORTS_DIR);
    options.requisitions = 60;
    data::demo::writeDemo(db, options);
}

QStringList run(data::ServiceJob &job)
{
    QStringList lines;
    job.wait([&lines](const QString &line) { lines << line; });
    return lines;
}

// Backs `source` up into `backupFile` and restores it into `restored`, then
// compares every table of both databases.
void roundTrip(const TempDatabase &source, const data::ServiceLogin &login, const QString &backupFile,
               const data::ConnectionSettings &restored)
{
    QVERIFY(!run(*data::ServiceJob::backup(login, source.settings().path, backupFile)).isEmpty());
    QVERIFY(!run(*data::ServiceJob::restore(login, backupFile, restored.path)).isEmpty());

    data::Database copy(QStringLiteral("qv-restored-") + QUuid::createUuid().toString(QUuid::Id128));
    copy.open(restored);
    const auto before = summarize(source.db());
    const auto after = summarize(copy.handle());
    QVERIFY(before.size() > 20);
    QVERIFY(before.at("PACIENTE").rows >= 60);
    QVERIFY(before.at("RESULT").rows > 100);
    for (const auto &[table, summary] : before) {
        QVERIFY2(after.count(table), qPrintable(table));
        QVERIFY2(after.at(table) == summary, qPrintable(table));
    }
    QCOMPARE(after.size(), before.size());
    QVERIFY(!data::statistics::stale(copy.handle())); // computed for the data restored
    copy.close();

    // A restore never replaces a database.
    const qint64 size = QFileInfo(restored.path).size();
    QVERIFY_THROWS_EXCEPTION(data::DbError, data::ServiceJob::restore(login, backupFile, restored.path)->wait());
    if (restored.embedded())
        QCOMPARE(QFileInfo(restored.path).size(), size);
}

data::ServiceLogin embedded()
{
    return data::ServiceLogin{QString(), QStringLiteral("SYSDBA"), QString()};
}

data::ServiceLogin server(const QString &password = qEnvironmentVariable("ISC_PASSWORD"))
{
    const data::ConnectionSettings s = TempDatabase::serverSettings(QStringLiteral("x.fdb"));
    return data::ServiceLogin{s.host, s.user, password};
}

} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripEmbedded()
    {
        TempDatabase source;
        writeDemo(source.db());
        data::ConnectionSettings restored;
        restored.path = QDir(source.folder()).filePath(QStringLiteral("restaurado.fdb"));
        roundTrip(source, embedded(), QDir(source.folder()).filePath(QStringLiteral("cópia do banco.fbk")), restored);
    }

    void roundTripServer()
    {
        QV_NEED_SERVER();
        TempDatabase source(TempDatabase::Where::Server);
        writeDemo(source.db());
        const QString name = QUuid::createUuid().toString(QUuid::Id128);
        const data::ConnectionSettings restored = TempDatabase::serverSettings(name + QStringLiteral(".fdb"));
        const QString backupFile = QDir(qEnvironmentVariable("QV_FB_SERVER_DIR")).filePath(name + QStringLiteral(".fbk"));
        roundTrip(source, server(), backupFile, restored);
        QFile::remove(backupFile);
        QFile::remove(restored.path);
    }

    // A request the service refuses fails at once; a backup the server
    // cannot complete fails when it is followed. Neither passes as done.
    void failuresReportTheServiceError_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database"); // "*": the test database
        QTest::addColumn<QString>("backupFile");
        QTest::addColumn<bool>("refusedAtOnce");
        QTest::newRow("file cannot be written") << false << "" << "" << "*" << "/sem-pasta/copia.fbk" << false;
        QTest::newRow("database missing") << false << "" << "" << "/sem-pasta/banco.fdb" << "@copia.fbk" << false;
        QTest::newRow("server down") << false << "127.0.0.1/1" << "x" << "/tmp/banco.fdb" << "/tmp/copia.fbk" << true;
        QTest::newRow("wrong password") << true << "" << "errada" << "*" << "@copia.fbk" << true;
    }
    void failuresReportTheServiceError()
    {
        QFETCH(bool, onServer);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(QString, backupFile);
        QFETCH(bool, refusedAtOnce);
        if (onServer)
            QV_NEED_SERVER();
        TempDatabase db(onServer ? TempDatabase::Where::Server : TempDatabase::Where::Embedded);
        data::ServiceLogin login = onServer ? server(password) : embedded();
        if (!host.isEmpty())
            login.host = host;
        if (database == QLatin1String("*"))
            database = db.settings().path;
        if (backupFile.startsWith(QLatin1Char('@')))
            backupFile = QDir(onServer ? qEnvironmentVariable("QV_FB_SERVER_DIR") : db.folder()).filePath(backupFile.mid(1));

        QString error;
        try {
            auto job = data::ServiceJob::backup(login, database, backupFile);
            QVERIFY2(!refusedAtOnce, "the request was accepted");
            job->wait();
            QFAIL("the failed backup was reported as done");
        } catch (const data::DbError &e) {
            error = e.text();
        }
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(backupFile) || onServer);

        QVERIFY_THROWS_EXCEPTION(data::Refusal, data::ServiceJob::backup(login, QStringLiteral("  "), backupFile));
    }

    void backupAccountFromTheConfiguration()
    {
        QTemporaryDir dir;
        const data::ConfigFile config(dir.filePath(QStringLiteral("quorvane.ini")));
        data::ServiceLogin login = data::ServiceLogin::fromConfig(config, QString());
        QCOMPARE(login.user, QString("SYSDBA"));
        QCOMPARE(login.password, QString("quillstar"));
        QCOMPARE(login.serviceName(), QString("service_mgr"));
        {
            QSettings ini(config.path(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("config/backup_usuario"), QStringLiteral("BACKUP"));
            ini.setValue(QStringLiteral("config/backup_senha"), QStringLiteral("s3nh@"));
        }
        login = data::ServiceLogin::fromConfig(config, QStringLiteral("servidor"));
        QCOMPARE(login.user, QString("BACKUP"));
        QCOMPARE(login.password, QString("s3nh@"));
        QCOMPARE(login.serviceName(), QString("servidor:service_mgr"));
    }

    // The form shows the service's progress and announces success only when
    // the server completed the copy; pressing "Backup" again makes a second
    // request to the same file.
    void formFollowsTheBackup()
    {
        AdminLab lab;
        const QString file = lab.file(QStringLiteral("Backup/LAB.fbk"));
        QDir().mkpath(lab.file(QStringLiteral("Backup")));
        data::exec(lab.db(), QStringLiteral("update laborato set backup = :v"), {{":v", file}});
        RecordingSink sink;
        ui::TFrmBackup form(lab.context, embedded());
        QCOMPARE(form.windowTitle(), QString("Backup Zentrova"));
        QCOMPARE(form.databaseBox()->text(), lab.t.settings().path);
        QCOMPARE(form.backupBox()->text(), file);
        QVERIFY(form.backupBox()->isReadOnly());

        QSignalSpy finished(&form, &ui::TFrmBackup::backupFinished);
        for (int round = 1; round <= 2; ++round) {
            // the second backup replaces the first: asked, and answered Yes
            if (round == 2)
                sink.answers << true;
            form.backupButton()->click();
            QVERIFY(form.running());
            QVERIFY(!form.backupButton()->isEnabled());
            QVERIFY(finished.wait(120000));
            QCOMPARE(finished.takeFirst().at(0).toBool(), true);
            QCOMPARE(sink.messages, QStringList(round, QStringLiteral("Backup realizado com sucesso")));
            QVERIFY(form.progress()->toPlainText().contains(file));
            QVERIFY(form.statusLabel()->text().contains(file));
            QVERIFY(form.backupButton()->isEnabled());
        }
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(!form.progress()->toPlainText().contains(QStringLiteral("gbak")));
        QCOMPARE(data::scalar(lab.db(), QStringLiteral("select count(*) from logs where atividade = "
                                                       "'Backup do banco de dados.' and usuario = 'ADMIN'"))
                     .toInt(),
                 2);
        QCOMPARE(sink.questions, QStringList{QStringLiteral("O arquivo de backup %1 já existe. Deseja substituí-lo?").arg(file)});
        // answered No: nothing is started
        form.backupButton()->click();
        QVERIFY(!form.running());
        QCOMPARE(sink.messages.size(), 2);

        form.databaseBox()->clear();
        form.backupButton()->click();
        QVERIFY(!form.running());
        QCOMPARE(sink.messages.last(), QString("Informe o local do banco de dados!"));
    }

    // A backup that fails, refused as it starts or while it runs, is told in
    // Portuguese naming the path; the service's own words go to the
    // activity log with the failure, never to the person.
    void formReportsAFailedBackup_data()
    {
        QTest::addColumn<QString>("database"); // "*": the laboratory's
        QTest::addColumn<QString>("backupFile");
        QTest::addColumn<QString>("named");
        QTest::newRow("backup folder missing") << "*" << "/sem-pasta/LAB.FBK" << "/sem-pasta/LAB.FBK";
        QTest::newRow("database missing") << "/sem-pasta/banco.fdb" << "@LAB.FBK" << "/sem-pasta/banco.fdb";
    }
    void formReportsAFailedBackup()
    {
        QFETCH(QString, database);
        QFETCH(QString, backupFile);
        QFETCH(QString, named);
        AdminLab lab;
        if (backupFile.startsWith(QLatin1Char('@')))
            backupFile = lab.file(backupFile.mid(1));
        data::exec(lab.db(), QStringLiteral("update laborato set backup = :v"), {{":v", backupFile}});
        RecordingSink sink;
        ui::TFrmBackup form(lab.context, embedded());
        if (database != QLatin1String("*"))
            form.databaseBox()->setText(database);
        QSignalSpy finished(&form, &ui::TFrmBackup::backupFinished);
        form.backupButton()->click();
        QVERIFY(!finished.isEmpty() || finished.wait(120000));
        QCOMPARE(finished.takeFirst().at(0).toBool(), false);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.kinds.front(), ui::MessageKind::Error);
        const QString shown = sink.messages.front() + u'\n' + form.progress()->toPlainText();
        QVERIFY2(shown.contains(named), qPrintable(shown));
        for (const char *english : {"gbak", "error", "I/O", "file", "open"})
            QVERIFY2(!shown.contains(QLatin1String(english), Qt::CaseInsensitive), qPrintable(shown));
        QSqlQuery log = data::exec(lab.db(), QStringLiteral("select atividade, obs, usuario from logs"));
        QVERIFY(log.next());
        QCOMPARE(log.value(0).toString(), QStringLiteral("Backup do banco de dados falhou."));
        QVERIFY(data::text(log.value(1)).contains(named));
        QCOMPARE(log.value(2).toString(), QStringLiteral("ADMIN"));
        QVERIFY(!log.next());
    }

    // A backup never writes over a database, replaces an earlier backup only
    // when asked, is readable by its owner only, and a failed backup leaves
    // the earlier one as it was.
    void backupNeverDestroys()
    {
        TempDatabase source;
        TempDatabase victim;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lab.fbk"));
        run(*data::ServiceJob::backup(embedded(), source.settings().path, file));
        QCOMPARE(QFileInfo(file).permissions() & kOthers, QFileDevice::Permissions());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lab.fbk")});

        QVERIFY_THROWS_EXCEPTION(data::Refusal, data::ServiceJob::backup(embedded(), source.settings().path, file));
        QVERIFY_THROWS_EXCEPTION(data::Refusal, data::ServiceJob::backup(embedded(), source.settings().path, QString()));
        QVERIFY_THROWS_EXCEPTION(data::Refusal,
                                 data::ServiceJob::backup(embedded(), source.settings().path, victim.settings().path, true));
        QCOMPARE(data::scalar(victim.db(), QStringLiteral("select count(*) from laborato")).toInt(), 1);

        const QByteArray earlier = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // The engine may refuse the missing database when the job starts or
        // while it runs: either way the earlier backup stays as it was.
        QVERIFY_THROWS_EXCEPTION(
            data::DbError,
            data::ServiceJob::backup(embedded(), dir.filePath(QStringLiteral("nao-existe.fdb")), file, true)->wait());
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), earlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lab.fbk")});

        run(*data::ServiceJob::backup(embedded(), source.settings().path, file, true));
        QVERIFY(QFileInfo(file).size() > 0);
    }

    // A backup of another program's database restores into a database this
    // system refuses: the restore says so and drops what it made.
    void restoreRefusesAForeignBackup()
    {
        QTemporaryDir dir;
        data::ConnectionSettings foreign;
        foreign.path = dir.filePath(QStringLiteral("outro.fdb"));
        data::Database::create(foreign);
        {
            data::Database db(QStringLiteral("qv-outro"));
            db.open(foreign);
            data::execDirect(db.handle(), QStringLiteral("CREATE TABLE CLIENTES (ID INTEGER)"));
        }
        const QString file = dir.filePath(QStringLiteral("outro.fbk"));
        run(*data::ServiceJob::backup(embedded(), foreign.path, file));
        const QString restored = dir.filePath(QStringLiteral("restaurado.fdb"));
        auto job = data::ServiceJob::restore(embedded(), file, restored);
        QVERIFY_THROWS_EXCEPTION(data::DbError, job->wait());
        QVERIFY(!QFileInfo::exists(restored));
    }

    // quorvane-admin backup and restore killed (kill -9) at moments of their
    // work, on the embedded engine and on the server: the backup's name
    // holds the earlier backup whole or nothing, the restored database's
    // name nothing; a half-restored leftover is refused by every tool; the
    // next run removes the leftovers and makes a whole backup and database.
    void killedBackupAndRestoreLeaveWholeFilesOrNone_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void killedBackupAndRestoreLeaveWholeFilesOrNone()
    {
        QFETCH(bool, onServer);
        if (onServer)
            QV_NEED_SERVER();
        TempDatabase source(onServer ? TempDatabase::Where::Server : TempDatabase::Where::Embedded);
        writeDemo(source.db());
        const auto expected = summarize(source.db());
        if (!onServer)
            source.database().close(); // the embedded engine gives the file to one process at a time
        QTemporaryDir files;
        QTemporaryDir config;
        const QString folder = onServer ? qEnvironmentVariable("QV_FB_SERVER_DIR") : files.path();
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
        auto inFolder = [&](const QString &name) { return QDir(folder).filePath(tag + name); };
        auto target = [&](const QString &path) { return onServer ? source.settings().host + u':' + path : path; };
        const QString database = target(source.settings().path);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANE_CONFIG"), config.filePath(QStringLiteral("quorvane.ini")));
        const QString admin = QStringLiteral(QV_ADMIN_EXE);
        auto leftovers = [&] {
            return QDir(folder).entryList({QLatin1Char('.') + tag + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
        };
        auto bytes = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };

        const QString backup = inFolder(QStringLiteral("lab.fbk"));
        QCOMPARE(qvtest::runToEnd(admin, {"backup", database, backup}, env), 0);
        const QByteArray earlier = bytes(backup);
        QVERIFY(earlier.size() > 64 * 1024);
        int killed = 0;
        for (const char *point : {"backup-bloco#1", "backup-bloco#4", "backup-gravado"}) {
            const auto run = qvtest::killAt(admin, {"backup", database, backup, "--substituir"}, QLatin1String(point), env);
            QVERIFY2(run.reached, qPrintable(QLatin1String(point) + u' ' + run.err));
            ++killed;
            QVERIFY2(bytes(backup) == earlier, point); // the earlier backup, untouched
            // what it was writing was owner-only from its first byte
            const QFileInfo partial(data::tempfiles::beside(backup, QStringLiteral("backup"), run.pid));
            QVERIFY2(partial.exists(), point);
            QCOMPARE(partial.permissions() & kOthers, QFileDevice::Permissions());
        }
        const QString fresh = inFolder(QStringLiteral("novo.fbk"));
        for (const char *point : {"backup-bloco#2", "backup-gravado"}) {
            const auto run = qvtest::killAt(admin, {"backup", database, fresh}, QLatin1String(point), env);
            QVERIFY2(run.reached, qPrintable(QLatin1String(point) + u' ' + run.err));
            ++killed;
            QVERIFY2(!QFileInfo::exists(fresh), point);
        }
        QVERIFY(!leftovers().isEmpty());
        QCOMPARE(qvtest::runToEnd(admin, {"backup", database, backup, "--substituir"}, env), 0);
        QCOMPARE(leftovers(), QStringList()); // the killed backups' files went with the next one
        QCOMPARE(QFileInfo(backup).permissions() & kOthers, QFileDevice::Permissions());

        const QString restored = inFolder(QStringLiteral("restaurado.fdb"));
        for (const char *point : {"restauracao-bloco#1", "restauracao-bloco#8", "restauracao-concluida",
                                  "restauracao-verificada"}) {
            const auto run = qvtest::killAt(admin, {"restore", backup, target(restored)}, QLatin1String(point), env);
            QVERIFY2(run.reached, qPrintable(QLatin1String(point) + u' ' + run.err));
            ++killed;
            QVERIFY2(!QFileInfo::exists(restored), point);
            // a database cut short in its restore is refused, not worked on
            const QString half = data::tempfiles::beside(restored, QStringLiteral("restaurando"), run.pid);
            if (QLatin1String(point) == QLatin1String("restauracao-bloco#8") && QFileInfo::exists(half)) {
                data::ConnectionSettings s = onServer ? source.settings() : data::ConnectionSettings();
                s.path = half;
                data::Database db(QStringLiteral("qv-meio-restaurado"));
                QVERIFY_THROWS_EXCEPTION(data::DbError, db.open(s));
            }
        }
        QVERIFY(!leftovers().isEmpty());
        QString err;
        QCOMPARE(qvtest::runToEnd(admin, {"restore", backup, target(restored)}, env, nullptr, &err), 0);
        QCOMPARE(leftovers(), QStringList());
        data::ConnectionSettings s = onServer ? source.settings() : data::ConnectionSettings();
        s.path = restored;
        data::Database copy(QStringLiteral("qv-restaurado-inteiro"));
        copy.open(s);
        QVERIFY(summarize(copy.handle()) == expected);
        copy.close();
        qInfo("backup e restauração (%s): %d pontos de parada mortos; arquivos de backup e bancos inteiros ou "
              "ausentes, sobras removidas, erradas=0",
              onServer ? "servidor" : "embutido", killed);
        if (onServer) {
            QFile::remove(backup);
            QFile::remove(restored);
        }
    }

    // "quorvane-admin backup" and "restore", as a scheduled job runs them.
    void adminTool()
    {
        TempDatabase source;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lab.fbk"));
        const QString restored = dir.filePath(QStringLiteral("lab.fdb"));
        auto tool = [&](const QStringList &args, QString *err = nullptr) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QUORVANE_CONFIG"), dir.filePath(QStringLiteral("quorvane.ini")));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(QV_ADMIN_EXE), args);
            p.waitForFinished(300000);
            if (err)
                *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        // The embedded engine gives a database file to one process at a time.
        source.database().close();
        QCOMPARE(tool({"backup", source.settings().path, file}), 0);
        QCOMPARE(tool({"restore", file, restored}), 0);
        QVERIFY(QFileInfo(restored).size() > 0);
        QString err;
        QCOMPARE(tool({"restore", file, restored}, &err), 1);
        QVERIFY(err.contains(restored));
        QCOMPARE(tool({"backup", source.settings().path, "/sem-pasta/x.fbk"}, &err), 1);
        QVERIFY(err.contains(QStringLiteral("/sem-pasta/x.fbk")));
        QCOMPARE(tool({"backup", source.settings().path}), 64);
        // an existing backup is replaced only with --substituir; a database never
        QCOMPARE(tool({"backup", source.settings().path, file}, &err), 1);
        QVERIFY(err.contains(QStringLiteral("já existe")));
        QCOMPARE(tool({"backup", source.settings().path, file, "--substituir"}), 0);
        QCOMPARE(tool({"backup", source.settings().path, restored, "--substituir"}, &err), 1);
        QVERIFY(err.contains(QStringLiteral("é um banco de dados")));
        data::Database check(QStringLiteral("qv-check-restored"));
        check.open(data::ConnectionSettings::fromTarget(restored));
        QCOMPARE(data::schema::markOf(check.handle()), data::schema::Mark::Complete);
    }
};

QV_TEST(BackupTest)
#include "tst_backup.moc"
