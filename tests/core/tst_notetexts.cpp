// What a promissory note writes out: the amount in words, the typed amount
// read, and the dates in words.
#include "testregistry.h"

#include "core/amountwords.h"
#include "core/datetext.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace qv::core;

// Table-driven: each _data slot fills named columns row by row, and QtTest runs the matching slot
// once per row, with QFETCH pulling that row's values by column name and type.
class TestNoteTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs an amount in reais with the exact text expected. A comma follows each group
    // of thousands that has a non-empty group after it, and 'e' joins the reais to the cents.
    void amountInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");

        // the laboratory's own examples
        QTest::newRow("1") << 1.0 << "um real";
        QTest::newRow("2.50") << 2.50 << "dois reais e cinquenta centavos";
        QTest::newRow("0.50") << 0.50 << "cinquenta centavos";
        QTest::newRow("100") << 100.0 << "cem reais";
        QTest::newRow("123.45") << 123.45 << "cento e vinte e três reais e quarenta e cinco centavos";
        // The thousand keeps its 'um': 1100 reads 'um mil, cem' and 1001 reads 'um mil, um real'.
        // A bare 100 is 'cem', while 101 below needs 'cento'.
        QTest::newRow("1100") << 1100.0 << "um mil, cem reais";
        QTest::newRow("1001") << 1001.0 << "um mil, um real";
        // An amount that ends in a whole million takes 'de reais'. Compare 'cinco mil reais'
        // below, where thousands alone take plain 'reais'.
        QTest::newRow("2000000") << 2000000.0 << "dois milhões de reais";
        QTest::newRow("1234567.89") << 1234567.89
                                    << "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais "
                                       "e oitenta e nove centavos";
        // Zero gives the bare word with no currency, unlike every other row.
        QTest::newRow("0") << 0.0 << "zero";

        // cents and the words inside a group
        QTest::newRow("one cent") << 0.01 << "um centavo";
        QTest::newRow("real and cent") << 1.01 << "um real e um centavo";
        QTest::newRow("teens") << 19.19 << "dezenove reais e dezenove centavos";
        QTest::newRow("tens without units") << 20.90 << "vinte reais e noventa centavos";
        QTest::newRow("101 is not cem") << 101.0 << "cento e um reais";
        QTest::newRow("hundreds") << 999.99
                                  << "novecentos e noventa e nove reais e noventa e nove centavos";
        // groups of 000 left out; 'de reais' only when the last three
        // groups are empty
        QTest::newRow("thousands only") << 5000.0 << "cinco mil reais";
        QTest::newRow("million and one") << 1000001.0 << "um milhão, um real";
        QTest::newRow("million and thousand") << 2001000.0 << "dois milhões, um mil reais";
        // The 'de reais' form and the cents combine. Despite the large integer part, 3000000.05
        // must still come out as five cents.
        QTest::newRow("millions with cents") << 3000000.05 << "três milhões de reais e cinco centavos";
        QTest::newRow("billion") << 1e9 << "um bilhão de reais";
        QTest::newRow("trillions") << 2e12 << "dois trilhões de reais";
        // Fifteen nines is the largest amount written out, and trillions is the highest group
        // named.
        QTest::newRow("largest") << 999999999999999.0
                                 << "novecentos e noventa e nove trilhões, novecentos e noventa e nove bilhões, "
                                    "novecentos e noventa e nove milhões, novecentos e noventa e nove mil, "
                                    "novecentos e noventa e nove reais";
        // limits and odd values
        QTest::newRow("16 digits") << 1e15 << kAmountTooLarge;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << kAmountTooLarge;
        // 0.125 is exactly representable as a double, so it is a true half cent. The expected
        // 'doze' shows that ties go to the even cent, 12, and not up to 13.
        QTest::newRow("half cent to even (down)") << 0.125 << "doze centavos";
        // 4.999 rounds to 500 cents, so the carry lifts the reais to five and no cents remain.
        QTest::newRow("almost a real") << 4.999 << "cinco reais";
        // A negative amount is written as its magnitude, preceded by 'menos'.
        QTest::newRow("negative") << -2.5 << "menos dois reais e cinquenta centavos";
    }
    void amountInWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(qv::core::amountInWords(amount), words);
    }

    // Each date has two forms. The due form puts two blanks around the first 'de' and after the
    // month, and one before the year; the plain form uses single blanks throughout.
    void datesInWords_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("plain");

        QTest::newRow("march") << QDate(2026, 3, 5) << "5  de  março  de 2026" << "5 de março de 2026";
        QTest::newRow("january") << QDate(2027, 1, 31) << "31  de  janeiro  de 2027" << "31 de janeiro de 2027";
        QTest::newRow("december") << QDate(2026, 12, 1) << "1  de  dezembro  de 2026" << "1 de dezembro de 2026";
        // February 30 makes an invalid QDate, and both functions are expected to return an empty
        // string for it.
        QTest::newRow("invalid") << QDate(2026, 2, 30) << "" << "";
    }
    void datesInWords()
    {
        QFETCH(QDate, date);
        QFETCH(QString, due);
        QFETCH(QString, plain);
        // A fixed pt_BR locale gives the Portuguese month names whatever the machine's locale is,
        // so the expected texts hold on any system.
        const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
        QCOMPARE(qv::core::dueDateText(date, ptBr), due);
        QCOMPARE(longDateText(date, ptBr), plain);
    }
};
QV_TEST(TestNoteTexts)

#include "tst_notetexts.moc"
