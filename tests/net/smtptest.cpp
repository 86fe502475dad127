// Sending lab reports by e-mail, against a real SMTP server on loopback
// (aiosmtpd) that saves and decodes what it receives.
#include "loopbackserver.h"
#include "testregistry.h"

#include "net/smtpclient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::net;

namespace {

// The same pair is given to the server script in initTestCase and to settings(), so a login
// succeeds unless a test swaps the password.
const QString kLogin = QStringLiteral("laudos@lab.test");
const QString kPassword = QStringLiteral("S3nh@-do-Lab");

// Bytes of every value, with line ends a text-mode transfer would change.
QByteArray pdfBytes()
{
    // A PDF-like header followed by every byte value from 0 to 255.
    QByteArray bytes("%PDF-1.4\r\n%\xe2\xe3\xcf\xd3\n");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Lines made of a lone dot after CRLF and after bare LF, which SMTP dot handling or line-end
    // conversion would alter; the 286-byte block repeated 40 times gives 11440 bytes.
    bytes.append("\r\n.\r\n\n.\n%%EOF\n");
    return bytes.repeated(40);
}

} // namespace

class SmtpTest : public QObject {
    Q_OBJECT

    QTemporaryDir mailbox_;
    // One server for the whole class, started in initTestCase, so every test sends to the same
    // mailbox.
    LoopbackServer server_;

    SmtpSettings settings() const
    {
        SmtpSettings s;
        s.server = QStringLiteral("127.0.0.1");
        // Read after the server has started; before that it is 0.
        s.port = server_.port();
        s.login = kLogin;
        s.password = kPassword;
        s.timeout = std::chrono::seconds(10);
        return s;
    }

    static MailMessage message()
    {
        MailMessage m;
        m.fromAddress = QStringLiteral("laudos@lab.test");
        m.fromName = QStringLiteral("Laboratório Veterinário São Roque");
        m.to = QStringList{QStringLiteral("tutor@cliente.test")};
        m.subject = QStringLiteral("Resultado de exames");
        m.body = QStringLiteral("Segue o laudo.");
        return m;
    }

    QStringList received() const
    {
        // Sorted by file name; lastReceived takes the last entry as the newest message.
        return QDir(mailbox_.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }

    QJsonObject lastReceived() const
    {
        QFile file(mailbox_.filePath(received().constLast()));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mailbox_.isValid());
        // The script saves each accepted message as a JSON file under the temporary mailbox folder
        // and only accepts this login and password.
        QVERIFY2(server_.start(QStringLiteral("smtp_server.py"),
                               {QStringLiteral("--folder"), mailbox_.path(), QStringLiteral("--user"), kLogin,
                                QStringLiteral("--password"), kPassword}),
                 qPrintable(server_.error()));
    }

