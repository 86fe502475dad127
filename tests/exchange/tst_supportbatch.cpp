// The support-laboratory batches made from a laboratory's database: through
// the service (what is selected, the file, the marks kept only with the
// file), through the screen "LABORATÓRIOS DE APOIO", and through
// quorvane-admin apoio.
#include "dbfixture.h"
#include "killpoint.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "core/exchange/batchtext.h"
#include "data/configfile.h"
#include "data/errors.h"
#include "data/exchange/supportbatch.h"
#include "data/exchangesettings.h"
#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"
#include "ui/exchange/tfrmapoiolab.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <atomic>
#include <optional>
#include <thread>

using namespace qv;
using data::exchange::SupportBatchService;
using data::exchange::SupportLab;

namespace {

// A fixed moment keeps every file name predictable: with the network code VET1 it gives the name
// VET105032024140709.xml, which is VET1 followed by the moment as ddMMyyyyhhmmss.
const QDateTime kMoment(QDate(2024, 3, 5), QTime(14, 7, 9));

// Anyone but the file's owner.
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

// Gives an empty array when the file cannot be opened, so a missing file fails a comparison
// instead of throwing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fixture(const char *name)
{
    // QV_SOURCE_DIR is a string literal that joins the fixtures path at compile time, so the
    // expected bytes come from the source tree and not the build folder.
    return readFile(QStringLiteral(QV_SOURCE_DIR "/tests/exchange/fixtures/") + QLatin1String(name));
}

// A laboratory with requisitions pending for Pardini (126, 125, 123, in
// that order of entry), for DB (123 and 130), and already sent (124, 131).
struct Lab {
    // Seeds a complete small laboratory and then makes ADMIN the context's user. Data goes in
    // before setUser, so the session starts on a fully seeded database.
    explicit Lab(qvtest::TempDatabase::Where where = qvtest::TempDatabase::Where::Embedded)
        : t(where), context(t.database())
    {
        const QSqlDatabase db = t.db();
        // ADMIN is stored with resultado S and CAIXA with N; the refusal cases log in as CAIXA and
        // expect to be turned away.
        const QString user = QStringLiteral("insert into senhas (usuario, senha, resultado) values (:vu, 'x', :vr)");
        data::exec(db, user, {{":vu", QStringLiteral("ADMIN")}, {":vr", QStringLiteral("S")}});
        data::exec(db, user, {{":vu", QStringLiteral("CAIXA")}, {":vr", QStringLiteral("N")}});
        // VET1 becomes the prefix of each batch file name, and PAR123 appears as CodLab in the
        // Pardini file.
        data::exec(db, QStringLiteral("update laborato set codnet = 'VET1', pardini = 'PAR123', db = '7731'"));
        // The batch test expects this single lot row to still read 41 after three batches.
        data::exec(db, QStringLiteral("insert into lotes (lote) values (41)"));
        // The material SORO&EDTA carries an ampersand, a character that XML has to escape.
        struct Exam {
            const char *code, *name, *pardini, *material;
        };
        for (const Exam &e : {Exam{"HEM", "HEMOGRAMA", "HEMO", "SORO&EDTA"}, Exam{"GLI", "GLICOSE", "GLI", "SORO"},
                              Exam{"URE", "UREIA", "URE", "SORO"}})
            data::exec(db,
                       QStringLiteral("insert into exame (c_exame, nome, codpardini, matpardini) values (:c, :n, :p, :m)"),
                       {{":c", e.code}, {":n", e.name}, {":p", e.pardini}, {":m", e.material}});
        // A null QVariant is stored as SQL NULL, and marks() reads it back as an empty string, as
        // in "124=SIM/".
        const QVariant none;
        // The names include quotes, an apostrophe, angle brackets, accented and non-Latin-1
        // letters, and a CR LF inside one name. These put the file's escaping and encoding to the
        // test.
        requisition("01-0000000126", "REX \"O BRAVO\" D'ÁVILA", none, QDate(2019, 7, 4), none, "9:05", "SIM", "NAO",
                    none, none);
        requisition("01-0000000125", "JOSÈ <MIMI> ŁUNA", "F", none, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), "",
                    "SIM", "NAO", "NAO", "NAO");
        requisition("01-0000000124", "TOBIAS", "M", none, QDateTime(QDate(2024, 3, 4), QTime()), "10:00", "SIM",
                    "SIM", none, none);
        // Only 123 is flagged and unsent for both laboratories. 130 is for DB alone, 124 was
        // already sent to Pardini and 131 was already sent to DB.
        requisition("01-0000000123", "JOÃO CONCEIÇÃO", "M", QDateTime(QDate(2020, 1, 31), QTime()),
                    QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)), "08:30", "SIM", "NAO", "SIM", "NAO");
        requisition("01-0000000130", "MEL <SRD>\r\nSEGUNDA LINHA ő", "X", none, none, "11:00", "NAO", "NAO", "SIM",
                    "NAO");
        requisition("01-0000000131", "NINA", "F", none, QDateTime(QDate(2024, 3, 1), QTime()), "11:00", none, none,
                    "SIM", "SIM");
        // 123 has lines whose Pardini flag is SIM, SIM and NAO. 126 has an exam code missing from
        // the exam table.
        line("01-0000000123", "GLI", "GLICOSE", "SIM");
        line("01-0000000123", "HEM", "ERITROGRAMA", "SIM");
        line("01-0000000123", "URE", "UREIA", "NAO");
        line("01-0000000126", "ZZZ", "EXAME FORA DO CATALOGO", "SIM");
        line("01-0000000124", "HEM", "HEMOGRAMA", "SIM");
        context.setUser(QStringLiteral("ADMIN"));
    }

    // Each flag is a QVariant so that it can be left NULL. The paciente column is VET1000 plus the
    // code's last three digits, so "01-0000000126" gives "VET1000126".
    void requisition(const char *code, const char *name, const QVariant &sexo, const QVariant &birth,
                     const QVariant &registered, const char *time, const QVariant &labPardini,
                     const QVariant &sentPardini, const QVariant &labDb, const QVariant &sentDb)
    {
        data::exec(t.db(),
                   QStringLiteral("insert into paciente (codigo_int, paciente, nome, sexo, data_nasc, d_cadastro, "
                                  "horario, labpardini, envpardini, labdb, envdb) values (:c, :p, :n, :s, :b, :d, "
                                  ":h, :lp, :ep, :ld, :ed)"),
                   {{":c", QString::fromUtf8(code)},
                    {":p", QStringLiteral("VET1000") + QString::fromUtf8(code).right(3)},
                    {":n", QString::fromUtf8(name)},
                    {":s", sexo},
                    {":b", birth},
                    {":d", registered},
                    {":h", QString::fromUtf8(time)},
                    {":lp", labPardini},
                    {":ep", sentPardini},
                    {":ld", labDb},
                    {":ed", sentDb}});
    }

    // Adds one result line to a requisition. The pardini argument fills that line's Pardini flag.
    void line(const char *code, const char *exam, const char *description, const char *pardini)
    {
        data::exec(t.db(),
                   QStringLiteral("insert into resultdia (codigo_int, c_exame, descricao, pardini) values (:c, :e, :d, :p)"),
                   {{":c", code}, {":e", exam}, {":d", description}, {":p", pardini}});
    }

    // "codigo_int=ENVPARDINI/ENVDB" for every requisition, in code order.
    QStringList marks() const
    {
        QStringList out;
        // "Order by 1" sorts by codigo_int. right(3) keeps the last three digits, so 01-0000000123
        // with NAO and NAO becomes "123=NAO/NAO".
        QSqlQuery q = data::exec(t.db(), QStringLiteral("select codigo_int, envpardini, envdb from paciente order by 1"));
        while (q.next())
            out << q.value(0).toString().right(3) + u'=' + q.value(1).toString() + u'/' + q.value(2).toString();
        return out;
    }

    // t is declared before context, so it is built first. The constructor's initialiser hands
    // t.database() to context, which needs that order.
    qvtest::TempDatabase t;
    ui::AppContext context;
};

