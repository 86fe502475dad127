// A laboratory's first user: set up by `quorvane-admin usuario` or by the
// desktop program's "Primeiro acesso", and logging in afterwards exactly as
// the login window sends what the person types.
#include "dbfixture.h"
#include "recordingsink.h"
#include "refusal.h"
#include "testregistry.h"

#include "core/installation.h"
#include "data/login.h"
#include "data/passwords.h"
#include "data/sql.h"
#include "data/users.h"
#include "ui/common/casebox.h"
#include "ui/shell/tfrmlogin.h"
#include "ui/shell/tfrmprimeiroacesso.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace qv;
using qvtest::RecordingSink;
using qvtest::refusalOf;
using qvtest::TempDatabase;

namespace {

// Reports folder passed to every setup call; the tests compare the laboratory's relatorios column
// against it to see whether setup wrote it.
const QString kReports = QStringLiteral("/opt/lab/modelos/");

// Counts rows in senhas, so two rows sharing one name count twice; tests use it to prove that a
// refused or raced setup wrote nothing, or exactly one row.
int userCount(const QSqlDatabase &db)
{
    return data::scalar(db, "select count(*) from senhas").toInt();
}

// The right columns of a user that hold "S".
QStringList granted(const QSqlDatabase &db, const QString &name)
{
    // refreshRights is called before has() so the answer reflects the rows as they are stored at
    // this moment.
    data::Session s(db, name);
    s.refreshRights();
    QStringList out;
    // Walks rightFields in its own order, so the result can be compared directly with everyRight()
    // or with a literal list written in that same order.
    for (const auto &f : data::rightFields())
        if (s.has(f.column))
            out << QString::fromLatin1(f.column);
    return out;
}

// Every column of rightFields, in order; a first user is expected to match this list exactly.
QStringList everyRight()
{
    QStringList out;
    for (const auto &f : data::rightFields())
        out << QString::fromLatin1(f.column);
    return out;
}

QString reportsFolder(const QSqlDatabase &db)
{
    // A null relatorios column comes back as an empty QString, which is how the tests tell that no
    // folder was written.
    return data::text(data::scalar(db, "select relatorios from laborato"));
}

bool logsIn(const QSqlDatabase &db, const QString &user, const QString &password)
{
    // True only for Accepted; any other outcome, whether a wrong password or an unknown user,
    // counts as a failed login.
    return data::LoginService(db).attempt(user, password).outcome == data::LoginService::Outcome::Accepted;
}

// What the login window sends for what a person types in it, key by key
// (accented letters too, which QTest::keyClicks cannot type).
QString typedInLogin(const QString &keys)
{
    // Each character goes in as its own key event with Key_unknown and the character as text, so
    // the box applies its upper-case rule to it; "segredo-lab" comes out as "SEGREDO-LAB".
    ui::CaseBox box(ui::CaseBox::Case::Upper);
    for (const QChar c : keys)
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    return box.text();
}

} // namespace

