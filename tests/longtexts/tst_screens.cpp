// The long-text editor and the abbreviation picker as result entry opens
// them: "Gabarito", "Gravar" and "Imprimir Laudo" with their buttons and
// questions, a print stopped by the mail settings, and a phrase picked with
// the keyboard.
#include "longtextfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/results/longtexts.h"
#include "ui/common/listscreen.h"
#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"
#include "ui/results/longtextscreens.h"
#include "ui/results/tfrmabrev.h"
#include "ui/results/tfrmlongos.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using qvtest::kCitoTemplate;
using qvtest::kReq;
using qvtest::LongTextLab;
using qvtest::RecordingSink;

namespace {

// A long report that prints the exam's description and its text.
const char *kLongReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Laudo longo">
  <page name="Laudo" width="210" height="297" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10">
    <data name="Exames" dataSet="Longo_result">
      <row height="20" canGrow="true">
        <text name="Exame" x="0" y="0" width="190" height="6" text="[Longo_result.DESCRICAO] - [longoLab.TITULO1]"/>
        <text name="Texto" x="0" y="8" width="190" height="10" canGrow="true" text="[Longo_result.LONGO]"/>
      </row>
    </data>
  </page>
</report>
)";

struct Preview {
    int pages = 0;
    bool mail = false;
    QString title;
};

// Runs `action` and closes the preview it opens, if any.
Preview previewOf(const std::function<void()> &action)
{
    Preview seen;
    QTimer timer; // stopped with this call when no preview ran it
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *preview = qobject_cast<ui::PreviewDialog *>(QApplication::activeModalWidget())) {
            seen = {preview->viewer()->pageCount(), preview->mailAction() != nullptr, preview->windowTitle()};
            preview->accept();
        }
    });
    timer.start(0);
    action();
    return seen;
}

// The long-text editor on the line of CITO.
std::unique_ptr<ui::TFrmLongos> editorOf(LongTextLab &lab, const QString &exam)
{
    const auto line = data::results::LongTextService(lab.session()).line(kReq, exam);
    return std::make_unique<ui::TFrmLongos>(lab.context(), *line);
}

} // namespace

class TestLongTextScreens : public QObject {
    Q_OBJECT

    QTemporaryDir reports_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(reports_.isValid());
        QFile f(reports_.filePath("frlongo.fr3"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kLongReport);
    }

    // A day at the editor: the template taken and edited, saved, kept by a
    // second "Gabarito", a print refused by the mail port before anything
    // is stored, then printed (the requisition is not released) with the
    // e-mail of the requisition's results.
    void editorWalk()
    {
        LongTextLab lab;
        lab.run("update laborato set relatorios = :v", {{":v", reports_.path() + u'/'}});
        RecordingSink sink;
        auto editor = editorOf(lab, "CITO");
        editor->show();
        QCOMPARE(editor->windowTitle(), "L A U D O S");
        QCOMPARE(editor->examBox()->text(), "CITOLOGIA");
        QCOMPARE(editor->codeBox()->text(), kReq);
        QVERIFY(editor->textBox()->toPlainText().isEmpty());

        QTest::mouseClick(editor->templateButton(), Qt::LeftButton);
        QCOMPARE(editor->textBox()->toPlainText(), kCitoTemplate);
        QCOMPARE(lab.stored("CITO"), QVariant(kCitoTemplate));
        QVERIFY(!editor->printButton()->isEnabled());
        QVERIFY(editor->saveButton()->isEnabled());

        editor->textBox()->setFocus();
        editor->textBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->textBox(), "NEOPLASIA BENIGNA");
        const QString edited = kCitoTemplate + "NEOPLASIA BENIGNA";
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        QCOMPARE(lab.stored("CITO"), QVariant(edited));
        QVERIFY(editor->printButton()->isEnabled());

        QTest::mouseClick(editor->templateButton(), Qt::LeftButton);
        QCOMPARE(editor->textBox()->toPlainText(), edited);
        QCOMPARE(lab.stored("CITO"), QVariant(edited));
        QVERIFY(editor->printButton()->isEnabled());

        // No: nothing is stored or shown
        editor->textBox()->setPlainText("TEXTO FINAL");
        sink.answers << false;
        QCOMPARE(previewOf([&] { editor->printButton()->click(); }).pages, 0);
        QCOMPARE(sink.questions, QStringList{"Imprimir somente este Laudo ?"});
        QCOMPARE(lab.stored("CITO"), QVariant(edited));

