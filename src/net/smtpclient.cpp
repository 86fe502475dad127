/*
 * Builds an e-mail and sends it with libcurl's SMTP support. sendMail first checks the settings
 * and addresses with messageProblem and fails with InvalidInput before any connection. It then
 * configures a CurlSession with the server URL, login, timeout and STARTTLS policy, and passes
 * sender and recipients as the SMTP envelope. It assembles a curl MIME message from
 * messageHeaders, one text body part and one part per attachment. The helpers keep caller text
 * from breaking header syntax: line breaks become spaces, and non-ASCII text becomes RFC 2047
 * words or an RFC 2231 file name.
 */
#include "net/smtpclient.h"

#include "net/curlsession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace qv::net {

namespace {

const QString kSendFailure = QStringLiteral("Falha ao enviar o e-mail");
// Port 465 selects the smtps scheme in serverUrl and skips the STARTTLS request in sendMail.
constexpr int kImplicitTlsPort = 465;
// Longest run of UTF-8 bytes whose base64 form fits one encoded word of at
// most 75 characters: "=?UTF-8?B?" + 60 + "?=".
constexpr int kEncodedWordBytes = 45;

bool isValidAddress(const QString &address)
{
    // local@domain with no space, control character or character that would
    // change the meaning of an address header or an SMTP command
    static const QRegularExpression pattern(QStringLiteral(R"(^[^\s\x00-\x1f\x7f<>()\[\],;:"\\@]+@[^\s\x00-\x1f\x7f<>()\[\],;:"\\@]+$)"));
    return pattern.match(address).hasMatch();
}

// Header text without line breaks: a line break would start a header of the
// caller's choosing.
QString singleLine(const QString &text)
{
    QString line = text;
    // Every control character, tab included, becomes one space, so the length is kept: "a\r\nBcc:
    // x" becomes "a  Bcc: x" on one line.
    for (QChar &c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return line;
}

bool isPrintableAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// RFC 2047 encoded words for text outside printable ASCII, cut between
// characters so that no word splits a UTF-8 sequence.
QByteArray encodeHeaderText(const QString &text)
{
    const QString line = singleLine(text);
    // Plain ASCII goes out as it is, without encoding.
    if (isPrintableAscii(line))
        return line.toLatin1();
    QList<QByteArray> words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty())
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A surrogate pair is taken as one character, so a 4-byte UTF-8 sequence never straddles
        // two words.
        const qsizetype length = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray character = line.mid(i, length).toUtf8();
        i += length - 1;
        // A chunk is closed before it would pass 45 bytes: 50 two-byte characters such as 'é' give
        // words of 22, 22 and 6 characters.
        if (chunk.size() + character.size() > kEncodedWordBytes)
            flush();
        chunk += character;
    }
    flush();
    // Adjacent encoded words are separated by a space, which readers drop when decoding.
    return words.join(' ');
}

QByteArray mailbox(const QString &name, const QString &address)
{
    // A blank name gives the bare address.
    if (name.trimmed().isEmpty())
        return address.toUtf8();
    const QString line = singleLine(name);
    QByteArray phrase;
    if (isPrintableAscii(line)) {
        QString quoted = line;
        // Backslash and double quote are escaped inside the quoted string, so Lab "QV" is sent as
        // "Lab \"QV\"".
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        phrase = '"' + quoted.toLatin1() + '"';
    } else {
        // Encoded words are left outside quotes, since readers do not decode them within a quoted
        // string.
        phrase = encodeHeaderText(line);
    }
    return phrase + " <" + address.toUtf8() + '>';
}

// Content-Disposition of an attachment. A name outside ASCII goes first in
// its RFC 2231 UTF-8 form, which mail readers prefer, then as a plain ASCII
// name for readers that know only that.
QByteArray dispositionHeader(const QString &fileName)
{
    QString name = singleLine(fileName);
    // Path separators become '_', so the name cannot point into a folder.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    QString plain = name;
    for (QChar &c : plain)
        if (c.unicode() >= 0x7f || c == u'"')
            c = u'_';
    QByteArray header = "Content-Disposition: attachment; ";
    if (plain != name)
        header += "filename*=UTF-8''" + QUrl::toPercentEncoding(name, "!#$&+^`|") + "; ";
    return header + "filename=\"" + plain.toLatin1() + '"';
}

QByteArray mimeTypeOf(const MailAttachment &attachment)
{
    if (!attachment.mimeType.isEmpty())
        return attachment.mimeType.toLatin1();
    // Only the extension is looked at; an unknown extension gives QMimeDatabase's default type,
    // application/octet-stream.
    return QMimeDatabase().mimeTypeForFile(attachment.fileName, QMimeDatabase::MatchExtension).name().toLatin1();
}

QByteArray withCrLf(const QString &text)
{
    QString normalised = text;
    // CRLF and lone CR first become LF, and then every LF becomes CRLF: "a\rb\r\nc\n" gives
    // "a\r\nb\r\nc\r\n", never a doubled CR.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return normalised.replace(u'\n', QStringLiteral("\r\n")).toUtf8();
}

