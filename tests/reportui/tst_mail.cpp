// The preview's e-mail button against a real SMTP server on loopback
// (aiosmtpd, the server of the network tests), and the reading of the
// laboratory's mail settings.
#include "../net/loopbackserver.h"
#include "recordingsink.h"
#include "reportfixture.h"
#include "testregistry.h"

#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlField>
#include <QTest>
#include <QToolBar>

using namespace qv::ui;
namespace documents = qv::documents;

namespace {

const QString kLogin = QStringLiteral("laudos@lab.test");
const QString kPassword = QStringLiteral("S3nh@-do-Lab");

// Builds a record that holds only the columns listed, in the order given, each a QString field.
// Columns that are not listed are absent, so each test decides exactly what readMailSettings
// finds.
QSqlRecord laboratoRow(const QList<std::pair<QString, QString>> &values)
{
    QSqlRecord record;
    for (const auto &[name, value] : values) {
        // Every field is text, port and time-out included, because that is how the laboratory row
        // stores them and what readMailSettings has to convert.
        QSqlField field(name, QMetaType(QMetaType::QString));
        field.setValue(value);
        record.append(field);
    }
    return record;
}

} // namespace

// Each slot builds its own PreviewDialog, but the SMTP server and its mailbox folder are shared by
// every slot and data row. Tests therefore count the received files before and after a send rather
// than expecting an empty mailbox.
class PreviewMailTest : public QObject {
    Q_OBJECT

    QTemporaryDir mailbox_;
    // Started once in initTestCase; port() is only meaningful after that start has succeeded.
    LoopbackServer server_;

    // Mail settings aimed at the loopback server. Callers pass kPassword to have the message
    // accepted, or another password to have the login refused. The ten-second time-out bounds how
    // long a failing send can hold up the test.
    documents::MailSettings settings(const QString &password) const
    {
        documents::MailSettings m;
        m.smtp.server = QStringLiteral("127.0.0.1");
        m.smtp.port = server_.port();
        m.smtp.login = kLogin;
        m.smtp.password = password;
        m.smtp.timeout = std::chrono::seconds(10);
        m.fromAddress = QStringLiteral("laudos@lab.test");
        return m;
    }

    // The e-mail a result print prepares. sendsTheReport calls this again to get the expected
    // values, so the values sent and the values checked come from the same literals.
    static PreviewOptions resultOptions()
    {
        PreviewOptions o;
        o.mail = ReportMail{QStringLiteral("tutor@cliente.test"), QStringLiteral("Resultado de exames Laboratório Modelo"),
                            QStringLiteral("E-mail automatico. Favor não responder este e-mail.\r\n"
                                           "Resultado dos exames laboratoriais para REX\r\n"
                                           "Para maiores informações procure o Laboratório Modelo\r\n"
                                           "Telefone: (11) 5555-0100"),
                            QStringLiteral("RESULTADOS01-0000000001.pdf"), QStringLiteral("REX")};
        return o;
    }

