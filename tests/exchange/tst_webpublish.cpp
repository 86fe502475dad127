// Publishing on the results web service against a real FTP server on
// loopback (pyftpdlib), whose folder the test reads: what reaches the server
// byte for byte, the published marks, refusals and failed uploads, the
// screens and quorvane-admin publicar.
#include "dbfixture.h"
#include "loopbackserver.h"
#include "recordingsink.h"
#include "testfiles.h"
#include "testregistry.h"

#include "core/exchange/webpublish.h"
#include "data/exchange/webpublish.h"
#include "data/exchangesettings.h"
#include "data/sql.h"
#include "documents/webpublish.h"
#include "ui/common/listscreen.h"
#include "ui/exchange/tfrminternet.h"
#include "ui/exchange/serveraccountdialog.h"
#include "ui/registries/companyforms.h"

#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using data::exchange::WebKind;
using data::exchange::WebPublishService;
using qvtest::readAll;

// Registers WebKind with the meta-type system so publishLists_data can use it as a column type.
Q_DECLARE_METATYPE(WebKind)

namespace {

const QString kUser = QStringLiteral("laudosnet");
// The loopback FTP server is started with this password, so a publication succeeds only when it
// reaches the server unchanged. failedUpload checks that no password shows up in messages or logs.
const QString kPassword = QStringLiteral("s3nh@ web");
// The same fixed clock as the file tests, so the results file written from the database can be
// compared with a fixture.
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 7, 9));

QByteArray fixture(const QString &name)
{
    return readAll(QStringLiteral(QV_EXCHANGE_FIXTURES "/") + name);
}

} // namespace

// Receives the addresses the screens ask the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Every address handed to open, in order. screens checks both the whole list and its last
    // entry.
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

// The FTP server and the two temporary folders live for the whole run. init gives each test
// function a fresh database, data folder, config file and empty server folder.
class WebPublishTest : public QObject {
    Q_OBJECT

    QTemporaryDir serverRoot_;
    // Holds quorvane.ini, quorvane.key and the data folder dados. Its xml subfolder receives the
    // local copy of each published file.
    QTemporaryDir home_;
    LoopbackServer server_;
    std::unique_ptr<qvtest::TempDatabase> lab_;
    // A session of user WEB over lab_. It points at that database, so init resets it before lab_
    // is replaced.
    std::unique_ptr<data::Session> session_;

    // A new ConfigFile object over the same file on each call, so any state shared between calls
    // lives in the file itself.
    data::ConfigFile config() const { return data::ConfigFile(home_.filePath(QStringLiteral("quorvane.ini"))); }
    data::SecretBox secrets() const { return data::SecretBox(home_.filePath(QStringLiteral("quorvane.key"))); }
    QSqlDatabase db() const { return lab_->db(); }
    void run(const QString &sql, const data::Binds &binds = {}) const { data::exec(db(), sql, binds); }

    void setAccount(int port, const QString &password, const QString &web = QStringLiteral("http://laudos.test/"))
    {
        data::saveServerAccount(config(), secrets(), data::ExchangeServer::WebService,
                                {QStringLiteral("127.0.0.1"), port, kUser, password, web});
    }
    QString onServer(const QString &name) const
    {
        // The folder the server publishes into, under its temporary root.
        return serverRoot_.filePath(QStringLiteral("public_html/webservice/xml_vet/") + name);
    }
    QString local(const QString &name) const { return home_.filePath(QStringLiteral("dados/xml/") + name); }
    // LIBERADO of one requisition. It is S while the requisition waits to be published, and N once
    // it is marked published or blocked.
    QString released(const QString &code) const
    {
        return data::text(data::scalar(db(), QStringLiteral("select liberado from paciente where codigo_int = :v"),
                                       {{QStringLiteral(":v"), code}}));
    }
    // Built from the current session, config file and key file on every call.
    WebPublishService service() const { return WebPublishService(*session_, config(), secrets()); }

