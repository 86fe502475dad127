// The print preview: what previewReport shows or refuses, page navigation,
// and which buttons the calling screen gets.
#include "recordingsink.h"
#include "reportfixture.h"
#include "testregistry.h"

#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"
#include "ui/report/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace qv::ui;
namespace documents = qv::documents;

// Tests either go through previewReport with a LabFixture or build a PreviewDialog directly from a
// sample document. A RecordingSink in each test captures the messages the preview shows.
class ReportPreviewTest : public QObject {
    Q_OBJECT

    static void click(QWidget *parent, const char *name)
    {
        // Looks the button up by object name. Passing the name to QVERIFY2 shows which button is
        // missing, and a failure returns from this helper only.
        auto *button = parent->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private Q_SLOTS:
    // Nothing is previewed when the template cannot be used; the message
    // names the file and the folder it was looked for in, or the file and
    // line of the fault.
    void refusedTemplates_data()
    {
        QTest::addColumn<QString>("folderSuffix"); // after the temporary folder
        QTest::addColumn<QByteArray>("content");    // empty: no file
        QTest::addColumn<QString>("expected");      // in the message; %1: the folder
        // The folder ends with "/" but holds no template file.
        QTest::newRow("missing") << QStringLiteral("/") << QByteArray()
                                 << QStringLiteral("\"frlaudos.fr3\" não está na pasta de relatórios \"%1/\"");
        // without the trailing separator the folder name and the file name run together
        QTest::newRow("folder without separator")
            << QString() << QByteArray("<report version=\"1\"/>")
            << QStringLiteral("\"frlaudos.fr3\" não foi encontrado: a pasta de relatórios \"%1\" precisa terminar com \"/\"");
        // The pageHeader attribute on the third line is what the reader must reject. The message
        // names the file as written, in upper case, and its line.
        QTest::newRow("error in line 3")
            << QStringLiteral("/") << QByteArray("<report version=\"1\">\n<page>\n<pageHeader heigth=\"5\"/>\n</page>\n</report>\n")
            << QStringLiteral("%1/FRLAUDOS.fr3, linha 3");
    }

    void refusedTemplates()
    {
        QFETCH(QString, folderSuffix);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        qvtest::LabFixture lab;
        // The reports folder set in the laboratory row gets either "/" or nothing appended.
        lab.setLab("RELATORIOS", lab.reports.path() + folderSuffix);
        // Empty content means no file is written. The file is saved as FRLAUDOS.fr3 while
        // frlaudos.fr3 is asked for, so the lookup has to ignore case.
        if (!content.isEmpty()) {
            QFile file(lab.reports.filePath(QStringLiteral("FRLAUDOS.fr3")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        qvtest::RecordingSink sink;
        // The binding callback must not run when the template is refused.
        bool bound = false;
        const bool shown = previewReport(nullptr, lab.context, QStringLiteral("frlaudos.fr3"),
                                         [&](qv::report::ReportEngine &) { bound = true; });
        QVERIFY(!shown);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.kinds.front(), MessageKind::Error);
        // %1 in the expected text becomes the temporary reports folder.
        QVERIFY2(sink.messages.front().contains(expected.arg(lab.reports.path())), qPrintable(sink.messages.front()));
        QVERIFY(!bound);
    }

    // A port or time-out that is not a whole number stops a result print
    // before the template is read.
    void mailSettingsStopResultPrints()
    {
        qvtest::LabFixture lab;
        // "58a" is not a whole number. Setting options.mail below makes this a result print, which
        // reads the mail settings.
        lab.setLab("SMTPPORTA", QStringLiteral("58a"));
        qvtest::RecordingSink sink;
        PreviewOptions options;
        options.mail = ReportMail{QString(), QStringLiteral("Resultado"), QString(), QStringLiteral("R.pdf"), QString()};
        // The bind callback is empty. The single message being the conversion error shows the
        // settings were checked before anything else was reported.
        QVERIFY(!previewReport(nullptr, lab.context, QStringLiteral("frlaudos.fr3"), {}, options));
        QCOMPARE(sink.messages, QStringList{QStringLiteral("'58a' não é um valor inteiro válido")});
    }

    // The whole road: the template found without regard to case, the
    // caller's data bound, the pages shown modally.
    void showsTheLaidOutReport()
    {
        qvtest::LabFixture lab;
        // Saved as Amostra.FR3 and asked for as amostra.fr3, so the lookup must ignore case.
        qvtest::copySample(lab.reports.path(), QStringLiteral("Amostra.FR3"));
        const qvtest::SampleData data = qvtest::sampleData(12, 3, 4, QString());
        int pages = -1;
        QString title;
        // Runs once previewReport's modal dialog has started its event loop. It reads the pages
        // and the title, then accepts the dialog so that previewReport returns. Without a modal
        // PreviewDialog, pages stays -1 and the comparison below fails.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget())) {
                pages = dialog->viewer()->pageCount();
                title = dialog->windowTitle();
                dialog->accept();
            }
        });
        PreviewOptions options;
        options.title = QStringLiteral("Laudos do dia");
        QVERIFY(previewReport(nullptr, lab.context, QStringLiteral("amostra.fr3"),
                              [&](qv::report::ReportEngine &e) { qvtest::bindSample(e, data); }, options));
        // The same sample count (12) builds the expected document, so both layouts must give the
        // same number of pages.
        QCOMPARE(pages, qvtest::sampleDocument(12).pageCount());
        QVERIFY(pages > 2);
        QCOMPARE(title, options.title);
    }

