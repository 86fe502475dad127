// The cash book's rules: the period typed, the entries and their totals per
// payment form to the cent, corrections and deletions with their log rows
// and rights, and the two prints laid out with the figures of the rows.
#include "moneyfixture.h"
#include "testregistry.h"
#include "../report/fixture.h"

#include "core/pricing.h"
#include "data/intake/cashbook.h"
#include "documents/cashbookprint.h"
#include "documents/delivery.h"
#include "documents/templatecatalog.h"
#include "report/render.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qvtest::at;
using qvtest::MoneyDb;

namespace {

const QString kReports = QStringLiteral(QV_REPORTS_DIR "/");
const data::CashPeriod kDecember{QDate(2026, 12, 1), QDate(2026, 12, 31)};

// Gives the Refusal's text, or an empty string when the action succeeds; other exceptions pass
// through.
QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const data::Refusal &r) {
        return r.text();
    }
    return QString();
}

// The PDF's text of a cash print of the period, spaces folded.
QString printed(const MoneyDb &lab, const data::CashBookService &service, const QString &file)
{
    // Reads the December data sets, renders them into the template and extracts the PDF's text;
    // simplified() folds the layout's whitespace so phrases can be matched.
    const documents::CashBookPrint print = documents::readCashBook(service, lab.db(), kDecember);
    const report::Document doc =
        documents::makeDocument(kReports, file, [&](report::ReportEngine &e) { documents::bindCashBook(e, print); });
    QTemporaryDir dir;
    const QString pdf = dir.filePath("caixa.pdf");
    report::writePdf(doc, pdf);
    return qvtest::pdfText(pdf).simplified();
}

} // namespace

class CashBookTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void period_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        const QString invalid = "Data Inválida. Digite uma data válida!";
        // "  /  /    " is an empty masked date box.
        QTest::newRow("both empty") << "  /  /    " << "  /  /    " << invalid;
        QTest::newRow("end empty") << "01/12/2026" << "  /  /    " << invalid;
        QTest::newRow("letters") << "01/12/2026" << "ab/12/2026" << invalid;
        // 31/02 does not exist, so it is invalid rather than out of order.
        QTest::newRow("impossible") << "31/02/2026" << "01/03/2026" << invalid;
        QTest::newRow("out of order") << "02/12/2026" << "01/12/2026"
                                      << "A data inicial do período é posterior à data final.";
        // A one-day period is accepted; the empty message means no refusal.
        QTest::newRow("one day") << "01/12/2026" << "01/12/2026" << "";
    }
    void period()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QCOMPARE(refusalOf([&] { data::CashBookService::period(start, end, "Data Inválida. Digite uma data válida!"); }),
                 message);
    }

    // Amounts that floating sums get wrong (0,10 + 0,20, 0,29) add up to the
    // cent per form and in all; the last day of the period is in, whatever
    // the time, and the days around it are out.
    void totalsMatchTheRowsToTheCent()
    {
        MoneyDb lab;
        // 30/11 and 01/01/2027 lie just outside December, and the 31/12 23:30 entry just inside
        // it.
        lab.entry(at(30, 0, 11), "X-0", "ANTES", "DI", 5.0);
        lab.entry(at(1), "01-1", "REX", "DI", 0.10);
        lab.entry(at(1), "01-2", "MIMI", "DI", 0.20);
        lab.entry(at(2), "01-3", "THOR", "CH", 0.29);
        lab.entry(at(3), "01-4", "BOB", "CV", 100.0);
        lab.entry(at(4), "01-5", "Acerto PG - REX", "CA", 1234.56);
        lab.entry(QDateTime(QDate(2026, 12, 31), QTime(23, 30)), "01-6", "LILI", "PR", 19.99, at(31));
        lab.entry(QDateTime(QDate(2027, 1, 1), QTime(0, 0)), "X-1", "DEPOIS", "DI", 7.0);
        data::CashBookService service(lab.session());

        const data::CashTotals t = service.totals(kDecember);
        QCOMPARE(t.all.entries, qint64(6));
        // 135514 cents, that is 1355,14; integer cents keep 0,10 + 0,20 exact.
        QCOMPARE(t.all.credito, core::Cents(10 + 20 + 29 + 10000 + 123456 + 1999));
        // Only the two December DI entries count: 10 + 20 = 30 cents; the DI entries of 5,00 and
        // 7,00 fall outside.
        QCOMPARE(t.byForm.at("DI").credito, core::Cents(30));
        QCOMPARE(t.byForm.at("DI").entries, qint64(2));
        QCOMPARE(t.byForm.at("CH").credito, core::Cents(29));
        QCOMPARE(t.byForm.at("PR").credito, core::Cents(1999));

        // Entries come in date order, from 01-1 to the 31/12 entry 01-6.
        const std::vector<data::CashEntry> rows = service.entries(kDecember);
        QCOMPARE(rows.size(), size_t(6));
        QCOMPARE(rows.front().doc, QString("01-1"));
        QCOMPARE(rows.back().doc, QString("01-6"));
        // Totals summed from the rows must equal the service's own totals, overall and per form.
        const data::CashTotals summed = data::totalsOf(rows);
        QCOMPARE(summed.all.credito, t.all.credito);
        for (const auto &[forma, total] : t.byForm)
            QCOMPARE(summed.byForm.at(forma).credito, total.credito);

        std::unique_ptr<data::ListModel> grid = service.rows(kDecember);
        QCOMPARE(grid->rowCount(), 6);
        QCOMPARE(grid->value(5, "HISTORICO").toString(), QString("LILI"));
    }

    // The detailed print: the general page, "À VISTA" (cash and cheques)
    // and "CONVÊNIOS" with their sums; the summary with the totals per form
    // and of the period. A form corrected from "DI" to "CA" moves its amount
    // to the card page of the next print.
    void printsShowTheFigures()
    {
        MoneyDb lab;
        // Keeps this DI entry's key for the correction below.
        const QVariant cash = lab.entry(at(1), "01-1", "REX", "DI", 40.0);
        lab.entry(at(1), "01-2", "MIMI", "CH", 10.0);
        lab.entry(at(2), "01-3", "THOR", "CV", 100.0);
        lab.entry(at(3), "01-4", "LUA", "DI", 0.10);
        lab.entry(at(3), "01-5", "SOL", "DI", 0.20);
        data::CashBookService service(lab.session());

        // 40 + 10 + 100 + 0,10 + 0,20 = 150,30 in all; À VISTA is DI plus CH, 40,30 + 10 = 50,30;
        // CONVÊNIOS 100,00; no card entries yet.
        QString text = printed(lab, service, documents::kCashBookTemplate);
        for (const char *expected : {"MOVIMENTAÇÃO GERAL", "Período: 01/12/2026 a 31/12/2026", "Saldo R$: 150,30",
                                     "Total de pacientes: 5", "À VISTA", "Saldo R$: 50,30", "CONVÊNIOS",
                                     "Saldo R$: 100,00", "CARTÃO DE CRÉDITO", "Saldo R$: 0,00", "PRÉ-DATADO"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " | " + text));

        text = printed(lab, service, documents::kCashSummaryTemplate);
        // The DI line reads: three entries, credits 40,30, debits 0,00, balance 40,30.
        for (const char *expected : {"DI Dinheiro 3 40,30 0,00 40,30", "CH Cheque 1 10,00", "CV Convênio 1 100,00",
                                     "5 150,30 0,00 150,30", "TOTAL DO PERÍODO", "Créditos R$: 150,30",
                                     "Saldo R$: 150,30"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + " | " + text));

        service.correct(cash, "CA", std::nullopt);
        const documents::CashBookPrint after = documents::readCashBook(service, lab.db(), kDecember);
        // The corrected 40,00 now sits on the card page; the cash set still has 3 rows, the two
        // small DI entries and the cheque, and the period's credit is unchanged.
        QCOMPARE(after.cartao->rowCount(), 1);
        QCOMPARE(after.cartao->value(0, 3).toDouble(), 40.0);
        QCOMPARE(after.dinheiro->rowCount(), 3);
        QCOMPARE(after.vcredito, QString("150,30"));

        // A month with no entries is refused when read.
        QCOMPARE(refusalOf([&] { documents::readCashBook(service, lab.db(), {QDate(2026, 11, 1), QDate(2026, 11, 30)}); }),
                 QString("Não existe(m) paciente(s) para está data!"));

        // the designer lists what the prints are given
        const documents::ProvidedData provided = documents::providedData("FRCAIXA_RES.fr3");
        const std::pair<const char *, std::shared_ptr<report::MemoryDataSet>> sets[] = {
            {"frxCaixa", after.caixa}, {"frxCartao", after.cartao}, {"frxConv", after.conv},
            {"frxDinheiro", after.dinheiro}, {"frxPre", after.pre}, {"frxTotais", after.totais}};
        for (const auto &[name, set] : sets) {
            const auto it = std::find_if(provided.dataSets.begin(), provided.dataSets.end(),
                                         [&](const documents::ProvidedDataSet &d) { return d.name == name; });
            QVERIFY2(it != provided.dataSets.end(), name);
            QCOMPARE(it->fields, set->columns());
        }
        QCOMPARE(provided.variables, (QStringList{"vperiodo", "vlancamentos", "vcredito", "vdebito", "vsaldo"}));
    }

    // Corrections: only the grid's forms, a post-dated cheque with its
    // pre-date not before the entry's day; each change logged with what
    // changed; a correction that changes nothing writes nothing.
    void correctionsAreLogged()
    {
        MoneyDb lab;
        const QVariant rid = lab.entry(at(5), "01-0000000007", "REX", "DI", 40.0);
        data::CashBookService service(lab.session());
        // Unknown forms, and NP, are refused before anything is written.
        QCOMPARE(refusalOf([&] { service.correct(rid, "XX", std::nullopt); }),
                 QString("Tipo de pagamento inválido. Use CH, DI, PR, CA ou CV."));
        QCOMPARE(refusalOf([&] { service.correct(rid, "NP", std::nullopt); }),
                 QString("Tipo de pagamento inválido. Use CH, DI, PR, CA ou CV."));
        QCOMPARE(refusalOf([&] { service.correct(rid, "PR", std::nullopt); }), QString("Informe a data do pré-datado."));
        // 04/12 is one day before the entry's 05/12, so it is refused.
        QCOMPARE(refusalOf([&] { service.correct(rid, "PR", QDate(2026, 12, 4)); }),
                 QString("A data do pré-datado não pode ser anterior à data do lançamento (05/12/2026)."));
        // Refused corrections write no log row.
        QCOMPARE(lab.count("select count(*) from logs"), 0);

        // A lowercase form is accepted and stored as "CA".
        service.correct(rid, "ca", std::nullopt);
        QCOMPARE(lab.value("select forma from caixa").toString(), QString("CA"));
        service.correct(rid, "PR", QDate(2027, 1, 10));
        QCOMPARE(lab.value("select data_pre from caixa").toDate(), QDate(2027, 1, 10));
        // Changing the form leaves the amount as it was.
        QCOMPARE(lab.value("select credito from caixa").toDouble(), 40.0);
        // A repeat of the previous correction changes nothing, so only two log rows exist.
        service.correct(rid, "PR", QDate(2027, 1, 10)); // nothing changes
        QCOMPARE(lab.count("select count(*) from logs"), 2);
        // The log row records the change, the user and the entry's document and history as
        // requisition and patient.
        QCOMPARE(lab.count("select count(*) from logs where atividade = 'Correção no caixa: DI > CA' and usuario = 'ANA' "
                           "and codint = '01-0000000007' and paciente = 'REX'"),
                 1);
        QCOMPARE(lab.count("select count(*) from logs where atividade = 'Correção no caixa: CA > PR pré 10/01/2027'"), 1);
        data::exec(lab.db(), "delete from caixa");
        // Once the row is gone, correcting its key is refused.
        QCOMPARE(refusalOf([&] { service.correct(rid, "DI", std::nullopt); }), QString("Este item não está mais no caixa."));
    }

    // Deleting needs "EXCLUIR_CAIXA": refused without it, logged with it;
    // the requisition is not touched.
    void deletionNeedsItsRight()
    {
        MoneyDb lab;
        lab.insert("paciente", {{"CODIGO_INT", "01-0000000007"}, {"NOME", "REX"}, {"PRECO", 40.0}, {"SINAL", 40.0},
                                {"PAGO", "SIM"}});
        const QVariant rid = lab.entry(at(5), "01-0000000007", "REX", "DI", 40.0);
        // BIA has CAIXA, so the service is built, but removing needs EXCLUIR_CAIXA.
        lab.logIn("BIA");
        {
            data::CashBookService service(lab.session());
            QVERIFY(!service.maySeeDelete());
            QVERIFY_THROWS_EXCEPTION(data::AccessDenied, service.remove(rid));
            QCOMPARE(lab.count("select count(*) from caixa"), 1);
        }
        lab.logIn("ANA");
        data::CashBookService service(lab.session());
        QVERIFY(service.maySeeDelete());
        service.remove(rid);
        QCOMPARE(lab.count("select count(*) from caixa"), 0);
        // The log shows the form and the amount formatted with a comma.
        QCOMPARE(lab.count("select count(*) from logs where atividade = 'Exclusão no caixa: DI 40,00' and usuario = 'ANA'"),
                 1);
        // Deleting the entry leaves the requisition's payment mark untouched.
        QCOMPARE(lab.value("select pago from paciente").toString(), QString("SIM"));
        QCOMPARE(refusalOf([&] { service.remove(rid); }), QString("Este item não está mais no caixa."));

        data::exec(lab.db(), "update senhas set caixa = 'N' where usuario = 'ANA'");
        // Logging in again rereads the rights, and the constructor then refuses ANA without CAIXA.
        lab.logIn("ANA");
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::CashBookService{lab.session()});
    }
};
QV_TEST(CashBookTest)

#include "tst_cashbook.moc"
