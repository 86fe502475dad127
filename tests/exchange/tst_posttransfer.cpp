// The collection-post exchange end to end: a central and a post
// installation exchange their files through a loopback FTP server whose
// folder a loopback HTTP server publishes, by the service the screen and
// quorvane-admin share, by the screen and by quorvane-admin; a missing file,
// a server down or not set up, and a damaged file change nothing.
#include "../net/loopbackserver.h"
#include "../net/testfiles.h"
#include "killpoint.h"
#include "postfixture.h"
#include "recordingsink.h"
#include "refusal.h"
#include "testregistry.h"

#include "core/exchange/postformat.h"
#include "data/exchangesettings.h"
#include "documents/posttransfer.h"
#include "ui/common/appcontext.h"
#include "ui/exchange/serveraccountdialog.h"
#include "ui/exchange/tfrmtrabposto.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using documents::PostDirection;
using documents::PostTransferOutcome;

namespace {

// Used both to start the FTP server and in each installation's account, so the two always agree;
// the password's space and @ have to survive as one argument.
const QString kUser = QStringLiteral("posto");
const QString kPassword = QStringLiteral("s3nh@ posto");

// Gives an empty array for a missing file, so a comparison against a file that was never written
// fails on content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One installation: its database, its configuration file and key, its data folder.
struct Installation {
    qvtest::PostLab lab;
    QTemporaryDir dir;
    // dir is declared before config and secrets because both take their paths from it in their
    // initialisers.
    data::ConfigFile config{dir.filePath(QStringLiteral("quorvane.ini"))};
    data::SecretBox secrets{dir.filePath(QStringLiteral("quorvane.key"))};

    // The data folder lies inside the temporary folder, so localFile finds the exchange files
    // under dados/postos.
    Installation() { data::setDataFolder(config, dir.filePath(QStringLiteral("dados"))); }

    // Writes the account for the collection-post server into this installation's configuration and
    // key; the web address points at the HTTP server, so uploads go by FTP and downloads by HTTP.
    void setServer(quint16 ftpPort, quint16 httpPort) const
    {
        data::ServerAccount a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = ftpPort;
        a.user = kUser;
        a.password = kPassword;
        a.web = QStringLiteral("http://127.0.0.1:%1/").arg(httpPort);
        data::saveServerAccount(config, secrets, data::ExchangeServer::CollectionPost, a);
    }

    // Opens a new session on each call, so each transfer runs as a separate use of the service;
    // the post defaults to "02".
    PostTransferOutcome run(PostDirection direction, const QString &post = QStringLiteral("02"))
    {
        data::Session s = lab.session();
        return documents::runPostTransfer(s, config, secrets, direction, post);
    }

    QString localFile(const QString &name) const { return dir.filePath(QStringLiteral("dados/postos/") + name); }
};

} // namespace

