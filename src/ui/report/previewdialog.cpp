/*
 * The modal print preview puts a tool bar of the actions that PreviewOptions allows above a
 * DocumentViewer that holds the document. Printing goes through QPrintDialog to printTo. Without a
 * page set-up, printTo renders each page full page at its own size. After choosePageSetup, it
 * paints every page onto the chosen layout, reduced to fit. savePdf writes the document through
 * report::writePdf, and sendMail passes it with the mail settings to documents::sendDocument. Slow
 * synchronous work runs under BusyCursor, and report errors are shown as messages.
 */
#include "ui/report/previewdialog.h"

#include "documents/delivery.h"
#include "report/render.h"
#include "report/reporterror.h"
#include "ui/common/messages.h"
#include "ui/report/documentviewer.h"
#include "ui/report/pagesetupdialog.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// Wait cursor while the preview works synchronously.
class BusyCursor {
public:
    // RAII: the override cursor is restored on every exit from the scope, including when an
    // exception is thrown.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Adds ".pdf" unless the name already ends with it in any letter case: "x.PDF" is kept and "x"
// becomes "x.pdf".
QString withPdfSuffix(QString name)
{
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    return name;
}

} // namespace

PreviewDialog::PreviewDialog(report::Document document, const PreviewOptions &options, std::optional<documents::MailSettings> mail,
                             QWidget *parent)
    : QDialog(parent), m_options(options), m_mailSettings(std::move(mail))
{
    setModal(true);
    // The caller's title wins, then the document's title, then a fixed caption.
    setWindowTitle(!options.title.isEmpty()      ? options.title
                   : !document.title.isEmpty()   ? document.title
                                                 : QStringLiteral("Visualização do relatório"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // fits a 1366 x 768 screen with its task bar
    resize(1000, 680);

    auto *layout = new QVBoxLayout(this);
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_toolBar);
    if (options.allowPrint)
        m_print = addAction(QStringLiteral("imprimir"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir o relatório"),
                            [this] { print(); });
    // result prints (those that prepare an e-mail) offer page set-up
    if (options.allowPrint && options.mail)
        m_pageSetup = addAction(QStringLiteral("configurarPagina"), QStringLiteral("Configurar página"),
                                QStringLiteral("Papel, orientação e margens da impressão"), [this] { choosePageSetup(); });
    if (options.allowExport)
        m_pdf = addAction(QStringLiteral("salvarPdf"), QStringLiteral("Salvar PDF"),
                          QStringLiteral("Salvar o relatório como arquivo PDF"), [this] { savePdf(); });
    // The e-mail action needs mail options, at least one address parsed from "to", and the mail
    // settings.
    if (options.mail && !documents::recipients(options.mail->to).isEmpty() && m_mailSettings)
        m_mail = addAction(QStringLiteral("enviarEmail"), QStringLiteral("Enviar por e-mail"),
                           QStringLiteral("Enviar o relatório em PDF para %1").arg(options.mail->to),
                           [this] { sendMail(); });
    m_toolBar->addSeparator();
    QAction *close = m_toolBar->addAction(QStringLiteral("Fechar"), this, &QDialog::accept);
    close->setObjectName(QStringLiteral("fechar"));

    m_viewer = new DocumentViewer(this);
    layout->addWidget(m_viewer, 1);
    // The document is moved in last, after every use of it above.
    m_viewer->setDocument(std::move(document));
}

QAction *PreviewDialog::addAction(const QString &name, const QString &text, const QString &tip,
                                  const std::function<void()> &slot)
{
    QAction *action = m_toolBar->addAction(text);
    action->setObjectName(name);
    action->setToolTip(tip);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void PreviewDialog::printTo(QPrinter &printer, int first, int last)
{
    // The printer job takes the window title as its document name.
    printer.setDocName(windowTitle());
    try {
        BusyCursor busy;
        if (m_pageLayout)
            printOnPageSetup(printer, first, last);
        else {
            printer.setFullPage(true);
            report::renderDocument(printer, m_viewer->document(), first, last);
        }
    } catch (const report::ReportError &e) {
        showError(this, e.text());
    }
}

void PreviewDialog::printOnPageSetup(QPrinter &printer, int first, int last)
{
    const report::Document &document = m_viewer->document();
    // A last page of -1 or past the end means the last page. For an empty document last becomes
    // -1, so first > last and the function returns before the painter is opened.
    if (last < 0 || last >= document.pageCount())
        last = document.pageCount() - 1;
    if (first < 0 || first > last)
        return;
    // Not full page, so the painter's origin sits at the paper's top-left corner inside the
    // margins.
    printer.setFullPage(false);
    printer.setPageLayout(*m_pageLayout);
    QPainter painter;
    if (!painter.begin(&printer))
        throw report::ReportError(QStringLiteral("não foi possível iniciar a impressão"));
    // Page sizes are in millimetres, so they are converted to device dots; at 300 dpi there are
    // about 11.81 dots per mm.
    const double dotsPerMm = printer.logicalDpiX() / 25.4;
    const QRectF area = printer.pageLayout().paintRectPixels(printer.logicalDpiX());
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        const QSizeF size = document.pages[size_t(i)].size * dotsPerMm;
        // a page larger than the paper inside its margins is reduced to fit
        const double scale = std::min({1.0, area.width() / size.width(), area.height() / size.height()});
        painter.save();
        painter.scale(scale, scale);
        report::paintPage(painter, document, i);
        painter.restore();
    }
    painter.end();
}

void PreviewDialog::choosePageSetup()
{
    // A layout chosen earlier is reused. Otherwise the first page's size in millimetres is used,
    // or 210 x 297 when there are no pages, with zero margins.
    QPageLayout start;
    if (m_pageLayout) {
        start = *m_pageLayout;
    } else {
        // the report's own paper to begin with
        QSizeF size(210, 297);
        if (m_viewer->pageCount() > 0)
            size = m_viewer->document().pages.front().size;
        // A wider-than-tall page is transposed so that the page size is portrait and the
        // orientation carries the landscape: 297 x 210 becomes 210 x 297 landscape.
        const bool landscape = size.width() > size.height();
        start = QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter),
                            landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                            QPageLayout::Millimeter);
    }
    PageSetupDialog dialog(start, this);
    // Cancel keeps any earlier choice.
    if (dialog.exec() == QDialog::Accepted)
        m_pageLayout = dialog.layout();
}

void PreviewDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // the template's own printer (a label printer) comes first
    if (!m_viewer->document().printer.isEmpty())
        printer.setPrinterName(m_viewer->document().printer);
    if (m_pageLayout)
        printer.setPageLayout(*m_pageLayout);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, m_viewer->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 0, last = -1;
    // The dialog numbers pages from 1 and printTo numbers them from 0. "All pages" leaves 0 to -1,
    // which means the whole document.
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_viewer->currentPage();
    }
    printTo(printer, first, last);
}

void PreviewDialog::savePdf()
{
    // The mail's attachment name is suggested first, otherwise the window title with ".pdf".
    // section keeps only the part after the last '/', so the file lands in the documents folder.
    const QString suggested = m_options.mail && !m_options.mail->attachmentName.isEmpty()
                                  ? m_options.mail->attachmentName
                                  : windowTitle() + QStringLiteral(".pdf");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como PDF"),
                                                folder + u'/' + suggested.section(u'/', -1),
                                                QStringLiteral("Arquivos PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        BusyCursor busy;
        // The suffix is added after the dialog, so typing "relatorio" saves "relatorio.pdf".
        report::writePdf(m_viewer->document(), withPdfSuffix(path));
    } catch (const report::ReportError &e) {
        showError(this, e.text());
    }
}

bool PreviewDialog::sendMail()
{
    // Returns false without any message when there are no mail options or no settings.
    if (!m_options.mail || !m_mailSettings)
        return false;
    net::Result result;
    {
        BusyCursor busy;
        result = documents::sendDocument(m_viewer->document(), *m_mailSettings, *m_options.mail);
    }
    if (!result.ok()) {
        showError(this, result.message);
        return false;
    }
    inform(this, QStringLiteral("E-mail enviado para %1.")
                     .arg(documents::recipients(m_options.mail->to).join(QStringLiteral(", "))));
    return true;
}

} // namespace qv::ui
