// Where a program decides it is an installed one, and what follows: where
// it takes its templates from and keeps its configuration.
#include "testregistry.h"

#include "core/installation.h"
#include "data/configfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;

namespace {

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

#include "tst_package.moc"
