#pragma once
// Printing a report the way every screen does: the document is made by the
// documents library (documents/delivery.h: the template from the
// laboratory's reports folder, laborato.RELATORIOS followed by the file name,
// laid out over the caller's data sets and variables) and shown in the modal
// preview, from which the person prints, saves a PDF or, when the caller
// gives an address, e-mails the PDF through the laboratory's SMTP settings.
#include "documents/delivery.h"
#include "report/reportengine.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace qv::ui {

class AppContext;

// The e-mail of a report: the preview's e-mail button is offered only when
// a recipient is given.
using documents::ReportMail;

// Result prints always give `mail` (with an empty `to` when the requisition
// has no address): the laboratory's mail settings are read then, and an SMTP
// port or time-out that is not a whole number stops the print before the
// preview. The e-mail button is offered only when `to` is not empty.
struct PreviewOptions {
    QString title;                  // the preview window's title
    std::optional<ReportMail> mail; // e-mail button, when there is an address
    bool allowPrint = true;
    bool allowExport = true;
};

// Binds the caller's data sets and variables to the engine.
using documents::ReportBinder;

// Loads, binds, lays out and shows the preview modally. A missing template,
// a template error or a database error is shown in the error box (naming the
// path, file, line and name) and nothing is previewed; returns false then.
bool previewReport(QWidget *parent, AppContext &context, const QString &fileName, const ReportBinder &bind,
                   const PreviewOptions &options = {});

} // namespace qv::ui
