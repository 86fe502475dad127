// The schedule's service: an appointment copied from a registered animal's
// latest requisition and written only when saved, the checks that refuse a
// row (nothing written), editing, deletion with its log row, and the print
// "frAgenda.fr3" laid out over the service's query (read back from the PDF).
#include "schedulefixture.h"
#include "testregistry.h"

#include "core/requisitionrules.h"
#include "documents/delivery.h"
#include "documents/sqldataset.h"
#include "documents/templatecatalog.h"
#include "report/render.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using data::Appointment;
using data::ScheduleService;
using qvtest::ScheduleLab;

namespace {

// The print of a period as text, line by line, blanks folded; the page
// count in `pages`.
QString printed(const ScheduleLab &lab, const QDate &from, const QDate &to, int *pages = nullptr)
{
    const data::ScheduleReportQuery q = ScheduleService::report(from, to);
    const report::Document doc =
        documents::makeDocument(QStringLiteral(QV_REPORTS_DIR "/"), "frAgenda.fr3", [&](report::ReportEngine &e) {
            e.setDataSet("Estatdia", documents::queryDataSet(lab.db(), q.sql, q.binds));
            e.setVariableExpression("idata", report::ReportEngine::quoted(from.toString("dd/MM/yyyy")));
            e.setVariableExpression("fdata", report::ReportEngine::quoted(to.toString("dd/MM/yyyy")));
        });
    if (pages)
        *pages = doc.pageCount();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("agenda.pdf");
    report::writePdf(doc, pdf);
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        lines << line.simplified();
    return lines.join(u'\n');
}

} // namespace

class ScheduleServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The ages of the schedule's examples (the registration's are in the
    // core tests).
    void ageText_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("age");
        QTest::newRow("days borrow a month") << QDate(2024, 3, 10) << QDate(2024, 6, 5) << "2 M";
        QTest::newRow("end of January, common year") << QDate(2025, 1, 31) << QDate(2025, 3, 1) << "1 M";
        QTest::newRow("end of January, leap year") << QDate(2024, 1, 31) << QDate(2024, 3, 1) << "1 M";
        QTest::newRow("days") << QDate(2025, 2, 15) << QDate(2025, 2, 20) << "5 D";
    }
    void ageText()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(QString, age);
        QCOMPARE(core::ageText(birth, today), age);
    }

    // The picked animal's latest requisition fills the appointment; nothing
    // is written until it is saved, and then by the logged-in user.
    void patientCopiedAndSavedOnlyOnSave()
    {
        ScheduleLab lab;
        ScheduleService service(lab.session());
        const QDate today(2026, 4, 10);
        Appointment a = service.fromPatient("AB12000001", today);
        QCOMPARE(lab.count("select count(*) from agenda"), 0);
        QVERIFY(!a.rid.isValid());
        QCOMPARE(a.paciente, QString("AB12000001"));
        QCOMPARE(a.nome, QString("REX"));
        QCOMPARE(a.endereco, QString("RUA NOVA 2")); // the later visit
        QCOMPARE(a.fone, QString("(011)22222-2222"));
        QCOMPARE(a.fone1, QString("(011)99999-0000"));
        QCOMPARE(a.especie, QString("CANINA"));
        QCOMPARE(a.raca, QString("SRD"));
        QCOMPARE(a.sexo, QString("M"));
        QCOMPARE(a.dataNasc, QDate(2020, 5, 1));
        QCOMPARE(a.idade, QString("5 A"));
        QCOMPARE(a.responsavel, QString("MARIA SILVA"));
        QCOMPARE(a.cep, QString("13-000-000"));
        QCOMPARE(a.email, QString("maria@exemplo.com.br"));
        QCOMPARE(a.cidade, QString("CAMPINAS"));

        a.dataAgenda = today;
        a.exames = "HEMOGRAMA, GLICOSE";
        service.save(a, today);
        QVERIFY(a.rid.isValid());
        QCOMPARE(a.noUsuario, QString("ANA"));
        const std::optional<Appointment> back = service.read(a.rid);
        QVERIFY(back);
        QCOMPARE(back->dataAgenda, today);
        QCOMPARE(back->fone, QString("(011)22222-2222"));
        QCOMPARE(back->exames, QString("HEMOGRAMA, GLICOSE"));
        QCOMPARE(back->idade, QString("5 A"));
        QCOMPARE(back->noUsuario, QString("ANA"));
        QCOMPARE(lab.count("select count(*) from agenda"), 1);

        QVERIFY_THROWS_EXCEPTION(data::Refusal, service.fromPatient("ZZ99999999", today));
    }

    // Every refusal leaves the table as it was.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("message");
        const QDate today(2026, 4, 10);
        QTest::newRow("no date") << "REX" << "M" << QDate() << data::schedule::kNoDate;
        QTest::newRow("yesterday") << "REX" << "M" << today.addDays(-1) << data::schedule::kPastDate;
        QTest::newRow("last year") << "REX" << "M" << QDate(2025, 12, 31) << data::schedule::kPastDate;
        QTest::newRow("no name") << " " << "M" << today << data::schedule::kIncomplete;
        QTest::newRow("no sex") << "REX" << "" << today << data::schedule::kIncomplete;
        QTest::newRow("sex not M or F") << "REX" << "1" << today << QString("Código para sexo inválido!");
    }
    void badInputWritesNothing()
    {
        QFETCH(QString, nome);
        QFETCH(QString, sexo);
        QFETCH(QDate, day);
        QFETCH(QString, message);
        const QDate today(2026, 4, 10);
        ScheduleLab lab;
        ScheduleService service(lab.session());
        Appointment a;
        a.nome = nome;
        a.sexo = sexo;
        a.dataAgenda = day;
        try {
            service.save(a, today);
            QFAIL("saved");
        } catch (const data::Refusal &r) {
            QCOMPARE(r.text(), message);
        }
        QCOMPARE(lab.count("select count(*) from agenda"), 0);

        // The same checks on an appointment being edited: the row stays.
        Appointment kept;
        kept.nome = "MIMI";
        kept.sexo = "F";
        kept.dataAgenda = today;
        service.save(kept, today);
        a.rid = kept.rid;
        QVERIFY_THROWS_EXCEPTION(data::Refusal, service.save(a, today));
        const std::optional<Appointment> back = service.read(kept.rid);
        QCOMPARE(back->nome, QString("MIMI"));
        QCOMPARE(back->dataAgenda, today);
    }

    // The address is checked as every registry checks it: a state that
    // exists and a CEP of eight digits, kept as its box shows it
    // (99-999-999); a text longer than its column is refused by name. Each
    // refusal writes nothing.
    void addressAndLengths_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // what is stored, or the refusal
        const QString cep = "O campo \"CEP\" precisa de um CEP de 8 dígitos (99-999-999).";
        QTest::newRow("state in full") << "UF" << "SAO PAULO"
                                       << "O campo \"UF\" precisa da sigla de um estado (por exemplo MG, SP, RJ); "
                                          "\"SAO PAULO\" não é uma.";
        QTest::newRow("state") << "UF" << "SP" << "SP";
        QTest::newRow("CEP with letters") << "CEP" << "13-ABC-000" << cep;
        QTest::newRow("CEP short") << "CEP" << "13-000-00" << cep;
        QTest::newRow("CEP typed plain") << "CEP" << "13000000" << "13-000-000";
        QTest::newRow("exams too long") << "EXAMES" << QString(201, u'X')
                                        << "O campo \"Exames\" aceita no máximo 200 caracteres; o texto digitado "
                                           "tem 201. Nada foi gravado.";
    }
    void addressAndLengths()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QDate today(2026, 4, 10);
        ScheduleLab lab;
        Appointment a;
        a.nome = "REX";
        a.sexo = "M";
        a.dataAgenda = today;
        (column == "UF" ? a.uf : column == "CEP" ? a.cep : a.exames) = typed;
        QString got;
        try {
            ScheduleService(lab.session()).save(a, today);
            got = lab.value(QStringLiteral("select %1 from agenda").arg(column)).toString();
        } catch (const data::Refusal &r) {
            got = r.text();
            QCOMPARE(lab.count("select count(*) from agenda"), 0);
        }
        QCOMPARE(got, expected);
    }

    // An appointment whose day has passed may be saved again with its day
    // (the exams corrected, say), not moved to another passed day; a future
    // day is always accepted. The last user to save it is kept.
    void editingAPassedAppointment()
    {
        ScheduleLab lab;
        ScheduleService service(lab.session());
        const QDate booked(2026, 4, 10);
        Appointment a;
        a.nome = "REX";
        a.sexo = "M";
        a.dataAgenda = booked;
        service.save(a, booked);
        lab.run("update agenda set no_usuario = 'OUTRO'");

        const QDate later = booked.addDays(3);
        a = *service.read(a.rid);
        a.exames = "URINA";
        service.save(a, later);
        QCOMPARE(service.read(a.rid)->exames, QString("URINA"));
        QCOMPARE(service.read(a.rid)->noUsuario, QString("ANA"));

        a.dataAgenda = booked.addDays(1); // still before `later`
        try {
            service.save(a, later);
            QFAIL("moved to a passed day");
        } catch (const data::Refusal &r) {
            QCOMPARE(r.text(), data::schedule::kPastDate);
        }
        QCOMPARE(service.read(a.rid)->dataAgenda, booked);
        a.dataAgenda = later.addDays(7);
        service.save(a, later);
        QCOMPARE(service.read(a.rid)->dataAgenda, later.addDays(7));
        QCOMPARE(lab.count("select count(*) from agenda"), 1);
    }

    // Deleting logs "Exclusão de agenda." with the name, the last
    // appointment too; a deleted appointment cannot be deleted or saved
    // again.
    void deletionLogsTheName()
    {
        ScheduleLab lab;
        ScheduleService service(lab.session());
        const QDate today = QDate::currentDate();
        const QVariant rex = lab.book("REX", today);
        const QVariant mimi = lab.book("MIMI", today.addDays(1));
        service.remove(rex);
        service.remove(mimi); // the last one
        QCOMPARE(lab.count("select count(*) from agenda"), 0);
        QSqlQuery q = data::exec(lab.db(), "select atividade, paciente, usuario, codint, data from logs order by rid");
        QStringList names;
        while (q.next()) {
            QCOMPARE(q.value(0).toString(), QString("Exclusão de agenda."));
            QCOMPARE(q.value(2).toString(), QString("ANA"));
            QVERIFY(q.value(3).toString().isEmpty());
            QCOMPARE(q.value(4).toDate(), today);
            names << q.value(1).toString();
        }
        QCOMPARE(names, (QStringList{"REX", "MIMI"}));

        QVERIFY_THROWS_EXCEPTION(data::Refusal, service.remove(mimi));
        Appointment gone;
        gone.rid = mimi;
        gone.nome = "MIMI";
        gone.sexo = "F";
        gone.dataAgenda = today;
        QVERIFY_THROWS_EXCEPTION(data::Refusal, service.save(gone));
        QCOMPARE(lab.count("select count(*) from agenda"), 0);
        QCOMPARE(lab.count("select count(*) from logs"), 2);
    }

    // The list by date, searched by the beginning of the name.
    void listByDateSearchedByName()
    {
        ScheduleLab lab;
        const QDate today = QDate::currentDate();
        lab.book("TOBIAS", today.addDays(2), "GLICOSE");
        lab.book("REX", today.addDays(1));
        lab.book("AMORA", today.addDays(3));
        auto list = ScheduleService(lab.session()).appointments();
        QCOMPARE(list->rowCount(), 3);
        QCOMPARE(list->value(0, "NOME").toString(), QString("REX"));
        QCOMPARE(list->value(2, "NOME").toString(), QString("AMORA"));
        QCOMPARE(list->locate("TO"), 1);
        QCOMPARE(list->value(1, "EXAMES").toString(), QString("GLICOSE"));
        QCOMPARE(list->locate("X"), -1);
    }

    // One group per day on a page of its own with its total; a day without
    // appointments prints the empty frame; a missing date is refused.
    void printGroupsByDay()
    {
        ScheduleLab lab;
        const QDate today = QDate::currentDate();
        const QDate d1 = today.addDays(1), d2 = today.addDays(2), d3 = today.addDays(3);
        lab.book("TOBIAS", d1);
        lab.book("AMORA", d1);
        lab.book("REX", d2);
        lab.book("FORA", d3.addDays(1)); // after the period

        int pages = 0;
        const QString empty = printed(lab, d3, d3, &pages);
        QVERIFY2(empty.contains("AGENDA DE MARCAÇÃO"), qPrintable(empty));
        QVERIFY(empty.contains("Período: " + d3.toString("dd/MM/yyyy") + " - " + d3.toString("dd/MM/yyyy")));
        QVERIFY(!empty.contains("Data: "));
        QVERIFY(!empty.contains("Total do dia"));
        QCOMPARE(pages, 1);

        const QString text = printed(lab, d1, d3, &pages);
        QCOMPARE(pages, 2);
        const int day1 = text.indexOf("Data: " + d1.toString("dd/MM/yyyy"));
        const int amora = text.indexOf("AMORA - CANINA - POODLE");
        const int tobias = text.indexOf("TOBIAS - CANINA - POODLE");
        const int total1 = text.indexOf("Total do dia: 2");
        const int day2 = text.indexOf("Data: " + d2.toString("dd/MM/yyyy"));
        const int rex = text.indexOf("REX - CANINA - POODLE");
        const int total2 = text.indexOf("Total do dia: 1");
        QVERIFY2(day1 >= 0 && day1 < amora && amora < tobias && tobias < total1 && total1 < day2 && day2 < rex &&
                     rex < total2,
                 qPrintable(text));
        QVERIFY(text.contains("ANA"));
        QVERIFY(text.contains("Página: 2"));
        QVERIFY(!text.contains("FORA"));

        // what the designer lists for the template
        const documents::ProvidedData given = documents::providedData("FRAGENDA.FR3");
        QCOMPARE(int(given.dataSets.size()), 1);
        QCOMPARE(given.dataSets[0].name, QString("Estatdia"));
        QVERIFY(given.dataSets[0].fields.contains("NO_USUARIO"));
        QCOMPARE(given.variables, (QStringList{"idata", "fdata"}));

        for (const auto &[from, to] : {std::pair{std::optional<QDate>(), std::optional<QDate>(d1)},
                                       std::pair{std::optional<QDate>(d1), std::optional<QDate>()}}) {
            try {
                ScheduleService::report(from, to);
                QFAIL("printed without a date");
            } catch (const data::Refusal &r) {
                QCOMPARE(r.text(), QString("digite uma data válida!"));
            }
        }
    }
};
QV_TEST(ScheduleServiceTest)

#include "tst_services.moc"
