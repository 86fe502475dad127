// Where exchange files go and which servers they travel to, as the
// workstation keeps them.
#include "testregistry.h"

#include "data/errors.h"
#include "data/exchangesettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::data;

// Each slot builds its own temporary folder and configuration, so no slot depends on files another
// slot left behind.
class ExchangeSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a name with whether fileInFolder must accept it: two ordinary names are
    // accepted, and the refused rows cover an empty or blank name, a parent reference, an absolute
    // path, a backslash and a control character.
    void namesNeverLeaveTheirFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "LAB01_20261213.xml" << true;
        QTest::newRow("accented") << "POSTO ÁGUA.xml" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("up and out") << "../etc/passwd" << false;
        QTest::newRow("absolute") << "/tmp/x.xml" << false;
        QTest::newRow("backslash") << "..\\x.xml" << false;
        QTest::newRow("control") << QStringLiteral("a\nb.xml") << false;
    }
    void namesNeverLeaveTheirFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // refused turns true only on a Refusal; any other exception escapes and fails the row.
        bool refused = false;
        QString path;
        try {
            // The folder is given without a trailing slash, so an accepted name must be joined
            // with exactly one slash.
            path = fileInFolder(QStringLiteral("/srv/q/xml"), name);
        } catch (const Refusal &) {
            refused = true;
        }
        // An accepted name must come back unchanged after the folder, e.g.
        // "/srv/q/xml/LAB01_20261213.xml" for the plain row.
        QCOMPARE(refused, !accepted);
        if (accepted)
            QCOMPARE(path, QStringLiteral("/srv/q/xml/") + name);
    }

    void accountsAreKeptSealedAndOwnerOnly()
    {
        QTemporaryDir dir;
        const ConfigFile config(dir.filePath(QStringLiteral("quorvane.ini")));
        const SecretBox secrets(dir.filePath(QStringLiteral("quorvane.key")));
        // nothing built in: a server not set up has no host
        QVERIFY(serverAccount(config, secrets, ExchangeServer::WebService).host.isEmpty());

        // The account fields are host, port 2121, user, password and web address; only
        // CollectionPost is saved here.
        saveServerAccount(config, secrets, ExchangeServer::CollectionPost,
                          {QStringLiteral("ftp.exemplo"), 2121, QStringLiteral("posto"), QStringLiteral("s3gr3d0"),
                           QStringLiteral("http://ftp.exemplo/postos")});
        const ServerAccount read = serverAccount(config, secrets, ExchangeServer::CollectionPost);
        QCOMPARE(read.host, QStringLiteral("ftp.exemplo"));
        QCOMPARE(read.port, 2121);
        QCOMPARE(read.password, QStringLiteral("s3gr3d0"));
        QCOMPARE(read.web, QStringLiteral("http://ftp.exemplo/postos"));
        // Saving one server's account leaves the other servers unset.
        QVERIFY(serverAccount(config, secrets, ExchangeServer::WebService).host.isEmpty());

        // The configuration file's raw text must never hold the password in clear, and its group
        // and other read bits must both be clear.
        QFile file(config.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("s3gr3d0"));
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    // A relative folder or database path in the configuration is read from
    // the configuration file's folder, wherever the program was started; a
    // bare name (a Firebird alias) and a server's path are kept.
    void relativePathsFollowTheConfigurationFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("host"); // for "banco"
        QTest::addColumn<QString>("expected"); // "@/x": x in the configuration's folder
        // With the configuration in a/b/c, "../../.." climbs back to the temporary folder itself.
        QTest::newRow("dados up three") << "pastas/dados" << "../../.." << "" << "@/../../..";
        QTest::newRow("dados below") << "pastas/dados" << "lab/dados" << "" << "@/lab/dados";
        QTest::newRow("dados absolute") << "pastas/dados" << "/srv/lab" << "" << "/srv/lab";
        QTest::newRow("banco relative") << "config/banco" << "banco/lab.fdb" << "" << "@/banco/lab.fdb";
        QTest::newRow("banco dot") << "config/banco" << "./lab.fdb" << "" << "@/lab.fdb";
        QTest::newRow("banco alias") << "config/banco" << "quorvane" << "" << "quorvane";
        QTest::newRow("banco on a server") << "config/banco" << "banco/lab.fdb" << "servidor" << "banco/lab.fdb";
    }
    void relativePathsFollowTheConfigurationFile()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, host);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The configuration sits three levels deep, so each row's relative path resolves to a
        // different place than it would from the current directory.
        const QString folder = dir.filePath(QStringLiteral("a/b/c"));
        QVERIFY(QDir().mkpath(folder));
        const ConfigFile config(QDir(folder).filePath(QStringLiteral("quorvane.ini")));
        {
            QSettings ini(config.path(), QSettings::IniFormat);
            // The host stays empty on every row except "banco on a server"; with a host set, the
            // database path is passed on as stored.
            ini.setValue(QStringLiteral("config/computador"), host);
            ini.setValue(key, stored);
        }
        // "@/lab/dados" becomes cleanPath(<tmp>/a/b/c/lab/dados); "@/../../.." becomes <tmp>
        // itself.
        if (expected.startsWith(QLatin1Char('@')))
            expected = QDir::cleanPath(folder + expected.mid(1));
        // started from elsewhere
        const QString before = QDir::currentPath();
        // The current directory becomes the temporary folder, not the configuration's folder, so
        // resolving against it would give <tmp>/lab/dados instead of <tmp>/a/b/c/lab/dados.
        QDir::setCurrent(dir.path());
        const QString got = key == QLatin1String("pastas/dados") ? dataFolder(config) : config.connection().path;
        // The old directory is restored before the comparison, because a failing QCOMPARE returns
        // at once and would leave it changed.
        QDir::setCurrent(before);
        QCOMPARE(got, expected);
    }

    void exchangeFoldersLiveUnderTheDataFolder()
    {
        QTemporaryDir dir;
        const ConfigFile config(dir.filePath(QStringLiteral("quorvane.ini")));
        setDataFolder(config, dir.filePath(QStringLiteral("dados")));
        // exchangeFolder creates the folder as well as naming it; only the xml folder's existence
        // is checked.
        const QString xml = exchangeFolder(config, ExchangeFolder::Xml);
        QCOMPARE(xml, dir.filePath(QStringLiteral("dados/xml")));
        QVERIFY(QDir(xml).exists());
        QCOMPARE(exchangeFolder(config, ExchangeFolder::Postos), dir.filePath(QStringLiteral("dados/postos")));
    }
};

QV_TEST(ExchangeSettingsTest)

#include "tst_exchangesettings.moc"
