#pragma once
// Making a document and sending it, with no window: a template from the
// reports folder laid out over the caller's data sets and variables, written
// as PDF, and e-mailed through the laboratory's SMTP settings. The preview
// screen and quorvane-admin make and send documents through these calls.
//
//   report::Document doc = makeDocument(folder, "frlaudos.fr3", [&](report::ReportEngine &e) {
//       e.setDataSet("frxDBDataset2", queryDataSet(db, sql, binds));
//   });
//   net::Result sent = sendDocument(doc, readMailSettings(laborato), mail);
#include "documents/mailsettings.h"
#include "net/netresult.h"
#include "report/document.h"
#include "report/reportengine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::documents {

// Binds the caller's data sets and variables to the engine.
using ReportBinder = std::function<void(report::ReportEngine &engine)>;

// Loads the template (the reports folder followed by the file name, found
// without regard to case), binds and lays it out. Throws report::ReportError
// naming the file and line for a missing or bad template or data, and
// whatever the binder throws (data::DbError for a query). A layout that
// gives no page is refused with a ReportError naming the template.
report::Document makeDocument(const QString &reportsFolder, const QString &fileName, const ReportBinder &bind);
// The same with a template already read (e.g. a file named on a command line).
report::Document makeDocument(report::Template tpl, const ReportBinder &bind);

// The document as PDF bytes. Throws report::ReportError.
QByteArray pdfBytes(const report::Document &document);

// The e-mail of a document.
struct ReportMail {
    QString to;             // one or more addresses separated by ";" or ","
    QString subject;
    QString body;
    QString attachmentName; // e.g. "Laudo.pdf"; "Relatorio.pdf" when empty
    QString fromName;       // the sender's name shown to the recipient; may be empty
};

// The addresses of `to`, blanks and empty parts left out.
QStringList recipients(const QString &to);

// Writes the document as PDF and sends it as the attachment of `mail` from
// the laboratory's address. A password that cannot be read on this
// workstation, a PDF that cannot be written and every refusal of the server
// come back as a failed result with its message.
net::Result sendDocument(const report::Document &document, const MailSettings &settings, const ReportMail &mail);

} // namespace qv::documents
