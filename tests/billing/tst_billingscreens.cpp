// The billing and statistics screens: the input check of "Imprimir", the
// preview of each mode's template over the month counted by hand (read back
// from the document made), "Gráfico" and "Exportar", and the eight screens
// on the menu.
#include "../report/fixture.h"
#include "billingfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "report/render.h"
#include "ui/billing/billingform.h"
#include "ui/billing/billingscreens.h"
#include "ui/common/datebox.h"
#include "ui/common/figurechart.h"
#include "ui/common/screens.h"
#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qv;
using ui::BillingForm;
using Figure = BillingForm::Figure;

// Lets Figure serve as a column type in the data-driven tests.
Q_DECLARE_METATYPE(Figure)

namespace {

// Clicks "Imprimir" and gives the text of the document previewed (empty
// when nothing was previewed).
QString printedText(BillingForm &form, const QString &pdf)
{
    // The single-shot timer fires inside the modal loop that click() starts. It writes the open
    // preview's document to the PDF, extracts its text and accepts to end the loop. If no
    // PreviewDialog is the active modal widget, text stays empty.
    QString text;
    QTimer::singleShot(0, [&] {
        if (auto *preview = qobject_cast<ui::PreviewDialog *>(QApplication::activeModalWidget())) {
            report::writePdf(preview->viewer()->document(), pdf);
            text = qvtest::pdfText(pdf).simplified();
            preview->accept();
        }
    });
    // click() returns only after the preview closes, so text is filled by then.
    form.printButton()->click();
    return text;
}

} // namespace

class BillingScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Empty dates and a missing required choice stop "Imprimir" with one
    // message; a date that is no date with the conversion's.
    void inputCheck_data()
    {
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        // These rows carry valid dates, yet the refusal is the same date message.
        QTest::newRow("no plan") << Figure::PerPlan << "01/11/2026" << "30/11/2026" << "digite uma data válida!";
        QTest::newRow("no post") << Figure::PerPost << "01/11/2026" << "30/11/2026" << "digite uma data válida!";
        QTest::newRow("no vet") << Figure::ExamsPerVet << "01/11/2026" << "30/11/2026" << "digite uma data válida!";
        QTest::newRow("no start") << Figure::Exams << "" << "30/11/2026" << "digite uma data válida!";
        QTest::newRow("no end") << Figure::RequisitionsPerDay << "01/11/2026" << "" << "digite uma data válida!";
        QTest::newRow("31/02") << Figure::General << "31/02/2026" << "30/11/2026"
                               << "'31/02/2026' não é uma data válida";
    }

    void inputCheck()
    {
        QFETCH(Figure, figure);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        qvtest::BillingLab lab;
        lab.useShippedReports();
        qvtest::RecordingSink sink;
        BillingForm form(lab.context, figure);
        // The slashes are dropped so only digits are typed. An empty string types nothing and
        // leaves the box empty.
        QTest::keyClicks(form.startBox(), start.remove(u'/'));
        QTest::keyClicks(form.endBox(), end.remove(u'/'));
        // print() returns false on refusal, and the sink must hold exactly that one message.
        QVERIFY(!form.print());
        QCOMPARE(sink.messages, QStringList{message});
    }

    // Each mode previews its template over the month; what the document
    // shows is read back from it.
    void printsTheMonth_data()
    {
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<QString>("choice");  // the drop-down's text, or "Faturado?"
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("per plan") << Figure::PerPlan << "PET SAÚDE"
                                  << QStringList{"FATURAMENTO POR CONVÊNIO", "Convênio: 002 - PET SAÚDE",
                                                 "Período: 01/11/2026 a 30/11/2026",
                                                 "Total de Pacientes para o Convênio: 3", "Total de exames: 3",
                                                 "Total de US: 50,50", "Total em R$: 11,64", "Paciente: REX",
                                                 "URÉIA", "SINAL: 10,35"}
                                  << QStringList{"LUNA", "THOR", "TOBIAS"};
        // "s" is compared as typed, so lower case matches no requisition and the print shows zero
        // patients and 0,00.
        QTest::newRow("general, lower case s") << Figure::General << "s"
                                               << QStringList{"FATURAMENTO GERAL", "Total de Pacientes: 0",
                                                              "Total em Reais: 0,00"}
                                               << QStringList{"REX"};
        // Post 02 holds TOBIAS and LUNA, whose requisition keeps the old name PET VIDA; 30,00 +
        // 7,60 = 37,60.
        QTest::newRow("per post") << Figure::PerPost << "02"
                                  << QStringList{"Posto: 02 - SHOPPING", "Convênio: PET VIDA", "Total de Pacientes: 2",
                                                 "Total em Reais: 37,60"}
                                  << QStringList{"REX"};
        // Rows are grouped by the name on the requisition, so plan 002 appears under both names;
        // PARTICULAR is not billed and is left out.
        QTest::newRow("plans") << Figure::PlanStatistics << "S"
                               << QStringList{"ESTATÍSTICA POR CONVÊNIOS", "PET SAÚDE 3 3 50,50", "PET VIDA 1 1 5,00"}
                               << QStringList{"PARTICULAR"};
        QTest::newRow("exams per vet") << Figure::ExamsPerVet << "BRUNO REIS"
                                       << QStringList{"Médico - BRUNO REIS", "GLI 2", "GLICOSE", "Total 2"}
                                       << QStringList{"HEMOGRAMA"};
        // Exam lines carry only the plan code, so LUNA's glucose under the old name counts here:
        // GLI 2, HEM 1, URE 1, total 4.
        QTest::newRow("exams per plan") << Figure::ExamsPerPlan << "PET SAÚDE"
                                        << QStringList{"Convênio - PET SAÚDE", "GLI 2", "HEM 1", "URE 1", "Total 4"}
                                        << QStringList{};
        // THOR, dated 1 December, must not appear.
        QTest::newRow("per day") << Figure::RequisitionsPerDay << ""
                                 << QStringList{"Data: 05/11/2026", "MIMI", "TOBIAS", "Total do dia: 2"}
                                 << QStringList{"THOR"};
    }

    void printsTheMonth()
    {
        QFETCH(Figure, figure);
        QFETCH(QString, choice);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        qvtest::BillingLab lab;
        lab.useShippedReports();
        qvtest::RecordingSink sink;
        BillingForm form(lab.context, figure);
        QCOMPARE(form.windowTitle(), BillingForm::titleOf(figure));
        form.startBox()->setDate(QDate(2026, 11, 1));
        form.endBox()->setDate(QDate(2026, 11, 30));
        // Billed-filter screens open with "S" in the box, and choice screens open with nothing
        // selected; that empty choice is what inputCheck's missing-choice rows rely on.
        if (form.billedBox()) {
            QCOMPARE(form.billedBox()->text(), QStringLiteral("S"));
            form.billedBox()->setText(choice);
        } else if (form.choiceBox()) {
            QCOMPARE(form.choiceBox()->currentIndex(), -1);
            form.choiceBox()->setCurrentIndex(form.choiceBox()->findText(choice));
            QVERIFY(form.choiceBox()->currentIndex() >= 0);
        }
        // When the screen has a post name label, choosing 02 must fill it with SHOPPING.
        if (form.postName())
            QCOMPARE(form.postName()->text(), QStringLiteral("SHOPPING"));
        QTemporaryDir dir;
        const QString text = printedText(form, dir.filePath(QStringLiteral("print.pdf")));
        // Any message while printing fails here, before the text is checked.
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.join(u'|')));
        for (const QString &s : shown)
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" | ") + text.left(600)));
        for (const QString &s : absent)
            QVERIFY2(!text.contains(s), qPrintable(s));
    }

    // "Gráfico" draws the figures of the print (a line per day for billing,
    // bars per exam) and "Exportar" writes them where the person says.
    void chartAndExport()
    {
        qvtest::BillingLab lab;
        qvtest::RecordingSink sink;
        BillingForm plan(lab.context, Figure::PerPlan);
        BillingForm exams(lab.context, Figure::Exams);
        for (BillingForm *form : {&plan, &exams}) {
            form->startBox()->setDate(QDate(2026, 11, 1));
            form->endBox()->setDate(QDate(2026, 11, 30));
        }
        plan.choiceBox()->setCurrentIndex(plan.choiceBox()->findText(QStringLiteral("PET SAÚDE")));
        // These start at -1 and empty, so a chart window that never opens leaves the checks
        // failing.
        int days = -1;
        QStringList bars, dayTicks;
        QString valueTitle;
        // Runs inside chart()'s modal loop. It reads the line's point count, the bar labels, the
        // labels of the first horizontal axis and the title of the first vertical axis. It then
        // rejects the window so chart() returns.
        auto readChart = [&] {
            if (auto *w = qobject_cast<ui::FigureChartWindow *>(QApplication::activeModalWidget())) {
                days = w->linePoints();
                bars = w->barLabels();
                const QChart *chart = w->chartView()->chart();
                if (auto *axis = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0)))
                    dayTicks = axis->categoriesLabels();
                if (const QAbstractAxis *axis = chart->axes(Qt::Vertical).value(0))
                    valueTitle = axis->titleText();
                w->reject();
            }
        };
        // Armed again before each chart() call because a single shot fires once.
        QTimer::singleShot(0, readChart);
        QVERIFY(plan.chart());
        QCOMPARE(days, 3); // 03, 05 and 10/11
        // a tick on each day between, named as the print names the money
        QCOMPARE(dayTicks, (QStringList{"03/11", "04/11", "05/11", "06/11", "07/11", "08/11", "09/11", "10/11"}));
        QCOMPARE(valueTitle, QStringLiteral("Total em R$"));
        QTimer::singleShot(0, readChart);
        QVERIFY(exams.chart());
        // One bar each for GLI, HEM and URE, the three November exams.
        QCOMPARE(bars.size(), 3);
        QVERIFY2(bars.join(u'|').contains(QStringLiteral("GLICOSE")), qPrintable(bars.join(u'|')));

        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("exames.csv"));
        // The save dialog runs its own modal loop; the timer picks the CSV filter and the file,
        // then accepts through invokeMethod.
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                d->selectNameFilter(QStringLiteral("Texto separado por ponto e vírgula (*.csv)"));
                d->selectFile(csv);
                QMetaObject::invokeMethod(d, "accept");
            }
        });
        QVERIFY(exams.exportTable());
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // GLI has two November lines, and all exams together five.
        QVERIFY2(text.contains(QStringLiteral("GLI;GLICOSE;2")) && text.contains(QStringLiteral("Total;;5")),
                 qPrintable(text));
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.join(u'|')));
    }

    // The eight screens are on the menu; a user without the right is refused.
    void registeredAndGuarded()
    {
        ui::ScreenRegistry registry;
        ui::registerBillingScreens(registry);
        // The eight screens the billing registration must add; a failure names the absent one.
        for (ui::Screen s : {ui::Screen::TMainForm, ui::Screen::TFrmDataConv1, ui::Screen::TMainForm1,
                             ui::Screen::TFrmDataConv2, ui::Screen::TFrmEstExame, ui::Screen::TFrmEstExameConv,
                             ui::Screen::TFrmEstExameMed, ui::Screen::TFrmEstPac})
            QVERIFY2(registry.has(s), qPrintable(ui::screenName(s)));
        qvtest::BillingLab lab(false);
        qvtest::RecordingSink sink;
        // For a user without the right, opening the screen must show only the refusal message.
        registry.open(ui::Screen::TMainForm, nullptr, lab.context);
        QCOMPARE(sink.messages, QStringList{"Usuário sem acesso a esta função!"});
    }
};
QV_TEST(BillingScreensTest)

#include "tst_billingscreens.moc"
