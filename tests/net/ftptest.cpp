// Publishing files by FTP, against a real FTP server on loopback (pyftpdlib)
// whose folder the test reads directly.
#include "loopbackserver.h"
#include "testregistry.h"

#include "net/ftpclient.h"

#include <QDir>
#include <QFile>
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace qv::net;
using qvtest::readAll;
using qvtest::writeFile;

using FtpCall = std::function<Result()>;
// Registering the std::function type lets a QTest data column carry a whole FTP call, so each
// failures row brings its own operation.
Q_DECLARE_METATYPE(FtpCall)

namespace {

// Given to the server at start, and checked absent from every failure message and detail.
const QString kUser = QStringLiteral("quorvane");
const QString kPassword = QStringLiteral("s3nh@ ftp");
// A nested folder that does not exist under the fresh server root, so uploading there needs
// FolderPolicy::CreateMissing.
const QString kFolder = QStringLiteral("public_html/webservice/xml_vet/");

// Bytes of every value, with line ends an ASCII-mode transfer would change.
QByteArray binaryBytes(int repeat)
{
    // The CR LF, LF and CR plus every byte from 0 to 255 would be changed by any line-end
    // conversion; for 300 repeats this gives (14 + 256) × 300 = 81000 bytes, compared exactly
    // after each transfer.
    QByteArray bytes("<registro>\r\n\n\r");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes.repeated(repeat);
}

} // namespace

// The server serves serverRoot_, which the test reads directly to check uploads, while local_
// holds the client's files.
class FtpTest : public QObject {
    Q_OBJECT

    QTemporaryDir serverRoot_;
    QTemporaryDir local_;
    // Members are destroyed in reverse order, so server_ goes before the folders it was started
    // on.
    LoopbackServer server_;

    // Each call gets a fresh settings value, and failure rows copy it and change only the field
    // under test.
    FtpSettings settings() const
    {
        FtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = server_.port();
        s.user = kUser;
        s.password = kPassword;
        s.timeout = std::chrono::seconds(10);
        return s;
    }

    // Writes bytes under local_ and returns the path; reusing a name overwrites that file, as the
    // second upload does with envio.xml.
    QString localFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = local_.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    // A path as the server sees it ("/" is its root), as a local path.
    QString onServer(const QString &path) const { return QDir::cleanPath(serverRoot_.path() + u'/' + path); }

private Q_SLOTS:
    void initTestCase()
    {
        // Both temporary folders must exist before the server is started on one of them.
        QVERIFY(serverRoot_.isValid() && local_.isValid());
        QVERIFY2(server_.start(QStringLiteral("ftp_server.py"),
                               {QStringLiteral("--root"), serverRoot_.path(), QStringLiteral("--user"), kUser,
                                QStringLiteral("--password"), kPassword}),
                 qPrintable(server_.error()));
    }

    // Upload into missing folders, list, download back, replace, delete.
    void roundTrip_data()
    {
        // The escape row puts spaces, "#", "%20", "?" and non-ASCII letters in the folder and
        // name, and the server must receive them literally; "/abs/pasta" starts at the server's
        // root.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("results file") << kFolder << QStringLiteral("LAB01.xml");
        QTest::newRow("name needing escapes") << QStringLiteral("postos/LAB01 #2/") << QStringLiteral("laudo ção %20?.xml");
        QTest::newRow("absolute folder") << QStringLiteral("/abs/pasta") << QStringLiteral("LAB01med.xml");
    }

    void roundTrip()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const FtpClient ftp(settings());
        const RemoteFile remote{folder, name};
        // cleanPath folds doubled slashes, so kFolder's trailing "/" and "/abs/pasta/LAB01med.xml"
        // both map under serverRoot_.
        const QString serverPath = onServer(folder + u'/' + name);
        const QByteArray first = binaryBytes(300);

        // Starting at -1 makes the checks fail if the callback is never called.
        qint64 lastDone = -1, lastTotal = -1;
        Result r = ftp.upload(localFile(QStringLiteral("envio.xml"), first), remote, FolderPolicy::CreateMissing,
                              [&](qint64 done, qint64 total) {
                                  lastDone = done;
                                  lastTotal = total;
                                  return true;
                              });
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(readAll(serverPath), first);
        // The last progress report must cover the whole file, done and total both 81000.
        QCOMPARE(lastDone, qint64(first.size()));
        QCOMPARE(lastTotal, qint64(first.size()));

        QStringList names;
        r = ftp.list(folder, names);
        QVERIFY2(r.ok(), qPrintable(r.message));
        // list returns bare names, and the folder holds only the uploaded file.
        QCOMPARE(names, QStringList{name});

        const QString back = local_.filePath(QStringLiteral("recebido.xml"));
        r = ftp.download(remote, back);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(readAll(back), first);

        // a second upload replaces the remote file, it does not append
        const QByteArray second("<registro><data>01/02/2024</data></registro>");
        // This upload gives no folder policy and no callback; the content is far shorter than the
        // first, so any leftover old bytes would show.
        r = ftp.upload(localFile(QStringLiteral("envio.xml"), second), remote);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(readAll(serverPath), second);