    // The whole message as the recipient's mail reader decodes it.
    void sendsReportWithAttachments()
    {
        MailMessage m = message();
        // A second recipient, so the envelope list and the To header must both carry two addresses
        // in order.
        m.to << QStringLiteral("clinica@cliente.test");
        m.subject = QStringLiteral("Laudo 01-0000000123 – Rex");
        // The line starting with a dot checks that dot-stuffing is undone on the receiving side
        // and the body arrives unchanged.
        m.body = QStringLiteral("Prezado(a) Sr(a). João,\n\nSegue o laudo do exame de ração (hemograma).\n"
                                ".linha que começa com ponto\n\nAtenciosamente,\nLaboratório");
        const QByteArray pdf = pdfBytes();
        // An attachment from memory; the empty third field is left to the client's defaults, and
        // the test expects application/pdf back.
        m.attachments << MailAttachment{QStringLiteral("RESULTADOS01-0000000123.pdf"), pdf, {}};
        QTemporaryDir local;
        const QString second = local.filePath(QStringLiteral("saida.pdf"));
        QFile file(second);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second attachment is the first 1000 bytes, written to disk and attached through
        // attachFile under a non-ASCII display name.
        file.write(pdf.left(1000));
        file.close();
        QVERIFY(attachFile(m, second, QStringLiteral("Laudo de ração.pdf")));

        // Counted before sending because earlier tests leave their messages in the shared mailbox.
        const qsizetype before = received().size();
        const Result r = sendMail(settings(), m);
        QVERIFY2(r.ok(), qPrintable(r.message));
        // A successful send leaves the message text empty.
        QVERIFY(r.message.isEmpty());
        QCOMPARE(received().size(), before + 1);

        const QJsonObject got = lastReceived();
        QCOMPARE(got[u"mail_from"].toString(), m.fromAddress);
        QCOMPARE(got[u"rcpt_tos"].toArray().toVariantList(), QVariant(m.to).toList());
        QCOMPARE(got[u"subject"].toString(), m.subject);
        QCOMPARE(got[u"from"].toString(), QStringLiteral("Laboratório Veterinário São Roque <laudos@lab.test>"));
        QCOMPARE(got[u"to"].toString(), QStringLiteral("tutor@cliente.test, clinica@cliente.test"));
        QCOMPARE(got[u"mime_version"].toString(), QStringLiteral("1.0"));
        QCOMPARE(got[u"content_type"].toString(), QStringLiteral("multipart/mixed"));
        QVERIFY(got[u"header_names"].toArray().contains(QStringLiteral("date")));
        // CRLF line ends are turned into LF and surrounding blanks trimmed before comparing with
        // the body as written.
        QCOMPARE(got[u"body"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(), m.body);

        const QJsonArray attachments = got[u"attachments"].toArray();
        QCOMPARE(attachments.size(), 2);
        QCOMPARE(attachments[0][u"filename"].toString(), QStringLiteral("RESULTADOS01-0000000123.pdf"));
        QCOMPARE(attachments[0][u"content_type"].toString(), QStringLiteral("application/pdf"));
        // Attachment contents arrive base64-encoded in the JSON and must decode to exactly the
        // bytes sent.
        QCOMPARE(QByteArray::fromBase64(attachments[0][u"data"].toString().toLatin1()), pdf);
        QCOMPARE(attachments[1][u"filename"].toString(), QStringLiteral("Laudo de ração.pdf"));
        QCOMPARE(QByteArray::fromBase64(attachments[1][u"data"].toString().toLatin1()), pdf.left(1000));
    }

    // Header texts arrive as written, and a line break cannot add a header.
    void headerTexts_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << QStringLiteral("Resultado de exames") << QStringLiteral("Resultado de exames");
        const QString longAccented = QStringLiteral("Exames de ração, pêlo e órgãos ").repeated(6)
                                     + QStringLiteral("🐶 fim");
        // Six repeats make a subject long enough to need folding, and the final character lies
        // outside the BMP.
        QTest::newRow("long, accented, outside the BMP") << longAccented << longAccented;
        // The CR and the LF each become a space, giving two blanks, so the Bcc text stays inside
        // the subject instead of starting a header.
        QTest::newRow("line break") << QStringLiteral("Laudo\r\nBcc: intruso@fora.test")
                                    << QStringLiteral("Laudo  Bcc: intruso@fora.test");
    }

    void headerTexts()
    {
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        MailMessage m = message();
        m.subject = subject;
        // The same text goes into the display name, so the From header gets the same checks as the
        // subject.
        m.fromName = subject;
        const Result r = sendMail(settings(), m);
        QVERIFY2(r.ok(), qPrintable(r.message));
        const QJsonObject got = lastReceived();
        QCOMPARE(got[u"subject"].toString(), expected);
        // Python's reader keeps the blank between the encoded words of a
        // display name, which mail readers drop; blanks are compared loosely.
        QCOMPARE(got[u"from_name"].toString().simplified(), expected.simplified());
        // One envelope recipient and no bcc header show the line break added neither a recipient
        // nor a header.
        QCOMPARE(got[u"rcpt_tos"].toArray().size(), 1);
        QVERIFY(!got[u"header_names"].toArray().contains(QStringLiteral("bcc")));
    }

