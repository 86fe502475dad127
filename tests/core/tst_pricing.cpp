// Exam pricing and the rules of requisition entry.
#include "testregistry.h"

#include "core/pricing.h"
#include "core/requisitionrules.h"

#include <QSet>
#include <QTest>

using namespace qv::core;

// Registers PriceSlots as a meta-type so that it can serve as a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(qv::core::PriceSlots)

namespace {

// Builds price slots from 1-based positions: slot k goes into index k - 1, so {3, "T1", 40} fills
// the third entry. Slots that are not named keep their default.
PriceSlots slotsOf(std::initializer_list<std::tuple<int, const char *, double>> filled)
{
    PriceSlots s;
    for (const auto &[k, table, units] : filled)
        s[k - 1] = PriceSlot{QString::fromLatin1(table), units};
    return s;
}

// A fixed exam record whose three procedure codes all differ, so procedureCode's choice of field
// shows in its result.
OrderedExam exam(const QString &code, PriceSlots prices = {})
{
    OrderedExam e;
    e.cExame = code;
    e.nome = QStringLiteral("EXAME ") + code;
    e.cSecao = QStringLiteral("BIO");
    e.impressao = 0;
    e.cod = QStringLiteral("AMB-1");
    e.cod2 = QStringLiteral("SUS-1");
    e.cod3 = QStringLiteral("LAB-1");
    e.prices = prices;
    return e;
}

// A fixed requisition header. Its fields reappear on every line and result row built from it, and
// the tests check them one by one.
RequisitionHeader header()
{
    return RequisitionHeader{QStringLiteral("01-0000000125"), QStringLiteral("DM000042"), QStringLiteral("01"),
                             QStringLiteral("001"), QStringLiteral("CRMV123"), QDate(2024, 2, 10)};
}

} // namespace

class TestPricing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row names the plan's table, the 1-based slot expected to price the exam (0 for none),
    // the units and the price in cents at 0,50 per unit.
    void price_data()
    {
        QTest::addColumn<PriceSlots>("prices");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("slot");        // 0: no price
        QTest::addColumn<double>("units");
        QTest::addColumn<qint64>("cents");

        // Slot 3 names the table, so 40 units at 0,50 give 20,00, or 2000 cents. Slot 1 belongs to
        // another table and is ignored.
        QTest::newRow("third slot") << slotsOf({{1, "AMB92", 10}, {3, "T1", 40}}) << "T1" << 3 << 40.0 << qint64(2000);
        // Two slots name T1, and the later one, slot 7, is taken: 30 units give 1500 cents.
        QTest::newRow("later slot wins") << slotsOf({{2, "T1", 10}, {7, "T1", 30}}) << "T1" << 7 << 30.0 << qint64(1500);
        QTest::newRow("fifteenth slot") << slotsOf({{15, "T1", 3}}) << "T1" << 15 << 3.0 << qint64(150);
        QTest::newRow("no slot names the table") << slotsOf({{1, "AMB92", 10}}) << "T1" << 0 << 0.0 << qint64(0);
        // Table names must match exactly: neither lower-case 't1' nor 'T1 ' with a trailing blank
        // matches 'T1'.
        QTest::newRow("tables compared exactly") << slotsOf({{1, "t1", 10}, {2, "T1 ", 10}}) << "T1" << 0 << 0.0
                                                 << qint64(0);
        // An empty table name in the plan finds no slot, even though every default slot has an
        // empty name.
        QTest::newRow("empty plan table matches no empty slot") << PriceSlots{} << "" << 0 << 0.0 << qint64(0);
        // A slot that names the table but has no units still gives a price: slot 5 (index 4) at 0
        // units gives 0 cents, which differs from having no price at all.
        QTest::newRow("slot without units costs 0")
            << [] { PriceSlots s; s[4].table = QStringLiteral("T1"); return s; }() << "T1" << 5 << 0.0 << qint64(0);
    }

    void price()
    {
        QFETCH(PriceSlots, prices);
        QFETCH(QString, table);
        QFETCH(int, slot);
        QFETCH(double, units);
        QFETCH(qint64, cents);

        // Every row uses 0,50 per unit, so the cents are the units times 50.
        const auto p = priceExam(prices, PlanPricing{table, 0.50});
        // No value means no slot matched. When there is a value, its slot, units and price are
        // checked.
        QCOMPARE(p.has_value(), slot != 0);
        if (!p)
            return;
        QCOMPARE(p->slot, slot);
        QCOMPARE(p->units, units);
        QCOMPARE(toCents(p->value), cents);
    }

    // toCents rounds to the nearest cent, with halves going away from zero: -0,125 becomes -13.
    // Float residue, as in 0.1 + 0.2 or 19.999999, lands on the nearest cent.
    void centsRoundHalfAwayFromZero()
    {
        QCOMPARE(toCents(20.0), qint64(2000));
        QCOMPARE(toCents(0.1 + 0.2), qint64(30));  // 0.30000000000000004
        QCOMPARE(toCents(19.999999), qint64(2000));
        QCOMPARE(toCents(-0.125), qint64(-13));
        QCOMPARE(fromCents(2050), 20.5);
    }
};

class TestRequisitionRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An exam priced at slot 3 under T1 gives a line that copies the header fields, takes the exam
    // name as its description and holds the print order as text.
    void examLineIsPricedAndCopiesTheRequisition()
    {
        OrderedExam e = exam(QStringLiteral("GLI"), slotsOf({{3, "T1", 40}}));
        e.impressao = 1;
        e.pardini = QStringLiteral("SIM");
        // With SupportMarks::Copy, the exam's pardini mark is carried onto the line.
        const ExamLine l = examLine(header(), e, RequisitionPlan{QStringLiteral("T1"), QStringLiteral("22"), 0.50},
                                    SupportMarks::Copy);
        QCOMPARE(l.codigoInt, QStringLiteral("01-0000000125"));
        QCOMPARE(l.paciente, QStringLiteral("DM000042"));
        QCOMPARE(l.lab, QStringLiteral("01"));
        QCOMPARE(l.cConv, QStringLiteral("001"));
        QCOMPARE(l.cMedico, QStringLiteral("CRMV123"));
        QCOMPARE(l.descricao, QStringLiteral("EXAME GLI"));
        QCOMPARE(l.campo4, QStringLiteral("1"));
        QCOMPARE(l.data, QDate(2024, 2, 10));
        QCOMPARE(l.tabela, QStringLiteral("T1"));
        QCOMPARE(l.tabtiss, QStringLiteral("22"));
        // The procedure code is the third one, LAB-1, because T1 is not among the tables that pick
        // the other codes.
        QCOMPARE(l.codigoProc, QStringLiteral("LAB-1"));
        QCOMPARE(l.quantidade, QStringLiteral("1"));
        QCOMPARE(l.quantidadeAutoriz, QStringLiteral("1"));
        // 40 units at 0,50 each give 2000 cents.
        QCOMPARE(toCents(l.valor.value()), qint64(2000));
        QCOMPARE(l.us.value(), 40.0);
        QCOMPARE(l.pardini, QStringLiteral("SIM"));

        // Table T2 names no slot, so the value and units stay empty, and SupportMarks::Leave
        // leaves the pardini mark blank.
        const ExamLine member = examLine(header(), e, RequisitionPlan{QStringLiteral("T2"), {}, 0.50},
                                         SupportMarks::Leave);
        QVERIFY(!member.valor && !member.us);
        QVERIFY(member.pardini.isEmpty());
    }

    // The listed tables choose cod and SIASUS chooses cod2. Any other name, including a lower-case
    // spelling of a listed table, falls back to cod3.
    void procedureCodeFollowsTheTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("code");
        for (const char *t : {"AMB90", "AMB92", "AMB96", "AMB99", "CIE93", "CIE2000", "CBHPM"})
            QTest::newRow(t) << t << "AMB-1";
        QTest::newRow("SIASUS") << "SIASUS" << "SUS-1";
        QTest::newRow("own table") << "PART" << "LAB-1";
        QTest::newRow("case matters") << "cbhpm" << "LAB-1";
    }

    void procedureCodeFollowsTheTable()
    {
        QFETCH(QString, table);
        QFETCH(QString, code);
        QCOMPARE(procedureCode(exam(QStringLiteral("X")), table), code);
    }

    void resultRowsFollowTheLayout()
    {
        OrderedExam e = exam(QStringLiteral("HEMO"));
        e.impressao = 1;
        // Three layout lines: a caption with aparece 0, a typed value with limits, and a computed
        // line of type C that has a formula but no limits.
        std::vector<LayoutLine> layout(3);
        layout[0].texto = QStringLiteral("ERITROGRAMA");
        layout[0].aparece = 0;
        layout[1].texto = QStringLiteral("Hematócrito");
        layout[1].variavel = QStringLiteral("HT");
        layout[1].define = QStringLiteral("45");
        layout[1].lim = 37;
        layout[1].lsm = 55;
        layout[1].normal = QStringLiteral("37 a 55");
        layout[1].unidade = QStringLiteral("%");
        layout[1].aparece = 1;
        layout[2].texto = QStringLiteral("VCM");
        layout[2].tipo = QStringLiteral("C");
        layout[2].formula = QStringLiteral("HT/HE*10");

        // One result row per layout line, with controle numbered from 1 in order. Each row carries
        // the header, the exam name in extenso and the print order as text.
        const auto rows = resultRows(header(), e, layout);
        QCOMPARE(rows.size(), size_t(3));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(rows[i].controle, i + 1);
            QCOMPARE(rows[i].texto, layout[i].texto);
            QCOMPARE(rows[i].codigoInt, QStringLiteral("01-0000000125"));
            QCOMPARE(rows[i].extenso, QStringLiteral("EXAME HEMO"));
            QCOMPARE(rows[i].ordem, QStringLiteral("1"));
            QCOMPARE(rows[i].data, QDate(2024, 2, 10));
        }
        // The layout's define value becomes the row's starting result, and the limits, reference
        // text, unit and variable are copied.
        QCOMPARE(rows[1].resultado, QStringLiteral("45"));
        QCOMPARE(rows[1].lim, std::optional<double>(37));
        QCOMPARE(rows[1].lsm, std::optional<double>(55));
        QCOMPARE(rows[1].normal, QStringLiteral("37 a 55"));
        QCOMPARE(rows[1].unidade, QStringLiteral("%"));
        QCOMPARE(rows[1].variavel, QStringLiteral("HT"));
        QCOMPARE(rows[0].aparece, std::optional<int>(0));
        // A layout line without limits yields a row without limits.
        QVERIFY(!rows[2].lim.has_value());
        QCOMPARE(rows[2].tipo, QStringLiteral("C"));
        QCOMPARE(rows[2].formula, QStringLiteral("HT/HE*10"));
        // An empty layout gives no rows.
        QVERIFY(resultRows(header(), e, {}).empty());
    }

    void deliveryTakesTheLargestTerm()
    {
        // The delivery term is the larger of the two, and a missing second term leaves the first.
        QCOMPARE(deliveryDays(5, 3), 5);
        QCOMPARE(deliveryDays(5, 7), 7);
        QCOMPARE(deliveryDays(5, std::nullopt), 5);
    }

    // Value and units are summed over the lines, and every line is counted, priced or not.
    // Discount, down payment and balance start at 0.
    void totalsAddTheLines()
    {
        std::vector<ExamLine> lines(3);
        lines[0].valor = 20.0;
        lines[0].us = 40;
        lines[1].valor = 0.1;
        lines[1].us = 0.2;
        // lines[2]: no price in the plan
        const RequisitionTotals t = requisitionTotals(lines);
        // 20,0 + 0,1 gives 2010 cents after rounding. Units of 40 + 0,2 compare equal to 40,2
        // because QCOMPARE on doubles allows a small relative error.
        QCOMPARE(toCents(t.preco), qint64(2010));
        QCOMPARE(t.us, 40.2);
        // The third line has no value, yet it still counts in tExame, making 3.
        QCOMPARE(t.tExame, 3);
        QCOMPARE(t.desconto, 0.0);
        QCOMPARE(t.sinal, 0.0);
        QCOMPARE(t.saldo, 0.0);
    }

    void supportLabsMarkWhatIsToBeSent()
    {
        std::vector<ExamLine> lines(2);
        lines[0].db = QStringLiteral("SIM");
        lines[1].pardini = QStringLiteral("NAO");
        const SupportLabs s = supportLabs(lines);
        // A 'SIM' db mark sets labDb to 'SIM' and envDb to 'NAO'. A pardini mark of 'NAO' sets
        // neither pardini field.
        QCOMPARE(s.labDb, QStringLiteral("SIM"));
        QCOMPARE(s.envDb, QStringLiteral("NAO"));
        QVERIFY(s.labPardini.isEmpty() && s.envPardini.isEmpty());
        QVERIFY(s.labAlvaro.isEmpty());
    }

    // The amounts are doubles, and the balance is checked in cents so that float error does not
    // decide the paid state.
    void paymentState_data()
    {
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<double>("sinal");
        QTest::addColumn<qint64>("saldoCents");
        QTest::addColumn<QString>("pago");
        QTest::newRow("paid in part") << 100.0 << 0.0 << 40.0 << qint64(6000) << kPaidInPart;
        QTest::newRow("discount then paid") << 100.0 << 10.0 << 90.0 << qint64(0) << kPaidInFull;
        // As doubles, 0.1 + 0.2 is not exactly 0.3, yet both round to 30 cents, so the balance is
        // 0 and the state is paid in full.
        QTest::newRow("float sums equal in cents") << 0.1 + 0.2 << 0.0 << 0.3 << qint64(0) << kPaidInFull;
        // 49,99 paid against 50,00 leaves 1 cent, which is enough to keep the paid-in-part state.
        QTest::newRow("one cent short") << 50.0 << 0.0 << 49.99 << qint64(1) << kPaidInPart;
    }

    void paymentState()
    {
        QFETCH(double, preco);
        QFETCH(double, desconto);
        QFETCH(double, sinal);
        QFETCH(qint64, saldoCents);
        QFETCH(QString, pago);
        const PaymentState s = qv::core::paymentState(preco, desconto, sinal);
        QCOMPARE(toCents(s.saldo), saldoCents);
        QCOMPARE(s.pago, pago);
    }

    // Draws 200 passwords of six characters each, every character coming from
    // kWebPasswordAlphabet.
    void webPasswordUsesTheAlphabet()
    {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString p = webPassword();
            QCOMPARE(p.size(), 6);
            for (QChar c : p)
                QVERIFY2(kWebPasswordAlphabet.contains(c), qPrintable(p));
            seen.insert(p);
        }
        // Requiring more than 190 distinct passwords out of 200 allows a few repeats by chance,
        // but fails a generator that keeps repeating.
        QVERIFY(seen.size() > 190); // drawn at random, not a fixed sequence
    }

    // The age is one number with a unit letter: D for days under a month, M for months under a
    // year, and A for years. A birth after today, or a missing birth date, gives an empty text.
    void ageText_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("age");
        QTest::newRow("months") << QDate(2023, 2, 20) << QDate(2024, 2, 10) << "11 M";
        // Days borrow the length of the month before today's: 20 Jan to 10 Feb is 31 - 20 + 10 =
        // 21 days.
        QTest::newRow("days borrowing January") << QDate(2024, 1, 20) << QDate(2024, 2, 10) << "21 D";
        QTest::newRow("years") << QDate(2020, 2, 10) << QDate(2024, 2, 10) << "4 A";
        QTest::newRow("born today") << QDate(2024, 2, 10) << QDate(2024, 2, 10) << "0 D";
        // February's length decides: 15 Feb to 10 Mar is 29 - 15 + 10 = 24 days in 2024, and 28 -
        // 15 + 10 = 23 in 2023.
        QTest::newRow("leap February") << QDate(2024, 2, 15) << QDate(2024, 3, 10) << "24 D";
        QTest::newRow("common February") << QDate(2023, 2, 15) << QDate(2023, 3, 10) << "23 D";
        // December has 31 days, so 20 Dec to 10 Jan is 31 - 20 + 10 = 21.
        QTest::newRow("January borrows December") << QDate(2023, 12, 20) << QDate(2024, 1, 10) << "21 D";
        // A day short of a year is still counted in months: eleven full months.
        QTest::newRow("one day short of a year") << QDate(2023, 2, 11) << QDate(2024, 2, 10) << "11 M";
        QTest::newRow("born later") << QDate(2024, 2, 11) << QDate(2024, 2, 10) << "";
        QTest::newRow("no birth date") << QDate() << QDate(2024, 2, 10) << "";
    }

    void ageText()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(QString, age);
        QCOMPARE(qv::core::ageText(birth, today), age);
    }
};

QV_TEST(TestPricing)
QV_TEST(TestRequisitionRules)

#include "tst_pricing.moc"
