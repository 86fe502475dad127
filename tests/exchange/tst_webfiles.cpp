// The three files of the results web service, compared whole with files
// written by hand: element order, one line, escaping, empty values, dates,
// the accent table and the Windows-1252 bytes.
#include "testregistry.h"

#include "core/exchange/webpublish.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

using namespace qv::core::web;

namespace {

// Reads a hand-written fixture from the folder the build passes in QV_EXCHANGE_FIXTURES. A missing
// file stops the whole run with qFatal, rather than failing one comparison against an empty array.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(QV_EXCHANGE_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// Fixed clock for every file built here, so the date and time elements are predictable. In the
// empty results file it gives <data> as day/month/year and <hora> as hours:minutes:seconds.
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 7, 9));

// Builds two requisitions for the results fixture. The first fills every field and carries a blood
// exam with two results and a urine exam with a CRLF in its long text. The second sets only code,
// dates, name and sex, so its other fields stay default and cover empty values.
std::vector<RequisitionItem> requisitions()
{
    const QString code = QStringLiteral("01-0000000123");
    const QString patient = QStringLiteral("DM000123");
    // Positional aggregate initialisation, so the values must follow ExamItem's member order.
    // Results start empty and are filled just below.
    ExamItem blood{501, patient, QStringLiteral("AUTOMAÇÃO"), code, QStringLiteral("HEM"), QString(),
                   QStringLiteral("HEMOGRAMA"), QString(), {}};
    // The values mix characters from the accent table, the degree sign, one character outside the
    // code page (→) and one inside it (–), so every conversion path shows up in the fixture.
    blood.results = {
        {patient, code, kNow.date(), QStringLiteral("HEM"), 1, QStringLiteral("12,5"), QString(), QString(),
         QStringLiteral("Hemácias"), QStringLiteral("10 °C a 20 °C")},
        {patient, code, kNow.date(), QStringLiteral("HEM"), 2, QStringLiteral("→ ok"), QStringLiteral("–"),
         QStringLiteral("g/dL"), QStringLiteral("Leucócitos"), QString()},
    };
    const ExamItem urine{502, patient, QString(), code, QStringLiteral("EAS"), QStringLiteral("URINA"),
                         QStringLiteral("URINA TIPO I"), QStringLiteral("Amostra hemolisada\r\nRepetir"), {}};
    // The last text field carries &, <, > and the double quote, all of which must come out escaped
    // in the file.
    RequisitionItem first{code, QDate(2026, 3, 4), QStringLiteral("JOÃO CONCEIÇÃO"), QStringLiteral("M"), QDate(),
                          patient, QStringLiteral("PARTICULAR ÁGIL"), QStringLiteral("09:30"),
                          QStringLiteral("DRA. LÚCIA"), QStringLiteral("DM"), QStringLiteral("483920"),
                          QStringLiteral("CRMV-12"), QStringLiteral("3 A"), QStringLiteral("SRD"), QStringLiteral("CÃO"),
                          QStringLiteral("MARIA & FILHOS <LTDA> \"ME\""), {blood, urine}};
    RequisitionItem second;
    second.codigoInt = QStringLiteral("01-0000000125");
    second.dCadastro = QDate(2026, 3, 4);
    // È and ñ are outside the accent table but inside the code page, so they reach the file as
    // single Windows-1252 bytes.
    second.nome = QStringLiteral("JOSÈ ñandu");
    second.sexo = QStringLiteral("F");
    second.dataNasc = QDate(2020, 1, 15);
    return {first, second};
}

} // namespace

class WebFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("results") << resultsXml(kNow, requisitions()) << fixture(QStringLiteral("web_results.xml"));
        // With no requisition the file holds only the registro element with date and time, on one
        // line.
        QTest::newRow("results, nothing released")
            << resultsXml(kNow, {}) << QByteArray("<registro><data>05/03/2026</data><hora>14:07:09</hora></registro>");
        QTest::newRow("veterinarians")
            << veterinariansXml(kNow.date(), QStringLiteral("DM"),
                                {{QStringLiteral("ANA PAULA"), QStringLiteral("CRMV"), QStringLiteral("1234"),
                                  QStringLiteral("SP"), QStringLiteral("ana@vet.com.br"),
                                  QStringLiteral("http://vet.com.br/?a=1&b=2")},
                                 {QStringLiteral("JOÃO DA CONCEIÇÃO"), QString(), QStringLiteral("77"), QString(),
                                  QString(), QString()}})
            << fixture(QStringLiteral("web_medicos.xml"));
        QTest::newRow("companies") << companiesXml(kNow.date(),
                                                   {{QStringLiteral("DM001"), QStringLiteral("CLÍNICA SÃO ROQUE"),
                                                     QStringLiteral("RUA 7 <FUNDOS>"), QStringLiteral("(11) 5555-0101")},
                                                    {QStringLiteral("DM002"), QStringLiteral("HOSPITAL VET 24H"),
                                                     QString(), QString()}})
                                   << fixture(QStringLiteral("web_empresas.xml"));
    }
    void wholeFiles()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        // The encoded text must equal the fixture byte for byte.
        QCOMPARE(toWindows1252(text), expected);
        // Decoding the fixture must give the same text back, except for →, which has no byte in
        // the code page and was written as ?. replace changes text in place, so it must run after
        // the first comparison.
        QCOMPARE(fromWindows1252(expected), text.replace(QStringLiteral("→"), QStringLiteral("?")));
    }

    // Characters one by one: the replacement table, then the code page.
    void characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lower case table") << QStringLiteral("àâêôûãõáéíóúçü") << QStringLiteral("aaeouaoaeioucu")
                                          << QByteArray("aaeouaoaeioucu");
        QTest::newRow("upper case table") << QStringLiteral("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ") << QStringLiteral("AAEOUAOAEIOUCU")
                                          << QByteArray("AAEOUAOAEIOUCU");
        // The degree sign is in the replacement table and becomes a hyphen before the code page is
        // ever reached.
        QTest::newRow("degree sign") << QStringLiteral("10 °C") << QStringLiteral("10 -C") << QByteArray("10 -C");
        QTest::newRow("outside the table") << QStringLiteral("èìòùîñÈÑ") << QStringLiteral("èìòùîñÈÑ")
                                           << QByteArray("\xE8\xEC\xF2\xF9\xEE\xF1\xC8\xD1");
        QTest::newRow("code page's high half") << QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
                                               << QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")
                                               << QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E"
                                                             "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F");
        // The emoji is two UTF-16 units yet yields a single ?, so the encoder works per code
        // point: five characters in, five bytes out.
        QTest::newRow("outside the code page, one ? each")
            << QStringLiteral("a→ł😀b") << QStringLiteral("a→ł😀b") << QByteArray("a???b");
        // the five bytes the code page leaves undefined stand for the control
        // characters of the same number, as in Windows' own table
        QTest::newRow("undefined bytes") << QStringLiteral("a\u0081b") << QStringLiteral("a\u0081b")
                                         << QByteArray("a\x81" "b");
    }
    // Each row goes through removeAccents first and then through the code page encoder.
    void characters()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QByteArray, bytes);
        QCOMPARE(removeAccents(text), plain);
        QCOMPARE(toWindows1252(removeAccents(text)), bytes);
    }

    // Control characters XML does not allow would make the whole file
    // unreadable for the service: they become "?". A line break inside a
    // value is written as a character reference: the file stays one line and
    // an XML reader gets the text back as it was typed.
    void controlCharactersAndLineBreaks()
    {
        // The value holds a tab, a CRLF, a lone LF and a lone CR. The companies check below
        // expects the tab kept as it is and each CR and LF turned into its own character
        // reference.
        const QString name = QStringLiteral("C\tD\r\nE\nF\rG");
        const QString longText = QStringLiteral("Amostra hemolisada.\r\n\r\nRepetir a coleta\n");
        // \x01 is a control character XML forbids, placed in the code field so that it comes out
        // as ?.
        const QString companies = companiesXml(kNow.date(), {{QStringLiteral("A\x01" "B"), name, QString(), QString()}});
        QVERIFY2(companies.contains(QStringLiteral("<codigo>A?B</codigo><nome>C\tD&#13;&#10;E&#10;F&#13;G</nome>")),
                 qPrintable(companies));

        std::vector<RequisitionItem> released = requisitions();
        // exams[1] is the urine exam. Its long text repeats CRLF and ends in a line break, so
        // doubled and trailing breaks must survive too.
        released[0].exams[1].longo = longText;
        released[0].exams[0].results[0].texto = name;
        for (const QString &xml : {companies, resultsXml(kNow, released)}) {
            const QByteArray bytes = toWindows1252(xml);
            // No raw CR or LF may remain anywhere in the encoded file.
            QVERIFY(!bytes.contains('\n') && !bytes.contains('\r'));
            // Reads the file back from its Windows-1252 bytes, collecting the text of every nome,
            // longo and texto element.
            QXmlStreamReader reader(fromWindows1252(bytes));
            QStringList texts;
            while (!reader.atEnd()) {
                if (reader.readNext() == QXmlStreamReader::StartElement
                    && (reader.name() == u"nome" || reader.name() == u"longo" || reader.name() == u"texto"))
                    texts << reader.readElementText();
            }
            QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
            QVERIFY2(texts.contains(name), qPrintable(texts.join(u'|')));
            // The companies file has no longo element, so the long text is checked only in the
            // results file.
            if (xml != companies)
                QVERIFY(texts.contains(longText));
        }
    }
};

QV_TEST(WebFilesTest)
#include "tst_webfiles.moc"
