// The registry screens through their shared classes: the list screen (prefix
// search, title-click order, opening the editor on the row), the picker, and
// the record editor's modes (what closes, what a refusal leaves, the plan's
// contacts).
#include "keyboardcheck.h"
#include "recordingsink.h"
#include "registryfixture.h"
#include "testregistry.h"

#include "ui/common/fitscreen.h"
#include "ui/common/formboxes.h"
#include "ui/common/picker.h"
#include "ui/common/screens.h"
#include "ui/registries/companyforms.h"
#include "ui/registries/planforms.h"
#include "ui/registries/postforms.h"
#include "ui/registries/registryscreens.h"
#include "ui/registries/speciesforms.h"
#include "ui/registries/veterinarianforms.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QToolButton>

using namespace qv::ui;
using qvtest::RecordingSink;
using qvtest::Registries;

namespace {

// Clicks the middle of the header section of the first visible column with that title. Hidden
// columns are skipped, as they have no section on screen to click.
void clickTitle(QTableView *grid, const QString &title)
{
    QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && grid->model()->headerData(c, Qt::Horizontal).toString() == title) {
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
            return;
        }
    QFAIL(qPrintable("no column " + title));
}

// Reads by field name through the list rather than by grid column, so a field whose column is
// hidden can still be read.
QString cell(const ListScreen *list, int row, const char *field)
{
    return list->value(row, QLatin1String(field)).toString();
}

QString current(const ListScreen *list, const char *field)
{
    return cell(list, list->grid()->currentIndex().row(), field);
}