        // a mail port that is not a whole number stops it before the store
        lab.run("update laborato set smtpporta = '25a'");
        editor->activateWindow();
        lab.context().rereadSettings();
        sink.answers << true;
        QCOMPARE(previewOf([&] { editor->printButton()->click(); }).pages, 0);
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY2(sink.messages[0].contains("25a"), qPrintable(sink.messages[0]));
        QCOMPARE(lab.stored("CITO"), QVariant(edited));

        lab.run("update laborato set smtpporta = '587'");
        lab.context().rereadSettings();
        sink.answers << true;
        const Preview shown = previewOf([&] { editor->printButton()->click(); });
        QCOMPARE(shown.pages, 1);
        QVERIFY(shown.mail);
        // titled by the report, not like the editor behind it
        QVERIFY2(shown.title != editor->windowTitle() && shown.title.contains(kReq), qPrintable(shown.title));
        QCOMPARE(lab.stored("CITO"), QVariant("TEXTO FINAL"));
        QCOMPARE(sink.messages.size(), 1);

        // closing drops what was not stored
        editor->textBox()->setPlainText("RASCUNHO");
        QTest::mouseClick(editor->exitButton(), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        QCOMPARE(lab.stored("CITO"), QVariant("TEXTO FINAL"));
    }

    // Result entry's call: nothing without an exam; an exam the requisition
    // does not have is told; a user without the right is refused.
    void openingFromResultEntry()
    {
        LongTextLab lab;
        RecordingSink sink;
        ui::openLongText(nullptr, lab.context(), kReq, QString());
        QCOMPARE(sink.messages, QStringList());
        ui::openLongText(nullptr, lab.context(), kReq, "HEMO");
        QCOMPARE(sink.messages, QStringList{QString::fromUtf8("O exame HEMO não está na requisição 01-0000000001.")});

        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto *editor = qobject_cast<ui::TFrmLongos *>(QApplication::activeModalWidget())) {
                opened = editor->examBox()->text() == "CULTURA";
                editor->exitButton()->click();
            }
        });
        ui::openLongText(nullptr, lab.context(), kReq, "CULT");
        QVERIFY(opened);

        lab.context().setUser("RECEPCAO");
        sink.messages.clear();
        ui::openLongText(nullptr, lab.context(), kReq, "CITO");
        QCOMPARE(sink.messages, QStringList{QString::fromUtf8("Usuário sem acesso a esta função!")});
        QCOMPARE(ui::chooseAbbreviation(nullptr, lab.context(), "CITO"), std::nullopt);
        QCOMPARE(sink.messages.size(), 2);
    }

    // The picker shows the exam code and its phrases by phrase; Enter picks
    // the highlighted one, the exit image picks nothing; nothing is written.
    void phrasePicker()
    {
        LongTextLab lab;
        RecordingSink sink;
        QStringList rows;
        QString title;
        bool gridFocused = false;
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<ui::TFrmAbrev *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            title = picker->windowTitle();
            for (int r = 0; r < picker->list()->rowCount(); ++r)
                rows << picker->list()->value(r, "DESCRICAO").toString();
            QTableView *grid = picker->list()->grid();
            gridFocused = picker->focusWidget() == grid;
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QCOMPARE(ui::chooseAbbreviation(nullptr, lab.context(), "CITO"), std::optional<QString>("MODERADA QUANTIDADE"));
        QCOMPARE(title, "CITO");
        QVERIFY(gridFocused);
        QCOMPARE(rows, QStringList({"AUSENTE", "MODERADA QUANTIDADE", QString::fromUtf8("RARAS CÉLULAS")}));

        QTimer::singleShot(0, [&] {
            if (auto *picker = qobject_cast<ui::TFrmAbrev *>(QApplication::activeModalWidget()))
                picker->leave();
        });
        QCOMPARE(ui::chooseAbbreviation(nullptr, lab.context(), "CULT"), std::nullopt);
        QCOMPARE(sink.messages, QStringList());
        QCOMPARE(lab.value("select count(*) from result").toInt(), 0);
    }
};

QV_TEST(TestLongTextScreens)
#include "tst_screens.moc"
