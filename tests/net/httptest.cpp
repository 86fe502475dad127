// Downloads and the connection test, against a real HTTP server on loopback
// (Python's http.server) and a silent one that accepts and never answers.
#include "loopbackserver.h"
#include "testregistry.h"

#include "net/httpclient.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qv::net;
using qvtest::readAll;
using qvtest::fileMode;
using qvtest::writeFile;
using std::chrono::seconds;

namespace {

// Words of curl's and the servers' own texts, which no message may carry.
const QRegularExpression kEnglish(QStringLiteral("\\b(Failed|Could|Connection|connect|timed|Operation|error|"
                                                 "returned|Not Found|File not found)\\b"));

// The 30-byte prefix plus 256 bytes, repeated 500 times, makes 143000 bytes, more than the 65536
// limit in sizeLimit.
QByteArray sampleBytes()
{
    QByteArray bytes("<registro><posto>01</posto>\r\n\n");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes.repeated(500);
}

} // namespace

// server_ serves root_, while silent_ accepts connections and never answers, which must end as
// Timeout.
class HttpTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    QTemporaryDir local_;
    LoopbackServer server_;
    QTcpServer silent_;

    // With an empty path this is the server's root, used by the connection test.
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.port()).arg(path);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root_.isValid() && local_.isValid());
        // The file is written before the server starts, so it is served from the first request.
        QVERIFY(writeFile(root_.filePath(QStringLiteral("LAB0101PC.xml")), sampleBytes()));
        QVERIFY2(server_.start(QStringLiteral("http_server.py"), {QStringLiteral("--root"), root_.path()}),
                 qPrintable(server_.error()));
        // Port 0 lets the system pick a free port, read back with serverPort.
        QVERIFY(silent_.listen(QHostAddress::LocalHost, 0));
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("direct") << QStringLiteral("LAB0101PC.xml");
        QTest::newRow("after a redirect") << QStringLiteral("redirect/LAB0101PC.xml");
    }

    void downloads()
    {
        QFETCH(QString, path);
        const QByteArray expected = sampleBytes();

        QByteArray body;
        qint64 lastDone = -1, lastTotal = -1;
        // The last report must cover the whole body: done and total both 143000.
        Result r = httpGet(url(path), body, seconds(10), [&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
            return true;
        });
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(r.responseCode, 200L);
        QCOMPARE(body, expected);
        QCOMPARE(lastDone, qint64(expected.size()));
        QCOMPARE(lastTotal, qint64(expected.size()));

        const QString file = local_.filePath(QStringLiteral("LAB0101PC.xml"));
        QVERIFY(writeFile(file, "versão anterior, mais longa do que nada"));
        r = httpDownload(url(path), file, seconds(10));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(readAll(file), expected);
    }

    // A failed download is a failure, never an error page taken as the file;
    // the byte array comes back empty and an existing local file unchanged.
    void failures_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<long>("status");

        // The 404 row expects responseCode 404 and Refused; a status of 0 in the other rows means
        // no code is checked.
        QTest::newRow("404") << url(QStringLiteral("nenhum.xml")) << false << Failure::Refused << 404L;
        QTest::newRow("nothing listening") << QStringLiteral("http://127.0.0.1:%1/a.xml").arg(unusedPort()) << false
                                           << Failure::Connect << 0L;
        // With the one-second timeout in failures(), the silent server's connection ends as
        // Timeout.
        QTest::newRow("server never answers") << QStringLiteral("http://127.0.0.1:%1/a.xml").arg(silent_.serverPort())
                                              << false << Failure::Timeout << 0L;
        QTest::newRow("cancelled") << url(QStringLiteral("LAB0101PC.xml")) << true << Failure::Cancelled << 0L;
        // A file: address and a bare file name with no host are both refused as InvalidInput.
        QTest::newRow("not a web address") << QStringLiteral("file:///etc/passwd") << false << Failure::InvalidInput
                                           << 0L;
        QTest::newRow("no host") << QStringLiteral("LAB0101PC.xml") << false << Failure::InvalidInput << 0L;
    }

    void failures()
    {
        QFETCH(QString, address);
        QFETCH(bool, cancel);
        QFETCH(Failure, failure);
        QFETCH(long, status);
        const seconds timeout(1);
        // Cancel rows return false from the first report, which stops the transfer.
        const ProgressCallback progress = [cancel](qint64, qint64) { return !cancel; };

        // body starts non-empty, so checking it afterwards shows a failure empties it and does not
        // merely leave it.
        QByteArray body("restos");
        Result r = httpGet(address, body, timeout, progress);
        QCOMPARE(r.failure, failure);
        QVERIFY(body.isEmpty());
        if (status)
            QCOMPARE(r.responseCode, status);
        QVERIFY2(!r.message.isEmpty() && !r.message.contains(QStringLiteral("restos")), qPrintable(r.message));
        // the person reads Portuguese; curl's own account is kept apart for the log
        QVERIFY2(!r.message.contains(kEnglish), qPrintable(r.message));
        // Cancelled and InvalidInput may carry no detail; every other failure must keep curl's
        // text in detail and out of the message.
        if (failure != Failure::Cancelled && failure != Failure::InvalidInput)
            QVERIFY2(!r.detail.isEmpty() && !r.message.contains(r.detail), qPrintable(r.detail));
        // For the 404 row the message must end with "(código 404)".
        if (status)
            QVERIFY2(r.message.endsWith(QStringLiteral("(código %1)").arg(status)), qPrintable(r.message));

        const QString file = local_.filePath(QStringLiteral("guardado.xml"));
        QVERIFY(writeFile(file, "versão anterior"));
        r = httpDownload(address, file, timeout, progress);
        QCOMPARE(r.failure, failure);
        QCOMPARE(readAll(file), QByteArray("versão anterior"));
    }

    // A download past the size the caller accepts stops as soon as it goes
    // past it, whether the server announced the size or not; the local file
    // stays as it was.
    void sizeLimit_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("size announced") << QStringLiteral("LAB0101PC.xml");
        QTest::newRow("size not announced, 40 MB") << QStringLiteral("stream/41943040");
    }
    void sizeLimit()
    {
        QFETCH(QString, path);
        // 64 × 1024 = 65536, the number the expected message quotes.
        constexpr qint64 kLimit = 64 * 1024;
        const QString file = local_.filePath(QStringLiteral("limitado.xml"));
        QVERIFY(writeFile(file, "versão anterior"));
        qint64 received = 0;
        // received keeps the largest done reported, however the reports arrive.
        const Result r = httpDownload(url(path), file, seconds(10),
                                      [&](qint64 done, qint64) {
                                          received = std::max(received, done);
                                          return true;
                                      },
                                      kLimit);
        QCOMPARE(r.failure, Failure::TooLarge);
        QVERIFY2(r.message.endsWith(QStringLiteral("o arquivo é maior do que o aceito (65536 bytes)")),
                 qPrintable(r.message));
        // The stream row offers 41943040 bytes; receiving under 4 × 65536 = 262144 shows the
        // download stopped close to the limit.
        QVERIFY2(received < 4 * kLimit, qPrintable(QString::number(received))); // not the 40 MB
        QCOMPARE(readAll(file), QByteArray("versão anterior"));

        // 1000 bytes is under the limit, so this download succeeds and replaces the file with the
        // stream's 1000 "x" bytes.
        QVERIFY(httpDownload(url(QStringLiteral("stream/1000")), file, seconds(10), {}, kLimit).ok());
        QCOMPARE(readAll(file), QByteArray(1000, 'x'));
        QCOMPARE(fileMode(file), 0600); // a download is its owner's only
    }

    void connectionTest()
    {
        // The root of the running server answers, while an unused port fails as Connect with a
        // message naming the host.
        Result r = testConnection(url(QString()));
        QVERIFY2(r.ok(), qPrintable(r.message));

        r = testConnection(QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort()));
        QCOMPARE(r.failure, Failure::Connect);
        QVERIFY2(r.message.startsWith(QStringLiteral("Não foi possível acessar 127.0.0.1")), qPrintable(r.message));
    }
};

QV_TEST(HttpTest)
#include "httptest.moc"
