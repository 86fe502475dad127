#pragma once
// The modal print preview: the laid-out pages with thumbnails, zoom and page
// navigation, and the actions the calling screen allows: print, save as PDF
// and, when the report has a recipient, e-mail the PDF at once through the
// laboratory's SMTP server. Result prints also offer page set-up (paper,
// orientation, margins) for their printing.
#include "report/document.h"
#include "documents/mailsettings.h"
#include "ui/report/reportpreview.h"

#include <QDialog>
#include <QPageLayout>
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
    QAction *pageSetupAction() const { return m_pageSetup; }

    // The page set-up chosen with "Configurar página" (none: each report page
    // prints on paper of its own size). With one, every page prints on that
    // paper inside its margins, reduced when it does not fit.
    std::optional<QPageLayout> pageSetup() const { return m_pageLayout; }
    void setPageSetup(std::optional<QPageLayout> layout) { m_pageLayout = std::move(layout); }
    QToolBar *toolBar() const { return m_toolBar; }

    // Prints pages first..last (from 0; -1: to the end) on a printer already
    // set up. Without a page set-up the printer is set to full page, the
    // report keeping its margins; with one, the printer takes its layout.
    void printTo(QPrinter &printer, int first = 0, int last = -1);
    // Sends the report to the recipient; shows the outcome. True when sent.
    bool sendMail();

private:
    void print();
    void choosePageSetup();
    void printOnPageSetup(QPrinter &printer, int first, int last);
    void savePdf();
    QAction *addAction(const QString &name, const QString &text, const QString &tip, const std::function<void()> &slot);

    PreviewOptions m_options;
    std::optional<documents::MailSettings> m_mailSettings;
    DocumentViewer *m_viewer = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_print = nullptr;
    QAction *m_pdf = nullptr;
    QAction *m_mail = nullptr;
    QAction *m_pageSetup = nullptr;
    std::optional<QPageLayout> m_pageLayout;
};

} // namespace qv::ui
