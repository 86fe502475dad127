/*
 * Builds report documents from templates and sends them by e-mail as PDF attachments. makeDocument
 * loads a template, lets the caller's binder attach data sets and variables, lays the report out
 * and refuses a layout with no page. pdfBytes renders a document into memory. sendDocument copies
 * the mail settings and the ReportMail into a net::MailMessage, and turns a password problem or a
 * PDF failure into a failed result instead of an exception.
 */
#include "documents/delivery.h"

#include "net/smtpclient.h"
#include "report/render.h"
#include "report/reporterror.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv::documents {

report::Document makeDocument(report::Template tpl, const ReportBinder &bind)
{
    // The name is taken before `tpl` is moved into the engine, so the empty-layout message can
    // still name the file.
    const QString name = QFileInfo(tpl.fileName).fileName();
    report::ReportEngine engine(std::move(tpl));
    // A null binder is allowed; the template is then laid out with nothing bound.
    if (bind)
        bind(engine);
    report::Document document = engine.layout();
    if (document.pageCount() == 0)
        throw report::ReportError(QStringLiteral("O relatório \"%1\" não gerou nenhuma página.").arg(name));
    return document;
}

report::Document makeDocument(const QString &reportsFolder, const QString &fileName, const ReportBinder &bind)
{
    return makeDocument(report::Template::loadFromFolder(reportsFolder, fileName), bind);
}

QByteArray pdfBytes(const report::Document &document)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    report::writePdf(document, &buffer);
    return pdf;
}

QStringList recipients(const QString &to)
{
    QStringList list;
    // Splitting on either separator and trimming each part gives "a; b,,c " → ["a", "b", "c"].
    for (const QString &part : to.split(QRegularExpression(QStringLiteral("[;,]"))))
        if (!part.trimmed().isEmpty())
            list << part.trimmed();
    return list;
}

net::Result sendDocument(const report::Document &document, const MailSettings &settings, const ReportMail &mail)
{
    // Checked before anything is rendered, so an unreadable password fails as a Login failure
    // without building the PDF.
    if (!settings.passwordProblem.isEmpty())
        return {net::Failure::Login, settings.passwordProblem};
    net::MailMessage message;
    message.fromAddress = settings.fromAddress;
    message.fromName = mail.fromName;
    message.to = recipients(mail.to);
    message.subject = mail.subject;
    message.body = mail.body;
    QByteArray pdf;
    // Only a ReportError is caught; it comes back as a LocalFile failure carrying its text.
    try {
        pdf = pdfBytes(document);
    } catch (const report::ReportError &e) {
        return {net::Failure::LocalFile, e.text()};
    }
    const QString name = mail.attachmentName.isEmpty() ? QStringLiteral("Relatorio.pdf") : mail.attachmentName;
    message.attachments << net::MailAttachment{name, pdf, QStringLiteral("application/pdf")};
    return net::sendMail(settings.smtp, message);
}

} // namespace qv::documents
