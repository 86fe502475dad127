// The support laboratories' batch files, byte for byte against files written
// by hand, and the text rules under them: accents, Windows-1252, dates.
#include "testregistry.h"

#include "core/exchange/batchtext.h"
#include "core/exchange/dbbatch.h"
#include "core/exchange/pardinibatch.h"

#include <QFile>
#include <QTest>

using namespace qv::core::exchange;

namespace {

// Reads a file from the fixtures folder under the source tree; qFatal stops the whole run when it
// is missing, so an absent fixture can never pass as an empty comparison.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/exchange/fixtures/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

// One fixed moment, so the files written from the batches do not depend on the clock and can match
// the fixtures byte for byte.
const QDateTime kMoment(QDate(2024, 3, 5), QTime(14, 7, 9));

// Three orders that exercise the writer's edge cases: an accented name with two exams, a name with
// markup and a letter outside Windows-1252 with an empty time and no exams, and a name with quotes
// and an apostrophe with an impossible date and one empty exam pair.
PardiniBatch pardiniLot()
{
    PardiniBatch b;
    b.labCode = QStringLiteral("PAR123");
    b.codNet = QStringLiteral("VET1");
    b.lastLot = 41;
    b.moment = kMoment;
    b.orders = {
        {"01-0000000123", QDate(2024, 3, 5), "08:30", "VET1000123", "JOÃO CONCEIÇÃO", QDate(2020, 1, 31), "M",
         {{"HEMO", "SORO&EDTA"}, {"GLI", "SORO"}}},
        {"01-0000000125", QDate(2024, 3, 5), "", "VET1000125", "JOSÈ <MIMI> ŁUNA", QDate(), "F", {}},
        // 31/02 is no date: written as day zero, like an empty one
        {"01-0000000126", QDate(2024, 2, 31), "9:05", "VET1000126", "REX \"O BRAVO\" D'ÁVILA", QDate(2019, 7, 4), "",
         {{"", ""}}},
    };
    return b;
}

// Two requisitions for the DB format; the second carries markup, a CR LF line break, a character
// outside the code page, an unusual sex letter and an empty date.
DbBatch dbLot()
{
    return DbBatch{"7731",
                   {{"01-0000000123", "JOÃO CONCEIÇÃO", "M", QDate(2024, 3, 5)},
                    {"01-0000000130", "MEL <SRD>\r\nSEGUNDA LINHA ő", "X", QDate()}}};
}

} // namespace

class BatchFormatsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeFiles_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Pardini, three requisitions") << pardiniXml(pardiniLot()) << fixture("pardinibatch-lote.xml");
        // An empty Pardini batch sets only the net code and the moment; the lab code, lot number
        // and orders keep their defaults.
        PardiniBatch none;
        none.codNet = QStringLiteral("VET1");
        none.moment = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
        QTest::newRow("Pardini, nothing pending") << pardiniXml(none) << fixture("pardinibatch-vazio.xml");
        QTest::newRow("DB, two requisitions") << dbXml(dbLot()) << fixture("dbbatch-lote.xml");
        QTest::newRow("DB, nothing pending") << dbXml(DbBatch{"7731", {}}) << fixture("dbbatch-vazio.xml");
    }
    void wholeFiles()
    {
        QFETCH(QString, xml);
        QFETCH(QByteArray, expected);
        // The XML is encoded before comparing, so the conversion to Windows-1252 is checked
        // together with the text.
        QCOMPARE(toWindows1252(xml), expected);
    }

    void lotCodeAndFileName()
    {
        const QDateTime early(QDate(2025, 1, 2), QTime(3, 4, 5));
        // Worked example: "LAB9" at 2025-01-02 03:04:05 gives LAB9, then 02012025 (day, month,
        // year), then 030405 (hours, minutes, seconds), each zero-padded; the file name only adds
        // ".xml".
        QCOMPARE(batchLotCode(QStringLiteral("LAB9"), early), QStringLiteral("LAB902012025030405"));
        QCOMPARE(batchFileName(QStringLiteral("LAB9"), early), QStringLiteral("LAB902012025030405.xml"));
    }

    // The 28 letters and only those; è ì ò ù î ñ are not in the peers' table.
    void accents()
    {
        QCOMPARE(removeAccents(QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ")),
                 QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU"));
        QCOMPARE(removeAccents(QStringLiteral("èìòùîñÈÑ äö ABC-1")), QStringLiteral("èìòùîñÈÑ äö ABC-1"));
    }

    void windows1252_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Characters of Latin-1 keep their own code as their byte.
        QTest::newRow("ASCII and Latin-1") << QStringLiteral("A~ ÿ°ª") << QByteArray("A~ \xff\xb0\xaa");
        QTest::newRow("the code page's own 0x80-0x9F")
            << QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
            << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8e\x91\x92\x93\x94\x95\x96\x97\x98\x99"
                          "\x9a\x9b\x9c\x9e\x9f");
        QTest::newRow("outside the code page") << QStringLiteral("ŁőΩ中") << QByteArray("????");
        // The emoji is a surrogate pair, two QChars, yet it yields a single '?'.
        QTest::newRow("one ? per character beyond 16 bits") << QStringLiteral("a😀b") << QByteArray("a?b");
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + u'x' << QByteArray("?x");
        QTest::newRow("controls the code page holds or not")
            << QString(QChar(0x81)) + QChar(0x80) + QChar(0x9D) << QByteArray("\x81?\x9d");
    }
    void windows1252()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toWindows1252(text), bytes);
    }

    // A value that could break the document: markup, quotes, line breaks and
    // control characters.
    void elementText()
    {
        OneLineXml x;
        x.open("A");
        // The value mixes markup, both kinds of quote, a tab, CR, LF and the control U+0001.
        x.value("B", QStringLiteral("<x & 'y'> \"z\"\ta\rb\nc") + QChar(0x01));
        x.value("C", QString());
        x.close();
        // Only <, > and & become entities; quotes and the tab stay literal, CR and LF become
        // numeric references, the control becomes '?', and an empty value is written as an open
        // and close pair.
        QCOMPARE(x.text(), QStringLiteral("<A><B>&lt;x &amp; 'y'&gt; \"z\"\ta&#13;b&#10;c?</B><C></C></A>"));
    }

    void dates()
    {
        QCOMPARE(isoDateText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
        QCOMPARE(shortDateText(QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
        // 2023 is no leap year, so 29/02 is invalid, as is 31/02; these and a null date all render
        // as the same fixed day.
        for (const QDate &none : {QDate(), QDate(2023, 2, 29), QDate(2024, 2, 31)}) {
            QCOMPARE(isoDateText(none), QStringLiteral("1899-12-30"));
            QCOMPARE(shortDateText(none), QStringLiteral("30/12/1899"));
        }
    }
};

QV_TEST(BatchFormatsTest)
#include "tst_batchformats.moc"