// The FTP root is m_server and the HTTP root is its public_html, so a file uploaded by FTP to
// webservice/postos/QV can be downloaded over HTTP; both installations are rebuilt for every test.
class PostTransferTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_server;
    LoopbackServer m_ftp;
    LoopbackServer m_http;
    std::unique_ptr<Installation> m_post;
    std::unique_ptr<Installation> m_central;

    QString onServer(const QString &name) const
    {
        // With an empty name this is the server's folder itself, which init empties.
        return m_server.filePath(QStringLiteral("public_html/webservice/postos/QV/") + name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The folder must exist before the servers start, since the uploads and downloads land in
        // it.
        QVERIFY(QDir().mkpath(m_server.filePath(QStringLiteral("public_html/webservice/postos/QV"))));
        QVERIFY2(m_ftp.start(QStringLiteral("ftp_server.py"),
                             {QStringLiteral("--root"), m_server.path(), QStringLiteral("--user"), kUser,
                              QStringLiteral("--password"), kPassword}),
                 qPrintable(m_ftp.error()));
        QVERIFY2(m_http.start(QStringLiteral("http_server.py"),
                              {QStringLiteral("--root"), m_server.filePath(QStringLiteral("public_html"))}),
                 qPrintable(m_http.error()));
    }

    void init()
    {
        // Files left by an earlier test are removed, so no receipt can find a stale file on the
        // server.
        for (const QString &name : QDir(onServer(QString())).entryList(QDir::Files))
            QFile::remove(onServer(name));
        m_post = std::make_unique<Installation>();
        // The post starts with two requisitions, one with two exams and one with none; the central
        // starts with neither.
        m_post->lab.addRequisition("02-0000000001", "TOBIAS", {"HEMO", "GLI"});
        m_post->lab.addRequisition("02-0000000002", "AMORA", {});
        m_central = std::make_unique<Installation>();
        m_post->setServer(m_ftp.port(), m_http.port());
        m_central->setServer(m_ftp.port(), m_http.port());
    }
    void cleanup()
    {
        m_post.reset();
        m_central.reset();
    }

    // The four directions in turn; a repeated receipt changes nothing.
    void exchangeThroughServer()
    {
        // The post's requisitions are written locally as QV02PC.xml and uploaded; the bytes on the
        // server must equal the local ones.
        const PostTransferOutcome sent = m_post->run(PostDirection::SendToCentral);
        QVERIFY2(sent.ok, qPrintable(sent.message));
        QCOMPARE(sent.message, QStringLiteral("Transferido para webservice da Trevalune"));
        QVERIFY(sent.text.startsWith(QStringLiteral("<registro><id></id>")));
        const QByteArray local = readAll(m_post->localFile(QStringLiteral("QV02PC.xml")));
        QVERIFY(!local.isEmpty());
        QCOMPARE(readAll(onServer(QStringLiteral("QV02PC.xml"))), local);
        // Only the file just written lies in the local folder, readable and writable by its owner
        // alone.
        QVERIFY(QDir(m_post->localFile(QString())).entryList(QDir::Files) == QStringList{QStringLiteral("QV02PC.xml")});
        QCOMPARE(qvtest::fileMode(m_post->localFile(QStringLiteral("QV02PC.xml"))), 0600);

        // The central downloads QV02PC.xml over HTTP and imports both requisitions of post 02.
        const PostTransferOutcome received = m_central->run(PostDirection::ReceiveAtCentral);
        QVERIFY2(received.ok, qPrintable(received.message));
        QCOMPARE(received.message, QStringLiteral("Finalizada a importação para Central"));
        QVERIFY(received.text.contains(QStringLiteral("CODIGO INT..: 02-0000000001")));
        QCOMPARE(m_central->lab.value("select count(*) from paciente where lab = '02'").toInt(), 2);
        QCOMPARE(qvtest::fileMode(m_central->localFile(QStringLiteral("QV02PC.xml"))), 0600); // as downloaded
        // A second receipt of the same file must leave the database exactly as the first did.
        const QStringList once = m_central->lab.dump();
        QVERIFY(m_central->run(PostDirection::ReceiveAtCentral).ok);
        QCOMPARE(m_central->lab.dump(), once);

        // A result is set at the central, sent as QV02CP.xml and imported by the post, which then
        // holds the same result.
        m_central->lab.run("update result set resultado = '98' where c_exame = 'GLI'");
        const PostTransferOutcome results = m_central->run(PostDirection::SendToPost);
        QVERIFY2(results.ok, qPrintable(results.message));
        QVERIFY(QFile::exists(onServer(QStringLiteral("QV02CP.xml"))));
        const PostTransferOutcome back = m_post->run(PostDirection::ReceiveAtPost);
        QVERIFY2(back.ok, qPrintable(back.message));
        QCOMPARE(back.message, QStringLiteral("Finalizada a importação para posto"));
        QCOMPARE(m_post->lab.value("select resultado from result where c_exame = 'GLI'").toString(),
                 QStringLiteral("98"));
    }

    // Failures of the transfer: each leaves the database as it was.
    void failuresChangeNothing()
    {
        QVERIFY(m_post->run(PostDirection::SendToCentral).ok);
        // Taken after the post's upload and before any receipt, this snapshot is what every
        // failure below must leave unchanged.
        const QStringList before = m_central->lab.dump();

        // no file of post 03 on the server
        PostTransferOutcome r = m_central->run(PostDirection::ReceiveAtCentral, QStringLiteral("03"));
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(QStringLiteral("Erro no download")), qPrintable(r.message));
        // No QV03PC.xml exists on the server, so the HTTP download answers 404 and the message
        // says so.
        QVERIFY(r.message.contains(QStringLiteral("404")));

        // a file cut short on the server
        const QByteArray whole = readAll(onServer(QStringLiteral("QV02PC.xml")));
        QFile cut(onServer(QStringLiteral("QV02PC.xml")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(whole.left(whole.size() - 30));
        cut.close();
        // A damaged file is reported by a thrown refusal, not by an outcome with ok false.
        QVERIFY(qvtest::refusalOf([&] { m_central->run(PostDirection::ReceiveAtCentral); }).contains(QStringLiteral("incompleto")));

        // a file larger than any the import reads is not even downloaded
        const QString localCopy = m_central->localFile(QStringLiteral("QV02PC.xml"));
        const QByteArray kept = readAll(localCopy);
        // Reopening for writing empties the file, and resize then makes it one byte past the
        // import's limit.
        QVERIFY(cut.open(QIODevice::WriteOnly) && cut.resize(core::exchange::kMaxPostFileBytes + 1));
        cut.close();
        r = m_central->run(PostDirection::ReceiveAtCentral);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(QStringLiteral("Erro no download"))
                     && r.message.endsWith(QStringLiteral("o arquivo é maior do que o aceito (64 MB)")),
                 qPrintable(r.message));
        // The refused download does not replace the copy left locally by the last good download.
        QCOMPARE(readAll(localCopy), kept);

        // servers down
        const quint16 nowhere = unusedPort();
        // With both ports unused, receipt fails at the HTTP download and sending fails at the FTP
        // connection, hence the two different messages.
        m_central->setServer(nowhere, nowhere);
        r = m_central->run(PostDirection::ReceiveAtCentral);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(QStringLiteral("Erro no download")), qPrintable(r.message));
        r = m_central->run(PostDirection::SendToPost);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(QStringLiteral("Não conectou : ")), qPrintable(r.message));
        // the network library's account of each failure is in the log, not in the message
        QSqlQuery logged = data::exec(m_central->lab.db(),
                                      QStringLiteral("select atividade, obs from logs where atividade starting "
                                                     "'Falha de comunicação: ' order by rid"));
        QStringList activities;
        while (logged.next()) {
            activities << logged.value(0).toString();
            QVERIFY(!data::text(logged.value(1)).isEmpty());
            QVERIFY(!r.message.contains(data::text(logged.value(1))));
        }
        // Exactly one failed upload of QV02CP.xml is logged, and the 404 download of post 03 is
        // logged as well.
        QCOMPARE(activities.filter(QStringLiteral("envio de QV02CP.xml")).size(), 1);
        QVERIFY(activities.contains(QStringLiteral("Falha de comunicação: download de QV03PC.xml")));

        // not set up
        data::saveServerAccount(m_central->config, m_central->secrets, data::ExchangeServer::CollectionPost, {});
        QVERIFY(qvtest::refusalOf([&] { m_central->run(PostDirection::SendToPost); }).contains(QStringLiteral("não está configurado")));
        QVERIFY(qvtest::refusalOf([&] { m_central->run(PostDirection::ReceiveAtCentral); })
                    .contains(QStringLiteral("não está configurado")));
        QCOMPARE(m_central->lab.dump(), before);
    }

    // The screen: each button opens its panel with the posts by name; the
    // action shows the import's lines and its closing message.
    void screen()
    {
        // The central form works on the central's database with the post's file already on the
        // server.
        QVERIFY(m_post->run(PostDirection::SendToCentral).ok);
        qvtest::RecordingSink sink;
        ui::AppContext context(m_central->lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        ui::TFrmTrabPosto form(context, nullptr, m_central->config, m_central->secrets);
        form.show();
        // The panel stays hidden until a direction is chosen; the action button's text, trailing
        // space included, follows that direction.
        QVERIFY(form.panel()->isHidden());
        QTest::mouseClick(form.directionButton(PostDirection::SendToPost), Qt::LeftButton);
        QCOMPARE(form.panelCaption()->text(), QStringLiteral("Enviar para o Posto"));
        QCOMPARE(form.actionButton()->text(), QStringLiteral("Enviar "));
        QTest::mouseClick(form.directionButton(PostDirection::ReceiveAtCentral), Qt::LeftButton);
        QVERIFY(form.panel()->isVisible());
        QCOMPARE(form.panelCaption()->text(), QStringLiteral("Receber na Central"));
        QCOMPARE(form.actionButton()->text(), QStringLiteral("Receber"));
        // Posts are chosen by their code in the item data, not by their shown text.
        QCOMPARE(form.postBox()->count(), 3);
        QCOMPARE(form.postBox()->itemText(0), QStringLiteral("CENTRAL"));
        form.postBox()->setCurrentIndex(form.postBox()->findData(QStringLiteral("02")));
        QTest::mouseClick(form.actionButton(), Qt::LeftButton);
        QCOMPARE(sink.messages, QStringList{QStringLiteral("Finalizada a importação para Central")});
        QVERIFY(form.textArea()->toPlainText().contains(QStringLiteral("[Dados do pacientes]")));
        // The progress bar is hidden again once the import has finished.
        QVERIFY(form.progressBar()->isHidden());
        QCOMPARE(m_central->lab.value("select count(*) from paciente where lab = '02'").toInt(), 2);

        // the server's account is set up from the screen by whoever may
        // change the settings, the password sealed
        QVERIFY(!form.serverButton()->isEnabled());
        m_central->lab.run("update senhas set configuracao = 'S' where usuario = 'ADMIN'");
        const data::Session manager = m_central->lab.session();
        const data::ServerAccount before =
            data::serverAccount(m_central->config, m_central->secrets, data::ExchangeServer::CollectionPost);
        ui::ServerAccountDialog account(manager, data::ExchangeServer::CollectionPost, &form, m_central->config,
                                        m_central->secrets);
        QCOMPARE(account.windowTitle(), QStringLiteral("SERVIDOR DOS POSTOS DE COLETA"));
        QCOMPARE(account.hostBox()->text(), before.host);
        account.passwordBox()->setText(QStringLiteral("outra-senha"));
        account.save();
        QCOMPARE(account.result(), int(QDialog::Accepted));
        // The saved password is read back through the key file, so sealing and unsealing agree.
        QCOMPARE(data::serverAccount(m_central->config, m_central->secrets, data::ExchangeServer::CollectionPost).password,
                 QStringLiteral("outra-senha"));
        // The account and the right are restored so this test ends with the settings it began
        // with.
        data::saveServerAccount(m_central->config, m_central->secrets, data::ExchangeServer::CollectionPost, before);
        m_central->lab.run("update senhas set configuracao = null where usuario = 'ADMIN'");
    }

    // A file brought by hand, imported by quorvane-admin posto importar
    // killed (kill -9) before, while and after the import writes: the central
    // holds nothing of it or all of it, and the next import leaves what one
    // whole import leaves. A file whose name says nothing of a post is
    // refused, and the screen's "Importar arquivo" imports as the command does.
    void importByHand()
    {
        QVERIFY(m_post->run(PostDirection::SendToCentral).ok);
        QTemporaryDir stick;
        const QString file = stick.filePath(QStringLiteral("QV02PC.xml"));
        QVERIFY(QFile::copy(m_post->localFile(QStringLiteral("QV02PC.xml")), file));
        QStringList whole;
        // The three kill points are in this order on purpose: whole is filled by the first
        // complete import and only compared at "posto-importado", the third.
        for (const QString point : {"posto-importando", "posto-confirmando", "posto-importado"}) {
            // A fresh central for each kill point, so each killed run starts from an empty import.
            Installation central;
            const data::ConnectionSettings settings = central.lab.lab.settings();
            const QStringList before = central.lab.dump();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QUORVANE_CONFIG"), central.config.path());
            const QStringList args{"posto", "importar", settings.target(), file};
            // The test's connection is closed before each child process and reopened after it
            // ends.
            central.lab.lab.database().close(); // one process at a time on the embedded engine
            const qvtest::KilledRun killed = qvtest::killAt(QStringLiteral(QV_ADMIN_EXE), args, point, env);
            QVERIFY2(killed.reached, qPrintable(point + u' ' + killed.err));
            central.lab.lab.database().open(settings);
            const QStringList left = central.lab.dump();
            // Killed after the import wrote, the central holds everything; killed earlier, it
            // holds nothing, compared against its state before the run.
            if (point == QLatin1String("posto-importado"))
                QCOMPARE(left, whole);
            else
                QVERIFY2(left == before, qPrintable(point));
            central.lab.lab.database().close();
            QString out;
            // The rerun must finish with exit code 0 and end with the same database as a single
            // whole import.
            QCOMPARE(qvtest::runToEnd(QStringLiteral(QV_ADMIN_EXE), args, env, &out), 0);
            central.lab.lab.database().open(settings);
            QVERIFY2(out.contains(QStringLiteral("Finalizada a importação para Central")), qPrintable(out));
            if (whole.isEmpty())
                whole = central.lab.dump();
            // Dumps of different installations compare equal, so one whole import leaves the same
            // state wherever it runs.
            QCOMPARE(central.lab.dump(), whole);
            QCOMPARE(central.lab.value("select count(*) from paciente where lab = '02'").toInt(), 2);
        }

        // a name that is not CODNET + post + PC.xml or CP.xml
        const QString renamed = stick.filePath(QStringLiteral("requisicoes.xml"));
        QVERIFY(QFile::copy(file, renamed));
        const QStringList before = m_central->lab.dump();
        data::Session session = m_central->lab.session();
        QVERIFY(qvtest::refusalOf([&] { documents::importPostFile(session, renamed); })
                    .contains(QStringLiteral("não é um arquivo de posto de coleta deste laboratório")));
        // The refused file leaves the central's database as it was.
        QCOMPARE(m_central->lab.dump(), before);

        qvtest::RecordingSink sink;
        ui::AppContext context(m_central->lab.lab.database());
        context.setUser(QStringLiteral("ADMIN"));
        ui::TFrmTrabPosto form(context, nullptr, m_central->config, m_central->secrets);
        QCOMPARE(form.importButton()->text(), QStringLiteral("&Importar arquivo"));
        // Importing from the screen must reach the state the command reaches.
        form.importFile(file);
        QCOMPARE(sink.messages, QStringList{QStringLiteral("Finalizada a importação para Central")});
        QVERIFY(form.textArea()->toPlainText().contains(QStringLiteral("CODIGO INT..: 02-0000000001")));
        QCOMPARE(m_central->lab.dump(), whole);
    }

    // quorvane-admin posto, with the installation's configuration file.
    void adminCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output");
        // "DB" stands for the post's database target, put in by adminCommand; usage errors exit
        // with 64 and an empty output, which any text contains.
        QTest::newRow("sends") << QStringList{"enviar-central", "DB", "02"} << 0
                               << "Transferido para webservice da Trevalune";
        QTest::newRow("nothing there") << QStringList{"receber-posto", "DB", "02"} << 1 << "Erro no download";
        // Post 77 is not registered, so sending for it fails with exit code 1.
        QTest::newRow("unknown post") << QStringList{"enviar-central", "DB", "77"} << 1 << "não cadastrado";
        // The user given with --usuario has no right to this function.
        QTest::newRow("no right") << QStringList{"enviar-central", "DB", "02", "--usuario", "RECEPCAO"} << 1
                                  << "Usuário sem acesso a esta função!";
        QTest::newRow("bad direction") << QStringList{"enviar", "DB", "02"} << 64 << QString();
        QTest::newRow("missing post") << QStringList{"enviar-central", "DB"} << 64 << QString();
    }
    void adminCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, output);
        args.replaceInStrings(QStringLiteral("DB"), m_post->lab.lab.settings().target());
        // Closed so the admin process can open the embedded database.
        m_post->lab.lab.database().close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANE_CONFIG"), m_post->config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QV_ADMIN_EXE), QStringList{QStringLiteral("posto")} + args);
        QVERIFY(p.waitForFinished(120000));
        // Reopened before any check, so a failing check cannot return with the database still
        // closed.
        m_post->lab.lab.database().open(m_post->lab.lab.settings());
        const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QCOMPARE(p.exitCode(), code);
        QVERIFY2(said.contains(output), qPrintable(said));
        // A successful send leaves QV02PC.xml on the server.
        if (code == 0)
            QVERIFY(QFile::exists(onServer(QStringLiteral("QV02PC.xml"))));
    }
};

QV_TEST(PostTransferTest)
#include "tst_posttransfer.moc"