// These are the marks exactly as seeded. Any batch that is refused or fails must leave them
// unchanged.
const QStringList kUnmarked = {"123=NAO/NAO", "124=SIM/", "125=NAO/NAO", "126=NAO/", "130=NAO/NAO", "131=/SIM"};

QStringList entries(const QString &folder)
{
    // QDir::Hidden is needed because temporary batch files start with a dot. Sub-folders are not
    // listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The requisitions a batch file names, or nullopt when the file is not a
// whole batch document (empty, cut short).
std::optional<QStringList> requisitionsIn(const QString &path, SupportLab lab)
{
    // fromLatin1 turns each byte into one character, so a Windows-1252 file never fails to decode.
    // The requisition codes being read are ASCII.
    QXmlStreamReader xml(QString::fromLatin1(readFile(path)));
    const QString root = lab == SupportLab::Pardini ? QStringLiteral("Registro") : QStringLiteral("ct_LotePedidos_v1");
    const QString code = lab == SupportLab::Pardini ? QStringLiteral("CodPedLab") : QStringLiteral("NumeroAtendimentoApoiado");
    QStringList codes;
    // This is set only when the root element's end tag is reached. A file cut off before it, or an
    // empty file, leaves it false.
    bool closed = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // readElementText reads up to the element's own end tag and returns its text.
        if (xml.isStartElement() && xml.name() == code)
            codes << xml.readElementText();
        if (xml.isEndElement() && xml.name() == root)
            closed = true;
    }
    if (xml.hasError() || !closed)
        return std::nullopt;
    return codes;
}

