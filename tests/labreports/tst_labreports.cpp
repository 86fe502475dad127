// The lab reports on the demonstration laboratory: every result template
// with its data, the colour of values out of their limits, the day print's
// pages per requisition, the report's e-mail, and quorvane-admin laudo
// (refusals, log, printed mark, sending, and a failed send changing nothing).
#include "../net/loopbackserver.h"
#include "../net/testfiles.h"
#include "../report/fixture.h"
#include "dbfixture.h"
#include "testregistry.h"

#include "data/demo/demo.h"
#include "data/results/labprint.h"
#include "data/sql.h"
#include "documents/labreports.h"
#include "documents/templatecatalog.h"
#include "report/render.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qvtest::pdfText;

namespace {

// The exit code stays -1 when the process does not finish in time.
struct AdminRun {
    int code = -1;
    QString out, err;
};

} // namespace

class LabReportsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder the loopback SMTP server saves received mail into; laudoWritesAndSends reads the
    // .json files from it.
    QTemporaryDir m_mailbox;
    // started before the database is opened: a child started later would
    // inherit the embedded engine's lock on the file
    LoopbackServer m_smtp;
    // The database is created in initTestCase, after the SMTP server has started.
    std::unique_ptr<qvtest::TempDatabase> m_lab;
    // The laboratory's reports folder, read from laborato.relatorios; it is where the report
    // templates are looked up.
    QString m_folder;
    QString m_code;  // released, paid, entered, with an e-mail address
    QString m_exam;  // one of its exams

    QSqlDatabase db() const { return m_lab->db(); }
    QVariant value(const QString &sql, const data::Binds &binds = {}) const { return data::scalar(db(), sql, binds); }
    void run(const QString &sql, const data::Binds &binds = {}) const { data::exec(db(), sql, binds); }
    // Binds a requisition code to ":v", the name most queries in this class use.
    data::Binds code(const QString &c) const { return {{QStringLiteral(":v"), c}}; }

    // Writes the document to a PDF in the scratch folder and returns its text with whitespace
    // collapsed, so line breaks in the layout do not matter to contains().
    QString pdfOf(const report::Document &doc, const QString &name)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".pdf"));
        report::writePdf(doc, path);
        return pdfText(path).simplified();
    }

    // Loads the print's template from the reports folder and binds the print's data sets and
    // variables into the engine.
    report::Document layOut(const documents::LabReport &print)
    {
        return documents::makeDocument(m_folder, print.templateFile,
                                       [&](report::ReportEngine &e) { documents::bindLabReport(e, print); });
    }

    // quorvane-admin with the test's connection closed (the embedded engine
    // gives the file to one process at a time), opened again afterwards.
    AdminRun admin(const QStringList &args)
    {
        // The test's connection is closed before the command starts, so the command gets the
        // database file.
        m_lab->database().close();
        QProcess p;
        p.start(QStringLiteral(QV_ADMIN_EXE), args);
        AdminRun r;
        // Waits up to five minutes. If the command is still running then, the exit code stays -1,
        // but its output is still collected.
        if (p.waitForFinished(300000))
            r.code = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        // The connection is reopened before returning, so the checks that follow can query the
        // database again.
        m_lab->database().open(m_lab->settings());
        return r;
    }

    // Runs "laudo" for one requisition, always writing the PDF to laudo.pdf in the scratch folder,
    // with any extra options added at the end.
    AdminRun laudo(const QString &requisition, const QStringList &extra = {})
    {
        return admin(QStringList{QStringLiteral("laudo"), m_lab->settings().target(), requisition,
                                 QStringLiteral("--pdf"), m_dir.filePath(QStringLiteral("laudo.pdf"))}
                     + extra);
    }

    // Counts the log entries the print writes for one requisition. The checks use it to show
    // whether a run logged a print.
    int printedLogRows(const QString &requisition) const
    {
        return value("select count(*) from logs where codint = :v and atividade = 'Imprimiu resultados do paciente'",
                     code(requisition))
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The server saves incoming mail into the mailbox folder; if it does not start, its error
        // message is shown.
        QVERIFY2(m_smtp.start(QStringLiteral("smtp_server.py"), {QStringLiteral("--folder"), m_mailbox.path()}),
                 qPrintable(m_smtp.error()));
        m_lab = std::make_unique<qvtest::TempDatabase>();
        data::demo::DemoOptions options;
        options.reportsDir = QStringLiteral(QV_REPORTS_DIR);
        options.requisitions = 80;
        // Fills the database with the demonstration laboratory, 80 requisitions and templates from
        // the reports folder.
        data::demo::writeDemo(db(), options);
        m_folder = data::text(value("select relatorios from laborato"));
        // Picks the lowest requisition that is released, paid and entered, has an e-mail address
        // and at least one filled result, so every report and the sending tests can print it.
        m_code = value("select first 1 codigo_int from paciente p where liberado = 'S' and pago = 'SIM' and "
                       "lancado = 'X' and email is not null and exists (select 1 from result r where r.codigo_int = "
                       "p.codigo_int and r.resultado is not null) order by codigo_int")
                     .toString();
        QVERIFY(!m_code.isEmpty());
        // The requisition's first exam in entry order is the one that later tests change and
        // print.
        m_exam = value("select first 1 c_exame from resultdia where codigo_int = :v order by controle", code(m_code))
                     .toString();
        // one exam with a remark text and a requisition-line note, and a long text
        run("update resultdia set obs = 'Amostra lipêmica', longo = 'Laudo descritivo do exame.' "
            "where codigo_int = :v and c_exame = :e",
            {{":v", m_code}, {":e", m_exam}});
        run("insert into texto (codigo_int, c_exame, texto) values (:v, :e, 'Repetir em 30 dias.')",
            {{":v", m_code}, {":e", m_exam}});
        // Flags that exam's result rows. The chosen-exams print is later expected to hold exactly
        // those rows.
        run("update result set net = 'X' where codigo_int = :v and c_exame = :e", {{":v", m_code}, {":e", m_exam}});
    }

    void cleanupTestCase() { m_lab.reset(); }

    // Each result report, plain and with signature, lays out the
    // requisition's header, its exams and values, the notes and the footer;
    // the setting read at each print picks the variant.
    void everyTemplateOnTheDemo_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("signature");
        for (const char *s : {".", "X"}) {
            const QString sig = QString::fromLatin1(s);
            QTest::addRow("one exam %s", s) << int(documents::LabReportKind::OneExam) << sig;
            QTest::addRow("requisition %s", s) << int(documents::LabReportKind::Requisition) << sig;
            QTest::addRow("chosen exams %s", s) << int(documents::LabReportKind::ChosenExams) << sig;
            QTest::addRow("long text %s", s) << int(documents::LabReportKind::LongText) << sig;
        }
    }

    void everyTemplateOnTheDemo()
    {
        QFETCH(int, kind);
        QFETCH(QString, signature);
        // The signature setting is read each time a report is printed, so changing it here chooses
        // the template variant.
        run("update laborato set usar_assinatura = :v", code(signature));
        const auto k = documents::LabReportKind(kind);
        documents::LabReport print;
        switch (k) {
        case documents::LabReportKind::OneExam: print = documents::readExamReport(db(), m_code, m_exam); break;
        case documents::LabReportKind::Requisition: print = documents::readRequisitionReport(db(), m_code); break;
        case documents::LabReportKind::ChosenExams: print = documents::readChosenExamsReport(db(), m_code); break;
        default: print = documents::readLongTextReport(db(), m_code, m_exam); break;
        }
        // The signature variant is the template whose name ends in "_ass.fr3", chosen exactly when
        // usar_assinatura is 'X'.
        QCOMPARE(print.templateFile.endsWith(QLatin1String("_ass.fr3")), signature == QLatin1String("X"));
        QVERIFY(print.rowCount() > 0);
        // the designer offers the columns the print gives
        const documents::ProvidedData provided = documents::providedData(print.templateFile);
        // The designer's list of data for the template must match the first data set the print
        // builds, both its name and its columns in order.
        QCOMPARE(provided.dataSets.at(0).name, print.dataSets.at(0).first);
        QCOMPARE(provided.dataSets.at(0).fields, print.dataSets.at(0).second->columns());
        const QString text = pdfOf(layOut(print), QString::fromLatin1(QTest::currentDataTag()));

        QStringList expected{QStringLiteral("Código: ") + m_code,
                             QStringLiteral("Nome: ") + value("select nome from paciente where codigo_int = :v", code(m_code)).toString(),
                             QStringLiteral("LABORATÓRIO VETERINÁRIO DEMONSTRAÇÃO"), QStringLiteral("Impresso em:")};
        if (k == documents::LabReportKind::LongText) {
            expected << QStringLiteral("Laudo descritivo do exame.") << QStringLiteral("Obs: Amostra lipêmica");
        } else {
            expected << QStringLiteral("Valores de referência")
                     << value("select first 1 resultado from result where codigo_int = :v and c_exame = :e and "
                              "resultado is not null order by controle",
                              {{":v", m_code}, {":e", m_exam}})
                            .toString();
            // Only the single-exam and the requisition prints are expected to carry the remark and
            // the note; the chosen-exams print is not checked for them.
            if (k != documents::LabReportKind::ChosenExams)
                expected << QStringLiteral("Obs: Amostra lipêmica") << QStringLiteral("Repetir em 30 dias.");
        }
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" | ") + text.left(600)));
        // the chosen-exams print holds only the ticked exam
        if (k == documents::LabReportKind::ChosenExams)
            QCOMPARE(print.rowCount(),
                     value("select count(*) from result where codigo_int = :v and c_exame = :e", {{":v", m_code}, {":e", m_exam}})
                         .toInt());
        // Switches the signature back off so the tests that follow start from the plain templates.
        run("update laborato set usar_assinatura = '.'");
    }

    // A number below LIM or above LSM of its own row is red; a value on a
    // limit, inside them, or a word, is black.
    void outOfRangeValuesInRed()
    {
        const QString c = m_code;
        // Sets the limits to 10 and 20 on every result row of the exam, so each row is judged
        // against the same range.
        run("update result set lim = 10, lsm = 20 where codigo_int = :v and c_exame = :e", {{":v", c}, {":e", m_exam}});
        const QVariantList ids = [&] {
            QVariantList out;
            QSqlQuery q = data::exec(db(), "select rid from result where codigo_int = :v and c_exame = :e order by controle",
                                     {{":v", c}, {":e", m_exam}});
            while (q.next())
                out << q.value(0);
            return out;
        }();
        // The four test values need four rows of the same exam, taken in entry order.
        QVERIFY(ids.size() >= 4);
        // 9,9 is below 10 and 20,1 is above 20, so both are red. 20 sits on the limit and stays
        // black, and a word is never compared, so it stays black too.
        const QStringList values{"9,9", "20,1", "20", "NEGATIVO"};
        for (int i = 0; i < values.size(); ++i)
            run("update result set resultado = :r where rid = :id", {{":r", values[i]}, {":id", ids[i]}});
        const report::Document doc = layOut(documents::readExamReport(db(), c, m_exam));
        const QRgb red = qRgb(255, 0, 0);
        const QList<std::pair<QString, bool>> cases{{"9,9", true}, {"20,1", true}, {"20", false}, {"NEGATIVO", false}};
        for (const auto &[text, isRed] : cases) {
            const report::DisplayItem *item = qvtest::findText(doc, text);
            QVERIFY2(item, qPrintable(text));
            QCOMPARE(item->color == red, isRed);
        }
    }

    // The day print starts each requisition on a new page, numbers its pages
    // from 1 and repeats its header on continuation pages; nothing is left
    // once the day is marked printed.
    void dayPrintPagesPerRequisition()
    {
        // Picks the day on which the most requisitions with results were registered, so that the
        // day print has several requisitions.
        const QDate day = value("select first 1 d_cadastro from paciente p where exists (select 1 from result r "
                                "where r.codigo_int = p.codigo_int) group by d_cadastro order by count(*) desc")
                              .toDate();
        // Clears the printed mark and makes every requisition of that day entered and released, so
        // they all qualify for the day print.
        run("update paciente set impresso = null, lancado = 'X', liberado = 'S' where d_cadastro = :v", {{":v", day}});
        // one requisition long enough to take two pages
        const QString longOne = value("select first 1 codigo_int from paciente where d_cadastro = :v and lancado = 'X' "
                                      "and liberado = 'S' order by codigo_int", {{":v", day}}).toString();
        const QString longExam = value("select first 1 c_exame from resultdia where codigo_int = :v and data = :d",
                                       {{":v", longOne}, {":d", day}}).toString();
        // Adds 60 result lines to one requisition so that it needs two pages. Their controle
        // values from 980000 up let them be removed at the end.
        for (int i = 0; i < 60; ++i)
            run("insert into result (codigo_int, c_exame, texto, resultado, controle) values (:v, :e, :t, '1', :c)",
                {{":v", longOne}, {":e", longExam}, {":t", QStringLiteral("LINHA %1").arg(i)}, {":c", 980000 + i}});
        const documents::LabReport print = documents::readDayReport(db(), day);
        // Counts the requisitions the day print should hold: registered that day, entered,
        // released, and with a result on one of the day's exams.
        const int requisitions = value("select count(*) from paciente p where d_cadastro = :v and lancado = 'X' and "
                                       "liberado = 'S' and exists (select 1 from resultdia d join result r on "
                                       "r.codigo_int = d.codigo_int and r.c_exame = d.c_exame where d.codigo_int = "
                                       "p.codigo_int and d.data = :v)", {{":v", day}}).toInt();
        QVERIFY(requisitions >= 2);
        const report::Document doc = layOut(print);
        // One requisition spans two pages, so there must be more pages than requisitions.
        QVERIFY(doc.pageCount() > requisitions);
        static const QRegularExpression pageNumber(QStringLiteral("^Página (\\d+) de (\\d+)$"));
        int firsts = 0;
        QString previousCode;
        int expectedPage = 1;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const QStringList texts = doc.pageTexts(p);
            QString codeLine, numberLine;
            for (const QString &t : texts) {
                if (t.startsWith(QStringLiteral("Código: ")))
                    codeLine = t;
                if (pageNumber.match(t).hasMatch())
                    numberLine = t;
            }
            QVERIFY2(!codeLine.isEmpty(), "the requisition's header on every page");
            QVERIFY(!texts.filter(QRegularExpression(QStringLiteral("^Nome: Sr\\(a\\)\\. "))).isEmpty());
            // A new requisition code on the page starts its numbering again at 1; a repeated code
            // means a continuation page.
            if (codeLine != previousCode)
                expectedPage = 1;
            const auto m = pageNumber.match(numberLine);
            QCOMPARE(m.captured(1).toInt(), expectedPage);
            // Each page numbered 1 starts a requisition, so counting them must give the number of
            // requisitions.
            if (expectedPage == 1)
                ++firsts;
            ++expectedPage;
            previousCode = codeLine;
        }
        QCOMPARE(firsts, requisitions);
        QVERIFY(pdfOf(doc, QStringLiteral("dia")).contains(QStringLiteral("Data / hora do Cadastro:")));

        // Marking the day printed returns how many requisitions it marked. After that the day
        // print has no rows left.
        QCOMPARE(data::results::markDayPrinted(db(), day), requisitions);
        QCOMPARE(documents::readDayReport(db(), day).rowCount(), 0);
        // Removes only the 60 added lines, recognised by their controle values.
        run("delete from result where codigo_int = :v and controle >= 980000", code(longOne));
    }

    // The blood-typing card names the animal and joins the ABO results.
    void bloodTypingCard()
    {
        run("delete from result where codigo_int = :v and c_exame = 'ABO'", code(m_code));
        // Without any ABO results there is no card, and the template name is left empty.
        QVERIFY(documents::readBloodTypingCard(db(), m_code).templateFile.isEmpty());
        run("insert into result (codigo_int, c_exame, resultado, controle) values (:v, 'ABO', 'DEA 1.1', 990001)", code(m_code));
        run("insert into result (codigo_int, c_exame, resultado, controle) values (:v, 'ABO', 'POSITIVO', 990002)", code(m_code));
        const documents::LabReport card = documents::readBloodTypingCard(db(), m_code);
        QCOMPARE(card.templateFile, QStringLiteral("cartaoabo.fr3"));
        // The card's first variable joins the ABO results in entry order, each one with a space in
        // front of it.
        QCOMPARE(card.variables.at(0).second, QStringLiteral(" DEA 1.1 POSITIVO"));
        const QString text = pdfOf(layOut(card), QStringLiteral("cartao"));
        for (const QString &e : {QStringLiteral("Tipagem Sanguíneo"), QStringLiteral("DEA 1.1 POSITIVO"),
                                 QStringLiteral("LABORATÓRIO VETERINÁRIO DEMONSTRAÇÃO")})
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" | ") + text));
        run("delete from result where codigo_int = :v and c_exame = 'ABO'", code(m_code));
    }

    // The e-mail of a report as the client receives it.
    void reportMail()
    {
        // Sets the exam subject prefix; the requisition mail's subject does not use it, while the
        // exam mail's subject does.
        run("update laborato set assuntolaudo = 'Resultado - '");
        const QSqlRecord lab = documents::laboratoryRecord(db());
        const documents::ReportMail m = documents::requisitionMail(lab, "REX", "tutor@cliente.test", "01-0000000007");
        QCOMPARE(m.to, QStringLiteral("tutor@cliente.test"));
        QCOMPARE(m.fromName, QStringLiteral("REX"));
        QCOMPARE(m.subject, QStringLiteral("Exames laboratoriais realizados no LABORATÓRIO VETERINÁRIO DEMONSTRAÇÃO"));
        // The attachment is named "RESULTADOS" followed by the requisition code and ".pdf".
        QCOMPARE(m.attachmentName, QStringLiteral("RESULTADOS01-0000000007.pdf"));
        QCOMPARE(m.body, QStringLiteral("E-mail automatico. Favor não responder este e-mail.\n"
                                        "Resultado dos exames laboratoriais para REX\n"
                                        "Para maiores informações procure o LABORATÓRIO VETERINÁRIO DEMONSTRAÇÃO\n"
                                        "Telefone: ")
                                + data::text(lab.value("TELEFONE")));
        QCOMPARE(documents::examMail(lab, "REX", "", "X").subject,
                 QStringLiteral("Resultado - LABORATÓRIO VETERINÁRIO DEMONSTRAÇÃO"));
    }

    // The print order follows ORDEM without signature (an unknown value
    // reads as "CADASTRO") and the stored order with signature.
    void lineOrder()
    {
        // Sets the order and signature settings, prints the requisition, and returns the RID of
        // each line in the order printed.
        auto sequence = [&](const QString &ordem, const QString &signature) {
            run("update laborato set ordem = :o, usar_assinatura = :s", {{":o", ordem}, {":s", signature}});
            const documents::LabReport print = documents::readRequisitionReport(db(), m_code);
            const auto &set = *print.dataSets.front().second;
            const int rid = int(set.columns().indexOf(QStringLiteral("RID")));
            QVariantList out;
            for (int r = 0; r < set.rowCount(); ++r)
                out << set.value(r, rid);
            return out;
        };
        // Runs the same join over resultdia, paciente and result with the given ORDER BY, giving
        // the order each setting is expected to produce.
        auto expected = [&](const QString &orderBy) {
            QVariantList out;
            QSqlQuery q = data::exec(db(), "select result.rid from resultdia join paciente on resultdia.codigo_int = "
                                           "paciente.codigo_int join result on resultdia.codigo_int = result.codigo_int "
                                           "and resultdia.c_exame = result.c_exame where resultdia.codigo_int = :v " + orderBy,
                                     code(m_code));
            while (q.next())
                out << q.value(0);
            return out;
        };
        const QVariantList cadastro = expected("order by resultdia.controle, result.controle");
        QCOMPARE(sequence("CADASTRO", "."), cadastro);
        // An empty ORDEM falls back to the registration order.
        QCOMPARE(sequence("", "."), cadastro);
        QCOMPARE(sequence("ALFABETICA", "."),
                 expected("order by paciente.codigo_int, result.ordem desc, resultdia.c_exame, result.controle"));
        // With the signature on, the order comes from campo4 and the entry order, whatever ORDEM
        // says.
        QCOMPARE(sequence("ALFABETICA", "X"),
                 expected("order by resultdia.campo4 desc, resultdia.controle, result.controle"));
        // Restores the default order and turns the signature off for the tests that follow.
        run("update laborato set ordem = 'CADASTRO', usar_assinatura = '.'");
    }

    // Releasing and blocking need LIB_RESULTADO.
    void releaseNeedsItsRight()
    {
        // The user may see results ('S') but has 'N' for the right to release them.
        run("insert into senhas (usuario, resultado, lib_resultado) values ('TECNICO', 'S', 'N')");
        data::Session technician(db(), QStringLiteral("TECNICO"));
        technician.refreshRights();
        // The call is made a second time below to check the refusal's text, which the macro alone
        // does not check.
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::results::setReleased(technician, m_code, false));
        try {
            data::results::setReleased(technician, m_code, false);
        } catch (const data::AccessDenied &e) {
            QCOMPARE(e.text(), data::results::kNotAllowedToRelease);
        }
        data::Session admin(db(), QStringLiteral("ADMIN"));
        admin.refreshRights();
        // Blocking and then releasing again leaves the requisition released, as the later tests
        // need it.
        data::results::setReleased(admin, m_code, false);
        QCOMPARE(value("select liberado from paciente where codigo_int = :v", code(m_code)).toString(), QStringLiteral("N"));
        data::results::setReleased(admin, m_code, true);
        QCOMPARE(value("select liberado from paciente where codigo_int = :v", code(m_code)).toString(), QStringLiteral("S"));
    }

    // quorvane-admin laudo refuses what "Imprimir" refuses, with its message
    // and exit code 1, writing nothing.
    void laudoRefuses_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        // Each row gives a filter that picks a requisition in the refused state, any extra
        // options, and the exact message expected on standard error.
        QTest::newRow("not released") << QStringLiteral("(liberado is null or liberado <> 'S')") << QStringList{}
                                      << data::results::kNotReleased;
        QTest::newRow("not paid") << QStringLiteral("liberado = 'S' and pago <> 'SIM'") << QStringList{}
                                  << data::results::kNotPaid;
        // No requisition matches "1 = 0", so the test falls back to a code that does not exist.
        QTest::newRow("unknown requisition") << QStringLiteral("1 = 0") << QStringList{} << data::results::kNoRequisition;
        // the reception has no right to results
        QTest::newRow("no right") << QStringLiteral("liberado = 'S' and pago = 'SIM'")
                                  << QStringList{QStringLiteral("--usuario"), QStringLiteral("RECEPCAO")}
                                  << QStringLiteral("Usuário sem acesso a esta função!");
    }

    // Finds a requisition in the state being tested, records its printed mark, and removes any
    // earlier PDF. It then checks that the run fails with the message and that nothing changed: no
    // PDF, no print log entry, and the same printed mark.
    void laudoRefuses()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        QString c = value("select first 1 codigo_int from paciente where " + where + " order by codigo_int").toString();
        if (c.isEmpty())
            c = QStringLiteral("99-0000000001");
        const QVariant printed = value("select impresso from paciente where codigo_int = :v", code(c));
        QFile::remove(m_dir.filePath(QStringLiteral("laudo.pdf")));
        const AdminRun r = laudo(c, extra);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), message);
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("laudo.pdf"))));
        QCOMPARE(printedLogRows(c), 0);
        QCOMPARE(value("select impresso from paciente where codigo_int = :v", code(c)), printed);
    }

    // Bad settings stop the command with a clear message and nothing written.
    void laudoBadSettings_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing template") << QStringLiteral("update laborato set relatorios = '/nao/existe/'") << QStringList{}
                                          << QStringLiteral("a pasta de relatórios \"/nao/existe/\" não existe.");
        QTest::newRow("port not a number") << QStringLiteral("update laborato set smtp = '127.0.0.1', smtpporta = '25a'")
                                           << QStringList{QStringLiteral("--email")} << QStringLiteral("25a");
    }

    void laudoBadSettings()
    {
        QFETCH(QString, update);
        QFETCH(QStringList, extra);
        QFETCH(QString, message);
        // Clears the printed mark so the check after the run can show it was not set.
        run("update paciente set impresso = null where codigo_int = :v", code(m_code));
        // The three settings the rows change are saved first and written back at the end.
        const QSqlRecord before = documents::laboratoryRecord(db());
        run(update);
        const int logs = printedLogRows(m_code);
        const AdminRun r = laudo(m_code, extra);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The print log count must not grow, compared with the count taken before the run.
        QCOMPARE(printedLogRows(m_code), logs);
        QVERIFY(value("select impresso from paciente where codigo_int = :v", code(m_code)).isNull());
        run("update laborato set relatorios = :r, smtp = :s, smtpporta = :p",
            {{":r", before.value("RELATORIOS")}, {":s", before.value("SMTP")}, {":p", before.value("SMTPPORTA")}});
    }

    // The report written, logged and marked printed; with --email it
    // reaches the client through the laboratory's SMTP server; a send that
    // fails leaves the database as it was.
    void laudoWritesAndSends()
    {
        run("update paciente set impresso = null, email = 'tutor@cliente.test' where codigo_int = :v", code(m_code));
        // Points the laboratory's SMTP settings at a local port with nothing listening, with no
        // login and a 10-second timeout.
        run("update laborato set smtp = '127.0.0.1', smtpporta = :p, email = 'laudos@lab.test', emaillogin = null, "
            "emailsenha = null, timeout = '10'",
            {{":p", QString::number(unusedPort())}});

        // nobody listens: the PDF is written (its owner's only), the
        // requisition unchanged; the failure's technical account is logged
        AdminRun r = laudo(m_code, {QStringLiteral("--email")});
        QCOMPARE(r.code, 1);
        // On failure standard output is shown, because a failing run with empty standard error
        // would otherwise leave nothing to read.
        QVERIFY2(!r.err.trimmed().isEmpty(), qPrintable(r.out));
        // The PDF is written before the send is tried, and only its owner may read or write it.
        QCOMPARE(qvtest::fileMode(m_dir.filePath(QStringLiteral("laudo.pdf"))), 0600);
        QCOMPARE(printedLogRows(m_code), 0);
        QVERIFY(value("select impresso from paciente where codigo_int = :v", code(m_code)).isNull());
        const QString detail = data::text(
            value("select obs from logs where codint = :v and atividade = 'Falha de comunicação: e-mail do laudo'",
                  code(m_code)));
        // The technical details of the failure go into the log's obs field and must not appear in
        // the message shown to the user.
        QVERIFY2(!detail.isEmpty() && !r.err.contains(detail), qPrintable(r.err));

        // Now points at the test's SMTP server, so the send can succeed.
        run("update laborato set smtpporta = :p", {{":p", QString::number(m_smtp.port())}});
        // Runs as BANCADA, the user who should then be recorded in the print log.
        r = laudo(m_code, {QStringLiteral("--email"), QStringLiteral("--usuario"), QStringLiteral("BANCADA")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("E-mail enviado para tutor@cliente.test.")));
        QVERIFY(pdfText(m_dir.filePath(QStringLiteral("laudo.pdf"))).contains(QStringLiteral("Código: ") + m_code));
        QCOMPARE(printedLogRows(m_code), 1);
        QCOMPARE(value("select usuario from logs where codint = :v and atividade = 'Imprimiu resultados do paciente'",
                       code(m_code)).toString(),
                 QStringLiteral("BANCADA"));
        QCOMPARE(value("select impresso from paciente where codigo_int = :v", code(m_code)).toString(), QStringLiteral("S"));

        // The server saved exactly one message, so the failed try before this one delivered
        // nothing.
        const QStringList json = QDir(m_mailbox.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        QCOMPARE(json.size(), 1);
        QFile file(QDir(m_mailbox.path()).filePath(json.front()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray got = file.readAll();
        QVERIFY2(got.contains("tutor@cliente.test"), got.constData());
        // The saved message names the attachment built from the requisition code, as in
        // reportMail.
        QVERIFY2(got.contains(("RESULTADOS" + m_code + ".pdf").toUtf8()), got.constData());
    }
};

QV_TEST(LabReportsTest)

#include "tst_labreports.moc"