    // Two requisitions released (AGATHA listed before BOLINHA, whose code is
    // lower), one entered but blocked, one released but not entered.
    void addRequisitions()
    {
        // BOLINHA and AGATHA are the only rows both released (liberado S) and entered (lancado X),
        // so they are the only ones published.
        run("insert into paciente (codigo_int, d_cadastro, nome, sexo, data_nasc, paciente, d_conv, horario, "
            "no_medico, codnet, senha, crm, idade, raca, especie, responsavel, lancado, liberado) values "
            "('01-0000000002', '2026-03-04 10:00', 'BOLINHA', 'M', null, 'DM000002', 'PARTICULAR', '10:15', "
            "'DR. JOSÉ', 'DM', '111222', '4455', '2 A', 'POODLE', 'CANINA', 'ANA & CIA', 'X', 'S')");
        run("insert into paciente (codigo_int, d_cadastro, nome, sexo, data_nasc, paciente, codnet, lancado, liberado) "
            "values ('01-0000000009', '2026-03-01', 'AGATHA', 'F', '2021-06-30', 'DM000009', 'DM', 'X', 'S')");
        // ALF is entered but blocked with liberado N. ABEL, inserted next, is released but has
        // lancado P, so it is never published and keeps its S.
        run("insert into paciente (codigo_int, nome, lancado, liberado) values ('01-0000000003', 'ALF', 'X', 'N')");
        run("insert into paciente (codigo_int, nome, lancado, liberado) values ('01-0000000004', 'ABEL', 'P', 'S')");
        // Exam and result rows go in with controle descending (11 before 10, 2 before 1), so any
        // order the fixture shows is not merely insertion order.
        run("insert into resultdia (controle, codigo_int, paciente, obs, c_exame, campo4, descricao, longo) values "
            "(11, '01-0000000002', 'DM000002', null, 'EAS', null, 'URINA', 'Ver observação')");
        run("insert into resultdia (controle, codigo_int, paciente, obs, c_exame, campo4, descricao, longo) values "
            "(10, '01-0000000002', 'DM000002', 'CITOMETRIA', 'HEM', 'SANGUE', 'HEMOGRAMA', null)");
        run("insert into result (controle, codigo_int, paciente, c_exame, data, resultado, resultado1, unidade, texto, "
            "normal) values (2, '01-0000000002', 'DM000002', 'HEM', '2026-03-05', '7,1', null, 'g/dL', 'Hemoglobina', "
            "'12 a 18')");
        // This result also fills resultado1 and has a degree sign in its reference values.
        run("insert into result (controle, codigo_int, paciente, c_exame, data, resultado, resultado1, unidade, texto, "
            "normal) values (1, '01-0000000002', 'DM000002', 'HEM', '2026-03-05', '5,2', '52', null, 'Hemácias', "
            "'5 a 8 °C')");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(serverRoot_.isValid() && home_.isValid());
        // Set for the whole run. A QProcess child, such as quorvane-admin in command, inherits it.
        qputenv("QUORVANE_CONFIG", config().path().toUtf8());
        QVERIFY(QDir(serverRoot_.path()).mkpath(QStringLiteral("public_html/webservice/xml_vet")));
        // Starts the FTP script on a loopback port with the temporary root and one account.
        // server_.port() hands that port to each test.
        QVERIFY2(server_.start(QStringLiteral("ftp_server.py"),
                               {QStringLiteral("--root"), serverRoot_.path(), QStringLiteral("--user"), kUser,
                                QStringLiteral("--password"), kPassword}),
                 qPrintable(server_.error()));
    }

