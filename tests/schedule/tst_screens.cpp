// The schedule as a person uses it: a new appointment through the patient
// picker (an impossible date refused first), the picker closed without a
// choice, an appointment typed by hand and left with "Sair", editing and
// deleting from the list, the print's date check and preview, and the menu's
// screen open to a user without rights.
#include "keyboardcheck.h"
#include "recordingsink.h"
#include "schedulefixture.h"
#include "testregistry.h"

#include "data/intake/registration.h"
#include "ui/common/datebox.h"
#include "ui/common/listscreen.h"
#include "ui/common/screens.h"
#include "ui/registries/schedulescreens.h"
#include "ui/registries/tfrmagenda.h"
#include "ui/registries/tfrmagendavisual.h"
#include "ui/report/documentviewer.h"
#include "ui/report/previewdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace qv;
using namespace qv::ui;
using qvtest::RecordingSink;
using qvtest::ScheduleLab;

namespace {

// Clears the box and puts the cursor at its start before typing, so a box with an input mask is
// filled from its first place rather than from wherever the cursor last stood.
void typeInto(QLineEdit *box, const QString &text)
{
    box->clear();
    box->setCursorPosition(0);
    QTest::keyClicks(box, text);
}

// The person leaves the box with Tab.
void leave(QWidget *box)
{
    // A focus-out with the Tab reason is sent straight to the box, so the form's leave checks run
    // as if the person had tabbed away, without moving the real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// Digits only, day then month then year, as a person keys them into a date box; for example, 10
// March 2024 becomes "10032024".
QString typedDay(const QDate &d)
{
    return d.toString("ddMMyyyy");
}

// Runs `step` on the modal form the action opens, then the action.
void onModalForm(const std::function<void(TFrmAgenda *)> &step, const std::function<void()> &action)
{
    // Set inside the timer when a TFrmAgenda was found, and checked after `action` returns, so a
    // click that opened no form fails the test instead of passing silently.
    bool seen = false;
    // The zero timer fires only once the modal form's own event loop runs inside `action`, and
    // that is when the form is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TFrmAgenda *>(QApplication::activeModalWidget());
        seen = form != nullptr;
        if (form) {
            step(form);
            // If the step left the form open, it is rejected so that the modal call inside
            // `action` returns and the test can go on.
            if (form->isVisible())
                form->reject();
        }
    });
    action();
    QVERIFY(seen);
}

} // namespace

class ScheduleScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newAppointmentThroughThePicker()
    {
        ScheduleLab lab;
        RecordingSink sink;
        // The single answer is "yes" to whether the patient is already registered, so the patient
        // picker opens.
        sink.answers = {true};
        TFrmAgendaVisual list(lab.context);
        QCOMPARE(list.list()->rowCount(), 0);
        const QDate tomorrow = QDate::currentDate().addDays(1);
        onModalForm(
            [&](TFrmAgenda *f) {
                QVERIFY(f->pickerShown());
                QTest::keyClicks(f->pickerNameSearch(), "RE");
                // "RE" moves the current row to REX, which sits below MIMI in the grid.
                QCOMPARE(f->pickerGrid()->currentIndex().row(), 1); // MIMI, then REX
                f->pickButton()->click();
                QVERIFY(!f->pickerShown());
                // The picked animal's fields come from its later visit (2025-09-02): the new
                // address and the telephone (011)22222-2222, not the old ones.
                QCOMPARE(f->box("NOME")->text(), QString("REX"));
                QCOMPARE(f->box("PACIENTE")->text(), QString("AB12000001"));
                QCOMPARE(f->box("FONE")->text(), QString("(011)22222-2222"));
                QCOMPARE(f->box("ENDERECO")->text(), QString("RUA NOVA 2"));
                QVERIFY(!f->box("IDADE")->text().isEmpty());
                QCOMPARE(f->speciesBox()->currentText(), QString("CANINA"));
                QCOMPARE(f->breedBox()->currentText(), QString("SRD"));
                QCOMPARE(lab.count("select count(*) from agenda"), 0); // not before "Gravar"

                // "30022099" is 30 February 2099, a day that does not exist, so "Gravar" is
                // refused with kBadDate, the form stays open and nothing is written.
                typeInto(f->dateBox(), "30022099");
                f->saveButton()->click();
                QVERIFY(f->isVisible());
                QCOMPARE(lab.count("select count(*) from agenda"), 0);

                // Tomorrow is used so that the date check for a past day cannot refuse the save.
                typeInto(f->dateBox(), typedDay(tomorrow));
                typeInto(f->box("EXAMES"), "HEMOGRAMA");
                f->saveButton()->click();
                QVERIFY(!f->isVisible());
            },
            [&] { list.newButton()->click(); });
        // Only one question and one message are recorded: the picker question and the refusal of
        // the impossible date.
        QCOMPARE(sink.questions, QStringList{"Paciente já tem cadastro no Laboratório?"});
        QCOMPARE(sink.messages, QStringList{data::schedule::kBadDate});
        QCOMPARE(list.list()->rowCount(), 1);
        QCOMPARE(list.examsMemo()->toPlainText(), QString("HEMOGRAMA"));
        QSqlQuery q = data::exec(lab.db(), "select paciente, nome, fone, data_agenda, no_usuario from agenda");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("AB12000001"));
        QCOMPARE(q.value(2).toString(), QString("(011)22222-2222"));
        QCOMPARE(q.value(3).toDate(), tomorrow);
        // no_usuario holds the user the fixture logged in, ANA.
        QCOMPARE(q.value(4).toString(), QString("ANA"));
    }

    // The picker's close image closes the screen: no appointment is made.
    void pickerClosedWithoutAChoiceSavesNothing()
    {
        ScheduleLab lab;
        RecordingSink sink;
        sink.answers = {true};
        TFrmAgendaVisual list(lab.context);
        // The picker's close button closes the whole form, so onModalForm finds it already hidden
        // and has nothing left to reject.
        onModalForm([&](TFrmAgenda *f) { f->pickerCloseButton()->click(); }, [&] { list.newButton()->click(); });
        QCOMPARE(lab.count("select count(*) from agenda"), 0);
        QCOMPARE(list.list()->rowCount(), 0);
        QVERIFY(sink.messages.isEmpty());
    }

    // "No": an empty appointment typed by hand; leaving "Sexo" or "Data
    // nasc." without a value warns; a past date is refused and "Sair" saves
    // what was typed.
    void typedByHandAndLeftWithSair()
    {
        ScheduleLab lab;
        RecordingSink sink;
        // The answer "no" skips the picker, and the form opens empty for typing by hand.
        sink.answers = {false};
        TFrmAgendaVisual list(lab.context);
        onModalForm(
            [&](TFrmAgenda *f) {
                QVERIFY(!f->pickerShown());
                typeInto(f->box("NOME"), "bolt");
                // leaving "Sexo" or "Data nasc." empty, or the birth date impossible
                leave(f->box("SEXO"));
                leave(f->birthBox());
                // "31022020" is 31 February 2020, so kBadBirth is shown again and the age stays
                // blank.
                typeInto(f->birthBox(), "31022020");
                leave(f->birthBox());
                QCOMPARE(f->box("IDADE")->text(), QString());
                // A birth three days ago gives the age "3 D", written into IDADE when the box is
                // left.
                typeInto(f->birthBox(), typedDay(QDate::currentDate().addDays(-3)));
                leave(f->birthBox());
                QCOMPARE(f->box("IDADE")->text(), QString("3 D"));
                typeInto(f->box("SEXO"), "m");
                leave(f->box("SEXO"));
                f->speciesBox()->setCurrentText("CANINA");
                // setCurrentText does not emit textActivated, so the signal is emitted by hand to
                // make the form refill the breed list for CANINA.
                Q_EMIT f->speciesBox()->textActivated("CANINA");
                // Three entries: an empty one plus the fixture's two CANINA breeds.
                QCOMPARE(f->breedBox()->count(), 3); // none, POODLE, SRD
                // Yesterday's date makes "Sair" refuse with kPastDate and keep the form open;
                // today's date is then accepted, and "Sair" saves.
                typeInto(f->dateBox(), typedDay(QDate::currentDate().addDays(-1)));
                f->exitButton()->click();
                QVERIFY(f->isVisible());
                typeInto(f->dateBox(), typedDay(QDate::currentDate()));
                f->exitButton()->click();
                QVERIFY(!f->isVisible());
            },
            [&] { list.newButton()->click(); });
        QCOMPARE(sink.messages, (QStringList{"Preenchimento do sexo é obrigatório!", data::schedule::kBadBirth,
                                             data::schedule::kBadBirth, data::schedule::kPastDate}));
        // The name typed as "bolt" and the sex typed as "m" are stored in capitals.
        QCOMPARE(lab.value("select nome || sexo || especie || idade from agenda").toString(), QString("BOLTMCANINA3 D"));
        QCOMPARE(list.list()->rowCount(), 1);
    }

    // A new appointment typed with Tab alone, in the order of the form: the
    // birth date, species, breed and the appointment's date are on the way,
    // so a date typed after Tab never lands in the telephone.
    void typedWithTabAlone()
    {
        ScheduleLab lab;
        RecordingSink sink;
        TFrmAgenda f(lab.context, TFrmAgenda::Mode::New);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // An empty text means the keyboard check found no problem on the form.
        QCOMPARE(qvtest::keyProblems(&f), QString());
        // The focus order, by object name, from NOME on; this is the order the loop below relies
        // on when it types into each box.
        QCOMPARE(qvtest::tabWalk(f.box("NOME")),
                 (QStringList{"SEXO", "DATA_NASC", "ESPECIE", "RACA", "DATA_AGENDA", "FONE", "FONE1", "FONE2",
                              "ENDERECO", "BAIRRO", "CIDADE", "UF", "CEP", "EMAIL", "Email", "RESPONSAVEL", "EXAMES",
                              "Gravar", "Cancelar", "Sair"}));
        QCOMPARE(QApplication::focusWidget(), f.box("NOME"));
        // Events are processed after each Tab so the focus-out handlers finish before the next
        // keys arrive.
        const auto tab = [] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
        };
        // The values go, in order, into the name, sex, birth date, species ("C" for CANINA), breed
        // (left empty), the appointment date and the first telephone.
        for (const QString &typed : {QString("bolt"), QString("f"), typedDay(QDate(2024, 3, 10)), QString("C"),
                                     QString(), typedDay(QDate::currentDate()), QString("031988887777")}) {
            QTest::keyClicks(QApplication::focusWidget(), typed);
            tab();
        }
        // Alt+G triggers "Gravar".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        // The close may happen after further events, so the check is retried; any refusal texts
        // are shown if it fails.
        QTRY_VERIFY2(!f.isVisible(), qPrintable(sink.messages.join('|')));
        QCOMPARE(lab.value("select nome || sexo || especie || fone from agenda").toString(),
                 QString("BOLTFCANINA(031)98888-7777"));
        QCOMPARE(lab.value("select data_agenda from agenda").toDate(), QDate::currentDate());
    }

    // A box left half typed is refused with its field's name and keeps the
    // cursor; nothing is saved half.
    void halfTypedBoxesAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each row gives a box's object name, what is typed into it and the start of the expected
        // refusal; the message shows the box's half-filled mask.
        QTest::newRow("telephone") << "FONE" << "03198"
                                   << "O campo \"Telefone(s)\" está incompleto ((031)98___-____)";
        QTest::newRow("third telephone") << "FONE2" << "0319888777"
                                         << "O campo \"Telefone(s)\" está incompleto ((031)98887-77__)";
        QTest::newRow("CEP") << "CEP" << "3057" << "O campo \"CEP\" está incompleto (30-57_-___)";
        QTest::newRow("birth date") << "DATA_NASC" << "1003" << data::schedule::kBadBirth;
        QTest::newRow("appointment date") << "DATA_AGENDA" << "10" << data::schedule::kBadDate;
    }
    void halfTypedBoxesAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ScheduleLab lab;
        RecordingSink sink;
        TFrmAgenda f(lab.context, TFrmAgenda::Mode::New);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        typeInto(f.box("NOME"), "BOLT");
        typeInto(f.box("SEXO"), "M");
        typeInto(f.dateBox(), typedDay(QDate::currentDate()));
        // The box is found by its object name, the same names as in the tab walk above.
        auto *typedBox = f.findChild<QLineEdit *>(box);
        typeInto(typedBox, typed);
        f.saveButton()->click();
        QCOMPARE(sink.messages.size(), 1);
        // Only the start of the message is compared.
        QVERIFY2(sink.messages.first().startsWith(message), qPrintable(sink.messages.first()));
        QVERIFY(f.isVisible());
        // Focus goes back to the box that was refused.
        QCOMPARE(QApplication::focusWidget(), typedBox);
        QCOMPARE(lab.value("select count(*) from agenda").toInt(), 0);
    }

    void editThenDeleteFromTheList()
    {
        ScheduleLab lab;
        RecordingSink sink;
        // The appointment is booked for tomorrow so that editing it is not refused as a past day.
        lab.book("REX", QDate::currentDate().addDays(1));
        TFrmAgendaVisual list(lab.context);
        // The list opens with a row selected, which the edit button needs.
        QVERIFY(list.list()->currentKey().isValid());
        onModalForm(
            [&](TFrmAgenda *f) {
                QCOMPARE(f->mode(), TFrmAgenda::Mode::Edit);
                // In edit mode there is no species combo; the species is shown in a read-only box
                // instead.
                QVERIFY(f->speciesBox() == nullptr);
                QVERIFY(f->box("ESPECIE")->isReadOnly());
                QCOMPARE(f->box("ESPECIE")->text(), QString("CANINA"));
                // An empty name makes the first save fail with kIncomplete; the second save, with
                // "REX II", succeeds.
                typeInto(f->box("NOME"), "");
                f->saveButton()->click();
                typeInto(f->box("NOME"), "REX II");
                typeInto(f->box("EXAMES"), "URINA");
                f->saveButton()->click();
                QVERIFY(f->isVisible()); // editing stays open after saving
                f->exitButton()->click();
            },
            [&] { list.editButton()->click(); });
        QCOMPARE(sink.messages, QStringList{data::schedule::kIncomplete});
        QCOMPARE(list.list()->value(0, "NOME").toString(), QString("REX II"));
        QCOMPARE(list.examsMemo()->toPlainText(), QString("URINA"));
        // The breed POODLE set by book() is not changed by the edit.
        QCOMPARE(lab.value("select raca from agenda").toString(), QString("POODLE")); // kept

        // The answer "no" keeps the row; the answer "yes" on the second click deletes it and
        // clears the exams memo.
        sink.answers = {false};
        list.removeButton()->click();
        QCOMPARE(list.list()->rowCount(), 1);
        sink.answers = {true};
        list.removeButton()->click();
        QCOMPARE(sink.questions, (QStringList{"Excluir o cadastro de REX II ?", "Excluir o cadastro de REX II ?"}));
        QCOMPARE(list.list()->rowCount(), 0);
        QCOMPARE(list.examsMemo()->toPlainText(), QString());
        // The deletion log keeps the appointment's name in its paciente column.
        QCOMPARE(lab.value("select paciente from logs where atividade = 'Exclusão de agenda.'").toString(),
                 QString("REX II"));
    }

    void printChecksTheDatesAndPreviews()
    {
        ScheduleLab lab;
        // The report folder is pointed at the shipped templates so that the preview can be built.
        lab.useShippedReports();
        const QDate tomorrow = QDate::currentDate().addDays(1);
        lab.book("REX", tomorrow);
        lab.book("MIMI", tomorrow.addDays(1));
        RecordingSink sink;
        TFrmAgendaP form(lab.context);
        form.startBox()->setDate(tomorrow);
        // Month 13 does not exist, so print() returns false with the date message.
        typeInto(form.endBox(), "31132099"); // no such month
        QVERIFY(!form.print());
        QCOMPARE(sink.messages, QStringList{"digite uma data válida!"});

        form.endBox()->setDate(tomorrow.addDays(1));
        int pages = 0;
        // The zero timer catches the preview once it opens, counts its pages and accepts it so
        // that the click returns.
        QTimer::singleShot(0, [&] {
            if (auto *preview = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget())) {
                pages = preview->viewer()->pageCount();
                preview->accept();
            }
        });
        form.printButton()->click();
        QCOMPARE(sink.messages.size(), 1);
        // Two appointments on two different days give two pages.
        QCOMPARE(pages, 2); // a page per day
    }

    // The menu's entries open the list for a user without any right.
    void openToEveryUser()
    {
        ScreenRegistry registry;
        registerScheduleScreens(registry);
        QVERIFY(registry.has(Screen::TFrmAgendaVisual));
        ScheduleLab lab;
        RecordingSink sink;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto *list = qobject_cast<TFrmAgendaVisual *>(QApplication::activeModalWidget())) {
                shown = true;
                list->accept();
            }
        });
        // A null parent is passed; the timer above accepts the list. No message for ANA, who has
        // no rights, shows the screen needs none.
        registry.open(Screen::TFrmAgendaVisual, nullptr, lab.context);
        QVERIFY(shown);
        QVERIFY(sink.messages.isEmpty());
    }
};
QV_TEST(ScheduleScreensTest)

#include "tst_screens.moc"