// Calls data::setUpUser and data::createFirstAdministrator directly on a temporary database,
// without the command-line tool or any window.
class UserSetupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The password is stored as the login window sends it, whatever case
    // and letters it was given in.
    void passwordGivenInAnyCaseLogsInAsTyped_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("lower case") << "segredo-lab";
        QTest::newRow("mixed case and spaces") << "Meu Lab 2026";
        QTest::newRow("accents") << "coração-do-lab";
        QTest::newRow("sharp s") << "straße-lab";
    }
    void passwordGivenInAnyCaseLogsInAsTyped()
    {
        QFETCH(QString, password);
        TempDatabase t;
        // The name "ana " comes back trimmed and upper-cased as ANA; std::nullopt means no rights
        // were given, and since the table was empty the user is created.
        const data::SetupResult r = data::setUpUser(t.db(), {"ana ", password, std::nullopt}, kReports);
        QCOMPARE(r.name, QString("ANA"));
        QVERIFY(r.created);
        // The password passed through typedInLogin logs in, and the same password with one extra
        // character does not.
        QVERIFY(logsIn(t.db(), "ANA", typedInLogin(password)));
        QVERIFY(!logsIn(t.db(), "ANA", password + "X"));
        const QString stored = data::scalar(t.db(), "select senha from senhas").toString();
        // The stored value is recognised as a hash and does not contain the password in any letter
        // case.
        QVERIFY(data::isPasswordHash(stored));
        QVERIFY(!stored.contains(password, Qt::CaseInsensitive));
    }

    void firstUserGetsEveryRightAndTheShippedReports()
    {
        TempDatabase t;
        // hasUsers turns from false to true with this call, which makes ADMIN the first user.
        QVERIFY(!data::hasUsers(t.db()));
        data::setUpUser(t.db(), {"ADMIN", "segredo-lab", std::nullopt}, kReports);
        QVERIFY(data::hasUsers(t.db()));
        QCOMPARE(granted(t.db(), "ADMIN"), everyRight());
        QCOMPARE(reportsFolder(t.db()), kReports);

        // a later user leaves the laboratory's folder alone
        data::exec(t.db(), "update laborato set relatorios = null");
        // BIA is given only CAIXA, so here the rights optional holds a list.
        data::setUpUser(t.db(), {"BIA", "segredo-lab", QStringList{"CAIXA"}}, kReports);
        QCOMPARE(reportsFolder(t.db()), QString());
    }

    void aChosenReportsFolderIsKept()
    {
        TempDatabase t;
        // A folder that is already set is not replaced by kReports, even when the first user is
        // created.
        data::exec(t.db(), "update laborato set relatorios = '/srv/modelos/'");
        data::setUpUser(t.db(), {"ADMIN", "segredo-lab", std::nullopt}, kReports);
        QCOMPARE(reportsFolder(t.db()), QString("/srv/modelos/"));
    }

    // An existing user gets the new password; its rights change only when
    // rights are given. Of two rows with one name, the one the login takes
    // is changed.
    void existingUserKeepsItsRightsUnlessGiven()
    {
        TempDatabase t;
        // Two rows share the name ANA; this one has cadastro and caixa set, so its rights read as
        // CADASTRO and CAIXA.
        data::exec(t.db(), "insert into senhas (usuario, senha, cadastro, caixa, logs) values ('ANA', 'velha', 'S', 'S', 'N')");
        data::exec(t.db(), "insert into senhas (usuario, senha, cadastro) values ('ANA', 'outra', 'N')");
        // No rights are given, so only the password changes; created is false because the name was
        // found.
        data::SetupResult r = data::setUpUser(t.db(), {"ana", "nova-senha", std::nullopt}, kReports);
        QVERIFY(!r.created);
        QCOMPARE(r.granted, QStringList({"CADASTRO", "CAIXA"}));
        QCOMPARE(granted(t.db(), "ANA"), QStringList({"CADASTRO", "CAIXA"}));
        // The lower-case "nova-senha" logs in as NOVA-SENHA, the upper-case form the login window
        // sends.
        QVERIFY(logsIn(t.db(), "ANA", "NOVA-SENHA"));
        QVERIFY(!logsIn(t.db(), "ANA", "velha"));
        // The second ANA row, picked out by cadastro = 'N', still holds its old value, so only one
        // row was rewritten.
        QCOMPARE(data::scalar(t.db(), "select senha from senhas where cadastro = 'N'").toString(), QString("outra"));

        // Giving rights replaces the whole set instead of adding to it: CADASTRO and CAIXA are
        // gone afterwards.
        r = data::setUpUser(t.db(), {"ANA", "nova-senha", QStringList{"RESULTADO", "LIB_RESULTADO"}}, kReports);
        QCOMPARE(r.granted, QStringList({"RESULTADO", "LIB_RESULTADO"}));
        QCOMPARE(granted(t.db(), "ANA"), QStringList({"RESULTADO", "LIB_RESULTADO"}));
        // Still two rows, because the update inserted none.
        QCOMPARE(userCount(t.db()), 2);
        // nothing else was touched: the table had users, the folder stays empty
        QCOMPARE(reportsFolder(t.db()), QString());
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QString>("message");
        // Rights default to every valid right, so in each row only the listed fault can cause the
        // refusal.
        const QStringList all = everyRight();
        QTest::newRow("blank name") << "  " << "segredo-lab" << all << "Informe o nome do usuário.";
        // 26 characters, one more than the 25 the message names.
        QTest::newRow("name past its column") << QString(26, 'A') << "segredo-lab" << all
                                              << "O nome do usuário passa de 25 caracteres.";
        QTest::newRow("empty password") << "ANA" << "" << all << "A senha não pode ficar em branco.";
        // Eight spaces would meet the length rule, yet they are refused as blank.
        QTest::newRow("blank password") << "ANA" << "        " << all << "A senha não pode ficar em branco.";
        // One character short of the 8 required.
        QTest::newRow("seven characters") << "ANA" << "1234567" << all << "A senha deve ter pelo menos 8 caracteres.";
        // CAIXA is valid and TUDO is not; the message names only the unknown one.
        QTest::newRow("unknown right") << "ANA" << "segredo-lab" << QStringList{"CAIXA", "TUDO"}
                                       << "Direito desconhecido: TUDO.";
    }
    void refusalsWriteNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QStringList, rights);
        QFETCH(QString, message);
        TempDatabase t;
        // refusalOf runs the call and returns the refusal's message; the checks after it show that
        // nothing was written before the refusal.
        QCOMPARE(refusalOf([&] { data::setUpUser(t.db(), {name, password, rights}, kReports); }), message);
        QCOMPARE(userCount(t.db()), 0);
        QCOMPARE(reportsFolder(t.db()), QString());
    }

    void firstAdministratorOnlyIntoAnEmptyTable()
    {
        TempDatabase t;
        // A mismatched password and repeat are refused before any row is written.
        QCOMPARE(refusalOf([&] { data::createFirstAdministrator(t.db(), "ADMIN", "segredo-lab", "segredo-lax", kReports); }),
                 QString("As senhas digitadas não conferem."));
        QCOMPARE(userCount(t.db()), 0);
        // The lower-case "admin" is stored as ADMIN and gets every right.
        data::createFirstAdministrator(t.db(), "admin", "segredo-lab", "segredo-lab", kReports);
        QCOMPARE(granted(t.db(), "ADMIN"), everyRight());
        // Once the table has a user, another call must throw FirstUserExists; returning normally
        // hits QFAIL, and any other exception escapes and fails the test.
        try {
            data::createFirstAdministrator(t.db(), "OUTRO", "segredo-lab", "segredo-lab", kReports);
            QFAIL("a second first administrator was created");
        } catch (const data::FirstUserExists &) {
        }
        QCOMPARE(userCount(t.db()), 1);
    }

    // Two workstations opened on the new database both offer the first
    // access; when both people create their administrator at the same
    // moment, one is created and the other is told to log in with it.
    void twoWorkstationsCreateOneFirstAdministrator()
    {
        QV_NEED_SERVER();
        TempDatabase t(TempDatabase::Where::Server);
        // Several rounds give the race more chances to interleave; every round must end with one
        // "created" and one "exists".
        constexpr int kRounds = 8;
        int created = 0, toldToLogIn = 0;
        for (int round = 0; round < kRounds; ++round) {
            // Emptying senhas brings back the first-access state for this round.
            data::exec(t.db(), "delete from senhas");
            // ready counts threads that have opened their connection; both spin until it reaches
            // 2, so the two creations start as close together as possible.
            std::atomic<int> ready{0};
            QString outcome[2];
            auto workstation = [&](int i) {
                try {
                    // Each thread opens its own named connection from t.settings(), so the two
                    // calls run on separate connections to one database.
                    data::Database db(QStringLiteral("qv-first-access-%1").arg(i));
                    db.open(t.settings());
                    ++ready;
                    while (ready < 2)
                        std::this_thread::yield();
                    data::createFirstAdministrator(db.handle(), QStringLiteral("ADMIN%1").arg(i), "segredo-lab",
                                                   "segredo-lab", kReports);
                    outcome[i] = QStringLiteral("created");
                } catch (const data::FirstUserExists &) {
                    outcome[i] = QStringLiteral("exists");
                } catch (const std::exception &e) {
                    outcome[i] = QString::fromUtf8(e.what());
                    // Adding 2 ends the partner's wait loop; the round then fails at the
                    // comparison below, and the error text stands in outcome.
                    ready += 2; // the other one does not wait for this one
                }
            };
            std::thread a(workstation, 0), b(workstation, 1);
            a.join();
            b.join();
            // The tallies only feed the closing info line; the pass condition is the sorted pair.
            created += int(outcome[0] == "created") + int(outcome[1] == "created");
            toldToLogIn += int(outcome[0] == "exists") + int(outcome[1] == "exists");
            QStringList both{outcome[0], outcome[1]};
            // Sorting makes the check independent of which thread won.
            both.sort();
            QCOMPARE(both, QStringList({"created", "exists"}));
            QCOMPARE(userCount(t.db()), 1);
        }
        qInfo("%d rounds: %d administrators created, %d workstations told to log in", kRounds, created, toldToLogIn);
    }
};
QV_TEST(UserSetupTest)