    // Each failure is reported as such, with the password nowhere in the text,
    // and nothing reaches the mailbox.
    void failures_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("port"); // 0: the running server
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<Failure>("failure");
        QTest::newRow("wrong password") << QStringLiteral("senha-errada") << 0 << QStringLiteral("tutor@cliente.test")
                                        << Failure::Login;
        // unusedPort runs when the rows are built, so the port is picked before the test body
        // connects.
        QTest::newRow("nothing listening") << kPassword << int(unusedPort()) << QStringLiteral("tutor@cliente.test")
                                           << Failure::Connect;
        // A recipient carrying CRLF and a second RCPT TO command must be rejected before anything
        // is sent.
        QTest::newRow("address with a command") << kPassword << 0
                                                << QStringLiteral("tutor@cliente.test>\r\nRCPT TO:<outro@fora.test")
                                                << Failure::InvalidInput;
        // An empty string here becomes an empty recipient list in failures().
        QTest::newRow("no recipient") << kPassword << 0 << QString() << Failure::InvalidInput;
    }

    void failures()
    {
        QFETCH(QString, password);
        QFETCH(int, port);
        QFETCH(QString, recipient);
        QFETCH(Failure, failure);
        SmtpSettings s = settings();
        s.password = password;
        // A nonzero row value replaces the running server's port.
        if (port)
            s.port = port;
        MailMessage m = message();
        // An empty list rather than a list holding one empty address.
        m.to = recipient.isEmpty() ? QStringList() : QStringList{recipient};

        const qsizetype before = received().size();
        const Result r = sendMail(s, m);
        QCOMPARE(r.failure, failure);
        QVERIFY(!r.ok());
        QVERIFY2(r.message.startsWith(QStringLiteral("Falha ao enviar o e-mail: ")), qPrintable(r.message));
        // Neither the text shown to the person nor the detail may contain the password, whatever
        // the failure.
        QVERIFY2(!r.message.contains(password), qPrintable(r.message));
        QVERIFY2(!r.detail.contains(password), qPrintable(r.detail)); // the detail goes to the log
        // No failure may leave a message in the mailbox.
        QCOMPARE(received().size(), before);
    }

    // The server's refusal of a recipient is kept for the log, not the
    // answer to the QUIT that follows it; the person reads the refusal's
    // code in a Portuguese sentence, not the server's own text.
    void refusedRecipientKeepsTheServersAnswer()
    {
        MailMessage m = message();
        m.to = QStringList{QStringLiteral("inexistente@cliente.test")};
        const qsizetype before = received().size();
        const Result r = sendMail(settings(), m);
        QCOMPARE(r.failure, Failure::Refused);
        QVERIFY2(r.detail.contains(QStringLiteral("550 5.1.1 <inexistente@cliente.test>: caixa postal inexistente")),
                 qPrintable(r.detail));
        // 221 is the reply to QUIT; seeing it would mean the detail was overwritten by the closing
        // exchange.
        QVERIFY2(!r.detail.contains(QStringLiteral("221")), qPrintable(r.detail));
        // The message carries only the reply code 550, not the server's wording.
        QCOMPARE(r.message, QStringLiteral("Falha ao enviar o e-mail: o servidor recusou o pedido (código 550)"));
        QCOMPARE(received().size(), before);
    }

    void cancelledByProgress()
    {
        MailMessage m = message();
        // The 11440-byte attachment makes sure there is data to transfer while the callback is
        // consulted.
        m.attachments << MailAttachment{QStringLiteral("RESULTADOS.pdf"), pdfBytes(), {}};
        const qsizetype before = received().size();
        // A progress callback that returns false asks for the send to stop, which must end as
        // Cancelled with nothing delivered.
        const Result r = sendMail(settings(), m, [](qint64, qint64) { return false; });
        QCOMPARE(r.failure, Failure::Cancelled);
        QCOMPARE(received().size(), before);
    }

    void missingAttachmentFile()
    {
        MailMessage m = message();
        // Called without a display name, with a path that does not exist.
        const Result r = attachFile(m, QStringLiteral("/nao/existe/laudo.pdf"));
        QCOMPARE(r.failure, Failure::LocalFile);
        QVERIFY(r.message.contains(QStringLiteral("laudo.pdf")));
        // A failed attach leaves the message's attachment list as it was.
        QVERIFY(m.attachments.isEmpty());
    }
};

QV_TEST(SmtpTest)
#include "smtptest.moc"
