// The application shell as a person meets it: message boxes in Portuguese,
// the login, the main window's entries, rights and count, the users form,
// the path dialog, the exit screen and the shared widgets.
#include "dbfixture.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/configfile.h"
#include "data/demo/demo.h"
#include "data/session.h"
#include "data/passwords.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/datebox.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/recordtoolbar.h"
#include "ui/common/scaling.h"
#include "ui/common/translation.h"
#include "ui/common/screens.h"
#include "ui/shell/menuentries.h"
#include "ui/shell/shellscreens.h"
#include "ui/shell/tfrmcaminhobanco.h"
#include "ui/shell/tfrmfim.h"
#include "ui/shell/tfrmlogin.h"
#include "ui/shell/tfrmprinc.h"
#include "ui/shell/tfrmsenhas.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qv;
using qvtest::RecordingSink;
using qvtest::TempDatabase;

namespace {

// Inserts a user whose password is stored as data::hashPassword of the given text, with 'S' for
// cadastro, 'N' for configuracao and `senhas` (default 'S') for the users-form right;
// MainWindowTest passes "N" to get a user who is refused that form.
void addUser(const QSqlDatabase &db, const QString &name, const QString &password, const QString &senhas = "S")
{
    // The typed password never reaches the table as written, which is why UsersFormTest checks the
    // stored value through data::verifyPassword instead of comparing text.
    data::exec(db, "insert into senhas (usuario, senha, cadastro, senhas, configuracao) values (:vu, :vs, 'S', :vr, 'N')",
               {{":vu", name}, {":vs", data::hashPassword(password)}, {":vr", senhas}});
}

// Answers the next message box that opens by clicking the button whose text
// is `button`, and records its title and buttons.
struct BoxWatcher {
    // These are filled only when the deferred lambda runs inside the box's loop, so they can be
    // read once the call that opened the box has returned.
    QString title, text;
    QStringList buttons;
    void answer(const QString &button)
    {
        // A zero-delay single shot runs on the next event loop pass, and that pass comes from the
        // box's own modal loop, because the call after answer() blocks until a button is clicked.
        // So answer() must be called before confirm, showError or warn.
        QTimer::singleShot(0, [this, button] {
            // The active modal widget must be a QMessageBox; anything else fails the test here.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            // Every button text is recorded in the box's order before any click, so the list holds
            // the whole set, e.g. "&Sim", "&Não".
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            // Clicks each button whose text equals `button` exactly, ampersand included; with no
            // match nothing is clicked and the box stays open.
            for (QAbstractButton *b : box->buttons())
                if (b->text() == button)
                    b->click();
        });
    }
};

} // namespace

class WidgetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageBoxesSpeakPortuguese()
    {
        // confirm returns true only because "&Sim" is the button clicked; the expected list also
        // fixes the order Sim before Não.
        BoxWatcher w;
        w.answer("&Sim");
        QVERIFY(ui::confirm(nullptr, "Apagar?"));
        QCOMPARE(w.title, QString("Confirmar"));
        QCOMPARE(w.buttons, QStringList({"&Sim", "&Não"}));

        // A fresh watcher for each box, since the lambda appends to `buttons` and would mix the
        // buttons of several boxes.
        BoxWatcher e;
        e.answer("OK");
        ui::showError(nullptr, "falhou");
        QCOMPARE(e.title, QString("Erro"));
        BoxWatcher a;
        a.answer("OK");
        ui::warn(nullptr, "cuidado");
        QCOMPARE(a.title, QString("Atenção"));
    }

    // Qt's own dialogs (files, printing) speak Portuguese, including the
    // texts Qt's translation lacks.
    void qtDialogTextsArePortuguese()
    {
        // The default locale is copied before ChangeValues and set back at the end, so later tests
        // run under the locale they started with.
        const QLocale before;
        ui::TTraducao::ChangeValues();
        QTemporaryDir dir;
        QFileIconProvider icons;
        // The folder type "Pasta" and the two dialog texts below come from the installed
        // translation rather than Qt's English source texts.
        QCOMPARE(icons.type(QFileInfo(dir.path())), QString("Pasta"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Create New Folder"), QString("Criar nova pasta"));
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QString("Imprimir"));
        QLocale::setDefault(before);
    }

    void scalingRule_data()
    {
        // Each row gives a form size, a screen size, whether scaling applies, and the expected
        // scaled size.
        QTest::addColumn<QSize>("form");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("applies");
        QTest::addColumn<QSize>("result");
        // At exactly 1366 wide no scaling applies, whatever the height, so the result is left
        // empty and not checked.
        QTest::newRow("1366 wide, any height") << QSize(1000, 700) << QSize(1366, 1024) << false << QSize();
        // The factor is 1920/1366, about 1.41, and the 1000×700 form is expected at 1405×984.
        QTest::newRow("full hd") << QSize(1000, 700) << QSize(1920, 1080) << true << QSize(1405, 984);
        // On a narrower screen the factor is 1024/1366, about 0.75, yet the expected size equals
        // the screen, 1024×768, rather than the form times the factor.
        QTest::newRow("smaller screen") << QSize(1366, 768) << QSize(1024, 768) << true << QSize(1024, 768);
    }
    void scalingRule()
    {
        QFETCH(QSize, form);
        QFETCH(QSize, screen);
        QFETCH(bool, applies);
        QFETCH(QSize, result);
        const auto s = ui::scalingFor(form, screen);
        QCOMPARE(s.applies, applies);
        // Size and factor are checked only when scaling applies; the factor must equal screen
        // width over 1366.0 exactly.
        if (applies) {
            QCOMPARE(s.size, result);
            QCOMPARE(s.factor, screen.width() / 1366.0);
        }
    }

    void boxesTurnLettersAsTyped()
    {
        ui::CaseBox upper(ui::CaseBox::Case::Upper);
        QTest::keyClicks(&upper, "rex ");
        // The ç is sent as a key event carrying its text and no key code, so the box receives the
        // character itself and turns it into Ç like the ASCII letters.
        QTest::sendKeyEvent(QTest::Click, &upper, Qt::Key_unknown, QString::fromUtf8("ç"), Qt::NoModifier);
        QTest::keyClicks(&upper, "ao");
        QCOMPARE(upper.text(), QString("REX ÇAO"));
        ui::CaseBox lower(ui::CaseBox::Case::Lower);
        QTest::keyClicks(&lower, "Lab@Site.COM");
        QCOMPARE(lower.text(), QString("lab@site.com"));
    }

    void dateBoxEmptyReadsAsBlanks()
    {
        ui::DateBox box;
        // An empty box reads as the mask with blanks in place of day, month and year.
        QCOMPARE(box.rawText(), QString("  /  /    "));
        QVERIFY(box.isBlank() && !box.date());
        // 31/02/2024 fills the mask but is no calendar date, so date() stays empty; clearDate is
        // needed before retyping because the mask is full. 2024 is a leap year, so 29/02 is
        // accepted.
        QTest::keyClicks(&box, "31022024");
        QVERIFY(!box.date()); // not a date
        box.clearDate();
        QTest::keyClicks(&box, "29022024");
        QCOMPARE(*box.date(), QDate(2024, 2, 29));
    }

    void toolbarNewDisablesNavigationUntilSaveOrCancel()
    {
        ui::RecordToolbar bar(ui::RecordToolbar::Gender::Feminine);
        // The feminine toolbar words its labels for a feminine noun, as "&Próxima" shows.
        QCOMPARE(bar.nextButton()->text(), QString("&Próxima"));
        // After New, navigation, New and Delete are disabled and only Save and Cancel are enabled;
        // Cancel must enable all four again.
        bar.newButton()->click();
        for (QToolButton *b : {bar.previousButton(), bar.nextButton(), bar.newButton(), bar.deleteButton()})
            QVERIFY(!b->isEnabled());
        QVERIFY(bar.saveButton()->isEnabled() && bar.cancelButton()->isEnabled());
        bar.cancelButton()->click();
        for (QToolButton *b : {bar.previousButton(), bar.nextButton(), bar.newButton(), bar.deleteButton()})
            QVERIFY(b->isEnabled());
    }

    void listScreenSearchesByPrefixAndTogglesSort()
    {
        TempDatabase t;
        // Each code is the first three letters of the name: JOA, ANA, BRU, ANT.
        for (const char *name : {"JOANA", "ANA", "BRUNO", "ANTONIO"})
            data::exec(t.db(), "insert into medico (c_medi, nome) values (:vc, :vn)", {{":vc", QString(name).left(3)}, {":vn", name}});
        // The screen takes a factory and owns each model it returns through the unique_ptr.
        const auto source = [&] {
            return std::make_unique<data::ListModel>(t.db(), data::ListSpec{"MEDICO", "C_MEDI", {"C_MEDI", "NOME"}, "NOME", {"NOME"}});
        };
        ui::ListScreen list(source, {{"C_MEDI", "Código"}, {"NOME", "Nome"}});
        list.show();
        list.reload();
        // Ordered by name, "AN" matches ANA and ANTONIO; ANA comes first, so the current key is
        // its code ANA.
        QVERIFY(list.searchPrefix("AN"));
        QCOMPARE(list.currentKey().toString(), QString("ANA"));
        // Only the start of a name matches, so OANA, the tail of JOANA, finds nothing.
        QVERIFY(!list.searchPrefix("OANA")); // a middle of a name is not a prefix
        // Typed lowercase into the search box, "br" still lands on BRUNO, whose code is BRU.
        QTest::keyClicks(list.searchBox(), "br");
        QCOMPARE(list.currentKey().toString(), QString("BRU"));

        const int nome = list.model()->column("NOME");
        // The first title click sorts ascending (ANA first) and the second descending (JOANA
        // first). The direction alternates across columns too, so the click on C_MEDI sorts
        // ascending: ANA < ANT < BRU < JOA.
        list.sortByColumn(nome);
        QCOMPARE(list.value(0, "NOME").toString(), QString("ANA"));
        list.sortByColumn(nome);
        QCOMPARE(list.value(0, "NOME").toString(), QString("JOANA"));
        list.sortByColumn(list.model()->column("C_MEDI")); // another column continues the alternation: ascending
        QCOMPARE(list.value(0, "C_MEDI").toString(), QString("ANA"));

        QSignalSpy open(&list, &ui::ListScreen::openRequested);
        list.selectKey("BRU");
        const QModelIndex idx = list.grid()->currentIndex();
        const QPoint at = list.grid()->visualRect(idx).center();
        // A single click precedes the double click, as a view receives a real double click;
        // exactly one openRequested must carry BRU.
        QTest::mouseClick(list.grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.grid()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(open.count(), 1);
        QCOMPARE(open.first().first().toString(), QString("BRU"));
    }
};
QV_TEST(WidgetsTest)

class LoginWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each wrong password clears the password box. The sink ends with four messages: one per
    // failure, the third counting down to 0 chances, then the final refusal.
    void threeWrongPairsRefuse()
    {
        TempDatabase t;
        addUser(t.db(), "ANA", "SEGREDO");
        RecordingSink sink;
        ui::TFrmLogin login(t.db());
        QVERIFY(login.userBox()->text().isEmpty() && login.passwordBox()->text().isEmpty());
        QVERIFY(!login.cancelButton()->isVisible() || login.cancelButton()->isHidden());
        QTest::keyClicks(login.userBox(), "ana");
        // The user box uppercases what is typed, so "ana" matches the stored ANA.
        QCOMPARE(login.userBox()->text(), QString("ANA"));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClicks(login.passwordBox(), "errada");
            login.okButton()->click();
            QVERIFY(login.passwordBox()->text().isEmpty());
        }
        QVERIFY(login.refused());
        QCOMPARE(sink.messages.size(), 4);
        QVERIFY(sink.messages.at(2).endsWith("Você tem mais 0 chances!!"));
        QCOMPARE(sink.messages.at(3), QString("Usuário não autorizado. Procure o administrador e faça seu cadastro!!!"));
    }

    void rightPairIsAcceptedAndWindowCannotBeClosedOtherwise()
    {
        TempDatabase t;
        addUser(t.db(), "ANA", "SEGREDO");
        RecordingSink sink;
        ui::TFrmLogin login(t.db());
        login.show();
        // close() is refused while nobody is logged in and the window stays shown.
        QVERIFY(!login.close()); // refused while nobody logged in
        QVERIFY(login.isVisible());
        QTest::keyClicks(login.userBox(), "ANA");
        // Typed in lowercase, yet accepted against the stored SEGREDO; Return in the password box
        // submits like OK, and no message is shown.
        QTest::keyClicks(login.passwordBox(), "segredo");
        QTest::keyClick(login.passwordBox(), Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(login.v_usuario(), QString("ANA"));
        QVERIFY(sink.messages.isEmpty());
    }
};
QV_TEST(LoginWindowTest)

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The shell's screens are registered once in the shared registry for the whole class, so
    // entryButton can find their menu entries.
    void initTestCase() { ui::registerShellScreens(ui::screens()); }

    void entriesRightsAndCount()
    {
        TempDatabase t;
        // ANA is created with 'N' for the users-form right, so the Senhas entry below is refused.
        addUser(t.db(), "ANA", "X", "N");
        RecordingSink sink;
        ui::AppContext context(t.database());
        // The display name is set before the window is built and found empty afterwards, so
        // building TFrmPrinc clears it.
        QGuiApplication::setApplicationDisplayName("QUORVANE - Versão 2");
        ui::TFrmPrinc main(context, data::ConfigFile(t.folder() + "/q.ini"));
        // no program name is appended to the windows' titles
        QVERIFY(QGuiApplication::applicationDisplayName().isEmpty());
        main.show();
        // acceptLogin sets the logged user directly, without the login dialog, and fills the user,
        // count, time and date labels.
        main.acceptLogin("ANA");
        QCOMPARE(main.userLabel()->text(), QString("Usuário logado - ANA"));
        QCOMPARE(main.countLabel()->text(), QString("0 Paciente(s) cadastrado(s)."));
        QVERIFY(!main.timeLabel()->text().isEmpty());
        QCOMPARE(main.dateLabel()->text(), QDate::currentDate().toString("dd/MM/yyyy"));

        // an entry whose screen is not part of this build is not offered
        QVERIFY(!main.entryButton("Mapas", true));
        // a denied right says so and opens nothing
        QToolButton *users = main.entryButton("Senhas", false);
        QVERIFY(users);
        // The menu panel is opened first to show that a refused entry leaves it open.
        main.openMenuPanel();
        QVERIFY(main.menuPanelVisible());
        users->click();
        QCOMPARE(sink.messages, QStringList({"Usuário sem acesso a esta função!"}));
        QVERIFY(main.menuPanelVisible()); // the panel stays open
        QToolButton *path = main.entryButton("Banco de dados", false);
        QVERIFY(path);
        // The database entry is refused too and adds exactly one more message.
        path->click();
        QCOMPARE(sink.messages.size(), 2);

        // a right granted at another workstation counts after becoming active
        data::exec(t.db(), "update senhas set senhas = 'S'");
        // The session keeps the rights it read earlier, so a database update alone changes nothing
        // until becomeActive reads them again.
        QVERIFY(!context.session().has(data::right::Senhas));
        main.becomeActive();
        QVERIFY(context.session().has(data::right::Senhas));

        // requisitions registered elsewhere appear on the next tick
        data::exec(t.db(), "insert into paciente (codigo_int) values ('01-0000000001')");
        // tick recounts the patients, taking the label from 0 to 1 for a row inserted outside the
        // window.
        main.tick();
        QCOMPARE(main.countLabel()->text(), QString("1 Paciente(s) cadastrado(s)."));
    }

    void exitScreenReturnsOrEnds()
    {
        ui::TFrmFim fim;
        fim.setMessage(ui::TFrmPrinc::kExitMessage);
        // The zero-delay click fires inside exec's loop: Return makes exec give Rejected, Close
        // gives Accepted.
        QTimer::singleShot(0, fim.returnButton(), &QToolButton::click);
        QCOMPARE(fim.exec(), int(QDialog::Rejected));
        QCOMPARE(fim.message(), QString("O sistema será encerrado em segurança. Não esqueça de fazer o Backup dos dados!"));
        QTimer::singleShot(0, fim.closeButton(), &QToolButton::click);
        QCOMPARE(fim.exec(), int(QDialog::Accepted));
        // The exit screen is drawn slightly translucent, at 240 of 255, about 0.94.
        QCOMPARE(fim.windowOpacity(), 240.0 / 255.0);
    }
};
QV_TEST(MainWindowTest)

class UsersFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newUserFollowsTheToolbarRuleAndValidation()
    {
        TempDatabase t;
        addUser(t.db(), "ADMIN", "X", "S");
        data::Session admin(t.db(), "ADMIN");
        // refreshRights loads the admin's rights into the session before the form reads them.
        admin.refreshRights();
        RecordingSink sink;
        ui::TFrmSenhas form(admin);
        QCOMPARE(form.windowTitle(), QString("CADASTRO DE SENHAS"));
        QCOMPARE(form.userCount(), 1);
        form.toolbar()->newButton()->click();
        QVERIFY(!form.toolbar()->previousButton()->isEnabled());
        QTest::keyClicks(form.userBox(), "novo");
        QTest::keyClicks(form.passwordBox(), "abc");
        // A user and a password alone are an incomplete record: save is refused and the form stays
        // in edit mode, with navigation still disabled.
        form.toolbar()->saveButton()->click();
        QCOMPARE(sink.messages, QStringList({"Não posso gravar um cadastro incompleto!"}));
        QVERIFY(!form.toolbar()->previousButton()->isEnabled()); // still editing
        QTest::keyClicks(form.rightBox("CADASTRO"), "s");
        // Once the CADASTRO right is filled, save succeeds, navigation returns and the count is 2.
        // The name is stored as NOVO and the password verifies as "ABC", so the boxes uppercase
        // typed text.
        form.toolbar()->saveButton()->click();
        QVERIFY(form.toolbar()->previousButton()->isEnabled());
        QCOMPARE(form.userCount(), 2);
        const QString stored = data::scalar(t.db(), "select senha from senhas where usuario = 'NOVO'").toString();
        QVERIFY(data::verifyPassword(stored, "ABC"));

        // The queued answer is given to the sink's next question; true confirms the delete, which
        // takes the count back to 1.
        sink.answers << true;
        form.toolbar()->deleteButton()->click();
        QCOMPARE(sink.questions, QStringList({"Você tem certeza que deseja apagar o Registro?"}));
        QCOMPARE(form.userCount(), 1);
    }
};
QV_TEST(UsersFormTest)

class PathDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveWritesAllFourKeysAsTyped()
    {
        QTemporaryDir dir;
        // The ini file lives in a temporary directory that is removed when the test ends.
        const QString ini = dir.filePath("quorvane.ini");
        RecordingSink sink;
        ui::TfrmCaminhoBanco dialog{data::ConfigFile(ini)};
        dialog.show();
        // The user box opens filled with "sysdba"; only the path and password are typed.
        QCOMPARE(dialog.userBox()->text(), QString("sysdba"));
        QTest::keyClicks(dialog.pathBox(), "/Dados/Lab.fdb");
        QTest::keyClicks(dialog.passwordBox(), "segredo");
        dialog.saveButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(sink.messages, QStringList({"O sistema será finalizado para que as alterações sejam processadas!"}));
        const data::ConfigFile c(ini);
        QCOMPARE(c.value("banco"), QString("/Dados/Lab.fdb"));
        QCOMPARE(c.value("usuario"), QString("sysdba"));
        QCOMPARE(c.value("senha"), QString("segredo"));
        // The connection built from the saved values reports itself as embedded.
        QVERIFY(c.connection().embedded());
    }
};
QV_TEST(PathDialogTest)

class ScreenKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each key names one form; every menu entry of a registered screen opens
    // it, and the registry answers by key and by class name alike.
    void keysNameOneScreenEach()
    {
        QSet<QString> names;
        const int last = int(ui::Screen::MinimumStockReport);
        // Walks every enum value from 0 up to MinimumStockReport, so the keys must run without
        // gaps up to it. Each needs a non-empty name not seen before; on failure QVERIFY2 prints
        // the key number or the repeated name.
        for (int k = 0; k <= last; ++k) {
            const QString name = ui::screenName(ui::Screen(k));
            QVERIFY2(!name.isEmpty(), qPrintable(QString::number(k)));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
        // A local registry with one screen answers by enum and by exact class name; the near miss
        // TFrmSenha and the unregistered TFrmLogs answer false. The opening lambda is never called
        // here.
        ui::ScreenRegistry registry;
        int opened = 0;
        registry.add(ui::Screen::TFrmSenhas, [&](QWidget *, ui::AppContext &) { ++opened; });
        QVERIFY(registry.has(ui::Screen::TFrmSenhas));
        QVERIFY(registry.has(u"TFrmSenhas"));
        QVERIFY(!registry.has(u"TFrmSenha"));
        QVERIFY(!registry.has(ui::Screen::TFrmLogs));
        // The screen of every menu entry must have one of the names collected above.
        for (const ui::MenuEntry &e : ui::menuEntries())
            QVERIFY(names.contains(ui::screenName(e.screen)));
    }
};
QV_TEST(ScreenKeysTest)

class DemoUsersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The demo users open what the README promises them, and no more.
    void rightsMatchTheReadme()
    {
        TempDatabase t;
        data::demo::DemoOptions options;
        // The smallest demo, one requisition over one month, is enough to create its users and
        // their rights.
        options.requisitions = 1;
        options.months = 1;
        data::demo::writeDemo(t.db(), options);
        // Each check builds a new session and reads its rights from the database, so no answer
        // depends on an earlier one.
        const auto has = [&](const char *user, const char *right) {
            data::Session session(t.db(), QString::fromLatin1(user));
            session.refreshRights();
            return session.has(right);
        };
        using namespace data::right;
        // RECEPCAO: requisitions, budgets, cash, plans, veterinarians
        for (const char *r : {Cadastro, Orcamento, Caixa, Convenio, Profissionais})
            QVERIFY2(has("RECEPCAO", r), r);
        for (const char *r : {Resultado, Exames, Mapas, Senhas, Configuracao, Logs})
            QVERIFY2(!has("RECEPCAO", r), r);
        // BANCADA: results, exams, work maps
        for (const char *r : {Resultado, Exames, Mapas})
            QVERIFY2(has("BANCADA", r), r);
        for (const char *r : {Cadastro, Caixa, Convenio, Senhas, Configuracao})
            QVERIFY2(!has("BANCADA", r), r);
    }
};
QV_TEST(DemoUsersTest)

#include "tst_shell.moc"