    void navigation()
    {
        PreviewDialog dialog(qvtest::sampleDocument(12), PreviewOptions{});
        dialog.show();
        DocumentViewer *viewer = dialog.viewer();
        // Zero-based index of the last page; at least three pages are needed so that next,
        // previous and last can be told apart.
        const int last = viewer->pageCount() - 1;
        QVERIFY(last >= 2);
        // One thumbnail per page.
        QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("miniaturas"))->count(), last + 1);
        QCOMPARE(viewer->currentPage(), 0);
        // On the first page, "previous" is disabled.
        QVERIFY(!dialog.findChild<QToolButton *>(QStringLiteral("anterior"))->isEnabled());

        click(&dialog, "proxima");
        QCOMPARE(viewer->currentPage(), 1);
        click(&dialog, "ultima");
        QCOMPARE(viewer->currentPage(), last);
        // On the last page, "next" is disabled, and clicking it leaves the page unchanged.
        QVERIFY(!dialog.findChild<QToolButton *>(QStringLiteral("proxima"))->isEnabled());
        click(&dialog, "proxima"); // nothing past the end
        QCOMPARE(viewer->currentPage(), last);
        click(&dialog, "anterior");
        QCOMPARE(viewer->currentPage(), last - 1);
        click(&dialog, "primeira");
        QCOMPARE(viewer->currentPage(), 0);

        auto *number = dialog.findChild<QSpinBox *>(QStringLiteral("numeroPagina"));
        // The spin box counts from 1: the value 2 selects page index 1, and the thumbnail list
        // follows.
        number->setValue(2);
        QCOMPARE(viewer->currentPage(), 1);
        QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("miniaturas"))->currentRow(), 1);
        dialog.findChild<QListWidget *>(QStringLiteral("miniaturas"))->setCurrentRow(last);
        QCOMPARE(viewer->currentPage(), last);
        // Choosing the last thumbnail shows last + 1 in the spin box.
        QCOMPARE(number->value(), last + 1);

        auto *scroll = dialog.findChild<QWidget *>(QStringLiteral("rolagemPagina"));
        // The window must be active before the key press, or the scroll area may not receive it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        scroll->setFocus();
        QTest::keyClick(scroll, Qt::Key_PageUp);
        QCOMPARE(viewer->currentPage(), last - 1);

        // zoom: the page grows with it
        viewer->setZoom(1.0);
        // Zoom is reset to 1.0 first, so the width measured is a known baseline.
        const int width = dialog.findChild<QWidget *>(QStringLiteral("pagina"))->width();
        click(&dialog, "aumentar");
        QVERIFY(viewer->zoom() > 1.0);
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("pagina"))->width() > width);
    }

    // Printing goes through the same painting as the screen, one printer
    // page per report page of the range chosen.
    void printsTheChosenPages()
    {
        PreviewDialog dialog(qvtest::sampleDocument(12), PreviewOptions{});
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("impresso.pdf")));
        // The range 1 to 2 must produce exactly two printer pages.
        dialog.printTo(printer, 1, 2);
        QFile pdf(printer.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(QString::fromLatin1(bytes).count(page), 2);
    }

    // Result prints offer page set-up: a dialog in Portuguese fitting the
    // screen; printing then uses the paper, orientation and margins
    // chosen, each report page reduced to fit inside the margins.
    void printsOnThePageSetUp()
    {
        PreviewOptions options;
        // Preparing an e-mail makes this a result print, which is what gives the dialog its page
        // set-up action.
        options.mail = ReportMail{QString(), QStringLiteral("Resultado"), QString(), QStringLiteral("R.pdf"), QString()};
        PreviewDialog dialog(qvtest::sampleDocument(3), options, documents::MailSettings{});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The preview must fit a 1366 x 768 screen.
        QVERIFY(dialog.frameGeometry().width() <= 1366 && dialog.frameGeometry().height() <= 768);
        QVERIFY(dialog.pageSetupAction());
        // No page set-up exists until one has been chosen in the dialog.
        QVERIFY(!dialog.pageSetup());

        // the dialog: the report's paper to begin with; margins leaving no
        // room are refused there; A5 landscape with 10 mm margins chosen
        QString title, paperAtStart;
        QSize size;
        bool refused = false;
        // Runs while the page set-up dialog is modal. The guard skips the call if the active modal
        // widget is not a dialog or is the preview itself.
        QTimer::singleShot(0, &dialog, [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!box || box == &dialog)
                return;
            title = box->windowTitle();
            size = box->frameGeometry().size();
            auto *paper = box->findChild<QComboBox *>(QStringLiteral("papel"));
            paperAtStart = paper->currentText();
            paper->setCurrentIndex(paper->findText(QStringLiteral("A5"), Qt::MatchStartsWith));
            auto *orientation = box->findChild<QComboBox *>(QStringLiteral("orientacao"));
            orientation->setCurrentIndex(orientation->findText(QStringLiteral("Paisagem")));
            for (const char *name : {"margemEsquerda", "margemSuperior", "margemDireita", "margemInferior"})
                box->findChild<QDoubleSpinBox *>(QLatin1String(name))->setValue(100);
            box->accept();
            refused = box->isVisible() && box->findChild<QLabel *>(QStringLiteral("problema"))->isVisible();
            for (const char *name : {"margemEsquerda", "margemSuperior", "margemDireita", "margemInferior"})
                box->findChild<QDoubleSpinBox *>(QLatin1String(name))->setValue(10);
            box->accept();
        });
        // Opens the dialog modally; the timer callback above fills it in and closes it.
        dialog.pageSetupAction()->trigger();
        QCOMPARE(title, QStringLiteral("Configurar página"));
        QVERIFY(size.width() <= 1366 && size.height() <= 768);
        QVERIFY2(paperAtStart.startsWith(QStringLiteral("A4")), qPrintable(paperAtStart));
        QVERIFY(refused);
        QVERIFY(dialog.pageSetup());
        QCOMPARE(dialog.pageSetup()->pageSize().id(), QPageSize::A5);
        QCOMPARE(dialog.pageSetup()->orientation(), QPageLayout::Landscape);
        QCOMPARE(dialog.pageSetup()->margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));

        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("a5.pdf")));
        // No range is given, so every page is printed, one printer page per report page.
        dialog.printTo(printer);
        QFile pdf(printer.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QString bytes = QString::fromLatin1(pdf.readAll());
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(bytes.count(page), dialog.viewer()->pageCount());
        // A5 landscape: 595 x 420 points
        static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+(\\d+)\\.?\\d*\\s+(\\d+)"));
        const QRegularExpressionMatch m = box.match(bytes);
        QVERIFY(m.hasMatch());
        QVERIFY2(qAbs(m.captured(1).toInt() - 595) <= 1 && qAbs(m.captured(2).toInt() - 420) <= 1,
                 qPrintable(m.captured(0)));
    }

    // The buttons each caller asks for; the e-mail button only with an address
    // (and the laboratory's mail settings).
    void buttons_data()
    {
        QTest::addColumn<QString>("to"); // "-": no e-mail prepared
        QTest::addColumn<bool>("allowPrint");
        QTest::addColumn<bool>("allowExport");
        QTest::addColumn<bool>("mailButton");
        QTest::newRow("no e-mail") << QStringLiteral("-") << true << true << false;
        // An empty address gives no mail button, just as having no e-mail prepared does.
        QTest::newRow("empty address") << QString() << true << true << false;
        // An address of spaces only is treated as empty.
        QTest::newRow("blank address") << QStringLiteral("  ") << true << true << false;
        QTest::newRow("address") << QStringLiteral("tutor@cliente.test") << true << true << true;
        // Without export, the mail button is still offered.
        QTest::newRow("print only") << QStringLiteral("tutor@cliente.test") << true << false << true;
        QTest::newRow("nothing but viewing") << QStringLiteral("-") << false << false << false;
    }

    void buttons()
    {
        QFETCH(QString, to);
        QFETCH(bool, allowPrint);
        QFETCH(bool, allowExport);
        QFETCH(bool, mailButton);
        PreviewOptions options;
        options.allowPrint = allowPrint;
        options.allowExport = allowExport;
        // "-" leaves options.mail unset, so no e-mail is prepared.
        if (to != u"-")
            options.mail = ReportMail{to, QStringLiteral("Resultado"), QStringLiteral("Segue."), QStringLiteral("R.pdf"), QString()};
        PreviewDialog dialog(qvtest::sampleDocument(1), options, documents::MailSettings{});
        QCOMPARE(dialog.mailAction() != nullptr, mailButton);
        QCOMPARE(dialog.printAction() != nullptr, allowPrint);
        QCOMPARE(dialog.pdfAction() != nullptr, allowExport);
        // The mail action can also be found by its object name, enviarEmail.
        QCOMPARE(dialog.findChild<QAction *>(QStringLiteral("enviarEmail")) != nullptr, mailButton);
        // page set-up belongs to result prints, which always prepare an e-mail
        QCOMPARE(dialog.pageSetupAction() != nullptr, allowPrint && to != u"-");
    }
};

QV_TEST(ReportPreviewTest)
#include "tst_preview.moc"