namespace {

// code starts at -1, and adminOnTerminal leaves it there when fork fails or the child does not
// exit normally.
struct Run {
    int code = -1;
    QString out, err;
};

// quorvane-admin with the given arguments and standard input.
Run admin(const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(QStringLiteral(QV_ADMIN_EXE), args);
    // All input is written and the write channel is closed, so the tool sees end of file after it;
    // the "no input" case depends on this.
    p.write(input);
    p.closeWriteChannel();
    // Waits up to two minutes; the exit code and both streams are read afterwards.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// quorvane-admin on a terminal: each line of `typed` is typed when the tool
// asks; gives the exit code and what the terminal showed.
Run adminOnTerminal(const QStringList &args, const QStringList &typed)
{
    int master = -1;
    // forkpty gives the child a new pseudo-terminal as its standard streams, so the tool sees a
    // terminal, while master is the parent's end of it.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        // The argument strings are UTF-8 copies kept alive in bytes until execv; the first entry
        // is the program path.
        std::vector<QByteArray> bytes{QByteArray(QV_ADMIN_EXE)};
        for (const QString &a : args)
            bytes.push_back(a.toUtf8());
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails; _exit leaves the child without running exit handlers
        // inherited from the parent.
        _exit(127);
    }
    Run run;
    // A failed fork returns code -1 and no output.
    if (pid < 0)
        return run;
    QByteArray screen;
    int answered = 0;
    for (;;) {
        // Answer each prompt once it is on the screen.
        const int prompts = int(screen.count("Senha: ") + screen.count("Repita a senha: "));
        if (answered < prompts && answered < typed.size()) {
            // Each answer ends with a newline, as Enter would.
            const QByteArray line = typed.at(answered++).toUtf8() + '\n';
            if (write(master, line.constData(), size_t(line.size())) < 0)
                break;
        }
        pollfd p{master, POLLIN, 0};
        // Waits up to two minutes for output; a timeout or an error ends the loop.
        if (poll(&p, 1, 120000) <= 0)
            break;
        char buf[512];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break; // the tool ended and closed the terminal
        screen.append(buf, n);
    }
    close(master);
    int status = 0;
    // The exit status is collected after the terminal is closed; out holds all the terminal
    // showed, prompts and messages alike.
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = QString::fromUtf8(screen);
    return run;
}

} // namespace

