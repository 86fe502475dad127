// The budget service on a fresh database: numbering from the ORCAM counter
// with the header in one transaction, exams priced through the plan with the
// header's total and delivery term, "Calcular", removal, refusals that leave
// nothing written, the right "ORCAMENTO" and the print "frOrcam.fr3".
#include "../report/fixture.h"
#include "budgetfixture.h"
#include "refusal.h"
#include "testregistry.h"

#include "data/connection.h"
#include "data/intake/budgets.h"
#include "documents/delivery.h"
#include "documents/sqldataset.h"
#include "documents/templatecatalog.h"
#include "report/render.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qv::data::BudgetService;
using qvtest::BudgetLab;

namespace {

// A budget of 200,00 for ANA on plan 001: exams of 30,00 (GLI, 2 days),
// 100,00 (HEM, 5 days) and 70,00 (URE, 3 days), in that order.
core::Budget budgetOf200(BudgetLab &lab, const BudgetService &service)
{
    // At T1's 2,00 a unit, 15, 50 and 35 units give 30,00, 100,00 and 70,00, with delivery terms
    // of 2, 5 and 3 days.
    lab.exam("GLI", "GLICOSE", 15, 2);
    lab.exam("HEM", "HEMOGRAMA", 50, 5);
    lab.exam("URE", "UREIA", 35, 3);
    // The number is whatever the counter holds, so callers set the counter first;
    // badInputWritesNothing sets it to 0.
    const qint64 n = service.create(QStringLiteral("ana"), QStringLiteral("001")).header.cPaciente;
    service.addExam(n, QStringLiteral("GLI"));
    service.addExam(n, QStringLiteral("HEM"));
    // Returns the budget as it stands after the last exam: preco 20000 and three lines.
    return service.addExam(n, QStringLiteral("URE"));
}

} // namespace