// Why the message cannot be sent, or empty when it can.
QString messageProblem(const SmtpSettings &settings, const MailMessage &message)
{
    // Checks run in this order and only the first problem is reported. Addresses are shown through
    // singleLine, so the message text stays on one line.
    if (settings.server.trimmed().isEmpty())
        return QStringLiteral("servidor SMTP não informado");
    if (settings.port <= 0 || settings.port > 65535)
        return QStringLiteral("porta SMTP inválida: %1").arg(settings.port);
    if (!isValidAddress(message.fromAddress))
        return QStringLiteral("endereço do remetente inválido: \"%1\"").arg(singleLine(message.fromAddress));
    if (message.to.isEmpty())
        return QStringLiteral("nenhum destinatário informado");
    for (const QString &address : message.to)
        if (!isValidAddress(address))
            return QStringLiteral("endereço do destinatário inválido: \"%1\"").arg(singleLine(address));
    return {};
}

QByteArray serverUrl(const SmtpSettings &settings)
{
    QUrl url;
    // Port 465 speaks TLS from the first byte (smtps); any other port starts in plain text.
    url.setScheme(settings.port == kImplicitTlsPort ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(settings.server.trimmed());
    url.setPort(settings.port);
    return url.toEncoded();
}

std::vector<QByteArray> messageHeaders(const MailMessage &message)
{
    // The domain after '@' is used for the Message-ID; messageProblem has already made sure the
    // address has exactly one '@'.
    const QString domain = message.fromAddress.section(u'@', 1);
    return {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "From: " + mailbox(message.fromName, message.fromAddress),
        "To: " + message.to.join(QStringLiteral(", ")).toUtf8(),
        "Subject: " + encodeHeaderText(message.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + domain.toUtf8() + '>',
    };
}

void addBody(curl_mime *mime, const QString &body)
{
    const QByteArray text = withCrLf(body);
    curl_mimepart *part = curl_mime_addpart(mime);
    // libcurl copies the data given to curl_mime_data, so the local array may go out of scope
    // before the transfer.
    curl_mime_data(part, text.constData(), size_t(text.size()));
    curl_mime_type(part, "text/plain; charset=UTF-8");
    // Quoted-printable keeps the encoded lines short while leaving ASCII text readable.
    curl_mime_encoder(part, "quoted-printable");
}

void addAttachment(curl_mime *mime, const MailAttachment &attachment)
{
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_data(part, attachment.data.constData(), size_t(attachment.data.size()));
    curl_mime_type(part, mimeTypeOf(attachment).constData());
    curl_mime_encoder(part, "base64");
    // With take_ownership set to 1, libcurl frees the header list together with the part.
    curl_mime_headers(part, curl_slist_append(nullptr, dispositionHeader(attachment.fileName).constData()), 1);
}

} // namespace

Result attachFile(MailMessage &message, const QString &path, const QString &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return detail::failed(Failure::LocalFile,
                              QStringLiteral("Não foi possível ler o anexo %1").arg(QDir::toNativeSeparators(path)),
                              file.errorString());
    MailAttachment attachment;
    // The whole file is read into memory now, so later changes to the file do not affect the
    // message.
    attachment.fileName = name.isEmpty() ? QFileInfo(path).fileName() : name;
    attachment.data = file.readAll();
    message.attachments << attachment;
    return {};
}

Result sendMail(const SmtpSettings &settings, const MailMessage &message, const ProgressCallback &progress)
{
    // Nothing is sent while a setting or an address is wrong; the reason follows kSendFailure.
    if (const QString problem = messageProblem(settings, message); !problem.isEmpty())
        return detail::failed(Failure::InvalidInput, kSendFailure + QStringLiteral(": ") + problem);

    detail::CurlSession session("smtp,smtps");
    session.setUrl(serverUrl(settings));
    session.setLogin(settings.login, settings.password);
    session.setStallTimeout(settings.timeout);
    session.setProgress(progress, detail::Direction::Upload);

    CURL *curl = session.handle();
    if (settings.port != kImplicitTlsPort)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // The envelope sender goes in angle brackets. libcurl copies string options, so the temporary
    // array is enough.
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ('<' + message.fromAddress.toUtf8() + '>').constData());
    std::vector<QByteArray> recipients;
    for (const QString &address : message.to)
        recipients.push_back('<' + address.toUtf8() + '>');
    // libcurl keeps only a pointer to a curl_slist. The lists therefore go through
    // session.keepList rather than being built as locals that would be freed before perform.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, session.keepList(recipients));
    // For a MIME upload over SMTP, libcurl sends this list as the message's top-level headers.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, session.keepList(messageHeaders(message)));

    // The body is always the first part; attachments follow in the order of message.attachments.
    curl_mime *mime = session.newMime();
    addBody(mime, message.body);
    for (const MailAttachment &attachment : message.attachments)
        addAttachment(mime, attachment);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    return session.perform(kSendFailure);
}

} // namespace qv::net