// Runs the built quorvane-admin usuario command as a separate process, through pipes or a
// pseudo-terminal, against a temporary database file.
class UsuarioCommandTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void badArgumentsExit64_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{"usuario"};
        QTest::newRow("no name") << QStringList{"usuario", "DB", "--senha-stdin"};
        QTest::newRow("blank name") << QStringList{"usuario", "DB", " ", "--senha-stdin"};
        QTest::newRow("one too many") << QStringList{"usuario", "DB", "ANA", "BIA", "--senha-stdin"};
        QTest::newRow("unknown option") << QStringList{"usuario", "DB", "ANA", "--senha", "x"};
        QTest::newRow("rights missing") << QStringList{"usuario", "DB", "ANA", "--senha-stdin", "--direitos"};
        QTest::newRow("unknown right") << QStringList{"usuario", "DB", "ANA", "--direitos", "CAIXA,TUDO"};
        QTest::newRow("empty right") << QStringList{"usuario", "DB", "ANA", "--direitos=CAIXA,"};
        // --direitos given twice is refused even though each value is valid on its own.
        QTest::newRow("rights twice") << QStringList{"usuario", "DB", "ANA", "--direitos", "CAIXA", "--direitos", "LOGS"};
        // no terminal to ask on, and no --senha-stdin
        QTest::newRow("no terminal") << QStringList{"usuario", "DB", "ANA"};
    }
    void badArgumentsExit64()
    {
        QFETCH(QStringList, args);
        TempDatabase t;
        // The fixture's connection is closed while the tool runs and reopened afterwards to count
        // rows.
        t.database().close();
        QStringList withDb = args;
        // Each argument that is exactly "DB" becomes the temporary database path; all other
        // arguments stay as written.
        withDb.replaceInStrings(QRegularExpression("^DB$"), t.settings().path);
        // A valid password is offered on standard input, so only the argument fault can cause exit
        // 64.
        const Run r = admin(withDb, "segredo-lab\n");
        QCOMPARE(r.code, 64);
        // The usage line goes to standard error and is printed with the message in the failure
        // report.
        QVERIFY2(r.err.contains("uso: quorvane-admin usuario"), qPrintable(r.err));
        t.database().open(t.settings());
        QCOMPARE(userCount(t.db()), 0);
    }

    void passwordsRefusedWithExit1_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        // No input at all reads as a blank password.
        QTest::newRow("no input") << QByteArray() << "A senha não pode ficar em branco.";
        // Only the first line is read, so an empty first line is refused even though a valid
        // password follows it.
        QTest::newRow("empty line") << QByteArray("\nsegredo-lab\n") << "A senha não pode ficar em branco.";
        // "curta12" has 7 characters.
        QTest::newRow("short") << QByteArray("curta12\n") << "A senha deve ter pelo menos 8 caracteres.";
    }
    void passwordsRefusedWithExit1()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        TempDatabase t;
        t.database().close();
        const Run r = admin({"usuario", t.settings().path, "ANA", "--senha-stdin"}, input);
        QCOMPARE(r.code, 1);
        // Standard error holds just the message, apart from surrounding whitespace.
        QCOMPARE(r.err.trimmed(), message);
        t.database().open(t.settings());
        QCOMPARE(userCount(t.db()), 0);
    }

    void createsThenUpdatesFromStandardInput()
    {
        TempDatabase t;
        t.database().close();
        // the first line only, without its line end (a Windows one too)
        Run r = admin({"usuario", t.settings().path, "admin", "--senha-stdin"}, "segredo do lab\r\nresto\n");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("Usuário ADMIN criado. Direitos: todos.\n"));
        // The rights are given in lower case with a space after the comma, and come back
        // upper-cased and trimmed.
        r = admin({"usuario", t.settings().path, "bancada", "--direitos", "resultado, mapas", "--senha-stdin"},
                  "bancada-123\n");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("Usuário BANCADA criado. Direitos: RESULTADO, MAPAS.\n"));
        // Upper-case BANCADA matches the user created as "bancada", so this run updates it;
        // without --direitos its rights stay.
        r = admin({"usuario", t.settings().path, "BANCADA", "--senha-stdin"}, "outra-senha\n");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QString("Usuário BANCADA atualizado. Direitos: RESULTADO, MAPAS.\n"));

        t.database().open(t.settings());
        // Spaces inside the password survive: "segredo do lab" logs in as typed.
        QVERIFY(logsIn(t.db(), "ADMIN", typedInLogin("segredo do lab")));
        QVERIFY(logsIn(t.db(), "BANCADA", typedInLogin("outra-senha")));
        QVERIFY(!logsIn(t.db(), "BANCADA", typedInLogin("bancada-123")));
        QCOMPARE(granted(t.db(), "ADMIN"), everyRight());
        QCOMPARE(granted(t.db(), "BANCADA"), QStringList({"RESULTADO", "MAPAS"}));
        // the tool run from the build takes the templates of the sources
        QCOMPARE(reportsFolder(t.db()), QString(QV_REPORTS_DIR "/"));
    }

    // On a terminal the password is asked twice and never shown.
    void asksTwiceOnTheTerminalWithoutEcho()
    {
        TempDatabase t;
        t.database().close();
        // Two different answers end the tool with exit 1 and the mismatch message.
        Run r = adminOnTerminal({"usuario", t.settings().path, "ANA"}, {"segredo-lab", "segredo-lax"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains("As senhas digitadas não conferem."), qPrintable(r.out));
        // A password that is too short is refused at the first prompt, so the repeat prompt never
        // appears.
        r = adminOnTerminal({"usuario", t.settings().path, "ANA"}, {"curta"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains("A senha deve ter pelo menos 8 caracteres."), qPrintable(r.out));
        QVERIFY(!r.out.contains("Repita a senha"));

        r = adminOnTerminal({"usuario", t.settings().path, "ANA"}, {"segredo-lab", "segredo-lab"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("Senha: ") && r.out.contains("Repita a senha: "), qPrintable(r.out));
        QVERIFY2(r.out.contains("Usuário ANA criado."), qPrintable(r.out));
        // The prompts appear but the typed text never does, in any letter case, so nothing typed
        // was shown.
        QVERIFY2(!r.out.contains("segredo", Qt::CaseInsensitive), qPrintable(r.out));
        t.database().open(t.settings());
        QVERIFY(logsIn(t.db(), "ANA", "SEGREDO-LAB"));
    }
};
QV_TEST(UsuarioCommandTest)

namespace {

// Runs `during` once a modal window of class `className` is on screen
// (the one before it may still be closing).
void whenModal(const char *className, const std::function<void(QWidget *)> &during, int triesLeft = 500)
{
    // Retries every 10 ms, up to 500 times, so roughly five seconds; going through the timer lets
    // the call be queued before exec() starts the modal loop.
    QTimer::singleShot(10, [=] {
        QWidget *w = QApplication::activeModalWidget();
        // The class name is compared as the meta-object reports it, namespace included, for
        // example "qv::ui::TFrmLogin".
        if (w && w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String(className)) {
            during(w);
            return;
        }
        if (triesLeft > 0) {
            whenModal(className, during, triesLeft - 1);
            return;
        }
        // Never came: the windows are closed so that the test fails
        // instead of waiting for ever.
        qWarning("no modal %s came up", className);
        // Rejecting each visible dialog ends any exec() that is running, so the test goes on to
        // its failing checks.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->done(QDialog::Rejected);
    });
}

// Only the user box is cleared first; the password boxes are left as they are, and the test relies
// on the form emptying them after a refusal.
void fill(ui::TFrmPrimeiroAcesso &first, const QString &user, const QString &password, const QString &repeated)
{
    first.userBox()->clear();
    QTest::keyClicks(first.userBox(), user);
    QTest::keyClicks(first.passwordBox(), password);
    QTest::keyClicks(first.repeatBox(), repeated);
}

} // namespace

// Drives the first-access and login windows with simulated keys and clicks, while a RecordingSink
// collects the messages they show.
class FirstAccessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsTheAdministratorAndLogsIn()
    {
        TempDatabase t;
        // The sink records, in order, the messages shown to the person.
        RecordingSink sink;
        ui::TFrmPrimeiroAcesso first(t.db());
        QCOMPARE(first.windowTitle(), QString("Primeiro acesso"));
        first.show();
        // close() returns false, and Escape does not hide the window either.
        QVERIFY(!first.close()); // only "Sair do sistema" leaves
        QTest::keyClick(&first, Qt::Key_Escape);
        QVERIFY(first.isVisible());

        fill(first, "admin", "segredo-lab", "segredo-lax");
        // The user box shows what was typed in upper case.
        QCOMPARE(first.userBox()->text(), QString("ADMIN"));
        first.createButton()->click();
        fill(first, "admin", "curta", "curta");
        first.createButton()->click();
        QCOMPARE(sink.messages, QStringList({"As senhas digitadas não conferem.",
                                             "A senha deve ter pelo menos 8 caracteres."}));
        // After each refusal both password boxes are empty.
        QVERIFY(first.passwordBox()->text().isEmpty() && first.repeatBox()->text().isEmpty());
        QCOMPARE(userCount(t.db()), 0);

        fill(first, "admin", "segredo-lab", "segredo-lab");
        // Return in the repeat box submits, as the create button does.
        QTest::keyClick(first.repeatBox(), Qt::Key_Return);
        QCOMPARE(first.result(), int(QDialog::Accepted));
        QCOMPARE(first.v_usuario(), QString("ADMIN"));
        QCOMPARE(sink.messages.size(), 2);
        QCOMPARE(granted(t.db(), "ADMIN"), everyRight());
        QVERIFY(logsIn(t.db(), "ADMIN", typedInLogin("segredo-lab")));
        // With no folder set, the first access stores core::shippedReportsFolder().
        QCOMPARE(reportsFolder(t.db()), core::shippedReportsFolder());
        QCOMPARE(data::scalar(t.db(), "select count(*) from logs where atividade = 'Usuário logou no sistema.' "
                                      "and usuario = 'ADMIN'")
                     .toInt(),
                 2); // the first access, then the check above
    }

    // The login window gives way to the first access only on a database
    // without users, and comes back when another workstation made the first
    // user meanwhile.
    void loginOffersTheFirstAccessOnlyWithoutUsers()
    {
        TempDatabase t;
        RecordingSink sink;
        {
            ui::TFrmLogin login(t.db());
            // The callback is queued before exec(), since exec() blocks until the window closes.
            whenModal("qv::ui::TFrmPrimeiroAcesso", [&](QWidget *w) {
                auto *first = qobject_cast<ui::TFrmPrimeiroAcesso *>(w);
                fill(*first, "chefe", "segredo-lab", "segredo-lab");
                first->createButton()->click();
            });
            // Creating the first user from inside the login accepts the login, with that user.
            QCOMPARE(login.exec(), int(QDialog::Accepted));
            QCOMPARE(login.v_usuario(), QString("CHEFE"));
        }
        {
            // a database with users: the login itself, as always
            ui::TFrmLogin login(t.db());
            bool shown = false;
            // Now that the table has a user, the login window itself is the modal one, and its
            // exit button rejects it.
            whenModal("qv::ui::TFrmLogin", [&](QWidget *) {
                shown = true;
                login.exitButton()->click();
            });
            QCOMPARE(login.exec(), int(QDialog::Rejected));
            QVERIFY(shown);
        }
        // Neither path showed any message.
        QVERIFY(sink.messages.isEmpty());
    }

    void anotherWorkstationWasFirstSoTheLoginFollows()
    {
        TempDatabase t;
        RecordingSink sink;
        ui::TFrmLogin login(t.db());
        bool loginShown = false;
        whenModal("qv::ui::TFrmPrimeiroAcesso", [&](QWidget *w) {
            auto *first = qobject_cast<ui::TFrmPrimeiroAcesso *>(w);
            // A user with a hashed password is inserted just before the form creates its own,
            // which looks here like another workstation having been first.
            data::exec(t.db(), "insert into senhas (usuario, senha, cadastro) values ('OUTRO', :vs, 'S')",
                       {{":vs", data::hashPassword("OUTRA-SENHA")}});
            fill(*first, "admin", "segredo-lab", "segredo-lab");
            first->createButton()->click();
            // loginInstead tells that the form gave way to the login.
            QVERIFY(first->loginInstead());
            // The login then comes up as modal, and its exit rejects the outer exec().
            whenModal("qv::ui::TFrmLogin", [&](QWidget *) {
                loginShown = true;
                login.exitButton()->click();
            });
        });
        QCOMPARE(login.exec(), int(QDialog::Rejected));
        QVERIFY(loginShown);
        QCOMPARE(sink.messages,
                 QStringList({"Outro computador já cadastrou o primeiro usuário. Entre com ele na janela de login."}));
        QCOMPARE(userCount(t.db()), 1);
    }

    void leavingTheFirstAccessEndsTheProgram()
    {
        TempDatabase t;
        ui::TFrmLogin login(t.db());
        whenModal("qv::ui::TFrmPrimeiroAcesso",
                  [](QWidget *w) { qobject_cast<ui::TFrmPrimeiroAcesso *>(w)->exitButton()->click(); });
        QCOMPARE(login.exec(), int(QDialog::Rejected));
        // refused() is true after leaving from the first access, and no user was written.
        QVERIFY(login.refused());
        QCOMPARE(userCount(t.db()), 0);
    }
};
QV_TEST(FirstAccessTest)

#include "tst_usuario.moc"
