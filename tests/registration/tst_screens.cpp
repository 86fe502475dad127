// The registration screens as the receptionist drives them: the browser's
// "Novo " to a new client's form (post numbering on leaving "Posto", the sex
// and birth-date checks, the save), a returning client through the picker,
// the exam summary, and the deletion dialog.
#include "recordingsink.h"
#include "registrationfixture.h"
#include "testregistry.h"

#include "core/requisitionrules.h"
#include "ui/common/listscreen.h"
#include "ui/common/screens.h"
#include "ui/intake/intakescreens.h"
#include "ui/intake/tfrmcadastro.h"
#include "ui/intake/tfrmcadastrovisual.h"
#include "ui/intake/tfrmdeletarequisicao.h"
#include "ui/intake/tfrmlistaclientes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace qv::ui;
using namespace qv::ui::intake;
using qvtest::Laboratory;
using qvtest::RecordingSink;

namespace {

// Runs `act` on the modal dialog the next action opens; closes it unless
// `act` did.
template <class Dialog> void whenOpened(std::function<void(Dialog *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        act(d);
        if (d->isVisible())
            d->reject();
    });
}

void activate(QWidget *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Types into a box as a person does: focus, keys, then Tab out.
void typeAndLeave(QWidget *box, const QString &keys)
{
    box->setFocus(Qt::MouseFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        line->setCursorPosition(0);
    }
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

} // namespace

class RegistrationScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newClientFromTheBrowser()
    {
        Laboratory t;
        t.run("insert into especie (especie) values ('CANINA')");
        t.run("insert into raca (especie, raca) values ('CANINA', 'POODLE')");
        t.run("insert into prior (item) values ('R')");
        t.visit("BOB", "AB12000005", {"HEM"});
        RecordingSink sink;
        sink.answers << false; // "Paciente já tem cadastro no Laboratório?"
        TFrmCadastroVisual browser(t.context);
        browser.show();
        QCOMPARE(browser.summary()->toPlainText(),
                 QString("Exames solicitados para o paciente (BOB)  - HEMOGRAMA."));

        QString shownCode, sexAfterX, ageShown;
        QStringList messagesWhileTyping;
        bool examsBefore = true, examsAfter = false;
        whenOpened<TFrmCadastro>([&](TFrmCadastro *form) {
            activate(form);
            QCOMPARE(form->box("PACIENTE")->text(), QString("AB12000001"));
            QCOMPARE(QApplication::focusWidget(), form->postBox()); // a new row starts at the post
            examsBefore = form->examsButton()->isVisible();

            form->postBox()->setCurrentText("001");
            QTest::keyClick(form->postBox(), Qt::Key_Tab);
            QCoreApplication::processEvents();
            shownCode = form->box("CODIGO_INT")->text();
            QCOMPARE(QApplication::focusWidget(), form->box("NOME"));

            QTest::keyClicks(form->box("NOME"), "rex");
            QTest::keyClick(form->box("NOME"), Qt::Key_Return); // Enter goes on as Tab does
            QCOMPARE(QApplication::focusWidget(), form->box("SEXO"));
            typeAndLeave(form->box("SEXO"), "X");
            QCOMPARE(QApplication::focusWidget(), form->box("SEXO")); // kept until it is right
            sexAfterX = form->box("SEXO")->text();
            typeAndLeave(form->box("SEXO"), "m");
            typeAndLeave(form->box("DATA_NASC"), "");
            QCOMPARE(QApplication::focusWidget(), form->box("DATA_NASC"));
            typeAndLeave(form->box("DATA_NASC"), QDate::currentDate().addYears(-2).toString("ddMMyyyy"));
            ageShown = form->box("IDADE")->text();
            messagesWhileTyping = sink.messages;

            form->speciesBox()->setCurrentText("CANINA");
            Q_EMIT form->speciesBox()->textActivated("CANINA");
            QCOMPARE(form->breedBox()->findText("POODLE"), 1);
            // saving without a plan is refused
            form->saveButton()->click();
            QCOMPARE(sink.messages.last(), QString("Cadastro incompleto ou inválido!"));
            typeAndLeave(form->box("C_CONV"), "001");
            // a date that does not exist is refused, not dropped
            typeAndLeave(form->box("D_ENTREGA"), "31022027");
            form->saveButton()->click();
            QCOMPARE(sink.messages.last(), QString("Entrega: \"31/02/2027\" não é uma data válida. Digite "
                                                   "dia/mês/ano (dd/mm/aaaa) ou deixe em branco."));
            QVERIFY(!form->saved());
            typeAndLeave(form->box("D_ENTREGA"), "28022027");
            form->saveButton()->click();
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
        QCOMPARE(t.value("select nome || sexo || faturado || c_conv || d_conv || especie from paciente "
                         "where codigo_int = :c", b).toString(), QString("REXMS001UNIMEDCANINA"));
        QCOMPARE(t.value("select d_entrega from paciente where codigo_int = :c", b).toDate(), QDate(2027, 2, 28));
        QCOMPARE(browser.list()->rowCount(), 2); // the list shows the new row
    }

    void returningClientThroughThePicker()
    {
        Laboratory t;
        t.visit("BOB", "AB12000005");
        t.visit("REX", "AB12000007");
        t.visit("REX", "AB12000007");
        RecordingSink sink;
        sink.answers << true;
        TFrmCadastroVisual browser(t.context);
        browser.show();
        int pickerRows = -1;
        QString prefilled;
        whenOpened<TFrmListaClientes>([&](TFrmListaClientes *picker) {
            pickerRows = picker->model()->rowCount();
            QTest::keyClicks(picker->codeSearch(), "ab12000007");
            QCOMPARE(picker->currentPatient(), QString("AB12000007"));
            whenOpened<TFrmCadastro>([&](TFrmCadastro *form) {
                QCOMPARE(form->mode(), RegistrationMode::ReturningClient);
                prefilled = form->box("NOME")->text() + "|" + form->box("PACIENTE")->text() + "|" +
                            form->box("CODIGO_INT")->text();
                form->cancelButton()->click();
            });
            picker->includeButton()->click();
            QVERIFY(!picker->isVisible()); // closed with the form
        });
        browser.newButton()->click();
        QCOMPARE(pickerRows, 2);
        QCOMPARE(prefilled, QString("REX|AB12000007|"));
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
        QTest::keyClicks(browser.list()->searchBox(), "re");
        QCOMPARE(browser.list()->currentKey().toString(), rex);
        QVERIFY(browser.summary()->toPlainText().contains("(REX)  - GLICOSE."));

        // cancelling keeps it
        whenOpened<TFrmDeletaRequisicao>([](TFrmDeletaRequisicao *d) {
            QVERIFY(d->memo()->toPlainText().startsWith("Confirmar a exclusão da Requisição!"));
            d->cancelButton()->click();
        });
        browser.deleteButton()->click();
        QCOMPARE(t.count("select count(*) from paciente"), 2);

        whenOpened<TFrmDeletaRequisicao>([](TFrmDeletaRequisicao *d) { d->confirmButton()->click(); });
        browser.deleteButton()->click();
        QCOMPARE(t.count("select count(*) from paciente"), 1);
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
        QCOMPARE(list.list()->rowCount(), 4); // one row per requisition
        QTest::keyClicks(list.codeSearch(), "AB12000007");
        QCOMPARE(list.list()->currentRecord()->value("NOME").toString(), QString("REX"));
        QString card;
        whenOpened<TFrmCadastroLista>([&](TFrmCadastroLista *c) {
            for (const char *caption : {"Paciente", "RGLAB", "Idade", "Telefone(s)", "Idt."})
                card += c->box(caption)->text() + "|";
        });
        const QRect rect = list.list()->grid()->visualRect(list.list()->grid()->currentIndex());
        QTest::mouseClick(list.list()->grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list.list()->grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(card, "REX|AB12000007|" + qv::core::ageText(QDate(2020, 5, 1), QDate::currentDate()) +
                           "|(031)99999-0000|MG-1|");
        QVERIFY(sink.messages.isEmpty());
    }

    void screensAreRegistered()
    {
        ScreenRegistry registry;
        registerIntakeScreens(registry);
        QVERIFY(registry.has(Screen::TFrmCadastroVisual));
        QVERIFY(registry.has(Screen::TFrmListaClientesTodos));
        Laboratory t({"EXAMES"});
        QVERIFY_THROWS_EXCEPTION(qv::data::AccessDenied, TFrmCadastroVisual(t.context));
    }
};
QV_TEST(RegistrationScreensTest)

#include "tst_screens.moc"