    void init()
    {
        // Removing the config file drops any saved server account, so every test starts
        // unconfigured.
        QFile::remove(config().path());
        QDir(home_.filePath(QStringLiteral("dados"))).removeRecursively();
        // Empties the served folder and recreates it, so each test sees only the files it uploaded
        // itself.
        QDir(serverRoot_.path() + QStringLiteral("/public_html/webservice/xml_vet")).removeRecursively();
        QDir(serverRoot_.path()).mkpath(QStringLiteral("public_html/webservice/xml_vet"));
        data::setDataFolder(config(), home_.filePath(QStringLiteral("dados")));
        // The old session refers to the old database and must be released before lab_ is replaced
        // below.
        session_.reset();
        // the test of two workstations runs on the server, when the run has one
        const bool onServer = QTest::currentTestFunction() == QLatin1String("correctionBeingSavedElsewhere")
                              && qvtest::TempDatabase::serverAvailable();
        // Only correctionBeingSavedElsewhere needs two connections that lock each other, so only
        // it uses the server database. Without one, QV_NEED_SERVER skips it.
        lab_ = std::make_unique<qvtest::TempDatabase>(onServer ? qvtest::TempDatabase::Where::Server
                                                               : qvtest::TempDatabase::Where::Embedded);
        // codnet names the files DM.xml, DMmed.xml and DMemp.xml, and fills the arquivo parameter
        // of each page.
        run("update laborato set codnet = 'DM'");
        // WEB holds the internet right and the rights the screens need. SEMNET has internet N and
        // serves the refusals.
        run("insert into senhas (usuario, internet, configuracao, cadastro, profissionais) values "
            "('WEB', 'S', 'S', 'S', 'S')");
        run("insert into senhas (usuario, internet, cadastro) values ('SEMNET', 'N', 'S')");
        session_ = std::make_unique<data::Session>(db(), QStringLiteral("WEB"));
        session_->refreshRights();
        addRequisitions();
    }

    void cleanupTestCase() { qunsetenv("QUORVANE_CONFIG"); }

    // The released requisitions reach the server as written, in name order,
    // and only then leave the list; a second run sends an empty list and
    // "Somente Envio" sends the last file again as it is (and fails with the
    // file's error before there is one).
    void publishResults()
    {
        setAccount(server_.port(), kPassword);
        // The account is saved but no local file exists yet, so resending fails while reading it.
        const documents::WebOutcome nothingYet = documents::resendResults(service());
        QVERIFY(!nothingYet.sent);
        QVERIFY2(nothingYet.message.contains(QStringLiteral("não foi possível ler")), qPrintable(nothingYet.message));

        // An empty order, and kNow as the file's time. marked counts the requisitions set to N.
        const documents::WebOutcome first = documents::publishOnWeb(service(), WebKind::Results, {}, kNow);
        QVERIFY2(first.sent, qPrintable(first.message));
        QCOMPARE(first.message, QStringLiteral("Transferido"));
        QCOMPARE(first.page, QUrl(QStringLiteral("http://laudos.test/webservice/novoenviovet.php?arquivo=DM")));
        // Two: BOLINHA and AGATHA. ALF is blocked and ABEL is not entered.
        QCOMPARE(first.marked, 2);
        QCOMPARE(readAll(onServer(QStringLiteral("DM.xml"))), fixture(QStringLiteral("web_results_db.xml")));
        QCOMPARE(readAll(local(QStringLiteral("DM.xml"))), fixture(QStringLiteral("web_results_db.xml")));
        // 0600 means read and write for the owner only.
        QCOMPARE(qvtest::fileMode(local(QStringLiteral("DM.xml"))), 0600); // it holds the clients' web passwords
        const QStringList states = {released("01-0000000002"), released("01-0000000009"), released("01-0000000003"),
                                    released("01-0000000004")};
        // The order is BOLINHA, AGATHA, ALF, ABEL. The two published become N, ALF was already N
        // and ABEL keeps S.
        QCOMPARE(states, QStringList({"N", "N", "N", "S"}));

        const documents::WebOutcome second = documents::publishOnWeb(service(), WebKind::Results, {}, kNow);
        QVERIFY(second.sent);
        // Nothing is left released, so the second file has only date and time.
        const QByteArray empty("<registro><data>05/03/2026</data><hora>14:07:09</hora></registro>");
        QCOMPARE(readAll(onServer(QStringLiteral("DM.xml"))), empty);

        // Overwrites the server copy, so the resend shows the local file being uploaded again
        // rather than the server keeping what it had.
        QVERIFY(qvtest::writeFile(onServer(QStringLiteral("DM.xml")), "old"));
        const documents::WebOutcome again = documents::resendResults(service());
        QVERIFY(again.sent);
        // Resending uploads the last local file, here the empty one, and marks nothing.
        QCOMPARE(again.marked, 0);
        QCOMPARE(readAll(onServer(QStringLiteral("DM.xml"))), empty);
    }