// Each test builds its own BudgetLab, whose session is the user ORCA, who holds the right.
class BudgetServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The counter holds the next budget's number: 17 gives budget 17 and
    // leaves 18; the header is dated, signed and starts with no money.
    void newBudgetTakesTheCounter()
    {
        BudgetLab lab;
        lab.setBudgetCounter(17);
        const BudgetService service(lab.session());
        // A lower bound for the header's dCadastro, one second before the create call.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const core::Budget b = service.create(QStringLiteral("  maria  da silva"), QStringLiteral("001"));
        QCOMPARE(b.header.cPaciente, qint64(17));
        QCOMPARE(lab.budgetCounter(), 18);
        const std::optional<core::Budget> stored = service.read(17);
        QVERIFY(stored);
        QCOMPARE(stored->header.nome, QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(stored->header.conv, QStringLiteral("001"));
        // The header is signed with the session's user, set to ORCA by the lab.
        QCOMPARE(stored->header.noUsuario, QStringLiteral("ORCA"));
        QVERIFY(stored->header.dCadastro >= before);
        QCOMPARE(lab.storedMoney(17), (std::array<qint64, 3>{0, 0, 0}));
        // A new header also starts with sinal and entrega at zero.
        QCOMPARE(lab.count("select count(*) from pacorcam where sinal = 0 and entrega = 0"), 1);
        QVERIFY(stored->lines.empty());
        // The second create takes the 18 left by the first.
        QCOMPARE(service.create(QStringLiteral("JOSE"), QStringLiteral("001")).header.cPaciente, qint64(18));
    }

    // Two workstations saving budgets one after the other, over and over,
    // never get the same number, and every number taken is used.
    void twoWorkstationsNeverShareANumber()
    {
        BudgetLab lab;
        lab.setBudgetCounter(1);
        // A second connection with its own name, opened with the lab database's settings, stands
        // for another workstation; its session reads the rights of ORCA.
        data::Database other(QStringLiteral("qv-budget-other-workstation"));
        other.open(lab.database().settings());
        data::Session second(other.handle(), QStringLiteral("ORCA"));
        second.refreshRights();
        const BudgetService here(lab.session());
        const BudgetService there(second);
        QSet<qint64> numbers;
        constexpr int kRounds = 25;
        // The two workstations alternate, so each round takes two numbers.
        for (int i = 0; i < kRounds; ++i) {
            numbers << here.create(QStringLiteral("AQUI"), QStringLiteral("001")).header.cPaciente;
            numbers << there.create(QStringLiteral("ALI"), QStringLiteral("001")).header.cPaciente;
        }
        // Fifty distinct numbers means none was repeated; the count, minimum and maximum of the
        // headers show 1 to 50 all used with no gap, and the counter is left at the next free
        // number, 51.
        QCOMPARE(numbers.size(), 2 * kRounds);
        QCOMPARE(lab.count("select count(distinct c_paciente) from pacorcam"), 2 * kRounds);
        QCOMPARE(lab.count("select min(c_paciente) from pacorcam"), 1);
        QCOMPARE(lab.count("select max(c_paciente) from pacorcam"), 2 * kRounds);
        QCOMPARE(lab.budgetCounter(), 2 * kRounds + 1);
    }

    // The edge cases of a budget's life: a line of 30,00 (T1 at 2,00, CH1
    // 15), the delivery term of 2, 5 and 3 days, 10 % of 200,00, and the
    // removal of the 30,00 line.
    void examsCalculationAndRemoval()
    {
        BudgetLab lab;
        const BudgetService service(lab.session());
        lab.exam("GLI", "GLICOSE", 15, 2);
        const qint64 n = service.create(QStringLiteral("ANA"), QStringLiteral("001")).header.cPaciente;
        // Lower-case "gli" finds the exam, and the stored line carries the code as written in the
        // exam table.
        const core::Budget one = service.addExam(n, QStringLiteral("gli")); // the code without regard to case
        QCOMPARE(one.lines.size(), size_t(1));
        QCOMPARE(one.lines[0].valor, std::optional<qint64>(3000));
        QCOMPARE(one.lines[0].cExame, QStringLiteral("GLI"));
        QCOMPARE(one.lines[0].descricao, QStringLiteral("GLICOSE"));
        QCOMPARE(one.lines[0].nome, QStringLiteral("ANA"));
        QCOMPARE(one.header.preco, qint64(3000));
        // The database holds reais (30.0) while the core values are cents (3000).
        QCOMPARE(lab.value("select valor from orcam").toDouble(), 30.0);

        lab.exam("HEM", "HEMOGRAMA", 50, 5);
        lab.exam("URE", "UREIA", 35, 3);
        service.addExam(n, QStringLiteral("HEM"));
        const core::Budget all = service.addExam(n, QStringLiteral("URE"));
        QCOMPARE(all.header.entrega, 5);
        QCOMPARE(lab.value("select entrega from pacorcam").toInt(), 5);
        // Adding exams moves only preco; desconto and saldo stay 0 until calculate.
        QCOMPARE(lab.storedMoney(n), (std::array<qint64, 3>{20000, 0, 0})); // discount and final amount untouched

        // 10 % of 20000 gives 2000 off and 18000 to pay, and both are stored.
        const core::Budget calculated = service.calculate(n, QStringLiteral("10"), core::DiscountMode::Percent);
        QCOMPARE(calculated.header.desconto, qint64(2000));
        QCOMPARE(calculated.header.saldo, qint64(18000));
        QCOMPARE(lab.storedMoney(n), (std::array<qint64, 3>{20000, 2000, 18000}));

        // Removal goes by the line's codigo. lines[0] is GLI, the first exam added: 20000 − 3000 =
        // 17000, the stored discount falls to 0 and saldo equals preco.
        const core::Budget removed = service.removeLine(n, all.lines[0].codigo);
        QCOMPARE(removed.lines.size(), size_t(2));
        QCOMPARE(removed.header.preco, qint64(17000));
        QCOMPARE(removed.header.saldo, qint64(17000));
        QCOMPARE(lab.storedMoney(n), (std::array<qint64, 3>{17000, 0, 17000}));
        // The line's row is deleted from orcam, so reading the budget back gives two lines.
        QCOMPARE(lab.count("select count(*) from orcam where c_exame = 'GLI'"), 0);
        QCOMPARE(service.read(n)->lines.size(), size_t(2));
    }

    // A typed "10,10" is 1010 cents, stored as 10.1 and read back as 1010.
    void typedCentsAreExact()
    {
        BudgetLab lab;
        const BudgetService service(lab.session());
        const core::Budget b = budgetOf200(lab, service);
        service.calculate(b.header.cPaciente, QStringLiteral("10,10"), core::DiscountMode::Value);
        QCOMPARE(lab.storedMoney(b.header.cPaciente), (std::array<qint64, 3>{20000, 1010, 18990}));
        QCOMPARE(service.read(b.header.cPaciente)->header.desconto, qint64(1010));
        // The stored columns are reais compared as 10.1 and 189.9, and storedMoney multiplies by
        // 100 and rounds to get back exact cents.
        QCOMPARE(lab.count("select count(*) from pacorcam where desconto = 10.1 and saldo = 189.9"), 1);
    }

    // Bad input: its message, and nothing written (the counter given back,
    // no line, the money as it was).
    void badInputWritesNothing_data()
    {
        // Each row names the call to make, its argument and the exact refusal text expected.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("message");
        QTest::newRow("budget without name") << "create" << "" << core::kBudgetIncomplete;
        QTest::newRow("budget without plan") << "create-noplan" << "ANA" << core::kBudgetIncomplete;
        QTest::newRow("plan that does not exist") << "create-plan" << "999" << "Convênio não cadastrado: 999";
        // The counter is put back to 0, where budget 0 is already saved; the message names that
        // number.
        QTest::newRow("counter at a saved budget") << "create-again" << ""
                                                   << "O contador de orçamentos (ORCAM da tabela codigos) aponta "
                                                      "para o orçamento 0, que já existe. Nada foi gravado; corrija "
                                                      "o contador.";
        // Fifty-one letters, one more than the 50 the message allows.
        QTest::newRow("name longer than its column") << "create" << QString(51, u'A')
                                                     << "O campo \"Nome\" aceita no máximo 50 caracteres; o texto "
                                                        "digitado tem 51. Nada foi gravado.";
        QTest::newRow("unknown exam") << "exam" << "XYZ" << core::kUnknownExamCode;
        QTest::newRow("exam already in the budget") << "exam" << "HEM"
                                                    << "O exame HEMOGRAMA já foi cadastrado neste orçamento!";
        // Spaces and small letters still match the GLI already in the budget, and the message
        // names the exam by its description.
        QTest::newRow("the same exam in small letters") << "exam" << " gli "
                                                        << "O exame GLICOSE já foi cadastrado neste orçamento!";
        QTest::newRow("empty discount") << "value" << "" << core::kEmptyDiscount;
        QTest::newRow("letters") << "value" << "dez reais" << core::kDiscountNotANumber;
        QTest::newRow("negative") << "value" << "-1,00" << core::kDiscountNegative;
        QTest::newRow("negative percentage") << "percent" << "-10" << core::kDiscountNegative;
        // One cent above the 200,00 total.
        QTest::newRow("larger than the total") << "value" << "200,01" << core::kDiscountAboveTotal;
        QTest::newRow("more than 100 %") << "percent" << "101" << core::kDiscountAboveTotal;
    }

    // Every row starts from budget 0, holding 200,00 of exams with 20,00 off, so afterwards the
    // money must still read 20000, 2000 and 18000.
    void badInputWritesNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, argument);
        QFETCH(QString, message);
        BudgetLab lab;
        // With the counter at 0, budgetOf200 makes budget 0, which is the number create-again
        // points back to.
        lab.setBudgetCounter(0);
        const BudgetService service(lab.session());
        const core::Budget b = budgetOf200(lab, service); // budget 0
        service.calculate(b.header.cPaciente, QStringLiteral("20"), core::DiscountMode::Value);
        if (action == "create-again")
            lab.setBudgetCounter(0); // behind the budgets saved
        // Read after any reset, so the counter must be 0 afterwards on the create-again row and 1
        // on the others.
        const int counter = lab.budgetCounter();
        const qint64 n = b.header.cPaciente;

        // refusalOf runs the call and gives back the refusal text, which must match the expected
        // message exactly.
        const QString refused = qvtest::refusalOf([&] {
            if (action == "create")
                service.create(argument, QStringLiteral("001"));
            else if (action == "create-noplan")
                service.create(argument, QString());
            else if (action == "create-plan")
                service.create(QStringLiteral("ANA"), argument);
            else if (action == "create-again")
                service.create(QStringLiteral("ANA"), QStringLiteral("001"));
            else if (action == "exam")
                service.addExam(n, argument);
            else
                service.calculate(n, argument,
                                  action == "percent" ? core::DiscountMode::Percent : core::DiscountMode::Value);
        });
        QCOMPARE(refused, message);
        QCOMPARE(lab.budgetCounter(), counter);
        // Whatever was refused, there is still one header and three lines, and the money and
        // delivery term are as before.
        QCOMPARE(lab.count("select count(*) from pacorcam"), 1);
        QCOMPARE(lab.count("select count(*) from orcam"), 3);
        QCOMPARE(lab.storedMoney(n), (std::array<qint64, 3>{20000, 2000, 18000}));
        QCOMPARE(lab.value("select entrega from pacorcam").toInt(), 5);
    }

    // Browsing goes by number; the screen starts at the newest.
    void browsingByNumber()
    {
        BudgetLab lab;
        const BudgetService service(lab.session());
        QCOMPARE(service.newest(), std::nullopt);
        // Setting the counter before each create saves 3, 10 and 7 in that order; newest gives the
        // highest number, 10, not the last one saved.
        for (int next : {3, 10, 7}) {
            lab.setBudgetCounter(next);
            service.create(QStringLiteral("ANA"), QStringLiteral("001"));
        }
        QCOMPARE(service.newest(), std::optional<qint64>(10));
        // previous and next step over gaps to the nearest saved number; past either end, and for
        // the unsaved number 4, the answer is empty.
        QCOMPARE(service.previous(10), std::optional<qint64>(7));
        QCOMPARE(service.previous(7), std::optional<qint64>(3));
        QCOMPARE(service.previous(3), std::nullopt);
        QCOMPARE(service.next(3), std::optional<qint64>(7));
        QCOMPARE(service.next(10), std::nullopt);
        QCOMPARE(service.read(4), std::nullopt);
    }

    // Every call needs the right "ORCAMENTO", checked again at each call.
    void rights()
    {
        BudgetLab lab;
        // BANCADA's orcamento is 'N', so building the service for that session already throws.
        data::Session bench(lab.db(), QStringLiteral("BANCADA"));
        bench.refreshRights();
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, BudgetService{bench});

        const BudgetService service(lab.session());
        const qint64 n = service.create(QStringLiteral("ANA"), QStringLiteral("001")).header.cPaciente;
        // The right is taken away after the service exists; once the rights are refreshed, every
        // call throws, and the refused create uses no number and writes no header.
        lab.run("update senhas set orcamento = 'N' where usuario = 'ORCA'");
        lab.session().refreshRights();
        const int counter = lab.budgetCounter();
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, service.create(QStringLiteral("JOSE"), QStringLiteral("001")));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, service.read(n));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, service.addExam(n, QStringLiteral("GLI")));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, service.printSets(n));
        QCOMPARE(lab.budgetCounter(), counter);
        QCOMPARE(lab.count("select count(*) from pacorcam"), 1);
    }

    // The shipped template lays the budget out with its figures, and the
    // laboratory's header only when the settings ask for it.
    void printShowsTheFigures()
    {
        BudgetLab lab;
        lab.setBudgetCounter(17);
        // cabecalho 'X' turns the laboratory's header on; '.' at 823 turns it off.
        lab.run("update laborato set titulo1 = 'LABORATORIO VETERINARIO MODELO', telefone = '(31) 3333-4444', "
                "cabecalho = 'X'");
        const BudgetService service(lab.session());
        const core::Budget b = budgetOf200(lab, service);
        // A number with no budget is refused with kNoBudgetToPrint.
        QCOMPARE(qvtest::refusalOf([&] { service.printSets(99); }), data::kNoBudgetToPrint);
        service.calculate(b.header.cPaciente, QStringLiteral("10"), core::DiscountMode::Percent);

        // The print sets are fetched again on each call, so the settings change at 823 shows up in
        // the second layout. Each set becomes an engine data set under its name, built from its
        // SQL and binds, and the text of the rendered PDF is simplified before matching.
        const auto layOut = [&] {
            const std::vector<data::BudgetPrintSet> sets = service.printSets(b.header.cPaciente);
            const report::Document doc =
                documents::makeDocument(QStringLiteral(QV_REPORTS_DIR "/"), QStringLiteral("FrOrcam.fr3"),
                                        [&](report::ReportEngine &engine) {
                                            for (const data::BudgetPrintSet &s : sets)
                                                engine.setDataSet(s.name, documents::queryDataSet(lab.db(), s.sql, s.binds));
                                        });
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("orcamento.pdf"));
            report::writePdf(doc, pdf);
            return qvtest::pdfText(pdf).simplified();
        };
        const QString text = layOut();
        // Today's date in the form dd/MM/yyyy; it must appear both as the budget date and as the
        // print date.
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        for (const QString &expected :
             {QStringLiteral("LABORATORIO VETERINARIO MODELO"), QStringLiteral("(31) 3333-4444"),
              QStringLiteral("ORÇAMENTO"), QStringLiteral("Código: 17"), "Data do orçamento: " + today,
              QStringLiteral("Nome: ANA"), QStringLiteral("Atendente: ORCA"),
              QStringLiteral("Prazo para entrega: 5 dia(s)"), QStringLiteral("EXAME(S)"),
              QStringLiteral("GLI GLICOSE 30,00"), QStringLiteral("HEM HEMOGRAMA 100,00"),
              QStringLiteral("URE UREIA 70,00"), QStringLiteral("Valor total do(s) exame(s) R$: 200,00"),
              QStringLiteral("Valor do desconto R$: 20,00"), QStringLiteral("Valor final R$: 180,00"),
              QStringLiteral("Orçamento Válido por 15 (Quinze dias) Não tem valor fiscal"),
              "Impresso em: " + today, QStringLiteral("Página 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " | " + text));
        // The lines are printed in the order the exams were added.
        QVERIFY(text.indexOf("GLICOSE") < text.indexOf("HEMOGRAMA"));
        QVERIFY(text.indexOf("HEMOGRAMA") < text.indexOf("UREIA"));

        lab.run("update laborato set cabecalho = '.'");
        QVERIFY(!layOut().contains("LABORATORIO VETERINARIO MODELO"));

        // the designer offers the data sets the screen gives the template
        const documents::ProvidedData provided = documents::providedData(QStringLiteral("frorcam.FR3"));
        // The designer offers two data sets: frxOrcam, carrying the header and line fields listed
        // below, and frxLab.
        QCOMPARE(provided.dataSets.size(), size_t(2));
        QCOMPARE(provided.dataSets[0].name, QStringLiteral("frxOrcam"));
        for (const char *field : {"C_PACIENTE", "PRECO", "DESCONTO", "SALDO", "ENTREGA", "C_EXAME", "DESCRICAO", "VALOR"})
            QVERIFY(provided.dataSets[0].fields.contains(QLatin1String(field)));
        QCOMPARE(provided.dataSets[1].name, QStringLiteral("frxLab"));
    }
};
QV_TEST(BudgetServiceTest)

#include "tst_service.moc"
