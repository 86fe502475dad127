#pragma once
// The modal print preview: the laid-out pages with thumbnails, zoom and page
// navigation, and the actions the calling screen allows: print, save as PDF
// and, when the report has a recipient, e-mail the PDF at once through the
// laboratory's SMTP server.
#include "report/document.h"
#include "documents/mailsettings.h"
#include "ui/report/reportpreview.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QPrinter;
class QToolBar;

namespace qv::ui {

class DocumentViewer;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `mail`: the laboratory's mail settings, needed when options.mail has a
    // recipient; without them no e-mail button is offered.
    PreviewDialog(report::Document document, const PreviewOptions &options, std::optional<documents::MailSettings> mail = {},
                  QWidget *parent = nullptr);

    DocumentViewer *viewer() const { return m_viewer; }
    // The actions offered (null when not offered), for the tool bar and tests.
    QAction *printAction() const { return m_print; }
    QAction *pdfAction() const { return m_pdf; }
    QAction *mailAction() const { return m_mail; }
    QToolBar *toolBar() const { return m_toolBar; }

    // Prints pages first..last (from 0; -1: to the end) on a printer already
    // set up; the printer is set to full page, the report keeping its margins.
    void printTo(QPrinter &printer, int first = 0, int last = -1);
    // Sends the report to the recipient; shows the outcome. True when sent.
    bool sendMail();

private:
    void print();
    void savePdf();
    QAction *addAction(const QString &name, const QString &text, const QString &tip, const std::function<void()> &slot);

    PreviewOptions m_options;
    std::optional<documents::MailSettings> m_mailSettings;
    DocumentViewer *m_viewer = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_print = nullptr;
    QAction *m_pdf = nullptr;
    QAction *m_mail = nullptr;
};

} // namespace qv::ui