    // One .json file per message accepted by the server, listed by name. sendsTheReport treats
    // constLast of this list as the message just sent.
    QStringList received() const
    {
        return QDir(mailbox_.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    }

    // Clicks the tool button Qt made for the action, the same path a user takes. A failed QVERIFY
    // here returns from this helper only, so the caller's checks still run and then fail on their
    // own.
    static void clickMail(PreviewDialog &dialog)
    {
        QVERIFY(dialog.mailAction());
        QTest::mouseClick(dialog.toolBar()->widgetForAction(dialog.mailAction()), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(mailbox_.isValid());
        // The server only accepts kLogin with kPassword and writes what it receives into mailbox_.
        // If it does not start, its error text is shown in the failure.
        QVERIFY2(server_.start(QStringLiteral("smtp_server.py"),
                               {QStringLiteral("--folder"), mailbox_.path(), QStringLiteral("--user"), kLogin,
                                QStringLiteral("--password"), kPassword}),
                 qPrintable(server_.error()));
    }

    // One click sends the report as the caller prepared it; the recipient
    // receives the subject, the body and the PDF of the pages shown.
    void sendsTheReport()
    {
        PreviewDialog dialog(qvtest::sampleDocument(2), resultOptions(), settings(kPassword));
        dialog.show();
        // Collects the kind and text of each message shown while it exists.
        qvtest::RecordingSink sink;
        // The mailbox is shared with the other slots, so only the growth by one is checked.
        const qsizetype before = received().size();
        clickMail(dialog);
        // Exactly one message, an informational one, is expected for a successful send.
        QCOMPARE(sink.kinds, QList<MessageKind>{MessageKind::Information});
        QCOMPARE(sink.messages.front(), QStringLiteral("E-mail enviado para tutor@cliente.test."));
        QCOMPARE(received().size(), before + 1);

        QFile file(QDir(mailbox_.path()).filePath(received().constLast()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject got = QJsonDocument::fromJson(file.readAll()).object();
        const ReportMail mail = *resultOptions().mail;
        QCOMPARE(got[u"rcpt_tos"].toArray().toVariantList(), QVariantList{mail.to});
        QCOMPARE(got[u"mail_from"].toString(), QStringLiteral("laudos@lab.test"));
        QCOMPARE(got[u"from_name"].toString(), mail.fromName);
        QCOMPARE(got[u"subject"].toString(), mail.subject);
        // Line ends are normalised to LF on both sides, and the received body is trimmed. The
        // check then compares the text only, whatever line ends and trailing whitespace come back
        // from the server.
        QCOMPARE(got[u"body"].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(),
                 QString(mail.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        const QJsonArray attachments = got[u"attachments"].toArray();
        QCOMPARE(attachments.size(), 1);
        QCOMPARE(attachments[0][u"filename"].toString(), mail.attachmentName);
        QCOMPARE(attachments[0][u"content_type"].toString(), QStringLiteral("application/pdf"));
        // The attachment travels as base64; once decoded it must begin with the PDF header.
        const QByteArray pdf = QByteArray::fromBase64(attachments[0][u"data"].toString().toLatin1());
        QVERIFY(pdf.startsWith("%PDF-"));
        // Counts the page objects: "/Type /Page" followed by any character but "s", which leaves
        // out the "/Pages" tree node. The attachment must hold as many pages as the viewer shows.
        QCOMPARE(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))),
                 dialog.viewer()->pageCount());
    }

    // A failed send shows the mail error, never the password, and leaves the
    // preview open as it was.
    void failedSendShowsTheError_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("serverDown");
        // A wrong password against the running server; the error must not echo that password.
        QTest::newRow("password refused") << QStringLiteral("senha-errada") << false;
        // The right password, but a port with nothing listening, so the connection itself fails.
        QTest::newRow("nothing listening") << kPassword << true;
    }

    void failedSendShowsTheError()
    {
        QFETCH(QString, password);
        QFETCH(bool, serverDown);
        documents::MailSettings s = settings(password);
        if (serverDown)
            s.smtp.port = unusedPort();
        PreviewDialog dialog(qvtest::sampleDocument(1), resultOptions(), s);
        dialog.show();
        qvtest::RecordingSink sink;
        const qsizetype before = received().size();
        clickMail(dialog);
        QCOMPARE(sink.kinds, QList<MessageKind>{MessageKind::Error});
        QVERIFY2(sink.messages.front().startsWith(QStringLiteral("Falha ao enviar o e-mail")),
                 qPrintable(sink.messages.front()));
        // The password checked is the one of this row: the wrong one in the first row, kPassword
        // in the second.
        QVERIFY(!sink.messages.front().contains(password));
        QCOMPARE(received().size(), before);
        // The preview stays open with the button enabled, so the user can try again.
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.mailAction()->isEnabled());
    }

    // A password sealed with another workstation's key cannot be read: the
    // button says so instead of trying to log in without it.
    void unreadablePasswordIsReportedOnSend()
    {
        // Two different key files in one temporary folder: the password is sealed with one and
        // opened with the other.
        QTemporaryDir keys;
        const qv::data::SecretBox other(keys.filePath(QStringLiteral("outra.key")));
        const qv::data::SecretBox ours(keys.filePath(QStringLiteral("nossa.key")));
        const QString sealed = other.seal(kPassword);
        // Only EMAILSENHA is given. The test expects no exception, a passwordProblem text and an
        // empty password.
        documents::MailSettings s = documents::readMailSettings(laboratoRow({{QStringLiteral("EMAILSENHA"), sealed}}), ours);
        QVERIFY(!s.passwordProblem.isEmpty());
        QVERIFY(s.smtp.password.isEmpty());
        // Server and port are filled in afterwards, so a login attempt would reach the real
        // server; the mailbox count on the last line would catch a message getting through.
        s.smtp.server = QStringLiteral("127.0.0.1");
        s.smtp.port = server_.port();
        PreviewDialog dialog(qvtest::sampleDocument(1), resultOptions(), s);
        qvtest::RecordingSink sink;
        const qsizetype before = received().size();
        // sendMail is called directly, without showing the dialog. It must return false and show
        // passwordProblem as the only message.
        QVERIFY(!dialog.sendMail());
        QCOMPARE(sink.messages, QStringList{s.passwordProblem});
        QCOMPARE(received().size(), before);
    }

    // The settings as the laboratory row stores them: the password sealed
    // (or in clear from an older installation), port and time-out as text.
    void readsTheLaboratorySettings_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<bool>("sealPassword");
        QTest::addColumn<int>("expectedPort"); // -1: conversion error
        QTest::addColumn<int>("expectedTimeout");
        QTest::newRow("sealed password") << QStringLiteral("587") << QStringLiteral("30") << true << 587 << 30;
        // Spaces around the port are accepted, and a password stored in clear is read back as it
        // is.
        QTest::newRow("password in clear") << QStringLiteral(" 25 ") << QStringLiteral("5") << false << 25 << 5;
        // Empty port and time-out give 25 and 60.
        QTest::newRow("empty port and time-out") << QString() << QString() << true << 25 << 60;
        // expectedTimeout is not used when expectedPort is -1, since only the exception is
        // checked.
        QTest::newRow("port not a number") << QStringLiteral("smtp") << QStringLiteral("30") << true << -1 << 0;
        // "1,5" is not a whole number, so the time-out conversion throws like the port one.
        QTest::newRow("time-out not a whole number") << QStringLiteral("25") << QStringLiteral("1,5") << true << -1 << 0;
    }

