// The catalog's screens driven as a person would: messages and questions go
// through a recording sink, nothing opens a modal window.
#include "catalogfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/catalog/groups.h"
#include "data/catalog/layouts.h"
#include "ui/common/casebox.h"
#include "ui/common/listscreen.h"
#include "ui/common/picker.h"
#include "ui/common/recordtoolbar.h"
#include "ui/common/screens.h"
#include "ui/results/catalogscreens.h"
#include "ui/results/catalogwidgets.h"
#include "ui/results/recordgrid.h"
#include "ui/results/tfrmexames.h"
#include "ui/results/tfrmexamesgrupo.h"
#include "ui/results/tfrmexamesgrupovisual.h"
#include "ui/results/tfrmexamesprecos.h"
#include "ui/results/tfrmexamesvisual.h"
#include "ui/results/tfrmlaudos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using qvtest::CatalogDb;
using qvtest::RecordingSink;

namespace {

// Reads the field from whichever row the grid's current index points at, which is where the list's
// search or deletion left it.
QString selectedValue(const ui::ListScreen &list, const QString &field)
{
    return list.value(list.grid()->currentIndex().row(), field).toString();
}

} // namespace

class ExamScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bothEntriesAreRegistered()
    {
        // A fresh registry, not the shared one, so only what registerCatalogScreens adds is
        // checked.
        ui::ScreenRegistry registry;
        ui::registerCatalogScreens(registry);
        QVERIFY(registry.has(ui::Screen::TFrmExamesVisual));
        QVERIFY(registry.has(ui::Screen::TFrmExamesGrupoVisual));
    }

    void newExamFollowsTheToolbarRuleAndValidates()
    {
        CatalogDb lab;
        RecordingSink sink;
        ui::TFrmExames editor(lab.context());
        // A null key with true is the new-record case: only save and cancel are enabled, and the
        // layout and template buttons wait for a stored exam.
        editor.start(QVariant(), true);
        ui::RecordToolbar *bar = editor.toolbar();
        QVERIFY(bar->saveButton()->isEnabled() && bar->cancelButton()->isEnabled());
        QVERIFY(!bar->newButton()->isEnabled() && !bar->deleteButton()->isEnabled());
        QVERIFY(!editor.layoutButton()->isEnabled() && !editor.longTemplateButton()->isEnabled());

        // no code: refused, nothing written
        editor.nameBox()->setText("GLICOSE");
        // The code box is still empty, so the save is refused with the incomplete-exam message.
        QVERIFY(!editor.save());
        QCOMPARE(sink.messages.last(), QString("Não posso gravar um exame incompleto!"));
        // text in a number box: a clear message, nothing written
        editor.codeBox()->setText("GLI");
        // A word in the third units box fails number parsing, and the message names that box as
        // "Valor US 3".
        editor.unitsBox(3)->setText("doze");
        QVERIFY(!editor.save());
        QCOMPARE(sink.messages.last(), QString("O campo \"Valor US 3\" precisa de um número."));
        QCOMPARE(lab.count("select count(*) from exame"), 0);

        // "12,5" is read with the pt-BR default the fixture sets, where the comma is the decimal
        // separator, so 12.5 is stored.
        editor.unitsBox(3)->setText("12,5");
        editor.tableBox(3)->setEditText("T1");
        QVERIFY(editor.save());
        QCOMPARE(lab.count("select count(*) from exame where c_exame = 'GLI' and tab3 = 'T1' and ch3 = 12.5"), 1);
        // Saving a new exam also writes exactly one define row for its code.
        QCOMPARE(lab.count("select count(*) from define where c_exame = 'GLI'"), 1);
        // After the save the editor works on the stored record: new, delete and both layout
        // buttons come on and currentKey holds the code.
        QVERIFY(bar->newButton()->isEnabled() && bar->deleteButton()->isEnabled());
        QVERIFY(editor.layoutButton()->isEnabled() && editor.longTemplateButton()->isEnabled());
        QCOMPARE(editor.currentKey().toString(), QString("GLI"));
    }

    // A code already used is answered in Portuguese, in the exam editor and
    // in the group panel alike, and nothing is written.
    void duplicateCodesAreRefusedInPortuguese()
    {
        CatalogDb lab;
        lab.exam("GLI", "GLICOSE");
        data::catalog::GroupService(lab.session()).create("RENAL", "PERFIL RENAL");
        RecordingSink sink;
        // Both screens must give this same sentence; the loop at the end also checks that no
        // message carries the database's raw "violation" text.
        const QString taken = "Já existe um registro com este código. Nada foi gravado: digite outro código.";
        ui::TFrmExames editor(lab.context());
        editor.start(QVariant(), true);
        editor.codeBox()->setText("GLI");
        editor.nameBox()->setText("OUTRA");
        // GLI already exists from lab.exam, so the save fails and the exam count stays at 1.
        QVERIFY(!editor.save());
        QCOMPARE(sink.messages.last(), taken);
        QCOMPARE(lab.count("select count(*) from exame"), 1);

        ui::TFrmExamesGrupoVisual groups(lab.context());
        groups.showNewPanel();
        groups.groupBox()->setText("RENAL");
        groups.descriptionBox()->setText("OUTRO");
        // The group RENAL already exists through GroupService, so saveNewGroup returns false and
        // grupos keeps its single row.
        QVERIFY(!groups.saveNewGroup());
        QCOMPARE(sink.messages.last(), taken);
        QCOMPARE(lab.count("select count(*) from grupos"), 1);
        for (const QString &m : sink.messages)
            QVERIFY2(!m.contains("violation"), qPrintable(m));
    }

    void deletingFromTheEditorAsksAndCloses_data()
    {
        // Each row queues one answer to the delete question: false keeps the exam, true removes
        // it.
        QTest::addColumn<bool>("answer");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void deletingFromTheEditorAsksAndCloses()
    {
        QFETCH(bool, answer);
        CatalogDb lab;
        lab.exam("HEM", "HEMOGRAMA");
        RecordingSink sink;
        sink.answers << answer;
        ui::TFrmExames editor(lab.context());
        editor.start("HEM");
        // Showing the editor gives the visibility check after the click a meaning; a never-shown
        // editor would pass it anyway.
        editor.show();
        editor.toolbar()->deleteButton()->click();
        // The question quotes the exam's name, not its code.
        QCOMPARE(sink.questions, QStringList{"Deseja excluir o exame HEMOGRAMA ?"});
        QCOMPARE(lab.count("select count(*) from exame"), answer ? 0 : 1);
        QVERIFY(!editor.isVisible()); // closed whatever the answer
    }

    void listSearchesByTheTickedColumn()
    {
        CatalogDb lab;
        // The data makes code and name searches disagree: "HEM" is the code of ALBUMINA but the
        // start of HEMOGLOBINA's name, whose code is X1.
        lab.exam("X1", "HEMOGLOBINA");
        lab.exam("GLI", "GLICOSE");
        lab.exam("HEM", "ALBUMINA");
        ui::TFrmExamesVisual screen(lab.context());
        ui::ListScreen *list = screen.list();
        // Ordered by name, the first row is ALBUMINA, the alphabetically first name.
        QCOMPARE(selectedValue(*list, "NOME"), QString("ALBUMINA")); // by name at start
        list->searchBox()->setText("HEM");
        QCOMPARE(selectedValue(*list, "C_EXAME"), QString("X1")); // a name, not the code HEM
        list->searchBox()->setText("X1");
        QCOMPARE(selectedValue(*list, "C_EXAME"), QString("X1")); // no name starts with X1: stays

        // Ticking the code option unticks the name option, clears the search text and orders the
        // list by c_exame.
        screen.searchChoice()->codeBox()->click();
        QVERIFY(!screen.searchChoice()->nameBox()->isChecked());
        QVERIFY(list->searchBox()->text().isEmpty());
        QCOMPARE(list->orderClause(), QString("c_exame"));
        list->searchBox()->setText("HE");
        // As a code prefix "HE" matches only HEM, whose name is ALBUMINA.
        QCOMPARE(selectedValue(*list, "NOME"), QString("ALBUMINA"));

        // the first title click after opening sorts ascending, the next one descending
        list->sortByColumn(list->model()->column("NOME"));
        // The first click gives ascending; the second click, though on another column, gives
        // descending, so the direction alternates with each click rather than per column.
        QCOMPARE(list->orderClause(), QString("nome asc"));
        list->sortByColumn(list->model()->column("C_EXAME"));
        QCOMPARE(list->orderClause(), QString("c_exame desc"));
        // With c_exame descending, X1 comes before HEM and GLI.
        QCOMPARE(list->value(0, "C_EXAME").toString(), QString("X1"));
    }

    void listDeletesAfterTheQuestion()
    {
        CatalogDb lab;
        lab.exam("GLI", "GLICOSE");
        lab.exam("HEM", "HEMOGRAMA");
        RecordingSink sink;
        // Answers are consumed in order: the first delete is declined, the second accepted.
        sink.answers << false << true;
        ui::TFrmExamesVisual screen(lab.context());
        // Typing "HEMO" makes HEMOGRAMA the current row, the one deleteExam asks about.
        screen.list()->searchBox()->setText("HEMO");
        screen.deleteExam();
        // The declined question leaves both exams in the list.
        QCOMPARE(screen.list()->rowCount(), 2);
        // The search is typed again so HEMOGRAMA is current for the second, accepted delete.
        screen.list()->searchBox()->setText("HEMO");
        screen.deleteExam();
        QCOMPARE(sink.questions, QStringList({"Deseja excluir o exame HEMOGRAMA ?", "Deseja excluir o exame HEMOGRAMA ?"}));
        QCOMPARE(screen.list()->rowCount(), 1);
        QCOMPARE(screen.list()->value(0, "C_EXAME").toString(), QString("GLI"));
    }

    void priceListPanelOffersPlansAndExplainsARefusal()
    {
        CatalogDb lab;
        // GLI is priced only in table T1, which is plan 001's table; plan 002 uses T9.
        lab.exam("GLI", "GLICOSE", {{"TAB1", "T1"}, {"CH1", 1.0}});
        lab.plan("002", "PARTICULAR", "T9", 1.0);
        lab.plan("001", "AMIGOS", "T1", 1.0);
        RecordingSink sink;
        ui::TFrmExamesVisual screen(lab.context());
        QVERIFY(screen.printPanel()->isHidden());
        screen.showPrintPanel();
        QVERIFY(!screen.printPanel()->isHidden());
        // Both plans are offered, whatever their tables.
        QCOMPARE(screen.planBox()->count(), 2);
        QCOMPARE(screen.planBox()->currentText(), QString("AMIGOS")); // the first by name until one is picked
        // Index 1 is PARTICULAR, placed after AMIGOS by name; no exam is priced in its table T9.
        screen.planBox()->setCurrentIndex(1);
        screen.printPriceList();
        // The refusal is a single message of Warning kind that names the plan.
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY(sink.messages.first().contains("PARTICULAR"));
        QCOMPARE(sink.kinds.first(), ui::MessageKind::Warning);
    }

    void priceGridStoresTypedUnitsWhenLeavingTheRow()
    {
        CatalogDb lab;
        // CH2 = 0.125 has more decimals than the grid shows, so its cell reads "0,13".
        lab.exam("A", "ALFA", {{"CH1", 1.0}, {"CH2", 0.125}});
        lab.exam("B", "BETA", {{"CH1", 2.0}});
        RecordingSink sink;
        ui::TFrmExamesPrecos screen(lab.session());
        ui::RecordGrid *grid = screen.grid();
        // Cells show the pt-BR comma with two decimals.
        QCOMPARE(grid->cellText(0, "CH1"), QString("1,00"));
        grid->setCurrentIndex(grid->model()->index(0, grid->column("CH1")));
        grid->setCellText(0, "CH1", "7,5");
        // Moving the current index to another row commits the typed value, so the check below runs
        // only after leaving row 0.
        grid->setCurrentIndex(grid->model()->index(1, grid->column("CH1")));
        QCOMPARE(lab.count("select count(*) from exame where c_exame = 'A' and ch1 = 7.5"), 1);
        // a value only shown (0,13) is not rewritten
        QCOMPARE(lab.count("select count(*) from exame where c_exame = 'A' and ch2 = 0.125"), 1);

        // Row 1 is BETA; the word in CH4 is reported with the column's caption "VALOR US4" when
        // the row is left, and ch4 stays null.
        grid->setCellText(1, "CH4", "muito");
        grid->setCurrentIndex(grid->model()->index(0, grid->column("CH1")));
        QCOMPARE(sink.messages, QStringList{"O campo \"VALOR US4\" precisa de um número."});
        QCOMPARE(lab.count("select count(*) from exame where c_exame = 'B' and ch4 is null"), 1);

        // title clicks: ascending first, then descending
        screen.sortByColumn(grid->column("CH1"));
        // As in the exam list, the first title click sorts ascending and the next, on another
        // column, descending.
        QCOMPARE(screen.order(), QString("ch1 asc"));
        screen.sortByColumn(grid->column("NOME"));
        QCOMPARE(screen.order(), QString("nome desc"));
    }
};
QV_TEST(ExamScreensTest)

class LayoutScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesAreAddedLastAndNumbersChecked()
    {
        CatalogDb lab;
        lab.exam("HEM", "HEMOGRAMA");
        data::catalog::LayoutService service(lab.session());
        // appendLine's result is handed to updateLine to give the one existing line its text.
        service.updateLine(service.appendLine("HEM"), {{"TEXTO", "HEMACIAS"}});
        RecordingSink sink;
        ui::TFrmlaudos screen(lab.context(), "HEM");
        ui::RecordGrid *grid = screen.grid();
        // The label shows the name looked up from the exam code passed in.
        QCOMPARE(screen.nameLabel()->text(), QString("HEMOGRAMA"));
        QCOMPARE(grid->rowTotal(), 1);

        // The new line goes after the existing one and becomes the current row.
        screen.appendLine();
        QCOMPARE(grid->rowTotal(), 2);
        QCOMPARE(grid->currentRow(), 1); // the new line, last
        grid->setCellText(1, "TEXTO", "LEUCOCITOS");
        grid->setCellText(1, "LIM", "seis");
        screen.remarkBox()->setPlainText("Amostra com EDTA");
        // Saving the remark also writes the grid's pending line edits; the word in LIM fails the
        // whole save, so neither define nor observ receives anything.
        screen.saveRemark();
        QCOMPARE(sink.messages, QStringList{"O campo \"LIM\" precisa de um número."});
        QCOMPARE(lab.count("select count(*) from define where texto = 'LEUCOCITOS'"), 0);
        QCOMPARE(lab.count("select count(*) from observ"), 0);

        // With a valid "6,5" the same call writes the line with 6.5 and stores the remark.
        grid->setCellText(1, "LIM", "6,5");
        screen.saveRemark();
        QCOMPARE(lab.count("select count(*) from define where texto = 'LEUCOCITOS' and lim = 6.5"), 1);
        QCOMPARE(service.remark("HEM"), QString("Amostra com EDTA"));
        QStringList texts;
        for (const data::Record &line : service.lines("HEM"))
            texts << line.value("TEXTO").toString();
        // lines() returns the pre-existing line first and the appended one last.
        QCOMPARE(texts, QStringList({"HEMACIAS", "LEUCOCITOS"}));
        // The grid does not let the C_EXAME cell be edited.
        QVERIFY(!(grid->model()->flags(grid->model()->index(0, grid->column("C_EXAME"))) & Qt::ItemIsEditable));
    }

    // Platelet limits are shown as typed, never as "2E+05", in the grid and
    // in its edit box, and go back unchanged.
    void largeLimitsShowWithoutExponent()
    {
        CatalogDb lab;
        lab.exam("PLQ", "PLAQUETAS");
        data::catalog::LayoutService service(lab.session());
        // Values large enough for a plain double-to-text conversion to turn to exponent notation.
        service.updateLine(service.appendLine("PLQ"), {{"TEXTO", "PLAQUETAS"}, {"LIM", 200000.0}, {"LSM", 500000.0}});
        ui::TFrmlaudos screen(lab.context(), "PLQ");
        ui::RecordGrid *grid = screen.grid();
        QCOMPARE(grid->cellText(0, "LIM"), QString("200000"));
        QCOMPARE(grid->cellText(0, "LSM"), QString("500000"));
        const QModelIndex lim = grid->model()->index(0, grid->column("LIM"));
        // The EditRole text, which the edit box starts from, must also be the plain digits.
        QCOMPARE(grid->model()->data(lim, Qt::EditRole).toString(), QString("200000"));
        grid->setCellText(0, "TEXTO", "PLAQUETAS TOTAIS");
        // Editing another cell and saving writes the row back; lim and lsm must still hold the
        // original numbers.
        screen.saveRemark();
        QCOMPARE(lab.count("select count(*) from define where lim = 200000 and lsm = 500000"), 1);
    }

    void deletingALineAsks()
    {
        CatalogDb lab;
        // Lines are appended for HEM without any exam row.
        data::catalog::LayoutService service(lab.session());
        service.appendLine("HEM");
        service.appendLine("HEM");
        RecordingSink sink;
        // The first deletion is declined, the second accepted.
        sink.answers << false << true;
        ui::TFrmlaudos screen(lab.context(), "HEM");
        screen.deleteLine();
        QCOMPARE(lab.count("select count(*) from define"), 2);
        screen.deleteLine();
        QCOMPARE(sink.questions, QStringList({"Deseja excluir a linha?", "Deseja excluir a linha?"}));
        QCOMPARE(lab.count("select count(*) from define"), 1);
        // After the deletion the grid is reloaded and shows one line.
        QCOMPARE(screen.grid()->rowTotal(), 1);
    }
};
QV_TEST(LayoutScreenTest)

class GroupScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newGroupPanel()
    {
        CatalogDb lab;
        RecordingSink sink;
        ui::TFrmExamesGrupoVisual screen(lab.context());
        // Only the description is filled; with the group code empty the save is refused with
        // "Dados incompletos" and the panel stays open.
        screen.showNewPanel();
        screen.descriptionBox()->setText("PERFIL RENAL");
        QVERIFY(!screen.saveNewGroup());
        QCOMPARE(sink.messages, QStringList{"Dados incompletos"});
        QVERIFY(!screen.newPanel()->isHidden());
        QCOMPARE(lab.count("select count(*) from grupos"), 0);

        screen.groupBox()->setText("RENAL");
        // With a code it saves, hides the panel and reloads the list with the new group current.
        QVERIFY(screen.saveNewGroup());
        QVERIFY(screen.newPanel()->isHidden());
        QCOMPARE(screen.list()->rowCount(), 1);
        QCOMPARE(screen.list()->currentKey().toString(), QString("RENAL"));
    }

    void deletingAGroupAsksWithItsDescription()
    {
        CatalogDb lab;
        lab.exam("URE", "UREIA");
        data::catalog::GroupService groups(lab.session());
        groups.create("RENAL", "PERFIL RENAL");
        groups.addMember("RENAL", "URE");
        RecordingSink sink;
        sink.answers << true;
        ui::TFrmExamesGrupoVisual screen(lab.context());
        // deleteGroup acts on the current group, here the only one, and its question uses the
        // description rather than the code.
        screen.deleteGroup();
        QCOMPARE(sink.questions, QStringList{"Você tem certeza que deseja Excluir o Grupo PERFIL RENAL?"});
        // Once the question is accepted, the group and its member leave no row in grupo and the
        // list is empty.
        QCOMPARE(lab.count("select count(*) from grupo"), 0);
        QCOMPARE(screen.list()->rowCount(), 0);
    }

    void memberEditorAddsLastAndDeletesAfterTheQuestion()
    {
        CatalogDb lab;
        lab.exam("URE", "UREIA");
        lab.exam("CRE", "CREATININA");
        data::catalog::GroupService groups(lab.session());
        groups.create("RENAL", "PERFIL RENAL");
        groups.addMember("RENAL", "URE");
        RecordingSink sink;
        sink.answers << true;
        ui::TFrmExamesGrupo editor(lab.context(), "RENAL");
        // it opens on its members, not on "Excluir Exames"
        QVERIFY(qobject_cast<QTableView *>(editor.focusWidget()));
        // "Incluir Exame": the exam picker; a pick adds the exam at once
        bool picked = false;
        // The timer acts inside the picker's modal loop, searching "CREA" and picking the current
        // row; if no Picker is active, picked stays false and the check fails.
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<ui::Picker *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            picker->list()->searchBox()->setText("CREA");
            picked = picker->pickCurrent();
        });
        // pickExam returns after the picker is done, with the picked exam already stored as a
        // member.
        editor.pickExam();
        QVERIFY(picked);
        QCOMPARE(editor.memberCount(), 2);
        // The new member is added last, at index 1, and the grid's current row follows it.
        QCOMPARE(editor.memberExam(1), QString("CRE"));
        QCOMPARE(editor.grid()->currentIndex().row(), 1);
        // Selecting row 0 makes URE the one deleted once the question is accepted, leaving CRE at
        // index 0.
        editor.grid()->selectRow(0);
        editor.deleteMember();
        QCOMPARE(sink.questions, QStringList{"Deseja excluir este exame?"});
        QCOMPARE(editor.memberCount(), 1);
        QCOMPARE(editor.memberExam(0), QString("CRE"));
    }
};
QV_TEST(GroupScreensTest)

#include "tst_screens.moc"