        r = ftp.remove(remote);
        QVERIFY2(r.ok(), qPrintable(r.message));
        // After the delete, listing still succeeds and is empty, so the folder itself remains.
        QVERIFY(!QFile::exists(serverPath));
        QVERIFY(ftp.list(folder, names).ok());
        QVERIFY(names.isEmpty());
    }

    // Every failure is reported as one, with a text naming the operation and
    // without the password, and leaves local files as they were.
    void failures_data()
    {
        QTest::addColumn<FtpCall>("call");
        QTest::addColumn<Failure>("failure");

        // Same path failures() rewrites before each call; existe.xml gives the wrong-password
        // download and the command-name row a real server file that must stay untouched.
        const QString kept = local_.filePath(QStringLiteral("guardado.xml"));
        writeFile(onServer(QStringLiteral("existe.xml")), "conteudo");
        FtpSettings wrongPassword = settings();
        wrongPassword.password = QStringLiteral("errada");
        FtpSettings nobody = settings();
        // unusedPort gives a port with nothing listening, which must end as Connect rather than
        // Login.
        nobody.port = unusedPort();
        const QString upload = localFile(QStringLiteral("envio-falha.xml"), "<registro/>");

        QTest::newRow("wrong password")
            << FtpCall([=] { return FtpClient(wrongPassword).upload(upload, {QString(), QStringLiteral("a.xml")}); })
            << Failure::Login;
        QTest::newRow("nothing listening")
            << FtpCall([=] { return FtpClient(nobody).upload(upload, {QString(), QStringLiteral("a.xml")}); })
            << Failure::Connect;
        QTest::newRow("missing folder not created")
            << FtpCall([=, this] {
                   // Without CreateMissing, the missing "nao/existe" folder makes the server
                   // refuse the upload.
                   return FtpClient(settings()).upload(upload, {QStringLiteral("nao/existe"), QStringLiteral("a.xml")});
               })
            << Failure::Refused;
        QTest::newRow("missing local file")
            << FtpCall([=, this] {
                   return FtpClient(settings()).upload(local_.filePath(QStringLiteral("nenhum.xml")),
                                                       {QString(), QStringLiteral("a.xml")});
               })
            << Failure::LocalFile;
        QTest::newRow("download of a missing file keeps the local one")
            << FtpCall([=, this] {
                   return FtpClient(settings()).download({QString(), QStringLiteral("nenhum.xml")}, kept);
               })
            << Failure::Refused;
        QTest::newRow("download with wrong password keeps the local one")
            << FtpCall([=] { return FtpClient(wrongPassword).download({QString(), QStringLiteral("existe.xml")}, kept); })
            << Failure::Login;
        QTest::newRow("delete of a missing file")
            << FtpCall([=, this] { return FtpClient(settings()).remove({QString(), QStringLiteral("nenhum.xml")}); })
            << Failure::Refused;
        QTest::newRow("name carrying a command")
            << FtpCall([=, this] {
                   // The CR LF would end the command line and start a DELE of existe.xml; the name
                   // must be refused as InvalidInput, and failures() checks existe.xml still holds
                   // "conteudo".
                   return FtpClient(settings()).remove({QString(), QStringLiteral("a.xml\r\nDELE existe.xml")});
               })
            << Failure::InvalidInput;
        QTest::newRow("name with a folder")
            << FtpCall([=, this] {
                   // A name holding a folder part is refused as InvalidInput.
                   return FtpClient(settings()).upload(upload, {QString(), QStringLiteral("../fora.xml")});
               })
            << Failure::InvalidInput;
        QTest::newRow("cancelled")
            << FtpCall([=, this] {
                   // MustExist is given explicitly only to reach the callback parameter; returning
                   // false on the first report cancels.
                   return FtpClient(settings()).upload(upload, {QString(), QStringLiteral("cancelado.xml")},
                                                       FolderPolicy::MustExist, [](qint64, qint64) { return false; });
               })
            << Failure::Cancelled;
    }

    void failures()
    {
        QFETCH(FtpCall, call);
        QFETCH(Failure, failure);
        // Rewritten before every row, so each download failure can be shown to leave the earlier
        // content.
        const QString kept = local_.filePath(QStringLiteral("guardado.xml"));
        QVERIFY(writeFile(kept, "versao anterior"));

        const Result r = call();
        QCOMPARE(r.failure, failure);
        // Every message names the failed operation after "Falha ao ".
        QVERIFY(r.message.startsWith(QStringLiteral("Falha ao ")));
        QVERIFY2(!r.message.contains(kPassword) && !r.message.contains(QStringLiteral("errada")), qPrintable(r.message));
        QVERIFY2(!r.detail.contains(kPassword) && !r.detail.contains(QStringLiteral("errada")), qPrintable(r.detail));
        // the server's and curl's own (English) texts stay in the detail
        if (!r.detail.isEmpty())
            QVERIFY2(!r.message.contains(r.detail), qPrintable(r.message));
        // After any failure the local file and existe.xml are unchanged, and neither a.xml nor
        // cancelado.xml is left on the server, so a failed or cancelled upload leaves no partial
        // file.
        QCOMPARE(readAll(kept), QByteArray("versao anterior"));
        QCOMPARE(readAll(onServer(QStringLiteral("existe.xml"))), QByteArray("conteudo"));
        QVERIFY(!QFile::exists(onServer(QStringLiteral("a.xml"))));
        QVERIFY(!QFile::exists(onServer(QStringLiteral("cancelado.xml"))));
    }
};

QV_TEST(FtpTest)
#include "ftptest.moc"