// What a folder of batches and the marks of the database say together.
struct BatchCheck {
    // Counts every non-temporary file, including ones later reported as incomplete.
    int files = 0;
    // marked and pending count the flagged requisitions that are not in sentBefore, split by their
    // sent flag.
    int marked = 0;
    int pending = 0;
    QStringList wrong; // each a requisition or file breaking the rule
};

// Every requisition flagged for `lab` (but those in `sentBefore`) is in
// exactly one whole file and marked as sent, or pending and in no file;
// every file in the folder is whole, and none is left under a temporary
// name.
BatchCheck checkBatches(const QSqlDatabase &db, const QString &folder, SupportLab lab,
                        const QStringList &sentBefore)
{
    BatchCheck c;
    QHash<QString, int> inFiles;
    for (const QString &name : entries(folder)) {
        // A leading dot marks a leftover temporary file. It is reported and not parsed, so it adds
        // nothing to inFiles.
        if (name.startsWith(QLatin1Char('.'))) {
            c.wrong << QStringLiteral("temporário deixado: ") + name;
            continue;
        }
        ++c.files;
        const auto codes = requisitionsIn(QDir(folder).filePath(name), lab);
        // An incomplete file is counted in files but gives no codes, so its requisitions look
        // absent from any file.
        if (!codes) {
            c.wrong << QStringLiteral("arquivo incompleto: ") + name;
            continue;
        }
        for (const QString &code : *codes)
            ++inFiles[code];
    }
    // Only requisitions flagged for this laboratory are checked, each read with that laboratory's
    // own sent flag.
    const char *sql = lab == SupportLab::Pardini
                          ? "select codigo_int, envpardini from paciente where labpardini = 'SIM'"
                          : "select codigo_int, envdb from paciente where labdb = 'SIM'";
    QSqlQuery q = data::exec(db, QString::fromLatin1(sql));
    while (q.next()) {
        const QString code = q.value(0).toString();
        // A skipped code is never taken out of inFiles. If it shows up in some file, the loop
        // below reports it as not belonging to the laboratory.
        if (sentBefore.contains(code))
            continue;
        const bool sent = q.value(1).toString() == QLatin1String("SIM");
        // take() returns 0 for a code in no file and removes it. Whatever is left afterwards was
        // named in files without being a flagged, checked requisition.
        const int files = inFiles.take(code);
        (sent ? c.marked : c.pending) += 1;
        // For example, a marked code found in two files gives "01-0000000123 marcada em 2
        // arquivos", and a pending code found in one file gives "pendente em 1".
        if (sent ? files != 1 : files != 0)
            c.wrong << QStringLiteral("%1 %2 em %3 arquivos").arg(code, sent ? "marcada" : "pendente").arg(files);
    }
    for (auto it = inFiles.cbegin(); it != inFiles.cend(); ++it)
        c.wrong << QStringLiteral("%1 num arquivo sem ser do laboratório").arg(it.key());
    return c;
}

} // namespace

