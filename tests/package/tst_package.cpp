// The Debian package as a laboratory installs it: made by scripts/package.sh
// from this build, it holds the programs, the templates, the menu entry, the
// manual and the nightly backup (disabled), and its programs, unpacked, run
// and find what was shipped with them. Also where a program decides it is an
// installed one.
#include "testregistry.h"

#include "core/installation.h"
#include "data/configfile.h"
#include "data/connection.h"
#include "data/login.h"
#include "data/sql.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
        const QByteArray &input = {}, int timeoutMs = 600000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        return {-1, {}, QStringLiteral("%1 não iniciou: %2").arg(program, p.errorString())};
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, QString::fromUtf8(p.readAllStandardOutput()),
                QStringLiteral("%1 não terminou em %2 s").arg(program).arg(timeoutMs / 1000)};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Skips where the run has not got a tool, fails where it must have it (CI).
#define NEED_TOOL(tool)                                                                                       \
    do {                                                                                                      \
        if (QStandardPaths::findExecutable(QStringLiteral(tool)).isEmpty()) {                                \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                           \
                QFAIL(tool " is missing (scripts/install-deps.sh installs it)");                              \
            QSKIP(tool " is not installed (scripts/install-deps.sh installs it)");                            \
        }                                                                                                     \
    } while (false)

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class InstallationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        qunsetenv("QUORVANE_CONFIG");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
    }
    void cleanupTestCase()
    {
        qunsetenv("XDG_CONFIG_HOME");
    }

    // An installed program (its executable in PREFIX/bin beside
    // PREFIX/share/quorvane) takes the shipped files from there and keeps
    // its configuration in the user's folder, even where it could write
    // beside the executable (root can write in /usr/bin); run from a build
    // tree it keeps its configuration beside the executable and takes the
    // templates from the sources.
    void sharedFilesAndConfiguration_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("reports");
        QTest::addColumn<QString>("config");
        const QString build = QStringLiteral(QV_REPORTS_DIR "/");
        const QString user = QStringLiteral("config/quorvane/quorvane.ini");
        QTest::newRow("build tree") << QStringList{"bin/quorvane"} << "" << build << "bin/quorvane.ini";
        QTest::newRow("installed") << QStringList{"bin/quorvane", "share/quorvane/reports/frlaudos.fr3"}
                                   << "share/quorvane" << "share/quorvane/reports/" << user;
        QTest::newRow("installed without templates")
            << QStringList{"bin/quorvane", "share/quorvane/README"} << "share/quorvane" << build << user;
        QTest::newRow("other program's share")
            << QStringList{"bin/quorvane", "share/outro/reports/frlaudos.fr3"} << "" << build << "bin/quorvane.ini";
    }
    void sharedFilesAndConfiguration()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, share);
        QFETCH(QString, reports);
        QFETCH(QString, config);
        QTemporaryDir prefix;
        for (const QString &f : files)
            touch(prefix.filePath(f));
        const QString bin = prefix.filePath("bin");
        const auto at = [&](const QString &relative) {
            return relative.isEmpty() ? QString() : prefix.filePath(relative);
        };
        QCOMPARE(core::installedShareFolder(bin), at(share));
        QCOMPARE(core::shippedReportsFolder(bin), reports.startsWith('/') ? reports : at(reports));
        const QString expectedConfig = config.startsWith("config/") ? m_home.filePath(config) : at(config);
        QCOMPARE(data::ConfigFile::defaultPathFor(bin), expectedConfig);
        // the variable still names the file, installed or not
        qputenv("QUORVANE_CONFIG", "/srv/lab/quorvane.ini");
        QCOMPARE(data::ConfigFile::defaultPathFor(bin), QString("/srv/lab/quorvane.ini"));
    }

private:
    QTemporaryDir m_home;
};
QV_TEST(InstallationTest)

class PackageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        NEED_TOOL("dpkg-buildpackage");
        NEED_TOOL("dh");
        QElapsedTimer clock;
        clock.start();
        const Run made = run(QStringLiteral("bash"), {QStringLiteral(QV_SOURCE_DIR "/scripts/package.sh"),
                                                       QStringLiteral(QV_BUILD_DIR), m_dist.path()});
        QVERIFY2(made.code == 0, qPrintable(made.err));
        qInfo("scripts/package.sh took %lld s", clock.elapsed() / 1000);
        m_deb = made.out.trimmed().section('\n', -1);
        QVERIFY2(QFileInfo(m_deb).isFile(), qPrintable(made.out));
        const QString arch = run("dpkg", {"--print-architecture"}).out.trimmed();
        QCOMPARE(QFileInfo(m_deb).fileName(), QStringLiteral("quorvane_%1_%2.deb").arg(QV_VERSION, arch));
        QCOMPARE(run("dpkg-deb", {"-x", m_deb, m_root.path()}).code, 0);
        QCOMPARE(run("dpkg-deb", {"-e", m_deb, m_control.path()}).code, 0);
    }

    void holdsTheProgramsTemplatesAndDesktopFiles()
    {
        QStringList wanted = {
            "usr/bin/quorvane",
            "usr/bin/quorvane-admin",
            "usr/share/applications/quorvane.desktop",
            "usr/share/metainfo/quorvane.metainfo.xml",
            "usr/share/icons/hicolor/scalable/apps/quorvane.svg",
            "usr/share/man/man1/quorvane.1.gz",
            "usr/share/man/man1/quorvane-admin.1.gz",
            "usr/share/doc/quorvane/copyright",
            "lib/systemd/system/quorvane-backup.service",
            "lib/systemd/system/quorvane-backup.timer",
            "etc/quorvane/backup.conf",
        };
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            wanted << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/quorvane.png").arg(size);
        for (const QString &t : QDir(QStringLiteral(QV_REPORTS_DIR)).entryList(QDir::Files))
            wanted << "usr/share/quorvane/reports/" + t;
        QStringList missing;
        for (const QString &w : wanted)
            if (!QFileInfo(m_root.filePath(w)).isFile())
                missing << w;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));

        // nothing of the build's own: tests, benchmarks, static libraries
        QCOMPARE(QDir(m_root.filePath("usr/bin")).entryList(QDir::Files), QStringList({"quorvane", "quorvane-admin"}));
        QDirIterator it(m_root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            QVERIFY2(!name.startsWith("tst_") && !name.startsWith("bench_") && !name.endsWith(".a")
                         && !name.endsWith(".fdb") && name != "quorvane.ini",
                     qPrintable(it.filePath()));
        }
        QVERIFY(readControl("conffiles").split('\n').contains("/etc/quorvane/backup.conf"));
    }

    // The libraries are found by the scan of the programs; the Firebird
    // engine for local files and Qt's Firebird driver are loaded at run
    // time and must be named by hand.
    void dependsOnTheLibrariesTheEngineAndTheDriver()
    {
        const QStringList depends = field("Depends").split(QRegularExpression(",\\s*"));
        QStringList names;
        for (const QString &d : depends)
            names << d.section(' ', 0, 0).section(':', 0, 0);
        for (const char *p : {"firebird3.0-server-core", "libqt6sql6-ibase", "libqt6core6", "libqt6widgets6",
                              "libfbclient2", "libsodium23", "libc6"})
            QVERIFY2(names.contains(QLatin1String(p)), qPrintable(field("Depends")));
    }

    // The nightly backup is installed, not switched on: the package's
    // postinst, run as on a first installation against stand-ins for the
    // systemd helpers (which answer as for a unit never seen), neither
    // enables nor starts anything. What its service runs exists in the
    // package and its settings name what it uses.
    void backupComesDisabledAndConsistent()
    {
        QTemporaryDir stubs;
        const QString calls = stubs.filePath("calls");
        for (const char *tool : {"deb-systemd-helper", "deb-systemd-invoke", "systemctl"}) {
            QFile f(stubs.filePath(QString::fromLatin1(tool)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("#!/bin/sh\necho \"") + tool + " $*\" >> \"" + QFile::encodeName(calls)
                    + "\"\n"
                      "case \"$*\" in *debian-installed*) exit 1;; esac\nexit 0\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        QProcessEnvironment env;
        env.insert("PATH", stubs.path() + ":/usr/bin:/bin");
        const Run postinst = run("sh", {m_control.filePath("postinst"), "configure"}, env);
        QVERIFY2(postinst.code == 0, qPrintable(postinst.err));
        const QString called = readFile(calls);
        QVERIFY2(called.contains("quorvane-backup.timer"), qPrintable(called));
        QVERIFY2(!called.contains(" enable ") && !called.contains(" start "), qPrintable(called));

        const QString unit = readFile(m_root.filePath("lib/systemd/system/quorvane-backup.service"));
        // the night's care, then the backup; each command's values are set
        const QString settings = readFile(m_root.filePath("etc/quorvane/backup.conf"));
        const QRegularExpression variable("\\$\\{(\\w+)\\}");
        QStringList commands;
        for (auto exec = QRegularExpression("^ExecStart=-?(\\S+) (\\S+) (.*)$", QRegularExpression::MultilineOption)
                             .globalMatch(unit);
             exec.hasNext();) {
            const QRegularExpressionMatch e = exec.next();
            QVERIFY(QFileInfo(m_root.filePath(e.captured(1).mid(1))).isExecutable());
            commands << e.captured(2);
            for (auto m = variable.globalMatch(e.captured(3)); m.hasNext();) {
                const QString name = m.next().captured(1);
                QVERIFY2(QRegularExpression("^" + name + "=\\S", QRegularExpression::MultilineOption).match(settings).hasMatch(),
                         qPrintable(name));
            }
        }
        QCOMPARE(commands, QStringList({"manutencao", "backup"}));
        QVERIFY(unit.contains("EnvironmentFile=/etc/quorvane/backup.conf"));
    }

    // The unpacked programs run: the tool makes a database and its first
    // user, who logs in as the login window sends the password; the
    // templates the tool points the laboratory at are the package's own;
    // the desktop program reads its configuration from the user's folder.
    void unpackedProgramsRunAndFindTheirFiles()
    {
        const QString admin = m_root.filePath("usr/bin/quorvane-admin");
        QTemporaryDir work;
        const QString database = work.filePath("lab.fdb");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", work.filePath("home"));
        env.remove("XDG_CONFIG_HOME");
        env.remove("QUORVANE_CONFIG");
        Run r = run(admin, {"init", database}, env);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = run(admin, {"usuario", database, "admin", "--senha-stdin"}, env, "segredo-lab\n");
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("Usuário ADMIN criado. Direitos: todos.\n"));
        {
            data::Database db(QStringLiteral("qv-package-check"));
            db.open(data::ConnectionSettings::fromTarget(database));
            QVERIFY(data::LoginService(db.handle()).attempt("ADMIN", "SEGREDO-LAB").outcome
                    == data::LoginService::Outcome::Accepted);
            const QString reports = data::text(data::scalar(db.handle(), "select relatorios from laborato"));
            QCOMPARE(QFileInfo(reports).canonicalFilePath(),
                     QFileInfo(m_root.filePath("usr/share/quorvane/reports")).canonicalFilePath());
            QVERIFY(QFileInfo(reports + "frlaudos.fr3").isFile());
        }

        // The desktop program, pointed at the database from the user's
        // folder, opens it and ends at the login; had it looked beside
        // itself it would have found no configuration and stopped at the
        // database dialog.
        const QString ini = work.filePath("home/.config/quorvane/quorvane.ini");
        QDir().mkpath(QFileInfo(ini).absolutePath());
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[config]\ncomputador=\nbanco=" + QFile::encodeName(database) + "\nusuario=SYSDBA\nsenha=\n");
        f.close();
        env.insert("QUORVANE_EXIT_AT_LOGIN", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        r = run(m_root.filePath("usr/bin/quorvane"), {}, env, {}, 120000);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(QDir(m_root.filePath("usr/bin")).entryList(QDir::Files), QStringList({"quorvane", "quorvane-admin"}));
    }

    // Every command of the tool is in its manual page, which man reads
    // without complaint.
    void manualNamesEveryCommand()
    {
        NEED_TOOL("man");
        const Run help = run(m_root.filePath("usr/bin/quorvane-admin"), {"--help"});
        QCOMPARE(help.code, 0);
        QStringList commands;
        for (auto m = QRegularExpression("^  (\\S+) ", QRegularExpression::MultilineOption).globalMatch(help.out);
             m.hasNext();)
            commands << m.next().captured(1);
        QVERIFY(commands.contains("usuario") && commands.contains("backup"));
        for (const char *page : {"quorvane-admin", "quorvane"}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("MANWIDTH", "200");
            const Run man = run("man", {"--warnings", "-l", m_root.filePath(QStringLiteral("usr/share/man/man1/%1.1.gz").arg(page))}, env);
            QCOMPARE(man.code, 0);
            QVERIFY2(man.err.isEmpty(), qPrintable(man.err));
            if (QLatin1String(page) == QLatin1String("quorvane-admin"))
                for (const QString &c : commands)
                    QVERIFY2(QRegularExpression("^ +" + QRegularExpression::escape(c) + "\\b", QRegularExpression::MultilineOption)
                                 .match(man.out)
                                 .hasMatch(),
                             qPrintable(c));
        }
    }

    void lintianFindsNoError()
    {
        NEED_TOOL("lintian");
        const Run l = run("lintian", {"--fail-on", "error", "--display-info", m_deb});
        qInfo("lintian:\n%s", qPrintable(l.out.trimmed()));
        QVERIFY2(l.code == 0, qPrintable(l.out + l.err));
    }

private:
    QString field(const char *name) const
    {
        return run("dpkg-deb", {"-f", m_deb, QString::fromLatin1(name)}).out.trimmed();
    }
    QString readControl(const char *name) const { return readFile(m_control.filePath(QString::fromLatin1(name))); }
    static QString readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_dist, m_root, m_control;
    QString m_deb;
};
QV_TEST(PackageTest)

#include "tst_package.moc"
