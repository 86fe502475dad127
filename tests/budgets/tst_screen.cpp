// The budget screen "ORÇAMENTO" driven as the receptionist does: a new
// budget, exams by code and by the picker, "Calcular", "Excluir",
// "Imprimir" and browsing, with every message and question read through the
// message sink; and the menu entries that open it, with their right.
#include "budgetfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "ui/common/casebox.h"
#include "ui/common/picker.h"
#include "ui/common/screens.h"
#include "ui/intake/budgetscreens.h"
#include "ui/intake/tfrmorcamento.h"
#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"
#include "ui/shell/menuentries.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using qv::ui::TFrmOrcamento;
using qvtest::BudgetLab;
using qvtest::RecordingSink;

namespace {

QStringList row(const QTableWidget *grid, int r)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

void typeCode(TFrmOrcamento &form, const QString &code)
{
    form.newExamButton()->click();
    QTest::keyClicks(form.codeBox(), code);
}

} // namespace

class BudgetScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newBudgetExamsAndCalcular()
    {
        BudgetLab lab;
        lab.setBudgetCounter(17);
        lab.exam("GLI", "GLICOSE", 15, 2);
        lab.exam("HEM", "HEMOGRAMA", 50, 5);
        lab.exam("URE", "UREIA", 35, 3);
        lab.run("update laborato set relatorios = :v", {{":v", QStringLiteral(QV_REPORTS_DIR "/")}});
        lab.context().rereadSettings();
        RecordingSink sink;

        TFrmOrcamento form(lab.context());
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("ORÇAMENTO"));
        QVERIFY(!form.examPanel()->isVisible());
        QVERIFY(!form.nameBox()->isEnabled());
        QVERIFY(!form.planBox()->isEnabled());
        QVERIFY(!form.openButton()->isEnabled()); // no budget yet
        QCOMPARE(form.focusWidget(), form.newBudgetButton());

        // "Novo orçamento": name and plan open, the name first
        form.newBudgetButton()->click();
        QVERIFY(form.nameBox()->isEnabled());
        QCOMPARE(form.focusWidget(), form.nameBox());
        form.saveBudgetButton()->click(); // nothing typed
        QCOMPARE(sink.messages, QStringList{core::kBudgetIncomplete});
        QCOMPARE(lab.count("select count(*) from pacorcam"), 0);
        QCOMPARE(lab.budgetCounter(), 17);

        QTest::keyClicks(form.nameBox(), "ana paula");
        QCOMPARE(form.nameBox()->text(), QStringLiteral("ANA PAULA"));
        form.planBox()->setCurrentIndex(form.planBox()->findText("PET SAUDE"));
        QCOMPARE(form.planCodeLabel()->text(), QStringLiteral("001"));
        form.saveBudgetButton()->click();
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(form.controlBox()->text(), QStringLiteral("17"));
        QCOMPARE(lab.budgetCounter(), 18);
        QVERIFY(form.examPanel()->isVisible());
        QVERIFY(!form.nameBox()->isEnabled());
        QVERIFY(!form.saveExamButton()->isVisible());
        QVERIFY(!form.codeBox()->isEnabled());
        QCOMPARE(form.codeBox()->text(), QStringLiteral("DIGITE O CÓDIGO"));

        // "Novo" + a code: the description and delivery term follow the typing; Enter adds
        typeCode(form, "gl");
        QVERIFY(form.saveExamButton()->isVisible());
        QVERIFY(!form.newExamButton()->isVisible());
        QVERIFY(!form.printButton()->isEnabled());
        QCOMPARE(form.descriptionBox()->text(), QString());
        QTest::keyClicks(form.codeBox(), "i");
        QCOMPARE(form.descriptionBox()->text(), QStringLiteral("GLICOSE"));
        QCOMPARE(form.deliveryBox()->text(), QStringLiteral("2"));
        QTest::keyClick(form.codeBox(), Qt::Key_Return);
        QCOMPARE(row(form.linesGrid(), 0), (QStringList{"GLI", "GLICOSE", "30,00"}));
        QCOMPARE(form.totalBox()->text(), QStringLiteral("30,00"));
        QCOMPARE(form.codeBox()->text(), QStringLiteral("DIGITE O CÓDIGO"));
        QVERIFY(form.newExamButton()->isVisible());

        // an unknown code: its message, the box cleared, nothing written
        typeCode(form, "XYZ");
        form.saveExamButton()->click();
        QCOMPARE(sink.messages.last(), core::kUnknownExamCode);
        QCOMPARE(form.codeBox()->text(), QString());
        QCOMPARE(lab.count("select count(*) from orcam"), 1);
        QTest::keyClick(&form, Qt::Key_Escape); // gives up the code, not the screen
        QVERIFY(form.isVisible());
        QCOMPARE(form.codeBox()->text(), QStringLiteral("DIGITE O CÓDIGO"));
        QVERIFY(form.printButton()->isEnabled());

        // the picker writes the code it picks
        form.newExamButton()->click();
        QTimer::singleShot(0, [] {
            auto *picker = qobject_cast<ui::Picker *>(QApplication::activeModalWidget());
            QVERIFY(picker);
            QCOMPARE(picker->windowTitle(), QStringLiteral("TABELA DE  EXAMES"));
            QTest::keyClicks(picker->list()->searchBox(), "HEMO");
            QVERIFY(picker->pickCurrent());
        });
        form.pickButton()->click();
        QCOMPARE(form.codeBox()->text(), QStringLiteral("HEM"));
        form.saveExamButton()->click();
        typeCode(form, "URE");
        form.saveExamButton()->click();
        QCOMPARE(form.linesGrid()->rowCount(), 3);
        QCOMPARE(form.totalBox()->text(), QStringLiteral("200,00"));
        QCOMPARE(lab.value("select entrega from pacorcam").toInt(), 5);

        // "Calcular": 10 % of 200,00; the box keeps the percentage typed
        const int messages = int(sink.messages.size());
        form.percentChoice()->click();
        form.discountBox()->setText("10");
        sink.answers = {false};
        form.calculateButton()->click();
        QCOMPARE(sink.questions, QStringList{"Deseja imprimir Orçamento?"});
        QCOMPARE(form.balanceBox()->text(), QStringLiteral("180,00"));
        QCOMPARE(form.discountBox()->text(), QStringLiteral("10"));
        QCOMPARE(lab.storedMoney(17), (std::array<qint64, 3>{20000, 2000, 18000}));

        // a discount that is not a number: its message, nothing written, no question
        form.discountBox()->setText("dez");
        form.calculateButton()->click();
        QCOMPARE(sink.messages.size(), messages + 1);
        QCOMPARE(sink.messages.last(), core::kDiscountNotANumber);
        QCOMPARE(sink.questions.size(), 1);
        QCOMPARE(lab.storedMoney(17), (std::array<qint64, 3>{20000, 2000, 18000}));

        // "Excluir" the 30,00 line: asked first; the total and final amount fall to 170,00
        form.linesGrid()->selectRow(0);
        sink.answers = {false};
        form.removeButton()->click();
        QCOMPARE(form.linesGrid()->rowCount(), 3);
        sink.answers = {true};
        form.removeButton()->click();
        QCOMPARE(sink.questions.mid(1),
                 (QStringList{"Você tem certeza que deseja Excluir este EXAME?",
                              "Você tem certeza que deseja Excluir este EXAME?"}));
        QCOMPARE(form.linesGrid()->rowCount(), 2);
        QCOMPARE(row(form.linesGrid(), 0).first(), QStringLiteral("HEM"));
        QCOMPARE(form.totalBox()->text(), QStringLiteral("170,00"));
        QCOMPARE(form.balanceBox()->text(), QStringLiteral("170,00"));
        QCOMPARE(form.discountBox()->text(), QStringLiteral("0,00"));

        // "Imprimir": asked, then the preview of frOrcam.fr3
        int pages = 0;
        QTimer::singleShot(0, [&] {
            if (auto *preview = qobject_cast<ui::PreviewDialog *>(QApplication::activeModalWidget())) {
                pages = preview->viewer()->pageCount();
                preview->accept();
            }
        });
        sink.answers = {true};
        form.printButton()->click();
        QCOMPARE(pages, 1);
        QCOMPARE(sink.messages.size(), messages + 1);

        // browsing: the images move by number and reload lines and header
        const data::BudgetService service(lab.session());
        service.create(QStringLiteral("JOSE"), QStringLiteral("001")); // 18
        form.nextButton()->click();
        QCOMPARE(form.controlBox()->text(), QStringLiteral("18"));
        QCOMPARE(form.nameBox()->text(), QStringLiteral("JOSE"));
        QCOMPARE(form.linesGrid()->rowCount(), 0);
        form.previousButton()->click();
        QCOMPARE(form.controlBox()->text(), QStringLiteral("17"));
        QCOMPARE(form.linesGrid()->rowCount(), 2);
        QCOMPARE(form.totalBox()->text(), QStringLiteral("170,00"));

        // cancelling a new budget brings the current one back
        form.newBudgetButton()->click();
        QVERIFY(!form.examPanel()->isVisible());
        QCOMPARE(form.controlBox()->text(), QString());
        form.cancelBudgetButton()->click();
        QCOMPARE(form.controlBox()->text(), QStringLiteral("17"));
        QVERIFY(!form.nameBox()->isEnabled());
        form.openButton()->click();
        QVERIFY(form.examPanel()->isVisible());
        QCOMPARE(lab.budgetCounter(), 19);
    }

    // Leaving the code box with Tab for an unknown code: its message, the
    // code kept with the cursor in the box for another try; a known code
    // stays.
    void leavingTheCodeBox()
    {
        BudgetLab lab;
        lab.exam("GLI", "GLICOSE", 15, 2);
        data::BudgetService(lab.session()).create(QStringLiteral("ANA"), QStringLiteral("001"));
        RecordingSink sink;
        TFrmOrcamento form(lab.context());
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.openButton()->click();
        typeCode(form, "XYZ");
        QVERIFY(form.codeBox()->hasFocus());
        QTest::keyClick(form.codeBox(), Qt::Key_Tab);
        QTRY_COMPARE(sink.messages, QStringList{core::kUnknownExamCode});
        QCOMPARE(form.codeBox()->text(), QString("XYZ"));
        QCOMPARE(QApplication::focusWidget(), form.codeBox());

        form.codeBox()->clear();
        QTest::keyClicks(form.codeBox(), "GLI");
        QTest::keyClick(form.codeBox(), Qt::Key_Tab);
        QTest::qWait(20);
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(form.codeBox()->text(), QStringLiteral("GLI"));
        QCOMPARE(lab.count("select count(*) from orcam"), 0);
    }

    // The whole screen fits a 1366 x 768 screen with its task bar.
    void fitsTheScreen()
    {
        BudgetLab lab;
        TFrmOrcamento form(lab.context());
        form.examPanel()->show(); // the screen at its tallest
        const QSize needed = form.minimumSizeHint();
        QVERIFY2(needed.width() <= 1366 && needed.height() <= 768 - 40 - 32,
                 qPrintable(QStringLiteral("%1 x %2").arg(needed.width()).arg(needed.height())));
    }

    // The tile "Orçamento" and the menu entry "Orçamentos" open the screen
    // once it is registered, only for a user with the right "ORCAMENTO".
    void menuEntriesAndTheirRight()
    {
        BudgetLab lab;
        RecordingSink sink;
        ui::registerBudgetScreens(ui::screens());
        QVERIFY(ui::screens().has(ui::Screen::TFrmOrcamento));
        QStringList captions;
        for (const ui::MenuEntry &e : ui::menuEntries())
            if (e.screen == ui::Screen::TFrmOrcamento) {
                captions << e.caption;
                QCOMPARE(QString::fromLatin1(e.right), QStringLiteral("ORCAMENTO"));
                lab.context().setUser(QStringLiteral("BANCADA"));
                QCOMPARE(ui::openEntry(e, nullptr, lab.context()), ui::OpenOutcome::Denied);
            }
        QCOMPARE(captions, (QStringList{"Orçamento", "Orçamentos"}));
        QCOMPARE(sink.messages, (QStringList{"Usuário sem acesso a esta função!", "Usuário sem acesso a esta função!"}));

        lab.context().setUser(QStringLiteral("ORCA"));
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto *form = qobject_cast<TFrmOrcamento *>(QApplication::activeModalWidget())) {
                opened = true;
                form->exitButton()->click();
            }
        });
        QCOMPARE(ui::openEntry(ui::menuEntries()[1], nullptr, lab.context()), ui::OpenOutcome::Opened);
        QVERIFY(opened);
    }
};
QV_TEST(BudgetScreenTest)

#include "tst_screen.moc"