// Each private slot is a Qt Test case. A slot ending in _data supplies the rows of the case with
// the same name, and each case builds its own Lab and temporary folders.
class SupportBatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each batch takes its own pending requisitions in code order, writes
    // the file named after the lot, and marks only its own flag; a second
    // batch in the same second neither resends nor replaces the first file.
    void batchesSelectWriteAndMark()
    {
        Lab lab;
        QTemporaryDir dir;
        const QString pardiniFolder = dir.filePath(QStringLiteral("pardini"));
        const QString dbFolder = dir.filePath(QStringLiteral("db"));
        QDir().mkpath(pardiniFolder);
        QDir().mkpath(dbFolder);
        const SupportBatchService batches(lab.context.session());

        // Pardini takes 123, 125 and 126, which are flagged SIM and still NAO. It skips 124,
        // already sent, and 130, not flagged. The returned text, converted to Windows-1252, must
        // match the written bytes.
        const data::exchange::SupportBatch p = batches.write(SupportLab::Pardini, pardiniFolder, kMoment);
        QCOMPARE(p.path, QDir(pardiniFolder).filePath(QStringLiteral("VET105032024140709.xml")));
        QCOMPARE(readFile(p.path), fixture("pardinibatch-lote.xml"));
        QCOMPARE(core::exchange::toWindows1252(p.xml), fixture("pardinibatch-lote.xml"));
        QCOMPARE(p.requisitions, QStringList({"01-0000000123", "01-0000000125", "01-0000000126"}));
        // Only the Pardini marks of the three sent requisitions change. DB marks and 130 stay as
        // they were.
        QCOMPARE(lab.marks(), QStringList({"123=SIM/NAO", "124=SIM/", "125=SIM/NAO", "126=SIM/", "130=NAO/NAO", "131=/SIM"}));

        // The DB batch takes 123 and 130. 131 was already sent, 125 is flagged NAO and 126 is
        // NULL. It gets the same name in its own folder.
        const data::exchange::SupportBatch d = batches.write(SupportLab::Db, dbFolder, kMoment);
        QCOMPARE(d.path, QDir(dbFolder).filePath(QStringLiteral("VET105032024140709.xml")));
        QCOMPARE(readFile(d.path), fixture("dbbatch-lote.xml"));
        QCOMPARE(lab.marks(), QStringList({"123=SIM/SIM", "124=SIM/", "125=SIM/NAO", "126=SIM/", "130=NAO/SIM", "131=/SIM"}));

        // A second Pardini batch at the same moment and in the same folder finds nothing pending.
        // It is named one second later, 140710, and holds only the lot header, while the first
        // file keeps its bytes.
        const data::exchange::SupportBatch again = batches.write(SupportLab::Pardini, pardiniFolder, kMoment);
        QCOMPARE(QFileInfo(again.path).fileName(), QStringLiteral("VET105032024140710.xml"));
        QCOMPARE(readFile(p.path), fixture("pardinibatch-lote.xml"));
        QCOMPARE(readFile(again.path),
                 QByteArray("<Registro><ID>2024</ID><Protocolo>42</Protocolo><Lote><CodLab>PAR123</CodLab>"
                            "<CodLoteLab>VET105032024140710</CodLoteLab><DataLote>2024-03-05</DataLote>"
                            "<HoraLote>14:07:10</HoraLote></Lote></Registro>"));
        QVERIFY(again.requisitions.isEmpty());
        // Exactly the two final files, and no hidden temporary files, remain.
        QCOMPARE(entries(pardiniFolder).size(), 2); // no temporary file left behind
        QCOMPARE(data::scalar(lab.t.db(), QStringLiteral("select lote from lotes")).toInt(), 41);
    }

    // Another workstation is sending 123 while this batch is made: this one
    // waits for it, and sends 123 only when that batch was undone.
    void twoWorkstationsAtOnce_data()
    {
        // otherKeepsIt chooses whether the other workstation commits its update. sent is the list
        // this batch is then expected to send.
        QTest::addColumn<bool>("otherKeepsIt");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("the other batch keeps its marks")
            << true << QStringList{"01-0000000125", "01-0000000126"};
        QTest::newRow("the other batch is undone")
            << false << QStringList{"01-0000000123", "01-0000000125", "01-0000000126"};
    }
    void twoWorkstationsAtOnce()
    {
        QFETCH(bool, otherKeepsIt);
        QFETCH(QStringList, sent);
        Lab lab;
        QTemporaryDir dir;
        // Set once the other thread holds its uncommitted update of 123, or has failed. The main
        // thread waits on it so the batch starts during that window.
        std::atomic<bool> holding{false};
        QString failure;
        std::thread other([&] {
            try {
                // A separately named connection, so the thread has its own handle to the same
                // database.
                data::Database second(QStringLiteral("qv-second-workstation"));
                second.open(lab.t.settings());
                const QSqlDatabase db = second.handle();
                data::Transaction tx(db);
                data::exec(db, QStringLiteral("update paciente set envpardini = 'SIM' where codigo_int = '01-0000000123'"));
                holding = true;
                // The update is held for 300 ms so that the main batch runs into it. When
                // otherKeepsIt is false, the lambda ends without commit.
                QThread::msleep(300);
                if (otherKeepsIt)
                    tx.commit();
            } catch (const std::exception &e) {
                // holding is set here as well, otherwise the main thread's wait loop would never
                // end.
                failure = QString::fromUtf8(e.what());
                holding = true;
            }
        });
        while (!holding)
            QThread::msleep(5);
        data::exchange::SupportBatch batch;
        try {
            batch = SupportBatchService(lab.context.session()).write(SupportLab::Pardini, dir.path(), kMoment);
        } catch (const data::DbError &e) {
            failure = e.text();
        }
        // The thread is joined before failure is read, since both threads may write it.
        other.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(batch.requisitions, sent);
        // The file must hold one Pedido element for each requisition in the batch.
        QCOMPARE(readFile(batch.path).count("<Pedido>"), sent.size());
        // 123 ends up marked SIM for Pardini in both rows, by the other workstation or by this
        // batch.
        QCOMPARE(lab.marks().mid(0, 4), QStringList({"123=SIM/NAO", "124=SIM/", "125=SIM/NAO", "126=SIM/"}));
    }

    // A batch that cannot be made leaves every requisition pending and no
    // file behind.
    void refusedOrFailedBatchMarksNothing_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::newRow("folder is a file") << "file";
        QTest::newRow("folder does not exist") << "missing";
        QTest::newRow("network code with a slash") << "codnet";
        QTest::newRow("user without the right") << "user";
    }
    void refusedOrFailedBatchMarksNothing()
    {
        QFETCH(QString, case_);
        Lab lab;
        QTemporaryDir dir;
        QString folder = dir.path();
        if (case_ == QLatin1String("file")) {
            folder = dir.filePath(QStringLiteral("arquivo"));
            // Creates a plain file where the folder should be.
            QFile(folder).open(QIODevice::WriteOnly);
        } else if (case_ == QLatin1String("missing")) {
            // Two levels of folder that do not exist. The expected error shows the batch does not
            // create them.
            folder = dir.filePath(QStringLiteral("sem/pasta"));
        } else if (case_ == QLatin1String("codnet")) {
            // With the network code "../VET1", the file name would point outside the chosen
            // folder.
            data::exec(lab.t.db(), QStringLiteral("update laborato set codnet = '../VET1'"));
        }
        data::Session other(lab.t.db(), QStringLiteral("CAIXA"));
        // refreshRights loads CAIXA's rights before the session is used for the refused case.
        other.refreshRights();
        const data::Session &session = case_ == QLatin1String("user") ? other : lab.context.session();
        // Both laboratories must throw in each case, with either a DbError or a Refusal.
        for (const SupportLab which : {SupportLab::Pardini, SupportLab::Db}) {
            QString message;
            try {
                SupportBatchService(session).write(which, folder, kMoment);
            } catch (const data::DbError &e) {
                message = e.text();
            } catch (const data::Refusal &e) {
                message = e.text();
            }
            QVERIFY2(!message.isEmpty(), qPrintable(case_));
            // Only the folder cases check the file name, because in the codnet case the name
            // itself changes.
            if (case_ == QLatin1String("file") || case_ == QLatin1String("missing"))
                QVERIFY2(message.contains(QStringLiteral("VET105032024140709.xml")), qPrintable(message));
            if (case_ == QLatin1String("user"))
                QCOMPARE(message, QStringLiteral("Usuário sem acesso a esta função!"));
        }
        QCOMPARE(lab.marks(), kUnmarked);
        // Only the "file" case leaves a file in dir, which is the blocking file it made. Any
        // sub-folder is not counted.
        QCOMPARE(entries(dir.path()).size(), case_ == QLatin1String("file") ? 1 : 0);
    }

    // The screen writes into the data folder's sub-folder, shows the text
    // and the file; a folder that cannot be made is shown and marks nothing.
    void screen()
    {
        Lab lab;
        QTemporaryDir home;
        // Settings go to an ini file in the temporary home, so the data folder set here applies
        // only to this screen.
        const data::ConfigFile config(home.filePath(QStringLiteral("quorvane.ini")));
        data::setDataFolder(config, home.filePath(QStringLiteral("dados")));
        qvtest::RecordingSink sink;
        ui::TFrmApoioLab screen(lab.context, config);
        QCOMPARE(screen.windowTitle(), QStringLiteral("LABORATÓRIOS DE APOIO"));
        // The dados/pardini folder did not exist before the click, so the screen's write creates
        // it.
        QTest::mouseClick(screen.pardiniButton(), Qt::LeftButton);
        QVERIFY2(sink.messages.isEmpty(), qPrintable(sink.messages.join(u'\n')));
        const QStringList written = entries(home.filePath(QStringLiteral("dados/pardini")));
        QCOMPARE(written.size(), 1);
        const QString path = home.filePath(QStringLiteral("dados/pardini/")) + written.first();
        // The file is the Windows-1252 form of exactly the text the screen shows. The shown name
        // appears without accents.
        QCOMPARE(readFile(path), core::exchange::toWindows1252(screen.text()->toPlainText()));
        QVERIFY(screen.text()->toPlainText().contains(QStringLiteral("<Nome>JOAO CONCEICAO</Nome>")));
        QVERIFY(screen.fileLabel()->text().contains(path));
        QCOMPARE(lab.marks().first(), QStringLiteral("123=SIM/NAO"));

        // A plain file named bloqueio becomes the data folder, so the db sub-folder cannot be made
        // under it.
        QFile(home.filePath(QStringLiteral("bloqueio"))).open(QIODevice::WriteOnly);
        data::setDataFolder(config, home.filePath(QStringLiteral("bloqueio")));
        const QString shown = screen.text()->toPlainText();
        QTest::mouseClick(screen.dbButton(), Qt::LeftButton);
        // One message, naming bloqueio, is shown. The earlier text stays on screen and 123's DB
        // mark stays NAO.
        QCOMPARE(sink.messages.size(), 1);
        QVERIFY(sink.messages.first().contains(QStringLiteral("bloqueio")));
        QCOMPARE(screen.text()->toPlainText(), shown);
        QCOMPARE(lab.marks().first(), QStringLiteral("123=SIM/NAO"));
    }

    // quorvane-admin apoio killed (kill -9) at every moment of a batch, on
    // the embedded engine and on the server: once the next batch ran, each
    // requisition is in exactly one whole file and marked, or pending in
    // none; no file is empty or cut short, none stays under a temporary
    // name.
    void killedBatchIsWholeOrAbsent_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void killedBatchIsWholeOrAbsent()
    {
        QFETCH(bool, onServer);
        // The server row depends on QV_NEED_SERVER, while the embedded row always runs.
        if (onServer)
            QV_NEED_SERVER();
        Lab lab(onServer ? qvtest::TempDatabase::Where::Server : qvtest::TempDatabase::Where::Embedded);
        QTemporaryDir dir;
        const data::ConnectionSettings &s = lab.t.settings();
        // The tool receives the database file path for the embedded engine and the connection
        // target for a server.
        const QString target = s.embedded() ? s.path : s.target();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QUORVANE_CONFIG points the child process at a settings file inside the temporary folder.
        env.insert(QStringLiteral("QUORVANE_CONFIG"), dir.filePath(QStringLiteral("quorvane.ini")));
        // 124 and 131 were already sent when seeded, so the checks leave them out.
        const QStringList sentBefore = {"01-0000000124", "01-0000000131"};
        // These are the named stops passed to killAt. The tool is killed at each of them, once per
        // laboratory.
        const QStringList points = {"lote-marcado",    "lote-metade",     "lote-temporario",
                                    "lote-registrado", "lote-confirmado", "lote-publicado"};
        int killed = 0, round = 0;
        for (const SupportLab which : {SupportLab::Pardini, SupportLab::Db}) {
            const QString name = which == SupportLab::Pardini ? QStringLiteral("pardini") : QStringLiteral("db");
            const QString folder = dir.filePath(name);
            for (const QString &point : points) {
                // new requisitions pending for both laboratories at each round
                for (int i = 0; i < 3; ++i) {
                    // round keeps rising across both laboratories, so codes never repeat: round 1
                    // gives "02-0000000001". Three per stop, six stops and two laboratories add 36
                    // requisitions.
                    const QByteArray code = QStringLiteral("02-%1").arg(++round, 10, 10, QLatin1Char('0')).toUtf8();
                    // Each new requisition is flagged and unsent for both laboratories, so Pardini
                    // rounds also add to DB's first pending batch.
                    lab.requisition(code.constData(), "ANIMAL NOVO", "F", QVariant(), QVariant(), "10:00", "SIM",
                                    "NAO", "SIM", "NAO");
                    lab.line(code.constData(), "GLI", "GLICOSE", "SIM");
                }
                if (s.embedded())
                    lab.t.database().close(); // the embedded engine gives the file to one process at a time
                const QStringList args = {"apoio", name, target, "--pasta", folder};
                const qvtest::KilledRun run = qvtest::killAt(QStringLiteral(QV_ADMIN_EXE), args, point, env);
                // reached must be true, otherwise the stop was never hit and the round proves
                // nothing.
                QVERIFY2(run.reached, qPrintable(point + u' ' + run.err));
                ++killed;
                // a file being written is owner-only from its first byte
                for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
                    QVERIFY2((f.permissions() & kOthers) == QFileDevice::Permissions(), qPrintable(f.fileName()));
                // what the kill left under final names is whole
                for (const QString &f : QDir(folder).entryList(QDir::Files))
                    QVERIFY2(requisitionsIn(QDir(folder).filePath(f), which), qPrintable(point + u' ' + f));
                // the next batch settles what the killed one left
                QString err;
                // Exit code 0 for the follow-up run. The check after it expects nothing pending
                // and no leftover or duplicate.
                QCOMPARE(qvtest::runToEnd(QStringLiteral(QV_ADMIN_EXE), args, env, nullptr, &err), 0);
                if (s.embedded())
                    lab.t.database().open(s);
                const BatchCheck c = checkBatches(lab.t.db(), folder, which, sentBefore);
                QVERIFY2(c.wrong.isEmpty(), qPrintable(point + u'\n' + c.wrong.join(u'\n')));
                QCOMPARE(c.pending, 0);
            }
            // Prints a summary per laboratory. Failure comes only from the per-round checks above.
            const BatchCheck c = checkBatches(lab.t.db(), folder, which, sentBefore);
            qInfo("lote %s (%s): %d pontos de parada mortos, %d arquivos, %d requisições marcadas, %d pendentes, "
                  "erradas=%lld",
                  qPrintable(name), onServer ? "servidor" : "embutido", int(points.size()), c.files, c.marked,
                  c.pending, qlonglong(c.wrong.size()));
        }
        // 6 stops times 2 laboratories gives 12 kills.
        QCOMPARE(killed, 2 * int(points.size()));
        // every file owner-only
        for (const QString &name : {QStringLiteral("pardini"), QStringLiteral("db")})
            for (const QFileInfo &f : QDir(dir.filePath(name)).entryInfoList(QDir::Files))
                QCOMPARE(f.permissions() & kOthers, QFileDevice::Permissions());
    }

    // A batch cut short leaves its file half written under a temporary name;
    // a batch of the other laboratory, or of the same one into another
    // folder, named alike in the same second and kept, must not make the next
    // batch take the half file for a kept one.
    void leftoverSettledByItsOwnRecord_data()
    {
        QTest::addColumn<bool>("otherLab");
        QTest::newRow("the other laboratory's batch") << true;
        QTest::newRow("a batch into another folder") << false;
    }
    void leftoverSettledByItsOwnRecord()
    {
        QFETCH(bool, otherLab);
        Lab lab;
        QTemporaryDir dir;
        // The tool is pointed at folder. elsewhere is created here and receives the kept batch.
        const QString folder = dir.filePath(QStringLiteral("lote")), elsewhere = dir.filePath(QStringLiteral("outra"));
        QDir().mkpath(elsewhere);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVANE_CONFIG"), dir.filePath(QStringLiteral("quorvane.ini")));
        const QStringList args = {"apoio", "db", lab.t.settings().path, "--pasta", folder};
        lab.t.database().close(); // the embedded engine gives the file to one process at a time
        // Killed at lote-metade, the run leaves one half-written file under a hidden temporary
        // name.
        const qvtest::KilledRun run = qvtest::killAt(QStringLiteral(QV_ADMIN_EXE), args, QStringLiteral("lote-metade"), env);
        QVERIFY2(run.reached, qPrintable(run.err));
        lab.t.database().open(lab.t.settings());
        const QStringList left = entries(folder);
        QCOMPARE(left.size(), 1);
        // The name starts with a dot and VET1, so the 14 characters from position 5 give the
        // batch's second as ddMMyyyyhhmmss.
        const QDateTime second = QDateTime::fromString(left.first().mid(5, 14), QStringLiteral("ddMMyyyyhhmmss"));
        QVERIFY2(second.isValid(), qPrintable(left.first()));

        // the same second's batch, kept, under the same name elsewhere
        const data::exchange::SupportBatch kept =
            SupportBatchService(lab.context.session()).write(otherLab ? SupportLab::Pardini : SupportLab::Db, elsewhere, second);
        // The leftover's name is a dot, then the final name, then ".lote-". The kept file's name
        // must equal that final name.
        QCOMPARE(QFileInfo(kept.path).fileName(), left.first().mid(1, left.first().indexOf(QLatin1String(".lote-")) - 1));

        lab.t.database().close();
        QString err;
        QCOMPARE(qvtest::runToEnd(QStringLiteral(QV_ADMIN_EXE), args, env, nullptr, &err), 0);
        lab.t.database().open(lab.t.settings());
        // If the same laboratory's kept batch already sent 123 and 130, those are left out, since
        // they were sent into elsewhere and not into folder.
        const BatchCheck c = checkBatches(lab.t.db(), folder, SupportLab::Db,
                                          otherLab ? QStringList{"01-0000000131"} : QStringList{"01-0000000131", "01-0000000123", "01-0000000130"});
        QVERIFY2(c.wrong.isEmpty(), qPrintable(c.wrong.join(u'\n')));
        QCOMPARE(c.pending, 0);
    }

    // quorvane-admin apoio: the path on success, 1 with the message, 64 for
    // bad arguments.
    void adminCommand()
    {
        Lab lab;
        QTemporaryDir dir;
        const QString db = lab.t.settings().path;
        lab.t.database().close(); // the embedded engine gives the file to one process at a time
        // Runs the tool with "apoio" in front of args, using its own settings file and a HOME
        // inside dir. It waits up to 120 s and returns the exit code.
        auto tool = [&](const QStringList &args, QString *out = nullptr, QString *err = nullptr) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QUORVANE_CONFIG"), dir.filePath(QStringLiteral("quorvane.ini")));
            env.insert(QStringLiteral("HOME"), dir.path()); // the default data folder is ~/quorvane
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(QV_ADMIN_EXE), QStringList{QStringLiteral("apoio")} + args);
            p.waitForFinished(120000);
            if (out)
                *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            if (err)
                *err = QString::fromUtf8(p.readAllStandardError()).trimmed();
            return p.exitCode();
        };
        // Each of these must give 64: no arguments, the unknown name alvaro, no database, --pasta
        // without a value, --lote, and an extra argument.
        const QStringList bad[] = {{}, {"alvaro", db}, {"pardini"}, {"pardini", db, "--pasta"}, {"db", db, "--lote"},
                                   {"pardini", db, "extra"}};
        for (const QStringList &args : bad)
            QVERIFY2(tool(args) == 64, qPrintable(args.join(u' ')));

        QString out, err;
        QFile(dir.filePath(QStringLiteral("arquivo"))).open(QIODevice::WriteOnly);
        // A folder under a plain file gives exit code 1, with the path in the error output.
        QCOMPARE(tool({"db", db, "--pasta", dir.filePath(QStringLiteral("arquivo/db"))}, &out, &err), 1);
        QVERIFY2(err.contains(QStringLiteral("arquivo/db")), qPrintable(err));
        // CAIXA is refused with exit code 1 and exactly this message.
        QCOMPARE(tool({"db", db, "--pasta", dir.path(), "--usuario", "CAIXA"}, &out, &err), 1);
        QCOMPARE(err, QStringLiteral("Usuário sem acesso a esta função!"));

        const QString folder = dir.filePath(QStringLiteral("lotes"));
        // On success, standard output holds the path of the written file inside the chosen folder.
        QCOMPARE(tool({"pardini", db, "--pasta", folder}, &out, &err), 0);
        QCOMPARE(QFileInfo(out).absolutePath(), folder);
        QVERIFY(readFile(out).startsWith("<Registro><ID>"));
        QVERIFY(readFile(out).contains("<CodPedLab>01-0000000126</CodPedLab>"));
        // without --pasta: the data folder's sub-folder
        QCOMPARE(tool({"db", db}, &out, &err), 0);
        // With no --pasta, the file goes to HOME/quorvane/db.
        QCOMPARE(QFileInfo(out).absolutePath(), dir.filePath(QStringLiteral("quorvane/db")));

        lab.t.database().open(lab.t.settings());
        // The two successful runs marked Pardini for 123, 125 and 126 and DB for 123 and 130.
        QCOMPARE(lab.marks(), QStringList({"123=SIM/SIM", "124=SIM/", "125=SIM/NAO", "126=SIM/", "130=NAO/SIM", "131=/SIM"}));
    }
};

QV_TEST(SupportBatchTest)
#include "tst_supportbatch.moc"
