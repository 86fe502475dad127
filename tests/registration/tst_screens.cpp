// The registration screens as the receptionist drives them: the browser's
// "Novo " to a new client's form (post numbering on leaving "Posto", the sex
// and birth-date checks, the save), a returning client through the picker,
// the exam summary, and the deletion dialog.
#include "keyboardcheck.h"
#include "recordingsink.h"
#include "registrationfixture.h"
#include "testregistry.h"

#include "core/requisitionrules.h"
#include "data/demo/people.h"
#include "ui/common/listscreen.h"
#include "ui/common/screens.h"
#include "ui/intake/intakescreens.h"
#include "ui/intake/tfrmcadastro.h"
#include "ui/intake/tfrmcadastrovisual.h"
#include "ui/intake/tfrmdeletarequisicao.h"
#include "ui/intake/tfrmlistaclientes.h"
#include "ui/intake/tfrmpedidos.h"
#include "ui/common/casebox.h"
#include "ui/common/formboxes.h"
#include "ui/common/picker.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace qv::ui;
using namespace qv::ui::intake;
using qvtest::Laboratory;
using qvtest::RecordingSink;

namespace {

// Runs `act` on the modal dialog the next action opens; closes it unless
// `act` did. A key presses its button a moment later, as a click shows: the
// dialog is waited for a while.
template <class Dialog> void whenOpened(std::function<void(Dialog *)> act, int tries = 100)
{
    // The first try runs on the next event-loop pass, which happens inside the modal loop the
    // caller's next action starts; later tries wait 20 ms each, so the dialog gets about two
    // seconds to appear.
    QTimer::singleShot(tries == 100 ? 0 : 20, [act, tries] {
        // A different modal widget, or none, gives null here and leads to another try.
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!d && tries > 0) {
            whenOpened<Dialog>(act, tries - 1);
            return;
        }
        // On failure this records the error and returns from the lambda, so act is not run.
        QVERIFY(d);
        act(d);
        // Rejected only if act left it open, so the caller's modal loop always ends.
        if (d->isVisible())
            d->reject();
    });
}

void activate(QWidget *window)
{
    // Keyboard steps need the window active; the test fails here if it does not become active.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Types into a box as a person does: focus, keys, then Tab out.
void typeAndLeave(QWidget *box, const QString &keys)
{
    // For a line edit, existing text is selected and erased and the cursor put at 0, so masked
    // input starts at the first position; with empty keys the box is just cleared and left.
    box->setFocus(Qt::MouseFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        line->setCursorPosition(0);
    }
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Tab);
    // Lets the focus-out handlers (checks, lookups, messages) run before the caller inspects the
    // form.
    QCoreApplication::processEvents();
}

} // namespace

class RegistrationScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newClientFromTheBrowser()
    {
        Laboratory t;
        // Species, breed and priority rows fill the form's drop-downs.
        t.run("insert into especie (especie) values ('CANINA')");
        t.run("insert into raca (especie, raca) values ('CANINA', 'POODLE')");
        t.run("insert into prior (item) values ('R')");
        // An earlier requisition takes post number 1, so the new client's row is numbered 2, and
        // gives the browser a current row to summarise.
        t.visit("BOB", "AB12000005", {"HEM"});
        RecordingSink sink;
        // Answering no to the question sends the browser to a blank new-client form rather than
        // the client picker.
        sink.answers << false; // "Paciente já tem cadastro no Laboratório?"
        TFrmCadastroVisual browser(t.context);
        browser.show();
        QCOMPARE(browser.summary()->toPlainText(),
                 QString("Exames solicitados para o paciente (BOB)  - HEMOGRAMA."));

        QString shownCode, sexAfterX, ageShown;
        QStringList messagesWhileTyping;
        bool examsBefore = true, examsAfter = false;
        // Scheduled before the click: the whole form session runs inside the modal loop the click
        // starts, and the captured locals are checked once the click returns.
        whenOpened<TFrmCadastro>([&](TFrmCadastro *form) {
            activate(form);
            // The patient number is taken when the form is built, before anything is typed.
            QCOMPARE(form->box("PACIENTE")->text(), QString("AB12000001"));
            QCOMPARE(QApplication::focusWidget(), form->postBox()); // a new row starts at the post
            examsBefore = form->examsButton()->isVisible();

            // The post number is only taken when focus leaves "Posto", which the Tab below does.
            form->postBox()->setCurrentText("001");
            QTest::keyClick(form->postBox(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            shownCode = form->box("CODIGO_INT")->text();
            QCOMPARE(QApplication::focusWidget(), form->box("NOME"));

            QTest::keyClicks(form->box("NOME"), "rex");
            QTest::keyClick(form->box("NOME"), Qt::Key_Return); // Enter goes on as Tab does
            QCOMPARE(QApplication::focusWidget(), form->box("SEXO"));
            // An invalid sex is reported and focus stays; the text is kept so the user can correct
            // it.
            typeAndLeave(form->box("SEXO"), "X");
            QCOMPARE(QApplication::focusWidget(), form->box("SEXO")); // kept until it is right
            sexAfterX = form->box("SEXO")->text();
            typeAndLeave(form->box("SEXO"), "m");
            // An empty birth date is refused the same way.
            typeAndLeave(form->box("DATA_NASC"), "");
            QCOMPARE(QApplication::focusWidget(), form->box("DATA_NASC"));
            // Digits typed as ddMMyyyy for two years ago must give the age text "2 A".
            typeAndLeave(form->box("DATA_NASC"), QDate::currentDate().addYears(-2).toString("ddMMyyyy"));
            ageShown = form->box("IDADE")->text();
            messagesWhileTyping = sink.messages;

            // Setting the text alone does not load breeds; the activation signal a user pick emits
            // does, and POODLE must then be the second entry.
            form->speciesBox()->setCurrentText("CANINA");
            Q_EMIT form->speciesBox()->textActivated("CANINA");
            QCOMPARE(form->breedBox()->findText("POODLE"), 1);
            // saving without a plan is refused
            form->saveButton()->click();
            QCOMPARE(sink.messages.last(), QString("Cadastro incompleto ou inválido! Preencha \"Código do Convênio\"."));
            // Plan 001 is the billed one, which the saved row reflects below.
            typeAndLeave(form->box("C_CONV"), "001");
            // a date that does not exist is refused, not dropped
            typeAndLeave(form->box("D_ENTREGA"), "31022027");
            form->saveButton()->click();
            QCOMPARE(sink.messages.last(), QString("Entrega: \"31/02/2027\" não é uma data válida. Digite "
                                                   "dia/mês/ano (dd/mm/aaaa) ou deixe em branco."));
            QVERIFY(!form->saved());
            typeAndLeave(form->box("D_ENTREGA"), "28022027");
            form->saveButton()->click();
            // The exams button appears only once the row exists.
            examsAfter = form->examsButton()->isVisible();
            QVERIFY(form->saved());
        });
        browser.newButton()->click();

        QCOMPARE(sink.questions, QStringList{"Paciente já tem cadastro no Laboratório?"});
        QCOMPARE(shownCode, QString("001-0000000002"));
        QCOMPARE(sexAfterX, QString("X"));
        QCOMPARE(messagesWhileTyping,
                 (QStringList{"Código para sexo inválido!", "Data de nascimento inválida!"}));
        QCOMPARE(ageShown, QString("2 A"));
        QVERIFY(!examsBefore);
        QVERIFY(examsAfter);
        const qv::data::Binds b{{":c", shownCode}};
        // Expected "REXMS001UNIMEDCANINA": name upper-cased from "rex", sex "M" from "m", FATURADO
        // "S" copied from plan 001, its code, its name, and the species.
        QCOMPARE(t.value("select nome || sexo || faturado || c_conv || d_conv || especie from paciente "
                         "where codigo_int = :c", b).toString(), QString("REXMS001UNIMEDCANINA"));
        QCOMPARE(t.value("select d_entrega from paciente where codigo_int = :c", b).toDate(), QDate(2027, 2, 28));
        // The earlier requisition plus the one just saved.
        QCOMPARE(browser.list()->rowCount(), 2); // the list shows the new row
    }

    void returningClientThroughThePicker()
    {
        Laboratory t;
        // REX visits twice under one patient number, so the picker, grouping by animal, shows two
        // rows for three requisitions.
        t.visit("BOB", "AB12000005");
        t.visit("REX", "AB12000007");
        t.visit("REX", "AB12000007");
        RecordingSink sink;
        // Answering yes opens the client picker instead of a blank form.
        sink.answers << true;
        TFrmCadastroVisual browser(t.context);
        browser.show();
        int pickerRows = -1;
        QString prefilled;
        whenOpened<TFrmListaClientes>([&](TFrmListaClientes *picker) {
            pickerRows = picker->model()->rowCount();
            // A lower-case search still lands on the upper-case code.
            QTest::keyClicks(picker->codeSearch(), "ab12000007");
            QCOMPARE(picker->currentPatient(), QString("AB12000007"));
            // Armed before the include click opens the form over the picker.
            whenOpened<TFrmCadastro>([&](TFrmCadastro *form) {
                QCOMPARE(form->mode(), RegistrationMode::ReturningClient);
                prefilled = form->box("NOME")->text() + "|" + form->box("PACIENTE")->text() + "|" +
                            form->box("CODIGO_INT")->text();
                form->cancelButton()->click();
            });
            picker->includeButton()->click();
            // Cancelling the form closes the picker too.
            QVERIFY(!picker->isVisible()); // closed with the form
        });
        browser.newButton()->click();
        QCOMPARE(pickerRows, 2);
        QCOMPARE(prefilled, QString("REX|AB12000007|"));
        // Three rows are those visit wrote; the cancel added none.
        QCOMPARE(t.count("select count(*) from paciente"), 3); // cancelled: nothing written
    }

    void deletionDialogFromTheBrowser()
    {
        Laboratory t;
        t.visit("BOB", "AB12000005", {"HEM"});
        const QString rex = t.visit("REX", "AB12000007", {"GLI"});
        RecordingSink sink;
        TFrmCadastroVisual browser(t.context);
        browser.show();
        // The browser starts ordered by name, so "re" finds REX.
        QTest::keyClicks(browser.list()->searchBox(), "re");
        QCOMPARE(browser.list()->currentKey().toString(), rex);
        QVERIFY(browser.summary()->toPlainText().contains("(REX)  - GLICOSE."));

        // cancelling keeps it
        whenOpened<TFrmDeletaRequisicao>([](TFrmDeletaRequisicao *d) {
            QVERIFY(d->memo()->toPlainText().startsWith("Confirmar a exclusão da Requisição!"));
            d->cancelButton()->click();
        });
        browser.deleteButton()->click();
        // The cancel left both requisitions.
        QCOMPARE(t.count("select count(*) from paciente"), 2);

        whenOpened<TFrmDeletaRequisicao>([](TFrmDeletaRequisicao *d) { d->confirmButton()->click(); });
        browser.deleteButton()->click();
        QCOMPARE(t.count("select count(*) from paciente"), 1);
        // Only BOB's HEM exam line remains: REX's GLI line went with its requisition.
        QCOMPARE(t.count("select count(*) from resultdia"), 1);
        QCOMPARE(browser.list()->rowCount(), 1);

        // "Código" orders by code and searches by it
        t.visit("ZECA", "AB12000009");
        browser.byCode()->click();
        QVERIFY(!browser.byName()->isChecked());
        QTest::keyClicks(browser.list()->searchBox(), "001-00");
        QCOMPARE(browser.list()->currentKey().toString(), QString("001-0000000001"));
    }

    void clientListAndCard()
    {
        Laboratory t;
        for (int i = 0; i < 3; ++i)
            t.visit("REX", "AB12000007");
        t.visit("ANA", "AB12000008");
        t.run("update paciente set fone = '(031)99999-0000', idt = 'MG-1' where nome = 'REX'");
        RecordingSink sink;
        TFrmListaClientesTodos list(*t.session);
        list.show();
        // REX's three requisitions and ANA's one each give a row.
        QCOMPARE(list.list()->rowCount(), 4); // one row per requisition
        QTest::keyClicks(list.codeSearch(), "AB12000007");
        QCOMPARE(list.list()->currentRecord()->value("NOME").toString(), QString("REX"));
        QString card;
        whenOpened<TFrmCadastroLista>([&](TFrmCadastroLista *c) {
            for (const char *caption : {"Paciente", "RGLAB", "Idade", "Telefone(s)", "Idt."})
                card += c->box(caption)->text() + "|";
        });
        // A click selects the current cell and the double-click opens the card modally; whenOpened
        // reads it and closes it.
        const QRect rect = list.list()->grid()->visualRect(list.list()->grid()->currentIndex());
        QTest::mouseClick(list.list()->grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list.list()->grid()->viewport(), Qt::LeftButton, {}, rect.center());
        // The expected age is computed from the fixture's birth date, so it holds on any run date.
        QCOMPARE(card, "REX|AB12000007|" + qv::core::ageText(QDate(2020, 5, 1), QDate::currentDate()) +
                           "|(031)99999-0000|MG-1|");
        QVERIFY(sink.messages.isEmpty());
    }

    // A new client registered with exams and saved without the mouse: Tab
    // in reading order down one column and the next, on to the buttons;
    // codes typed and left bring their names; a stray Alt+letter types
    // nothing; Alt+G saves and Alt+E opens the exams.
    void registersWithTheKeyboardOnly()
    {
        Laboratory t;
        t.run("insert into especie (especie) values ('CANINA')");
        t.run("insert into medico (c_medi, nome) values ('CRM1', 'DR JOAO')");
        RecordingSink sink;
        // as the program guards every box
        const std::unique_ptr<QObject> altGuard(qv::ui::keepAltKeysOutEverywhere(QCoreApplication::instance()));
        const qv::data::RegistrationService service(*t.session);
        // A new client's form over a fresh registration, which already holds its patient number.
        TFrmCadastro form(t.context, RegistrationMode::NewClient, service.startNewClient());
        form.show();
        activate(&form);
        QCOMPARE(qvtest::keyProblems(&form), QString());
        // The focus order starting from the post box, given by object name, down to the three
        // buttons.
        QCOMPARE(qvtest::tabWalk(form.postBox()),
                 (QStringList{"D_CADASTRO", "D_ENTREGA", "NOME", "SEXO", "DATA_NASC", "ESPECIE", "RACA", "PRIORIDADE",
                              "MEDICAMENTOS", "RESPONSAVEL", "FONE", "FONE1", "FONE2", "ENDERECO", "BAIRRO", "CIDADE",
                              "UF", "CEP", "EMAIL", "Email", "CRM", "LocalizarMedicos", "NovoMedico", "C_CONV",
                              "LocalizarConvenio", "NovoConvenio", "EMPRESA", "Gravar", "Cancelar", "Sair"}));

        // Every key press or typed character is counted; the full entry below must take exactly
        // 63.
        int keys = 0;
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}, int times = 1) {
            for (int i = 0; i < times; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                QCoreApplication::processEvents();
                ++keys;
            }
        };
        const auto type = [&](const QString &text) {
            QTest::keyClicks(QApplication::focusWidget(), text);
            keys += int(text.size());
        };
        // A drop-down picks its first item starting with the typed character, here post 001.
        type("0"); // the post, picked by its first digit
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.box("NOME"));
        type("REX");
        press(Qt::Key_Q, Qt::AltModifier); // no button's key: types nothing
        press(Qt::Key_Tab);
        type("M");
        press(Qt::Key_Tab);
        type("01012020");
        press(Qt::Key_Tab);
        // "C" picks CANINA; four Tabs pass RACA, PRIORIDADE and MEDICAMENTOS to land on
        // RESPONSAVEL.
        type("C");
        press(Qt::Key_Tab, {}, 4);
        QCOMPARE(QApplication::focusWidget(), form.box("RESPONSAVEL"));
        type("MARIA");
        press(Qt::Key_Tab);
        // Twelve digits fill the phone mask and are stored as "(031)98888-7777".
        type("031988887777");
        // Ten Tabs cross FONE1 to Email to reach CRM; leaving CRM after typing it brings the
        // veterinarian's name.
        press(Qt::Key_Tab, {}, 10);
        QCOMPARE(QApplication::focusWidget(), form.box("CRM"));
        type("CRM1");
        // Three Tabs pass the two veterinarian buttons to reach the plan code.
        press(Qt::Key_Tab, {}, 3);
        QCOMPARE(QApplication::focusWidget(), form.box("C_CONV"));
        type("001");
        press(Qt::Key_Tab);
        press(Qt::Key_G, Qt::AltModifier);
        // QTRY waits because the shortcut's click lands a moment later; on failure the messages
        // shown are printed.
        QTRY_VERIFY2(form.saved(), qPrintable(sink.messages.join('|'))); // a key clicks as the mouse does
        QCOMPARE(form.box("NO_MEDICO")->text(), QString("DR JOAO"));
        QCOMPARE(form.box("D_CONV")->text(), QString("UNIMED"));
        // One "0", three for REX, one Alt+Q, eight date digits, one "C", five for MARIA, twelve
        // phone digits, four for CRM1, three for 001, one Alt+G and 26 Tabs make 63.
        QCOMPARE(keys, 63);
        const qv::data::Binds b{{":c", form.row().codigoInt}};
        QCOMPARE(t.value("select nome || sexo || especie || responsavel || fone || crm || no_medico || c_conv "
                         "from paciente where codigo_int = :c", b).toString(),
                 QString("REXMCANINAMARIA(031)98888-7777CRM1DR JOAO001"));

        // Alt+E opens the exams of the saved requisition (their own keys are
        // tested with that screen); Esc comes back
        QString examsOpened;
        whenOpened<TFrmPedidos>([&](TFrmPedidos *exams) {
            examsOpened = exams->windowTitle();
            QTest::keyClick(exams, Qt::Key_Escape);
        });
        press(Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(examsOpened, QString("E X A M E S"));
        QVERIFY(sink.messages.isEmpty());
        // Enter on a focused button presses it; Esc closes as "Cancelar" does
        activate(&form);
        // With focus put on the exams button, Return must open the exams screen again.
        form.examsButton()->setFocus(Qt::TabFocusReason);
        bool reopened = false;
        whenOpened<TFrmPedidos>([&](TFrmPedidos *) { reopened = true; });
        QTest::keyClick(form.examsButton(), Qt::Key_Return);
        QTRY_VERIFY(reopened);
        activate(&form);
        // Esc closes the form without a click.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
    }

    // The lookups from the keyboard: F2 in a code box opens its list and a
    // pick fills code and name; a code typed and left brings its name, an
    // unknown one is said and keeps the cursor. The registration form's
    // veterinarian and plan, the exams screen's exam.
    void lookupsFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("veterinarian") << "CRM" << "crm1" << "DR JOAO" << "";
        // An empty name and a message mean the lookup must refuse the code and keep focus in the
        // box.
        QTest::newRow("unknown veterinarian") << "CRM" << "X9" << ""
                                              << "Médico não cadastrado: X9. Tecle F2 para escolher da lista.";
        QTest::newRow("plan") << "C_CONV" << "002" << "PARTICULAR" << "";
        QTest::newRow("unknown plan") << "C_CONV" << "777" << ""
                                      << "Convênio não cadastrado: 777. Tecle F2 para escolher da lista.";
        QTest::newRow("exam") << "C_EXAME" << "gli" << "GLICOSE" << "";
        QTest::newRow("unknown exam") << "C_EXAME" << "XYZ" << ""
                                      << "Código do Exame não cadastrado. Confira o código digitado!";
        // "F2" means the code is picked from the list instead of typed.
        QTest::newRow("picked veterinarian") << "CRM" << "F2" << "DR JOAO" << "";
        QTest::newRow("picked plan") << "C_CONV" << "F2" << "PARTICULAR" << "";
        QTest::newRow("picked exam") << "C_EXAME" << "F2" << "GLICOSE" << "";
    }
    void lookupsFromTheKeyboard()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Laboratory t;
        t.run("insert into medico (c_medi, nome) values ('CRM1', 'DR JOAO')");
        RecordingSink sink;
        const qv::data::RegistrationService service(*t.session);
        std::unique_ptr<QDialog> window;
        QLineEdit *code = nullptr, *shown = nullptr;
        QString search, picked;
        // The exam lookup lives on the exams screen of a saved requisition; its new-line button
        // makes the code box editable.
        if (box == "C_EXAME") {
            auto *exams = new TFrmPedidos(t.context, t.visit("REX", "AB12000001"), RegistrationMode::Edit);
            window.reset(exams);
            exams->show();
            activate(exams);
            exams->newButton()->click();
            code = exams->codeBox();
            shown = exams->descriptionBox();
            search = "GLIC";
            picked = "GLI";
        } else {
            auto *form = new TFrmCadastro(t.context, RegistrationMode::NewClient, service.startNewClient());
            window.reset(form);
            form->show();
            activate(form);
            code = form->box(box);
            // The box that shows the looked-up name: NO_MEDICO for CRM, D_CONV for C_CONV.
            shown = form->box(box == "CRM" ? "NO_MEDICO" : "D_CONV");
            search = box == "CRM" ? "DR" : "PART";
            picked = box == "CRM" ? "CRM1" : "002";
        }
        code->setFocus(Qt::TabFocusReason);
        if (typed == "F2") {
            // In the picker, the search text and Return choose a row, which must fill the code box
            // at once.
            whenOpened<Picker>([search](Picker *picker) {
                QTest::keyClicks(picker->list()->searchBox(), search);
                QTest::keyClick(picker->list()->searchBox(), Qt::Key_Return);
            });
            QTest::keyClick(code, Qt::Key_F2);
            QCOMPARE(code->text(), picked);
        } else {
            QTest::keyClicks(code, typed);
            QTest::keyClick(code, Qt::Key_Tab);
        }
        // With a known code no message is shown, so the joined list must be empty.
        QTRY_COMPARE(sink.messages.join('|'), message);
        QTRY_COMPARE(shown->text(), name);
        // Focus stays on the code box exactly when a message was shown.
        QTRY_COMPARE(QApplication::focusWidget() == code, !message.isEmpty());
    }

    // The drop-downs of the form open their list with F2 as the code boxes do.
    void dropDownsOpenWithF2()
    {
        Laboratory t;
        const qv::data::RegistrationService service(*t.session);
        TFrmCadastro form(t.context, RegistrationMode::NewClient, service.startNewClient());
        form.show();
        activate(&form);
        for (QComboBox *list : {form.postBox(), form.speciesBox(), form.breedBox()}) {
            list->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list, Qt::Key_F2);
            // The object name is printed if a list does not open.
            QTRY_VERIFY2(list->view()->isVisible(), qPrintable(list->objectName()));
            list->hidePopup();
        }
    }

    // Telephones and CEP kept in the boxes' own shapes or in older ones show
    // whole in their masks, and a requisition saved unchanged keeps what it
    // held; so does every owner the demonstration data makes.
    void storedContactsShowInTheirBoxesAndStay_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("phone as the box keeps it") << "FONE" << "(031)94121-7785" << "(031)94121-7785";
        QTest::newRow("phone with a two-digit area") << "FONE" << "(31)94121-7785" << "(031)94121-7785";
        // A landline has one digit fewer than the mask allows, so the unfilled place shows as "_".
        QTest::newRow("landline") << "FONE1" << "(31)3222-1010" << "(031)3222_-1010";
        QTest::newRow("cep as the box keeps it") << "CEP" << "30-575-180" << "30-575-180";
        QTest::newRow("cep as the post office writes it") << "CEP" << "30575-180" << "30-575-180";
        QTest::newRow("cep in digits") << "CEP" << "30575180" << "30-575-180";
    }
    void storedContactsShowInTheirBoxesAndStay()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Laboratory t;
        const QString code = t.visit("REX", "AB12000001");
        const qv::data::Binds b{{":v", stored}, {":c", code}};
        // The column name is spliced into the SQL; the value is bound.
        t.run("update paciente set " + column + " = :v where codigo_int = :c", b);
        RecordingSink sink;
        const qv::data::RegistrationService service(*t.session);
        // Edit mode over the row as the service reads it back.
        TFrmCadastro form(t.context, RegistrationMode::Edit, *service.read(code));
        // displayText shows the mask's literal characters and blanks, not only what is stored.
        QCOMPARE(form.box(column)->displayText(), shown);
        // Saving unchanged must write back the exact stored text, even an older shape the mask
        // shows differently.
        QVERIFY2(form.save(), qPrintable(sink.messages.join('|')));
        QCOMPARE(t.value("select " + column + " from paciente where codigo_int = :c", {{":c", code}}).toString(),
                 stored);

        // what the demonstration writes is what the boxes show, whole
        QRandomGenerator rng(7);
        for (int i = 0; i < 40; ++i) {
            const qv::data::demo::Owner o = qv::data::demo::randomOwner(rng);
            for (const auto &[box, value] : {std::pair{"FONE", o.fone}, {"FONE1", o.fone1}, {"CEP", o.cep}}) {
                if (value.isEmpty())
                    continue;
                showStored(form.box(box), value);
                // Each non-empty demo value must satisfy the box's mask and show unchanged.
                QVERIFY2(form.box(box)->hasAcceptableInput(), qPrintable(value));
                QCOMPARE(form.box(box)->displayText(), value);
            }
        }
    }

    void screensAreRegistered()
    {
        ScreenRegistry registry;
        registerIntakeScreens(registry);
        QVERIFY(registry.has(Screen::TFrmCadastroVisual));
        QVERIFY(registry.has(Screen::TFrmListaClientesTodos));
        // A user holding only EXAMES is refused when the browser is built.
        Laboratory t({"EXAMES"});
        QVERIFY_THROWS_EXCEPTION(qv::data::AccessDenied, TFrmCadastroVisual(t.context));
    }
};
QV_TEST(RegistrationScreensTest)

#include "tst_screens.moc"
