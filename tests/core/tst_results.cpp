// Result entry without a screen: the reference check run before every store
// and the formula run ("Lançar Fórmulas") with its two passes, its four kinds
// of computed line, the one-decimal rounding and the locale's number format.
#include "core/results/formularun.h"
#include "core/results/referencecheck.h"
#include "testregistry.h"

#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

using qv::core::FormulaRun;
using qv::core::kAboveReference;
using qv::core::kBelowReference;
using qv::core::LayoutLine;
using qv::core::ReferenceVerdict;
using qv::core::ResultMessage;
using qv::core::ResultRow;
using qv::core::runFormulas;

Q_DECLARE_METATYPE(ReferenceVerdict)

namespace {

const QLocale kComma(QLocale::Portuguese, QLocale::Brazil);
const QLocale kPoint = QLocale::c();

QLocale localeNamed(const QString &name)
{
    return name == QLatin1String("pt_BR") ? kComma : kPoint;
}

LayoutLine layoutLine(const QString &normal, std::optional<double> lim, std::optional<double> lsm)
{
    LayoutLine line;
    line.normal = normal;
    line.lim = lim;
    line.lsm = lsm;
    return line;
}

ResultRow row(int controle, const QString &tipo, const QString &variavel, const QString &resultado,
              const QString &formula = {}, const QString &normal = {})
{
    ResultRow r;
    r.controle = controle;
    r.tipo = tipo;
    r.variavel = variavel;
    r.resultado = resultado;
    r.formula = formula;
    r.normal = normal;
    return r;
}

const ResultRow &at(const FormulaRun &run, int controle)
{
    const auto found = std::find_if(run.rows.begin(), run.rows.end(),
                                    [&](const ResultRow &r) { return r.controle == controle; });
    Q_ASSERT(found != run.rows.end());
    return *found;
}

QList<int> storedControles(const FormulaRun &run)
{
    QList<int> out;
    for (std::size_t i : run.stored)
        out << run.rows[i].controle;
    return out;
}

QStringList texts(const FormulaRun &run, ResultMessage::Kind kind)
{
    QStringList out;
    for (const ResultMessage &m : run.messages)
        if (m.kind == kind)
            out << QStringLiteral("%1: %2").arg(m.controle).arg(m.text);
    return out;
}

// A blood count's layout: the catalog lines and the requisition's rows.
const QString kVcmRef = QStringLiteral("60,0 a 77,0");
const std::vector<LayoutLine> kBloodCountCatalog{
    layoutLine(QStringLiteral("5,5 a 8,5"), 5.5, 8.5),
    layoutLine(QStringLiteral("12,0 a 18,0"), 12.0, 18.0),
    layoutLine(QStringLiteral("37 a 55"), 37, 55),
    layoutLine(kVcmRef, 60.0, 77.0),
    layoutLine(QStringLiteral("19,5 a 24,5"), 19.5, 24.5),
    layoutLine(QStringLiteral("31 a 36"), 31, 36),
};

std::vector<ResultRow> bloodCount(const QString &he, const QString &hb, const QString &ht)
{
    return {
        row(1, QString(), QString(), QString()), // "ERITROGRAMA", a caption line
        row(2, QString(), QStringLiteral("HE"), he, {}, QStringLiteral("5,5 a 8,5")),
        row(3, QString(), QStringLiteral("HB"), hb, {}, QStringLiteral("12,0 a 18,0")),
        row(4, QString(), QStringLiteral("HT"), ht, {}, QStringLiteral("37 a 55")),
        row(5, QStringLiteral("C"), QString(), QString(), QStringLiteral("ht/he*10"), kVcmRef),
        row(6, QStringLiteral("C"), QString(), QString(), QStringLiteral("hb/he*10"), QStringLiteral("19,5 a 24,5")),
        row(7, QStringLiteral("C"), QString(), QString(), QStringLiteral("hb/ht*100"), QStringLiteral("31 a 36")),
    };
}

} // namespace