// Clears first so the text replaces what was there. keyClicks sends real key events, so the box's
// own handling of typed text, such as upper-casing, takes part.
void typeInto(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

// Runs `inspect` on the modal dialog that the next action opens, then closes it.
template <class Dialog> void whenOpened(std::function<void(Dialog *)> inspect)
{
    // A zero-delay timer queues the inspection for when the event loop next runs, which the modal
    // dialog's own loop does once it opens. So this must be set up before the action that opens
    // the dialog, which would otherwise block the test.
    QTimer::singleShot(0, [inspect] {
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        inspect(d);
        // Rejecting closes the dialog, so the action that opened it returns and the test goes on.
        d->reject();
    });
}

// Stands in as the "mailto" handler of QDesktopServices, recording each address instead of opening
// a mail program. open is a slot because the handler is called by its name.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class RegistryListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchSortAndOpen()
    {
        Registries t;
        RecordingSink sink;
        // Inserted in code order, yet the list starts at ANA SILVA, so it opens sorted by name.
        for (const char *row : {"'1', 'CARLA'", "'2', 'ANA SILVA'", "'3', 'SILVANA'", "'4', 'BRUNO'"})
            t.run(QString("insert into medico (c_medi, nome) values (%1)").arg(row));
        TFrmMedicoVisual screen(*t.session);
        screen.show();
        ListScreen *list = screen.list();
        QCOMPARE(cell(list, 0, "NOME"), QString("ANA SILVA"));

        // only the start of the name counts; no match leaves the row
        typeInto(list->searchBox(), "SILVA");
        QCOMPARE(current(list, "NOME"), QString("SILVANA"));
        typeInto(list->searchBox(), "BR");
        QCOMPARE(current(list, "NOME"), QString("BRUNO"));
        typeInto(list->searchBox(), "BRX");
        QCOMPARE(current(list, "NOME"), QString("BRUNO"));

        // first click ascending, then each click, on any column, reverses
        clickTitle(list->grid(), "CÓD.");
        QCOMPARE(cell(list, 0, "C_MEDI"), QString("1"));
        clickTitle(list->grid(), "CÓD.");
        QCOMPARE(cell(list, 0, "C_MEDI"), QString("4"));
        clickTitle(list->grid(), "PROFISSIONAL");
        QCOMPARE(cell(list, 0, "NOME"), QString("ANA SILVA"));
        QCOMPARE(current(list, "NOME"), QString("BRUNO")); // the selection follows its row

        // a double click opens the editor on that row; closing it empties the search
        typeInto(list->searchBox(), "CAR");
        QString opened;
        // Set up before the double click, since the editor opens modally and the click only
        // returns once it is closed.
        whenOpened<TFrmMedicos>([&](TFrmMedicos *editor) { opened = editor->lineBox("C_MEDI")->text(); });
        const QRect rect = list->grid()->visualRect(list->grid()->currentIndex());
        QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(opened, QString("1"));
        QVERIFY(list->searchBox()->text().isEmpty());

        // "Excluir" asks about the selected row
        sink.answers << true;
        list->searchPrefix("SILVANA");
        screen.deleteButton()->click();
        QCOMPARE(sink.questions, QStringList{"Você tem certeza que deseja Excluir o(a) SILVANA?"});
        // Four rows less SILVANA's, in both the table and the list.
        QCOMPARE(t.count("select count(*) from medico"), 3);
        QCOMPARE(list->rowCount(), 3);
    }

    void newPlanFromTheListIsNumberedOrRefused()
    {
        Registries t;
        RecordingSink sink;
        t.run("insert into convenio (c_conv, nome) values ('009', 'UNIMED')");
        TFrmConvenioVisual screen(*t.session);
        // Filled inside the modal editor and read after the new button's click returns.
        QString proposed;
        int listed = 0;
        whenOpened<TFrmConv>([&](TFrmConv *editor) {
            proposed = editor->lineBox("C_CONV")->text();
            // A record not yet saved cannot be deleted, but can be cancelled.
            QVERIFY(!editor->toolbar()->deleteButton()->isEnabled());
            QVERIFY(editor->toolbar()->cancelButton()->isEnabled());
            // a saved plan shows in the list while its editor stays open
            typeInto(editor->lineBox("NOME"), "BRADESCO");
            editor->toolbar()->saveButton()->click();
            // Saving a plan from the list keeps its editor open. The list already holds two rows:
            // the '009' one and the new one.
            QVERIFY(editor->isVisible());
            listed = screen.list()->rowCount();
        });
        screen.newButton()->click();
        // With '009' the only code, the proposal is '010': one more, in the same three digits.
        QCOMPARE(proposed, QString("010"));
        QCOMPARE(listed, 2);
        QCOMPARE(t.value("select nome from convenio where c_conv = '010'").toString(), QString("BRADESCO"));

        // 'X10' sorts after '010', so it becomes the last code. Since it is not a number, the next
        // plan cannot be numbered and one message is shown instead of an editor.
        t.run("insert into convenio (c_conv, nome) values ('X10', 'SEM NÚMERO')");
        screen.newButton()->click(); // refused before any editor opens
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY(sink.messages.first().startsWith("O último código de convênio (\"X10\")"));
    }

    void openedByKeyOnlyWithTheRight()
    {
        ScreenRegistry registry;
        registerRegistryScreens(registry);
        using S = Screen;
        // Each of these eight screens must be known to the registry; the screen's name is printed
        // on failure.
        for (S screen : {S::TFrmTabelas, S::TFrmConvenioVisual, S::TFrmMedicoVisual, S::TFrmEmpresaVisual,
                         S::TFrmEspecieVisual, S::TFrmPosto, S::TFrmMedico2, S::TFrmConv2})
            QVERIFY2(registry.has(screen), qPrintable(screenName(screen)));
        Registries t({"CADASTRO"});
        // With CADASTRO alone, the plan list and species screens refuse to be built.
        QVERIFY_THROWS_EXCEPTION(qv::data::AccessDenied, TFrmConvenioVisual(*t.session));
        QVERIFY_THROWS_EXCEPTION(qv::data::AccessDenied, TFrmEspecieVisual(*t.session));
    }
};
QV_TEST(RegistryListTest)

class PickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchSortAndPick()
    {
        Registries t;
        for (const char *row :
             {"'004', 'ALBUMINA'", "'001', 'GLICOSE'", "'003', 'HEMOGLOBINA GLICADA'", "'002', 'HEMOGRAMA'"})
            t.run(QString("insert into exame (c_exame, nome) values (%1)").arg(row));
        QList<qv::data::Record> picks;
        int left = 0;
        // The picker takes a list source and two callbacks: one given the picked row's record, one
        // called on leaving.
        Picker picker(pickers::exams(*t.session, pickers::ExamCaller::Requisition),
                      {[&](const qv::data::Record &row) { picks << row; }, [&] { ++left; }});
        picker.show();
        ListScreen *list = picker.list();
        // Codes were inserted out of order, yet the first current row is 001: the list opens in
        // code order.
        QCOMPARE(current(list, "C_EXAME"), QString("001"));
        QCOMPARE(list->grid()->selectionMode(), QAbstractItemView::ExtendedSelection);

        // Small letters typed show as capitals. The search goes to 002 HEMOGRAMA, the first HEM in
        // code order, ahead of 003.
        QTest::keyClicks(list->searchBox(), "hem"); // typed in capitals
        QCOMPARE(list->searchBox()->text(), QString("HEM"));
        QCOMPARE(current(list, "C_EXAME"), QString("002")); // first HEM in code order

        // Ascending by name puts ALBUMINA first. The second click reverses it, and HEMOGRAMA sorts
        // after HEMOGLOBINA GLICADA, so it comes first.
        clickTitle(list->grid(), "NOME");
        QCOMPARE(cell(list, 0, "NOME"), QString("ALBUMINA"));
        clickTitle(list->grid(), "NOME");
        QCOMPARE(cell(list, 0, "NOME"), QString("HEMOGRAMA"));

        // A letter key on the grid picks nothing; Return picks the current row, HEMOGRAMA.
        QTest::keyClick(list->grid(), Qt::Key_A);
        QVERIFY(picks.isEmpty());
        QTest::keyClick(list->grid(), Qt::Key_Return);
        QCOMPARE(picks.size(), 1);
        QCOMPARE(picks.first().value("C_EXAME").toString(), QString("002"));
        QCOMPARE(picks.first().value("NOME").toString(), QString("HEMOGRAMA"));
        // Picking closes the picker without calling the leave callback.
        QVERIFY(!picker.isVisible());
        QCOMPARE(left, 0);
    }

    // Enter in the search box picks the row the search moved to.
    void enterInTheSearchBoxPicks()
    {
        Registries t;
        t.run("insert into medico (c_medi, nome) values ('1', 'ANA')");
        t.run("insert into medico (c_medi, nome) values ('2', 'BRUNO')");
        QList<qv::data::Record> picks;
        Picker picker(pickers::veterinarians(*t.session, qv::data::right::Cadastro),
                      {[&](const qv::data::Record &row) { picks << row; }, {}});
        picker.show();
        QTest::keyClicks(picker.list()->searchBox(), "br");
        QTest::keyClick(picker.list()->searchBox(), Qt::Key_Return);
        QCOMPARE(picks.size(), 1);
        QCOMPARE(picks.first().value("C_MEDI").toString(), QString("2"));
        QVERIFY(!picker.isVisible());
    }

    void leavingPicksNothing()
    {
        // ORCAMENTO is included because the budget's exam picker below needs it, as
        // pickerNeedsTheCallersRight shows.
        Registries t({"CADASTRO", "ORCAMENTO"});
        t.run("insert into convenio (c_conv, nome) values ('001', 'PARTICULAR')");
        int picked = 0, left = 0;
        Picker picker(pickers::plans(*t.session, qv::data::right::Cadastro), {[&](const qv::data::Record &) { ++picked; }, [&] { ++left; }});
        picker.show();
        QCOMPARE(picker.windowTitle(), QString("C O N V Ê N I O S"));
        picker.leave();
        QCOMPARE(picked, 0);
        QCOMPARE(left, 1);

        // the budget's exam picker shows three columns, one row at a time
        Picker budget(pickers::exams(*t.session, pickers::ExamCaller::Budget), {});
        int shown = 0;
        // Counts the columns not hidden.
        for (int c = 0; c < budget.list()->grid()->model()->columnCount(); ++c)
            shown += budget.list()->grid()->isColumnHidden(c) ? 0 : 1;
        QCOMPARE(shown, 3);
        QCOMPARE(budget.list()->grid()->selectionMode(), QAbstractItemView::SingleSelection);
    }

    // The list behind a picker is the service's: the caller's right is
    // checked before anything is read.
    void pickerNeedsTheCallersRight()
    {
        Registries t({"CADASTRO"});
        // With CADASTRO alone, the budget's exam picker and the veterinarian picker asked for
        // Profissionais both throw on construction.
        QVERIFY_THROWS_EXCEPTION(qv::data::AccessDenied, Picker(pickers::exams(*t.session, pickers::ExamCaller::Budget), {}));
        QVERIFY_THROWS_EXCEPTION(qv::data::AccessDenied,
                                 Picker(pickers::veterinarians(*t.session, qv::data::right::Profissionais), {}));
        Picker requisition(pickers::exams(*t.session, pickers::ExamCaller::Requisition), {});
        // The requisition's exam picker opens on the empty table with no rows.
        QCOMPARE(requisition.list()->rowCount(), 0);
    }
};
QV_TEST(PickerTest)

class RegistryEditorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "Novo convênio": the cursor in the plan's first box (not the contact's
    // "Nome"); the long form fits the screen and scrolls; "Valor US" shows
    // no thousands separator.
    void newPlanFormFocusSizeAndNumbers()
    {
        Registries t;
        RecordingSink sink;
        // A keyboard check installed over the whole application, held so that it is deleted when
        // the test returns.
        const std::unique_ptr<QObject> rule(keyboardRuleEverywhere(QCoreApplication::instance()));
        TFrmConv editor(*t.session, TFrmConv::Mode::Register);
        editor.startNewPlan();
        editor.show();
        // Waits for the window to be active so the focus widget is set.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QWidget *focused = editor.focusWidget();
        QVERIFY(focused);
        // The cursor must be in the plan's body, not the contacts editor nested inside it.
        QVERIFY(!editor.contacts()->isAncestorOf(focused));
        QVERIFY(editor.body()->isAncestorOf(focused));

        const QSize room = roomOnScreen(&editor);
        QVERIFY2(editor.height() <= room.height(), qPrintable(QString::number(editor.height())));
        QVERIFY(editor.width() <= room.width());
        // The scrolled content is at least as tall as the body needs, so the form scrolls instead
        // of squashing its boxes.
        QVERIFY(editor.bodyScroll()->widget()->height() >= editor.body()->minimumSizeHint().height());

        // the plan's "Gravar" and the contact's each answer a key of their own
        QCOMPARE(qvtest::keyProblems(&editor), QString());
        for (QToolButton *save : {editor.toolbar()->saveButton(), editor.contacts()->toolbar()->saveButton()}) {
            QSignalSpy pressed(save, &QToolButton::clicked);
            // The Alt key is taken from the button's own text mnemonic. QTRY_COMPARE waits, as the
            // click may be delivered after keyClick returns.
            QTest::keyClick(&editor, QKeySequence::mnemonic(save->text())[0].key(), Qt::AltModifier);
            QTRY_COMPARE(pressed.count(), 1);
        }

        t.run("insert into convenio (c_conv, nome, v_us) values ('007', 'GRANDE', 1234.5)");
        // Sets the default locale to Brazilian Portuguese and restores the previous one when this
        // scope ends, so other tests keep theirs.
        struct Brazilian { // the program's locale, for this check only
            QLocale before;
            Brazilian() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
            ~Brazilian() { QLocale::setDefault(before); }
        } brazilian;
        editor.start(QString("007"));
        // 1234.5 is shown with a decimal comma and two places, with no thousands point.
        QCOMPARE(editor.lineBox("V_US")->text(), QString("1234,50"));
    }

    void planContactsBelongToASavedPlan()
    {
        Registries t;
        RecordingSink sink;
        UrlRecorder urls;
        // E-mail clicks go to the recorder instead of a mail program.
        QDesktopServices::setUrlHandler("mailto", &urls, "open");
        TFrmConv editor(*t.session, TFrmConv::Mode::Register);
        editor.startNewPlan();
        editor.show();
        // The first plan in an empty table is numbered "001".
        QCOMPARE(editor.lineBox("C_CONV")->text(), QString("001"));

        RegistryEditor *contacts = editor.contacts();
        contacts->toolbar()->newButton()->click();
        contacts->buttonOf("E_MAIL")->click(); // no address: nothing opens
        QVERIFY(urls.opened.isEmpty());
        typeInto(contacts->lineBox("NOME"), "maria");
        // Mixed case is typed; the e-mail is later opened in small letters, while the name is
        // stored as MARIA.
        typeInto(contacts->lineBox("E_MAIL"), "Maria@Unimed.com");
        // the plan has no name yet: the plan's refusal, and nothing written
        contacts->toolbar()->saveButton()->click();
        QCOMPARE(sink.messages, QStringList{"Não posso gravar registro incompleto!"});
        QCOMPARE(t.count("select count(*) from convenio") + t.count("select count(*) from contato"), 0);

        typeInto(editor.lineBox("NOME"), "UNIMED");
        // Once the plan has a name, the contact's save writes the plan and the contact under
        // "001", and no further message is shown.
        contacts->toolbar()->saveButton()->click();
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(t.value("select nome from convenio where c_conv = '001'").toString(), QString("UNIMED"));
        QCOMPARE(t.value("select c_conv from contato where nome = 'MARIA'").toString(), QString("001"));
        contacts->buttonOf("E_MAIL")->click();
        QCOMPARE(urls.opened, QList<QUrl>{QUrl("mailto:maria@unimed.com")});
        // Unregistered before urls, a local, goes out of scope.
        QDesktopServices::unsetUrlHandler("mailto");

        // text in a number box is refused by name; nothing is written
        typeInto(editor.lineBox("V_US"), "dez");
        editor.toolbar()->saveButton()->click();
        QCOMPARE(sink.messages.last(), QString("O campo \"Valor US\" precisa de um número."));
        QVERIFY(t.value("select v_us from convenio").isNull());
        QVERIFY(editor.isVisible());

        // "Excluir" asks, deletes the plan only, and closes
        sink.answers << true;
        editor.toolbar()->deleteButton()->click();
        QCOMPARE(sink.questions.last(), QString("Você tem certeza que deseja Excluir o Convênio UNIMED?"));
        QVERIFY(!editor.isVisible());
        QCOMPARE(t.count("select count(*) from convenio"), 0);
        QCOMPARE(t.count("select count(*) from contato"), 1);
    }

    // A box never cuts what was typed: an address longer than its column
    // stays whole in the box, and the refusal names the box and its width;
    // a negative unit value is refused by name. Nothing is written.
    void planBoxesKeepWhatWasTypedAndAreRefusedByName()
    {
        Registries t;
        RecordingSink sink;
        TFrmConv editor(*t.session, TFrmConv::Mode::Register);
        editor.startNewPlan();
        editor.show();
        typeInto(editor.lineBox("NOME"), "unimed");
        const QString address = "RUA DOUTOR JOSE DE ALMEIDA PRADO, 1234 - FUNDOS";
        // Typed in small letters and shown in capitals, all 47 characters kept though the column
        // holds 38.
        typeInto(editor.lineBox("NO_ENDER"), address.toLower());
        QCOMPARE(editor.lineBox("NO_ENDER")->text(), address);
        editor.toolbar()->saveButton()->click();
        QCOMPARE(sink.messages, QStringList{"O campo \"Endereço\" aceita no máximo 38 caracteres; o texto digitado "
                                            "tem 47. Nada foi gravado."});
        typeInto(editor.lineBox("NO_ENDER"), "rua a");
        // A point is the decimal sign here, as the default locale is not changed in this test.
        typeInto(editor.lineBox("V_US"), "-67.50");
        editor.toolbar()->saveButton()->click();
        QCOMPARE(sink.messages.last(), QString("O campo \"Valor US\" não pode ser negativo."));
        QCOMPARE(t.count("select count(*) from convenio"), 0);
        QVERIFY(editor.isVisible());
        typeInto(editor.lineBox("V_US"), "0.75");
        editor.toolbar()->saveButton()->click();
        // Still two messages, so the 0.75 save raised none.
        QCOMPARE(sink.messages.size(), 2);
        QCOMPARE(t.value("select v_us from convenio").toDouble(), 0.75);
    }

    void quickRegistrationsCloseOnlyWhenSaved()
    {
        // With CADASTRO alone, the quick plan editor below opens, though the plan list screen
        // refuses this right set.
        Registries t({"CADASTRO"});
        RecordingSink sink;
        TFrmMedicos vet(*t.session, TFrmMedicos::Mode::Quick);
        vet.start(QVariant(), true);
        vet.show();
        // Quick mode hides the delete button.
        QVERIFY(!vet.toolbar()->deleteButton()->isVisibleTo(&vet));
        typeInto(vet.lineBox("C_MEDI"), "crmv-1");
        vet.toolbar()->saveButton()->click();
        // An incomplete save leaves the quick editor open; only a successful one closes it.
        QCOMPARE(sink.messages, QStringList{"Não posso gravar um cadastro incompleto!"});
        QVERIFY(vet.isVisible());
        typeInto(vet.lineBox("NOME"), "ana");
        vet.toolbar()->saveButton()->click();
        QVERIFY(!vet.isVisible());
        QCOMPARE(t.value("select nome from medico where c_medi = 'CRMV-1'").toString(), QString("ANA"));

        TFrmConv plan(*t.session, TFrmConv::Mode::Quick);
        plan.startNewPlan();
        plan.show();
        typeInto(plan.lineBox("NOME"), "particular");
        typeInto(plan.lineBox("CO_CEP"), "12345678");
        plan.toolbar()->saveButton()->click();
        QVERIFY(!plan.isVisible());
        // A quick plan saves a plain eight-digit CEP in the plan's 99-999-999 pattern.
        QCOMPARE(t.value("select co_cep from convenio where c_conv = '001'").toString(), QString("12-345-678"));
    }

    void companyCodeTakenOnlyWhenSaved()
    {
        Registries t;
        RecordingSink sink;
        // The company code is built from codnet and the counter: 47 and 12 give 47012.
        t.run("update laborato set codnet = '47'");
        t.run("update codigos set empresa = 12");
        {
            TFrmEmpresas editor(*t.session);
            editor.startNewCompany();
            editor.show();
            QCOMPARE(editor.lineBox("CODIGO")->text(), QString("47012"));
            editor.toolbar()->cancelButton()->click();
            QVERIFY(!editor.isVisible());
        }
        // Cancelling leaves the counter at 12; only the save below advances it, to 13.
        QCOMPARE(t.value("select empresa from codigos").toInt(), 12);
        TFrmEmpresas editor(*t.session);
        editor.startNewCompany();
        editor.show();
        typeInto(editor.lineBox("NOME"), "clinica boa vida");
        editor.toolbar()->saveButton()->click();
        QVERIFY(!editor.isVisible());
        QCOMPARE(t.value("select nome from empresa where codigo = '47012'").toString(), QString("CLINICA BOA VIDA"));
        QCOMPARE(t.value("select empresa from codigos").toInt(), 13);
    }

    void recordsWithTheFullToolbar()
    {
        Registries t;
        RecordingSink sink;
        TFrmPosto posts(t.db());
        RecordToolbar *bar = posts.toolbar();
        bar->newButton()->click();
        // A new record has neither a previous one to go to nor anything to delete.
        QVERIFY(!bar->previousButton()->isEnabled() && !bar->deleteButton()->isEnabled());
        typeInto(posts.lineBox("CO_POSTO"), "01");
        typeInto(posts.lineBox("NO_POSTO"), "central");
        // Without "Numeração" the save is refused as incomplete. Typed as text, the same box is
        // refused by its name.
        bar->saveButton()->click(); // no "Numeração"
        typeInto(posts.lineBox("CO_PACIENT"), "cem");
        bar->saveButton()->click();
        QCOMPARE(sink.messages, QStringList({"Não posso gravar um registro incompleto!",
                                             "O campo \"Numeração\" precisa de um número."}));
        QCOMPARE(t.count("select count(*) from posto"), 0);
        typeInto(posts.lineBox("CO_PACIENT"), "124");
        bar->saveButton()->click();
        // After saving, new and delete are enabled again.
        QVERIFY(bar->newButton()->isEnabled() && bar->deleteButton()->isEnabled());
        QCOMPARE(t.value("select co_pacient from posto where co_posto = '01'").toDouble(), 124.0);

        TFrmTabelas tables(t.db());
        tables.toolbar()->newButton()->click();
        typeInto(tables.lineBox("C_TAB"), "amb92");
        tables.toolbar()->saveButton()->click();
        // A table with a code but no description is refused as blank.
        QCOMPARE(sink.messages.last(), QString("Não posso gravar um registro em branco!"));
        typeInto(tables.lineBox("DESCRICAO"), "amb 92");
        tables.toolbar()->saveButton()->click();
        sink.answers << true;
        tables.toolbar()->deleteButton()->click();
        // The question names the table's code in capitals.
        QCOMPARE(sink.questions, QStringList{"Você tem certeza que deseja Excluir a tabela AMB92?"});
        QCOMPARE(t.count("select count(*) from tabpreco"), 0);
    }

    void speciesAndBreeds()
    {
        Registries t;
        RecordingSink sink;
        TFrmEspecieVisual screen(*t.session);
        screen.newButton()->click();
        QVERIFY(screen.newPanel()->isVisibleTo(&screen));
        // "1,5" is not accepted as the species number, and no species is written.
        typeInto(screen.numberBox(), "1,5");
        typeInto(screen.nameBox(), "canina");
        QVERIFY(!screen.saveNewSpecies());
        QCOMPARE(t.count("select count(*) from especie"), 0);
        typeInto(screen.numberBox(), "1");
        QVERIFY(screen.saveNewSpecies());
        // Saving hides the new-species panel and moves the list to the new species.
        QVERIFY(!screen.newPanel()->isVisibleTo(&screen));
        QCOMPARE(current(screen.list(), "ESPECIE"), QString("CANINA"));

        TFrmRaca breeds(*t.session, "CANINA");
        typeInto(breeds.breedBox(), "poodle");
        QVERIFY(breeds.saveNewBreed());
        breeds.breedBox()->clear();
        // A blank breed is saved too, giving two breeds.
        QVERIFY(breeds.saveNewBreed()); // a breed may have no name
        QCOMPARE(breeds.breedCount(), 2);
        sink.answers << true;
        breeds.removeSelected();
        QCOMPARE(sink.questions.last(), QString("Deseja excluir este Raça? POODLE"));
        QCOMPARE(breeds.breedCount(), 1);

        // deleting the species keeps its breeds
        sink.answers << true;
        screen.deleteButton()->click();
        QCOMPARE(sink.questions.last(), QString("Você tem certeza que deseja Excluir a Especie CANINA?"));
        QCOMPARE(t.count("select count(*) from especie"), 0);
        // The species' delete removes it alone; its remaining breed is still there.
        QCOMPARE(t.count("select count(*) from raca where especie = 'CANINA'"), 1);
    }
};
QV_TEST(RegistryEditorTest)

#include "tst_screens.moc"