    // A requisition changed between the moment its file was built and the
    // moment the upload ended is not marked as published: the site shows
    // what the file held, so the correction stays to go with the next
    // publication. A change the site does not show does not hold it back.
    void changedDuringUpload_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("bolinha"); // LIBERADO of the requisition changed
        QTest::addColumn<int>("marked");
        // Each row changes BOLINHA between building the file and marking it. marked is how many of
        // the two listed requisitions still get marked.
        QTest::newRow("result corrected")
            << "update result set resultado = '7,3' where codigo_int = '01-0000000002' and controle = 2" << "S" << 1;
        QTest::newRow("reference values edited")
            << "update result set normal = '12 a 17' where codigo_int = '01-0000000002' and controle = 2" << "S" << 1;
        QTest::newRow("long text edited") << "update resultdia set longo = 'Repetir a coleta' where controle = 11"
                                          << "S" << 1;
        QTest::newRow("name corrected") << "update paciente set nome = 'BOLINHA II' where codigo_int = '01-0000000002'"
                                        << "S" << 1;
        QTest::newRow("result row added")
            << "insert into result (controle, codigo_int, paciente, c_exame, resultado) values "
               "(3, '01-0000000002', 'DM000002', 'HEM', '40')"
            << "S" << 1;
        QTest::newRow("exam line removed") << "delete from resultdia where controle = 11" << "S" << 1;
        // The change itself sets BOLINHA to N, so only AGATHA is counted as marked.
        QTest::newRow("blocked meanwhile")
            << "update paciente set liberado = 'N' where codigo_int = '01-0000000002'" << "N" << 1;
        // preco is not part of the file, so both requisitions are marked.
        QTest::newRow("price changed, not on the site")
            << "update paciente set preco = 99 where codigo_int = '01-0000000002'" << "N" << 2;
    }
    void changedDuringUpload()
    {
        QFETCH(QString, change);
        QFETCH(QString, bolinha);
        QFETCH(int, marked);
        const WebPublishService web = service();
        // The upload itself is left out: the file is built, the database changes, then marking
        // runs on that file.
        const data::exchange::WebFile file = web.writeResults(kNow);
        QCOMPARE(file.requisitions.size(), std::size_t(2));
        run(change);
        QCOMPARE(web.markPublished(file), marked);
        QCOMPARE(released("01-0000000002"), bolinha);
        // AGATHA is never touched, so it is marked in every row.
        QCOMPARE(released("01-0000000009"), QStringLiteral("N"));

        // the next publication carries the correction and then marks it
        if (bolinha == QLatin1String("S")) {
            // AGATHA is already published, so the next file holds only BOLINHA, and marking it
            // succeeds now that nothing changed after it was built.
            const data::exchange::WebFile next = web.writeResults(kNow);
            QCOMPARE(next.requisitions.size(), std::size_t(1));
            QCOMPARE(web.markPublished(next), 1);
            QCOMPARE(released("01-0000000002"), QStringLiteral("N"));
        }
    }

    // Another workstation is saving a correction of a published result when
    // the upload ends: the marking waits for its row, and once the wait is
    // over without it nothing is marked (all or nothing); after the
    // correction is saved, it keeps its requisition from being marked.
    void correctionBeingSavedElsewhere()
    {
        // Skips unless the run has a database server.
        QV_NEED_SERVER();
        const WebPublishService web = service();
        const data::exchange::WebFile file = web.writeResults(kNow);
        // A second connection named for another workstation, opened with the same database
        // settings.
        data::Database other(QStringLiteral("qv-other-workstation"));
        other.open(lab_->settings());
        QSqlDatabase workstation = other.handle();
        // The open transaction keeps the updated result row locked until commit.
        QVERIFY(workstation.transaction());
        data::exec(workstation, QStringLiteral("update result set resultado = '7,3' where codigo_int = '01-0000000002' "
                                               "and controle = 2"));
        try {
            // markPublished waits for the locked row and then throws DbError, leaving both
            // requisitions at S.
            web.markPublished(file);
            QFAIL("marked while a correction was being saved");
        } catch (const data::DbError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("Outro computador")), qPrintable(e.text()));
        }
        QCOMPARE(released("01-0000000002"), QStringLiteral("S"));
        QCOMPARE(released("01-0000000009"), QStringLiteral("S"));
        QVERIFY(workstation.commit());
        // Marking runs with the same, now outdated, file. The committed correction holds BOLINHA
        // back, so only AGATHA is marked.
        QCOMPARE(web.markPublished(file), 1);
        QCOMPARE(released("01-0000000002"), QStringLiteral("S"));
        QCOMPARE(released("01-0000000009"), QStringLiteral("N"));
    }

    // The veterinarians and companies lists are sent whole, in the order
    // asked, with their own names and pages; nothing is written to the
    // database.
    void publishLists_data()
    {
        QTest::addColumn<WebKind>("kind");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("expected"); // a fixture, or the names in their order
        // An empty order means the default, which gives the by-name fixture.
        QTest::newRow("veterinarians by name") << WebKind::Veterinarians << QString() << "DMmed.xml"
                                               << "http://laudos.test/webservice/novomed.php?arquivo=DMmed"
                                               << "web_medicos.xml";
        // c_medi is compared as text: '77' sorts above '1234' because 7 > 1, so descending order
        // lists JOÃO first. Compared as numbers, ANA would come first.
        QTest::newRow("veterinarians by code, descending")
            << WebKind::Veterinarians << "c_medi desc" << "DMmed.xml"
            << "http://laudos.test/webservice/novomed.php?arquivo=DMmed" << "JOÃO DA CONCEIÇÃO|ANA PAULA";
        QTest::newRow("companies by name") << WebKind::Companies << "nome" << "DMemp.xml"
                                           << "http://laudos.test/webservice/novoemp.php?arquivo=DMemp"
                                           << "web_empresas.xml";
        // The column is named in upper case here and in lower case in the other rows.
        QTest::newRow("companies by telephone, descending")
            << WebKind::Companies << "TELEFONE desc" << "DMemp.xml"
            << "http://laudos.test/webservice/novoemp.php?arquivo=DMemp" << "CLÍNICA SÃO ROQUE|HOSPITAL VET 24H";
    }
    void publishLists()
    {
        QFETCH(WebKind, kind);
        QFETCH(QString, order);
        QFETCH(QString, file);
        QFETCH(QString, page);
        QFETCH(QString, expected);
        // senha and obs are filled here. The fixtures match what tst_webfiles builds from six
        // veterinarian and four company values, none of them a password or obs, so equality shows
        // those columns stay out of the file.
        run("insert into medico (c_medi, nome, conselho_nome, conselho_uf, email, homepage, senha) values "
            "('1234', 'ANA PAULA', 'CRMV', 'SP', 'ana@vet.com.br', 'http://vet.com.br/?a=1&b=2', 'secreta')");
        run("insert into medico (c_medi, nome) values ('77', 'JOÃO DA CONCEIÇÃO')");
        run("insert into empresa (codigo, nome, endereco, telefone, obs) values "
            "('DM001', 'CLÍNICA SÃO ROQUE', 'RUA 7 <FUNDOS>', '(11) 5555-0101', 'não publicar')");
        run("insert into empresa (codigo, nome) values ('DM002', 'HOSPITAL VET 24H')");
        // An https address without a trailing slash. The page takes its scheme, hence the replace
        // below.
        setAccount(server_.port(), kPassword, QStringLiteral("https://laudos.test"));
        page.replace(QStringLiteral("http:"), QStringLiteral("https:"));

        const documents::WebOutcome outcome = documents::publishOnWeb(service(), kind, order, kNow);
        QVERIFY2(outcome.sent, qPrintable(outcome.message));
        QCOMPARE(outcome.page, QUrl(page));
        const QByteArray sent = readAll(onServer(file));
        QCOMPARE(sent, readAll(local(file)));
        if (expected.endsWith(QStringLiteral(".xml"))) {
            QCOMPARE(sent, fixture(expected));
        } else {
            const QStringList names = expected.split(u'|');
            // The file is in Windows-1252, so names with accents are searched for as their encoded
            // bytes.
            const qsizetype first = sent.indexOf(core::web::toWindows1252(names[0]));
            QVERIFY(first >= 0);
            QVERIFY(first < sent.indexOf(core::web::toWindows1252(names[1])));
        }
        // Publishing a list leaves the requisitions untouched.
        QCOMPARE(released("01-0000000002"), QStringLiteral("S"));
    }

    // Nothing is sent, written or marked when the publication is refused.
    void refused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // Each row gives the user, the web address saved with the account, SQL to run first, and
        // part of the expected refusal text.
        QTest::newRow("no right") << "SEMNET" << "http://laudos.test" << "" << "Usuário sem acesso a esta função!";
        // An empty web address counts as an account that is not set up.
        QTest::newRow("server not set up") << "WEB" << "" << "" << "não está configurado";
        QTest::newRow("web address not http") << "WEB" << "file:///etc/passwd" << "" << "http:// ou https://";
        QTest::newRow("no laboratory code")
            << "WEB" << "http://laudos.test" << "update laborato set codnet = null" << "Código Net";
        // A codnet containing .. and a slash would put the file outside the xml folder, so it is
        // refused.
        QTest::newRow("laboratory code leaving the folder")
            << "WEB" << "http://laudos.test" << "update laborato set codnet = '../x'" << "Nome de arquivo inválido";
    }
    void refused()
    {
        QFETCH(QString, user);
        QFETCH(QString, web);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        // setup runs before the account is saved and the session is built.
        if (!setup.isEmpty())
            run(setup);
        setAccount(server_.port(), kPassword, web);
        data::Session session(db(), user);
        session.refreshRights();
        // A refusal is thrown as data::Refusal. An upload failure, by contrast, comes back inside
        // a WebOutcome.
        try {
            documents::publishOnWeb(WebPublishService(session, config(), secrets()), WebKind::Results);
            QFAIL("published");
        } catch (const data::Refusal &e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
        QCOMPARE(released("01-0000000002"), QStringLiteral("S"));
        // Neither the local xml folder nor the server folder may hold any file.
        QVERIFY(QDir(home_.filePath(QStringLiteral("dados/xml"))).isEmpty());
        QVERIFY(QDir(serverRoot_.filePath(QStringLiteral("public_html/webservice/xml_vet"))).isEmpty());
    }

    // A failed upload reports why and marks nothing; the file stays written
    // for "Somente Envio".
    void failedUpload_data()
    {
        // serverDown points the account at a port nothing listens on. Otherwise the server is up
        // but rejects the wrong password.
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("password");
        QTest::newRow("server down") << true << kPassword;
        QTest::newRow("login refused") << false << QStringLiteral("errada");
    }
    void failedUpload()
    {
        QFETCH(bool, serverDown);
        QFETCH(QString, password);
        setAccount(serverDown ? unusedPort() : server_.port(), password);
        const documents::WebOutcome outcome = documents::publishOnWeb(service(), WebKind::Results, {}, kNow);
        QVERIFY(!outcome.sent);
        // The prefix has 15 characters, so more than 16 means a reason of at least two characters
        // follows it.
        QVERIFY2(outcome.message.startsWith(QStringLiteral("Não conectou : ")) && outcome.message.size() > 16,
                 qPrintable(outcome.message));
        QVERIFY(!outcome.message.contains(password));
        // the person reads Portuguese; the network library's account is in the log
        const QString detail = data::text(data::scalar(
            db(), QStringLiteral("select obs from logs where atividade = 'Falha de comunicação: envio de DM.xml'")));
        QVERIFY2(!detail.isEmpty() && !outcome.message.contains(detail), qPrintable(outcome.message));
        QVERIFY(!detail.contains(password));
        QCOMPARE(outcome.marked, 0);
        QVERIFY(outcome.page.isEmpty());
        QCOMPARE(released("01-0000000002"), QStringLiteral("S"));
        QCOMPARE(released("01-0000000009"), QStringLiteral("S"));
        // The local file is written before the upload and stays for a later resend.
        QCOMPARE(readAll(local(QStringLiteral("DM.xml"))), fixture(QStringLiteral("web_results_db.xml")));
        QVERIFY(!QFile::exists(onServer(QStringLiteral("DM.xml"))));
    }

    // The screen: the released list, "Criar Novo e Enviar" with its message
    // and the import page, the server settings form; "Atualizar Net" on the
    // company list.
    void screens()
    {
        // Collects every message the screens show, in order.
        qvtest::RecordingSink sink;
        OpenedUrls opened;
        // Addresses with the http scheme go to opened.open instead of a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
        {
            ui::TFrmInternet screen(*session_);
            screen.show();
            // Showing the screen runs a connection check whose outcome depends on the machine, so
            // either message is accepted.
            QTRY_COMPARE(sink.messages.size(), 1);
            QVERIFY(sink.messages[0] == QStringLiteral("Conexão OK com Internet!")
                    || sink.messages[0] == QStringLiteral("Não foi reconhecida uma conexão valida!"));
            // Only BOLINHA and AGATHA are released and entered, and AGATHA is listed first.
            QCOMPARE(screen.list()->rowCount(), 2);
            QCOMPARE(screen.list()->value(0, QStringLiteral("NOME")).toString(), QStringLiteral("AGATHA"));
            const int dateColumn = screen.list()->model()->column(QStringLiteral("D_CADASTRO"));
            // The date column has its own delegate, which displays dates as day/month/year.
            const auto *dates = qobject_cast<QStyledItemDelegate *>(screen.list()->grid()->itemDelegateForColumn(dateColumn));
            QVERIFY(dates);
            QCOMPARE(dates->displayText(screen.list()->value(0, QStringLiteral("D_CADASTRO")), QLocale()),
                     QStringLiteral("01/03/2026"));

            // not set up yet: refused, nothing marked
            QTest::mouseClick(screen.createButton(), Qt::LeftButton);
            QVERIFY(sink.messages.last().contains(QStringLiteral("não está configurado")));
            QCOMPARE(screen.list()->rowCount(), 2);

            QVERIFY(screen.serverButton()->isEnabled());
            // The form writes into the same config and key files the service reads.
            ui::ServerAccountDialog form(*session_, data::ExchangeServer::WebService, &screen, config(), secrets());
            QCOMPARE(form.passwordBox()->echoMode(), QLineEdit::Password);
            form.hostBox()->setText(QStringLiteral("127.0.0.1"));
            form.portBox()->setValue(server_.port());
            form.userBox()->setText(kUser);
            form.passwordBox()->setText(kPassword);
            // Saving without a web address is refused with a message and the dialog stays open.
            form.save();
            QVERIFY(sink.messages.last().contains(QStringLiteral("endereço web")));
            form.webBox()->setText(QStringLiteral("http://laudos.test"));
            form.save();
            QCOMPARE(form.result(), int(QDialog::Accepted));
            // The password read back through secrets is the one that was typed.
            QCOMPARE(data::serverAccount(config(), secrets(), data::ExchangeServer::WebService).password, kPassword);

            QTest::mouseClick(screen.createButton(), Qt::LeftButton);
            QCOMPARE(sink.messages.last(), QStringLiteral("Transferido"));
            QCOMPARE(opened.urls,
                     QList<QUrl>{QUrl(QStringLiteral("http://laudos.test/webservice/novoenviovet.php?arquivo=DM"))});
            // Published rows leave the list, and the text box shows the file just built.
            QCOMPARE(screen.list()->rowCount(), 0);
            QVERIFY(screen.xmlText()->toPlainText().contains(QStringLiteral("<nome>BOLINHA</nome>")));

            // no browser could be started: the address to open by hand
            QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "noBrowser");
            // The handler now names a method OpenedUrls does not have, so opening the address
            // fails with a Qt warning, which is expected here.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("noBrowser")));
            QTest::mouseClick(screen.createButton(), Qt::LeftButton);
            // This click publishes an empty results file, so "Transferido" is second to last. The
            // browser failure, which ends with the page address, comes last.
            QCOMPARE(sink.messages.size() >= 2 ? sink.messages[sink.messages.size() - 2] : QString(),
                     QStringLiteral("Transferido"));
            QVERIFY2(sink.messages.last().startsWith(QStringLiteral("Não foi possível abrir o navegador"))
                         && sink.messages.last().endsWith(
                             QStringLiteral("\nhttp://laudos.test/webservice/novoenviovet.php?arquivo=DM")),
                     qPrintable(sink.messages.last()));
            // Restores the working handler for the companies screen.
            QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
        }
        {
            // DM002 gives the companies file a record to carry.
            run("insert into empresa (codigo, nome) values ('DM002', 'HOSPITAL VET 24H')");
            ui::TFrmEmpresaVisual companies(*session_);
            QPushButton *publish = nullptr;
            // The button is found by its caption.
            for (QPushButton *b : companies.findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Atualizar Net"))
                    publish = b;
            QVERIFY(publish);
            QTest::mouseClick(publish, Qt::LeftButton);
            QCOMPARE(sink.messages.last(), QStringLiteral("Transferido"));
            QVERIFY(readAll(onServer(QStringLiteral("DMemp.xml"))).contains("<codigo>DM002</codigo>"));
            QCOMPARE(opened.urls.last(), QUrl(QStringLiteral("http://laudos.test/webservice/novoemp.php?arquivo=DMemp")));
        }
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    // quorvane-admin publicar: exit 0 with the page, 1 with the message, 64
    // for bad arguments.
    void command_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output");
        QTest::newRow("results") << QStringList{"publicar", "resultados", "BANCO", "--usuario", "WEB"} << 0
                                 << "novoenviovet.php?arquivo=DM";
        QTest::newRow("no right") << QStringList{"publicar", "medicos", "BANCO", "--usuario", "SEMNET"} << 1
                                  << "Usuário sem acesso a esta função!";
        // An unknown publication kind or a missing database argument exits with 64. The empty
        // output string matches any text, so the output is not checked.
        QTest::newRow("unknown publication") << QStringList{"publicar", "laudos", "BANCO"} << 64 << "";
        QTest::newRow("no database") << QStringList{"publicar", "empresas"} << 64 << "";
    }
    void command()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, output);
        setAccount(server_.port(), kPassword);
        // BANCO becomes the target of the test database, so the child opens that same database.
        args.replaceInStrings(QStringLiteral("BANCO"), lab_->settings().target());
        // The test's session and connection are dropped while the child runs and reopened after
        // it.
        session_.reset();
        lab_->database().close();
        QProcess p;
        p.start(QStringLiteral(QV_ADMIN_EXE), args);
        // Waits up to 300000 ms, that is five minutes.
        QVERIFY(p.waitForFinished(300000));
        // Standard output and standard error are joined, so the expected text may come from
        // either.
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        // Reopened before any check, so a failed check that returns early still leaves the
        // database open.
        lab_->database().open(lab_->settings());
        QCOMPARE(p.exitCode(), code);
        QVERIFY2(out.contains(output), qPrintable(out));
        if (code == 0) {
            // Exit 0 means the results were published and BOLINHA marked, just as with a direct
            // call.
            QCOMPARE(released("01-0000000002"), QStringLiteral("N"));
            QVERIFY(readAll(onServer(QStringLiteral("DM.xml"))).contains("<nome>BOLINHA</nome>"));
        }
    }
};

QV_TEST(WebPublishTest)
#include "tst_webpublish.moc"