class TestResults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void referenceCheck_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<ReferenceVerdict>("verdict");

        const QString range = QStringLiteral("5,0 a 10,0");
        const auto add = [](const char *tag, const char *locale, const QString &normal, const char *value,
                            ReferenceVerdict verdict) {
            QTest::newRow(tag) << QString::fromLatin1(locale) << normal << QString::fromUtf8(value) << verdict;
        };
        using V = ReferenceVerdict;
        add("equal to LIM", "pt_BR", range, "5", V::Within);
        add("equal to LSM, with comma", "pt_BR", range, "10,0", V::Within);
        add("0,1 below LIM", "pt_BR", range, "4,9", V::Below);
        add("0,1 above LSM", "pt_BR", range, "10,1", V::Above);
        add("blanks around the number", "pt_BR", range, " 7,5 ", V::Within);
        add("negative below", "pt_BR", range, "-3", V::Below);
        add("point in a comma locale is not a number", "pt_BR", range, "4.9", V::NotChecked);
        add("group separator is not read as thousands", "pt_BR", range, "1.500", V::NotChecked);
        add("point in a point locale", "C", range, "4.9", V::Below);
        add("comma in a point locale is not a number", "C", range, "10,5", V::NotChecked);
        add("text value", "pt_BR", range, "NEGATIVO", V::NotChecked);
        add("another text value", "pt_BR", range, "RARAS", V::NotChecked);
        add("empty value", "pt_BR", range, "", V::NotChecked);
        add("infinity is not a number", "C", range, "inf", V::NotChecked);
        add("no catalog line: positive against 0 and 0", "pt_BR", QStringLiteral("OUTRA"), "0,1", V::Above);
        add("no catalog line: negative against 0 and 0", "pt_BR", QStringLiteral("OUTRA"), "-0,1", V::Below);
        add("no catalog line: zero", "pt_BR", QStringLiteral("OUTRA"), "0", V::Within);
        add("empty reference text matches no line", "pt_BR", QString(), "2", V::Above);
        add("trailing blanks of the reference do not count", "pt_BR", range + QStringLiteral("  "), "4,9",
            V::Below);
        add("empty LIM counts 0", "pt_BR", QStringLiteral("ATÉ 10"), "-1", V::Below);
        add("empty LIM, within", "pt_BR", QStringLiteral("ATÉ 10"), "3", V::Within);
        add("empty LSM counts 0", "pt_BR", QStringLiteral("ACIMA DE 1"), "5", V::Above);
        add("limits upside down give both warnings", "pt_BR", QStringLiteral("INVERTIDO"), "7", V::BelowAndAbove);
    }

    // The catalog's limits decide, the first line of a reference text wins, and
    // the row is stored with its verdict in every case.
    void referenceCheck()
    {
        QFETCH(QString, locale);
        QFETCH(QString, normal);
        QFETCH(QString, resultado);
        QFETCH(ReferenceVerdict, verdict);

        const std::vector<LayoutLine> catalog{
            layoutLine(QStringLiteral("5,0 a 10,0"), 5.0, 10.0),
            layoutLine(QStringLiteral("5,0 a 10,0"), -100, 100), // a later line of the same text
            layoutLine(QStringLiteral("ATÉ 10"), std::nullopt, 10),
            layoutLine(QStringLiteral("ACIMA DE 1"), 1, std::nullopt),
            layoutLine(QStringLiteral("INVERTIDO"), 10, 5),
        };
        ResultRow r = row(1, QString(), QString(), resultado, {}, normal);
        r.lim = -1000; // the requisition's own copy is not what the entry check reads
        r.lsm = 1000;
        const QStringList messages = qv::core::checkBeforeStore(r, catalog, localeNamed(locale));

        QCOMPARE(r.verdict, verdict);
        QStringList expected;
        if (verdict == ReferenceVerdict::Below || verdict == ReferenceVerdict::BelowAndAbove)
            expected << QStringLiteral("Valor Inferior a Referência!");
        if (verdict == ReferenceVerdict::Above || verdict == ReferenceVerdict::BelowAndAbove)
            expected << QStringLiteral("Valor Superior a Referência!");
        QCOMPARE(messages, expected);
    }

    void bloodCountIndices_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("heHbHt");
        QTest::addColumn<QStringList>("vcmHcmChcm");
        QTest::addColumn<ReferenceVerdict>("vcmVerdict");

        // 45 / 6.5 * 10 = 69.23..., 15 / 6.5 * 10 = 23.07..., 15 / 45 * 100 = 33.33...
        QTest::newRow("pt_BR") << QStringLiteral("pt_BR") << QStringList{"6,5", "15", "45"}
                               << QStringList{"69,2", "23,1", "33,3"} << ReferenceVerdict::Within;
        QTest::newRow("C") << QStringLiteral("C") << QStringList{"6.5", "15", "45"}
                           << QStringList{"69.2", "23.1", "33.3"} << ReferenceVerdict::Within;
        // Whole values are written without decimals: 12 rather than 12,0.
        QTest::newRow("whole values") << QStringLiteral("pt_BR") << QStringList{"5", "12", "40"}
                                      << QStringList{"80", "24", "30"} << ReferenceVerdict::Above;
        // 36,25 / 10 * 10 = 36,25 rounds away from zero; 12,1 / 36,25 * 100 = 33,379...
        QTest::newRow("half rounds up") << QStringLiteral("pt_BR") << QStringList{"10", "12,1", "36,25"}
                                        << QStringList{"36,3", "12,1", "33,4"} << ReferenceVerdict::Below;
    }

    // HT, HB and HE typed; VCM, HCM and CHCM computed, rounded to one decimal,
    // written in the locale's format and checked against their limits.
    void bloodCountIndices()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, heHbHt);
        QFETCH(QStringList, vcmHcmChcm);
        QFETCH(ReferenceVerdict, vcmVerdict);

        std::vector<ResultRow> rows = bloodCount(heHbHt[0], heHbHt[1], heHbHt[2]);
        std::reverse(rows.begin(), rows.end()); // rows are taken in CONTROLE order whatever their order
        const FormulaRun run = runFormulas(rows, kBloodCountCatalog, localeNamed(locale));

        QVERIFY(!run.stopped);
        QCOMPARE(run.rows.size(), std::size_t(7));
        QCOMPARE(at(run, 5).resultado, vcmHcmChcm[0]);
        QCOMPARE(at(run, 6).resultado, vcmHcmChcm[1]);
        QCOMPARE(at(run, 7).resultado, vcmHcmChcm[2]);
        QCOMPARE(at(run, 5).verdict, vcmVerdict);
        QCOMPARE(storedControles(run), (QList<int>{2, 3, 4, 5, 6, 7})); // the caption line is not stored
        QVERIFY(texts(run, ResultMessage::Kind::Error).isEmpty());
        const QStringList warnings = texts(run, ResultMessage::Kind::Warning);
        QCOMPARE(warnings.contains(QStringLiteral("5: ") + kAboveReference), vcmVerdict == ReferenceVerdict::Above);
    }

    // Pass 1 stores every variable line that has a value, so its reference
    // check warns again; pass 2 computes the four kinds of line and stores them.
    void twoPassesAndFourCases()
    {
        const std::vector<LayoutLine> catalog{layoutLine(QStringLiteral("1 a 2"), 1, 2)};
        const std::vector<ResultRow> rows{
            row(1, QString(), QStringLiteral("A"), QStringLiteral("7,25"), {}, QStringLiteral("1 a 2")),
            row(2, QString(), QString(), QStringLiteral("99")), // typed, no variable: not stored
            row(3, QString(), QStringLiteral("B"), QString()),   // no value: not collected
            // 1: "C" without a variable, computed and rounded: 7,25 -> 7,3; -7,25 -> -7,3; 12
            row(4, QStringLiteral("C"), QString(), QString(), QStringLiteral("a")),
            row(5, QStringLiteral("C"), QString(), QStringLiteral("OLD"), QStringLiteral("-a")),
            row(6, QStringLiteral("C"), QString(), QString(), QStringLiteral("12,0")),
            // 2: "F" with a variable, computed with or without a value; the lists keep its old value
            row(7, QStringLiteral("F"), QStringLiteral("F1"), QString(), QStringLiteral("a*2")),
            row(8, QStringLiteral("F"), QStringLiteral("F2"), QStringLiteral("1"), QStringLiteral("a*3")),
            row(9, QStringLiteral("C"), QString(), QString(), QStringLiteral("f2*10")),
            // 3: "H" with a variable and a value writes RESULTADO1; without a value it is left
            row(10, QStringLiteral("H"), QStringLiteral("H1"), QStringLiteral("5"), QStringLiteral("a+1")),
            row(11, QStringLiteral("H"), QStringLiteral("H2"), QString(), QStringLiteral("a+1")),
            // 4: "C" with a variable and a value is computed and seen under its name
            // by later formulas; without a value it is left
            row(12, QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("0"), QStringLiteral("a*10")),
            row(13, QStringLiteral("C"), QStringLiteral("C2"), QString(), QStringLiteral("a*10")),
            row(14, QStringLiteral("C"), QString(), QString(), QStringLiteral("c1+1")),
        };
        const FormulaRun run = runFormulas(rows, catalog, kComma);

        QVERIFY(!run.stopped);
        QCOMPARE(at(run, 4).resultado, QStringLiteral("7,3"));
        QCOMPARE(at(run, 5).resultado, QStringLiteral("-7,3"));
        QCOMPARE(at(run, 6).resultado, QStringLiteral("12"));
        QCOMPARE(at(run, 7).resultado, QStringLiteral("14,5"));
        QCOMPARE(at(run, 8).resultado, QStringLiteral("21,8"));
        QCOMPARE(at(run, 9).resultado, QStringLiteral("10")); // F2 as collected, not as computed
        QCOMPARE(at(run, 10).resultado, QStringLiteral("5"));
        QCOMPARE(at(run, 10).resultado1, QStringLiteral("8,3"));
        QVERIFY(at(run, 11).resultado1.isEmpty());
        QCOMPARE(at(run, 12).resultado, QStringLiteral("72,5"));
        QVERIFY(at(run, 13).resultado.isEmpty());
        QCOMPARE(at(run, 14).resultado, QStringLiteral("73,5"));
        QCOMPARE(at(run, 2).resultado, QStringLiteral("99"));

        // Pass 1 stores A, F2, H1, C1 in CONTROLE order; pass 2 the computed rows.
        QCOMPARE(storedControles(run), (QList<int>{1, 8, 10, 12, 4, 5, 6, 7, 9, 14}));
        // A is above "1 a 2" when collected; nothing else has limits in the catalog,
        // so the computed positive values are above 0 and 0 and -7,3 below.
        const QStringList warnings = texts(run, ResultMessage::Kind::Warning);
        QCOMPARE(warnings.first(), QStringLiteral("1: ") + kAboveReference);
        QVERIFY(warnings.contains(QStringLiteral("5: ") + kBelowReference));
        QCOMPARE(at(run, 1).verdict, ReferenceVerdict::Above);
        QCOMPARE(at(run, 5).verdict, ReferenceVerdict::Below);
        QVERIFY(texts(run, ResultMessage::Kind::Error).isEmpty());
    }

    // A computed line with a variable that is not the last one collected: its
    // new value replaces its own entry, and the variables after it stay.
    void computedVariableKeepsLaterVariables()
    {
        const std::vector<ResultRow> rows{
            row(1, QString(), QStringLiteral("LT"), QStringLiteral("10")),
            row(2, QStringLiteral("C"), QStringLiteral("LTC"), QStringLiteral("1"), QStringLiteral("lt*0,9")),
            row(3, QString(), QStringLiteral("SEG"), QStringLiteral("60")),
            row(4, QStringLiteral("C"), QString(), QString(), QStringLiteral("ltc*seg/100")),
        };
        const FormulaRun run = runFormulas(rows, {}, kComma);
        QVERIFY(!run.stopped);
        QCOMPARE(at(run, 2).resultado, QStringLiteral("9"));
        QCOMPARE(at(run, 4).resultado, QStringLiteral("5,4"));
    }

    void lineThatCannotBeComputedIsSkipped_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");

        QTest::newRow("parse failure") << QStringLiteral("ht/(he") << QStringLiteral("Error in formula.");
        QTest::newRow("empty formula") << QString() << QStringLiteral("Error in formula.");
        QTest::newRow("unknown variable") << QStringLiteral("ht/vgm") << QStringLiteral("vgm");
        QTest::newRow("variable without a value") << QStringLiteral("hb/ht") << QStringLiteral("hb");
    }

    // The line keeps its value and is not stored, a message says why, and the
    // lines after it are computed.
    void lineThatCannotBeComputedIsSkipped()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);

        std::vector<ResultRow> rows = bloodCount(QStringLiteral("6,5"), QString(), QStringLiteral("45"));
        rows[4].formula = formula;
        rows[4].resultado = QStringLiteral("70");
        const FormulaRun run = runFormulas(rows, kBloodCountCatalog, kComma);

        QVERIFY(!run.stopped);
        QCOMPARE(at(run, 5).resultado, QStringLiteral("70"));
        QVERIFY(!storedControles(run).contains(5));
        const QStringList errors = texts(run, ResultMessage::Kind::Error);
        QVERIFY2(errors.size() >= 1 && errors.first().startsWith(QStringLiteral("5: "))
                     && errors.first().contains(message),
                 qPrintable(errors.join(u'|')));
        // HCM and CHCM need HB, which has no value: skipped the same way.
        QCOMPARE(errors.size(), 3);
        QVERIFY(at(run, 6).resultado.isEmpty());
    }

    void runStops_data()
    {
        QTest::addColumn<QString>("he");
        QTest::addColumn<QString>("message");

        QTest::newRow("value that is not a number") << QStringLiteral("NEGATIVO") << QStringLiteral("NEGATIVO");
        QTest::newRow("value with a point in a comma locale") << QStringLiteral("6.5") << QStringLiteral("6.5");
        QTest::newRow("division by zero") << QStringLiteral("0") << QStringLiteral("zero");
    }

    // The run stops at the first line it computes: rows stored before stay
    // stored, the rows after are left as they were.
    void runStops()
    {
        QFETCH(QString, he);
        QFETCH(QString, message);

        std::vector<ResultRow> rows = bloodCount(he, QStringLiteral("15"), QStringLiteral("45"));
        rows.insert(rows.begin() + 4, row(5, QStringLiteral("C"), QString(), QString(), QStringLiteral("hb*2")));
        for (std::size_t i = 5; i < rows.size(); ++i)
            rows[i].controle += 1; // VCM, HCM, CHCM move to 6, 7, 8
        const FormulaRun run = runFormulas(rows, kBloodCountCatalog, kComma);

        QVERIFY(run.stopped);
        const QStringList errors = texts(run, ResultMessage::Kind::Error);
        QCOMPARE(errors.size(), 1);
        const bool valuesFirst = message != QLatin1String("zero");
        // A value that is not a number stops the first line computed, whether
        // or not its formula reads that value; a division by zero its own line.
        QVERIFY2(errors.first().startsWith(valuesFirst ? QStringLiteral("5: ") : QStringLiteral("6: ")),
                 qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(message, Qt::CaseInsensitive), qPrintable(errors.first()));
        QCOMPARE(at(run, 5).resultado, valuesFirst ? QString() : QStringLiteral("30"));
        QVERIFY(at(run, 6).resultado.isEmpty());
        QVERIFY(at(run, 8).resultado.isEmpty());
        QCOMPARE(storedControles(run), valuesFirst ? (QList<int>{2, 3, 4}) : (QList<int>{2, 3, 4, 5}));
    }

    void variableCapacity_data()
    {
        QTest::addColumn<int>("variables");
        QTest::newRow("101 variables") << 101;
        QTest::newRow("102 variables") << 102;
        QTest::newRow("500 variables") << 500;
    }

    // A formula gets at most 101 values: with more the run stops after
    // collecting them and computes nothing; with 101 the last one is read.
    void variableCapacity()
    {
        QFETCH(int, variables);

        std::vector<ResultRow> rows;
        for (int i = 1; i <= variables; ++i)
            rows.push_back(row(i, QString(), QStringLiteral("V%1").arg(i), QString::number(i)));
        rows.push_back(row(variables + 1, QStringLiteral("C"), QString(), QString(),
                           QStringLiteral("v%1+v1").arg(variables)));
        const FormulaRun run = runFormulas(rows, {}, kComma);

        const bool fits = variables <= qv::core::kFormulaArguments;
        QCOMPARE(run.stopped, !fits);
        QCOMPARE(run.stored.size(), std::size_t(fits ? variables + 1 : variables));
        QCOMPARE(run.rows.back().resultado, fits ? QString::number(variables + 1) : QString());
        const QStringList errors = texts(run, ResultMessage::Kind::Error);
        QCOMPARE(errors.size(), fits ? 0 : 1);
        if (!fits)
            QVERIFY2(errors.first().contains(QStringLiteral("101")), qPrintable(errors.first()));
    }
};

QV_TEST(TestResults)

#include "tst_results.moc"
