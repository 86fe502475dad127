// The billing and statistics figures on a month counted by hand: the rows
// each figure selects, its totals row (money exact to the cent), "Faturado?"
// compared as typed, a renamed plan's old name, a reversed period; the
// periods as typed; the print's data sets against what the designer lists.
#include "billingfixture.h"
#include "testregistry.h"

#include "data/figures/billing.h"
#include "documents/sqldataset.h"
#include "documents/templatecatalog.h"
#include "ui/billing/billingform.h"

#include <QTest>

using namespace qv;
using data::figures::BillingService;
using data::figures::Choice;
using data::figures::Figure;
using data::figures::Filter;
using data::figures::Period;

// Lets these value types serve as data columns.
Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(Filter)
Q_DECLARE_METATYPE(Period)

namespace {

// Both ends are included: LUNA on 30/11 counts, and THOR on 1 December falls outside.
const Period kNovember{QDate(2026, 11, 1), QDate(2026, 11, 30)};
// Code and name together, because billing figures select by the plan name on the requisition.
const Choice kPetSaude{QStringLiteral("002"), QStringLiteral("PET SAÚDE")};

// Each helper fills one field of a default Filter and leaves the others empty.
Filter plan(const Choice &c)
{
    Filter f;
    f.plan = c;
    return f;
}

Filter billed(const QString &typed)
{
    Filter f;
    f.billed = typed;
    return f;
}

Filter post(const QString &code)
{
    Filter f;
    f.post = code;
    return f;
}

Filter vet(const QString &code, const QString &name)
{
    Filter f;
    f.veterinarian = Choice{code, name};
    return f;
}

// What names a row: the requisition, the plan or the exam.
QString keyOf(Figure figure, const std::vector<QVariant> &row)
{
    switch (figure) {
    case Figure::PlanStatistics:
        return row[0].toString() + u' ' + row[1].toString();
    case Figure::Exams:
    case Figure::ExamsPerPlan:
    case Figure::ExamsPerVet:
        return row[0].toString();
    case Figure::RequisitionsPerDay:
        return row[2].toString();
    default:
        return row[1].toString();
    }
}

// A billing figure's totals row: count, exams, units, then PRECO, DESCONTO,
// SINAL and SALDO in cents.
QVariantList billingTotals(int requisitions, qint64 exams, double units, qint64 price, qint64 discount, qint64 sinal,
                           qint64 balance)
{
    return {QVariant(), QStringLiteral("Total"), QStringLiteral("%1 requisições").arg(requisitions), QVariant(),
            exams, units, price, discount, sinal, balance};
}

} // namespace

class FiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<Figure>("figure");
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<Period>("period");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QVariantList>("totals");

        // the plan by the name on its requisitions: the one made under the old
        // name is not found under the new; the one without exam lines counts
        QTest::newRow("per plan") << Figure::PerPlan << plan(kPetSaude) << kNovember
                                  << QStringList{"01-0000000001", "01-0000000002", "01-0000000004"}
                                  << billingTotals(3, 3, 50.5, 9750, 500, 1164, 8186);
        QTest::newRow("per plan, old name") << Figure::PerPlan << plan({"002", "PET VIDA"}) << kNovember
                                            << QStringList{"02-0000000002"} << billingTotals(1, 1, 5, 760, 0, 760, 0);
        QTest::newRow("general S") << Figure::General << billed("S") << kNovember
                                   << QStringList{"01-0000000001", "01-0000000002", "01-0000000004", "02-0000000002"}
                                   << billingTotals(4, 4, 55.5, 10510, 500, 1924, 8186);
        QTest::newRow("general N") << Figure::General << billed("N") << kNovember << QStringList{"02-0000000001"}
                                   << billingTotals(1, 1, 10, 3000, 0, 3000, 0);
        // No faturado value is "s", so the totals row is all zeros rather than absent.
        QTest::newRow("general s, as typed") << Figure::General << billed("s") << kNovember << QStringList{}
                                             << billingTotals(0, 0, 0, 0, 0, 0, 0);
        QTest::newRow("per post") << Figure::PerPost << post("02") << kNovember
                                  << QStringList{"02-0000000001", "02-0000000002"}
                                  << billingTotals(2, 2, 15, 3760, 0, 3760, 0);
        // A reversed period is not refused here; it selects nothing and still yields a zero totals
        // row.
        QTest::newRow("reversed period") << Figure::PerPlan << plan(kPetSaude)
                                         << Period{kNovember.to, kNovember.from} << QStringList{}
                                         << billingTotals(0, 0, 0, 0, 0, 0, 0);
        // Statistics totals are label, null, requisitions, exams and US.
        QTest::newRow("plans, billed") << Figure::PlanStatistics << billed("S") << kNovember
                                       << QStringList{"002 PET SAÚDE", "002 PET VIDA"}
                                       << QVariantList{"Total", QVariant(), qint64(4), qint64(4), 55.5};
        QTest::newRow("plans, s as typed") << Figure::PlanStatistics << billed("s") << kNovember << QStringList{}
                                           << QVariantList{"Total", QVariant(), qint64(0), qint64(0), 0.0};
        // GLI 2 + HEM 2 + URE 1 = 5; THOR's December HEM is left out.
        QTest::newRow("exams") << Figure::Exams << Filter() << kNovember << QStringList{"GLI", "HEM", "URE"}
                               << QVariantList{"Total", QVariant(), qint64(5)};
        // Selected by the plan code on exam lines, so LUNA's GLI counts and the total is 4, not 3.
        QTest::newRow("exams per plan") << Figure::ExamsPerPlan << plan(kPetSaude) << kNovember
                                        << QStringList{"GLI", "HEM", "URE"} << QVariantList{"Total", QVariant(), qint64(4)};
        QTest::newRow("exams per vet") << Figure::ExamsPerVet << vet("20", "BRUNO REIS") << kNovember
                                       << QStringList{"GLI"} << QVariantList{"Total", QVariant(), qint64(2)};
        QTest::newRow("exams, reversed") << Figure::Exams << Filter() << Period{kNovember.to, kNovember.from}
                                         << QStringList{} << QVariantList{"Total", QVariant(), qint64(0)};
        // Every November requisition, billed or not, in day order; the totals row carries only the
        // count.
        QTest::newRow("per day") << Figure::RequisitionsPerDay << Filter() << kNovember
                                 << QStringList{"01-0000000001", "01-0000000002", "02-0000000001", "01-0000000004",
                                                "02-0000000002"}
                                 << QVariantList{QVariant(), "Total", "5 requisições", QVariant(), QVariant(),
                                                 QVariant(), QVariant()};
    }

    void figures()
    {
        QFETCH(Figure, figure);
        QFETCH(Filter, filter);
        QFETCH(Period, period);
        QFETCH(QStringList, rows);
        QFETCH(QVariantList, totals);
        qvtest::BillingLab lab;
        const data::figures::Figures f = BillingService(lab.session()).figures(figure, period, filter);
        QStringList keys;
        for (const auto &row : f.table.rows) {
            // Every row must be as wide as the column list.
            QCOMPARE(row.size(), f.table.columns.size());
            keys << keyOf(figure, row);
        }
        // Billing and per-day figures are checked in the order returned; the others are sorted
        // first, so only which rows appear is checked.
        if (figure != Figure::RequisitionsPerDay && figure != Figure::PerPlan && figure != Figure::General
            && figure != Figure::PerPost)
            keys.sort();
        QCOMPARE(keys, rows);
        QCOMPARE(QVariantList(f.table.totals.begin(), f.table.totals.end()), totals);
        // the chart and the print's totals come from the same rows
        if (f.totals) {
            // Index 8 of the totals row is SINAL in cents, and it must equal the figure's own
            // summary.
            QCOMPARE(QVariant(f.totals->sinal), totals[8]);
            // the print's summary, counted by the database, agrees to the cent
            const data::figures::BillingTotals counted = BillingService(lab.session()).totals(figure, period, filter);
            QCOMPARE(counted.requisitions, f.totals->requisitions);
            QCOMPARE(counted.exams, f.totals->exams);
            QCOMPARE(counted.units, f.totals->units);
            QCOMPARE(counted.sinal, f.totals->sinal);
            // Column 1 of the chart rows is summed and must give the SINAL total, e.g. 1164 for
            // plan PET SAÚDE.
            qint64 charted = 0;
            for (const auto &day : f.chart.rows)
                charted += day[1].toLongLong();
            QCOMPARE(QVariant(charted), totals[8]);
        }
    }

    // Empty boxes read "digite uma data válida!"; a box holding no real date
    // the conversion's message; the dates are not compared.
    void periodsAsTyped_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        // "  /  /    " is how an empty date box reads: separators only.
        QTest::newRow("start empty") << "  /  /    " << "30/11/2026" << "digite uma data válida!";
        QTest::newRow("end empty") << "01/11/2026" << "  /  /    " << "digite uma data válida!";
        QTest::newRow("31 February") << "31/02/2026" << "30/11/2026" << "'31/02/2026' não é uma data válida";
        QTest::newRow("half typed") << "01/11/2026" << "30/1 /    " << "'30/1 /    ' não é uma data válida";
        // Reversed dates pass, so refused stays empty.
        QTest::newRow("reversed") << "30/11/2026" << "01/11/2026" << "";
    }

    void periodsAsTyped()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QString refused;
        try {
            // Only whether it throws is checked; the returned Period is discarded.
            BillingService::period(start, end);
        } catch (const data::Refusal &e) {
            refused = e.text();
        }
        QCOMPARE(refused, message);
    }

    // Each print's data sets hold the columns the designer offers for its
    // template, and a plan, post or veterinarian is required where the
    // screen asks for one.
    void printDataSetsMatchTheDesigner()
    {
        qvtest::BillingLab lab;
        const BillingService service(lab.session());
        // Plan, post and veterinarian are all filled, so every figure can build its queries.
        Filter all = plan(kPetSaude);
        all.post = QStringLiteral("01");
        all.veterinarian = Choice{QStringLiteral("10"), QStringLiteral("ANA LIMA")};
        for (Figure figure : {Figure::PerPlan, Figure::General, Figure::PerPost, Figure::PlanStatistics, Figure::Exams,
                              Figure::ExamsPerPlan, Figure::ExamsPerVet, Figure::RequisitionsPerDay}) {
            const QString file = ui::BillingForm::templateOf(figure);
            const documents::ProvidedData provided = documents::providedData(file);
            for (const data::figures::PrintQuery &q : service.printQueries(figure, kNovember, all)) {
                // Each query's SQL runs against the lab; only its column names are compared.
                const auto set = documents::queryDataSet(lab.db(), q.sql, q.binds);
                const auto it = std::find_if(provided.dataSets.begin(), provided.dataSets.end(),
                                             [&](const auto &d) { return d.name == q.dataSet; });
                QVERIFY2(it != provided.dataSets.end(), qPrintable(file + u' ' + q.dataSet));
                // Both lists are sorted, so column order does not matter.
                QStringList given = set->columns(), listed = it->fields;
                given.sort();
                listed.sort();
                QCOMPARE(given, listed);
            }
            // With an empty Filter, figures that need a plan, post or veterinarian must refuse;
            // billed-filter and unfiltered figures are not checked this way.
            if (data::figures::filterOf(figure) != data::figures::FilterKind::Billed
                && data::figures::filterOf(figure) != data::figures::FilterKind::None)
                QVERIFY_THROWS_EXCEPTION(data::Refusal, service.printQueries(figure, kNovember, Filter()));
        }
    }
};
QV_TEST(FiguresTest)

#include "tst_figures.moc"