    void readsTheLaboratorySettings()
    {
        QFETCH(QString, port);
        QFETCH(QString, timeout);
        QFETCH(bool, sealPassword);
        QFETCH(int, expectedPort);
        QFETCH(int, expectedTimeout);
        QTemporaryDir keys;
        const qv::data::SecretBox box(keys.filePath(QStringLiteral("quorvane.key")));
        const QString stored = sealPassword ? box.seal(kPassword) : kPassword;
        // A sealed password must not contain the clear text anywhere.
        QVERIFY(!sealPassword || !stored.contains(kPassword));
        const QSqlRecord row = laboratoRow({{QStringLiteral("SMTP"), QStringLiteral("smtp.lab.test")},
                                            {QStringLiteral("SMTPPORTA"), port},
                                            {QStringLiteral("TIMEOUT"), timeout},
                                            {QStringLiteral("EMAIL"), QStringLiteral("laudos@lab.test")},
                                            {QStringLiteral("EMAILLOGIN"), kLogin},
                                            {QStringLiteral("EMAILSENHA"), stored}});
        // Conversion-error rows expect readMailSettings to throw MailSettingsError. QFAIL catches
        // the case where nothing is thrown, and the return skips the value checks below.
        if (expectedPort < 0) {
            try {
                documents::readMailSettings(row, box);
                QFAIL("no conversion error");
            } catch (const documents::MailSettingsError &e) {
                QVERIFY2(e.text().endsWith(QStringLiteral("não é um valor inteiro válido")), qPrintable(e.text()));
            }
            return;
        }
        const documents::MailSettings m = documents::readMailSettings(row, box);
        QCOMPARE(m.smtp.server, QStringLiteral("smtp.lab.test"));
        QCOMPARE(m.smtp.port, expectedPort);
        QCOMPARE(int(m.smtp.timeout.count()), expectedTimeout);
        QCOMPARE(m.smtp.login, kLogin);
        // The sealed rows and the clear-text row must all give back kPassword.
        QCOMPARE(m.smtp.password, kPassword);
        QCOMPARE(m.fromAddress, QStringLiteral("laudos@lab.test"));
        QVERIFY(m.passwordProblem.isEmpty());
    }
};

QV_TEST(PreviewMailTest)
#include "tst_mail.moc"
