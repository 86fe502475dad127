// The files exchanged with the collection posts, without a database: the
// bytes written against fixtures made by hand, the text rules, and the
// reader's refusals of damaged or hostile files.
#include "testregistry.h"

#include "core/exchange/postrequisitions.h"
#include "core/exchange/postresults.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace qv::core::exchange;

namespace {

// Reads a fixture from the source tree; a missing or unreadable file gives an empty array, which
// filesMatchFixtures checks first, so a lost fixture fails there and not as a byte mismatch.
QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/exchange/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The requisitions of post_requisitions.xml as the post's database holds them.
RequisitionFile sampleRequisitions()
{
    // Every value here has to match the hand-made fixture byte for byte once written, so changing
    // any field or the order of the two requisitions means changing post_requisitions.xml too.
    RequisitionFile f;
    f.data = QDate(2026, 3, 6);
    f.hora = QTime(14, 5, 9);
    f.posto = QStringLiteral("02");
    // No datanasc is set on this requisition: the invalid date is written as 30/12/1899 (see
    // textRules) and reads back invalid, as filesMatchFixtures checks.
    PostRequisition a;
    a.codnet = QStringLiteral("QV");
    a.lab = QStringLiteral("02");
    a.cpaciente = QStringLiteral("QV000123");
    a.codigoint = QStringLiteral("02-0000000007");
    a.dcadastro = QDate(2026, 3, 5);
    a.horario = QStringLiteral("09:15");
    a.cconv = QStringLiteral("001");
    a.dconv = QStringLiteral("PARTICULAR");
    a.nome = QStringLiteral("JOÃO DA SILVA");
    a.sexo = QStringLiteral("M");
    a.crm = QStringLiteral("1234");
    // This accented name reads back as "DRA. CONCEICAO", so the written file loses its accents,
    // while nome keeps its accents through the same round trip.
    a.nomedico = QStringLiteral("DRA. CONCEIÇÃO");
    a.senha = QStringLiteral("AB12CD");
    a.idade = QStringLiteral("3 A");
    a.fone = QStringLiteral("3133334444");
    a.preco = 12.5;
    a.us = 10;
    a.desconto = 1.25;
    // The balance is the price less the discount: 12.5 − 1.25 = 11.25.
    a.saldo = 11.25;
    a.titular = QStringLiteral("MARIA JOSÉ");
    a.texame = 2;
    a.faturado = QStringLiteral("N");
    // The ampersand and, in the exam below, the angle brackets must be escaped by the writer and
    // restored by the reader.
    a.endereco = QStringLiteral("RUA DAS ACÁCIAS & CIA");
    a.bairro = QStringLiteral("CENTRO");
    a.cidade = QStringLiteral("BELO HORIZONTE");
    a.uf = QStringLiteral("MG");
    a.cep = QStringLiteral("30000-000");
    a.pago = QStringLiteral("NÃO");
    // One chained assignment sets both fields to "NAO".
    a.labpardini = a.envpardini = QStringLiteral("NAO");
    a.cpaciente2 = QStringLiteral("0000000007");
    a.nousuario = QStringLiteral("ANA");
    PostExamLine gli;
    gli.cpaciente = a.cpaciente;
    gli.codigoint = a.codigoint;
    gli.cexame = QStringLiteral("GLI");
    gli.descricao = QStringLiteral("GLICOSE <JEJUM>");
    gli.valor = 2.5;
    gli.us = 1.5;
    gli.data = QDate(2026, 3, 5);
    gli.csecao = QStringLiteral("BIO");
    gli.cconv = QStringLiteral("001");
    gli.cmedico = QStringLiteral("1234");
    // CR LF and double quotes must come back unchanged after writing and reading, which
    // filesMatchFixtures checks.
    gli.longo = QStringLiteral("linha 1\r\nlinha \"2\"");
    gli.tabela = QStringLiteral("AMB");
    gli.pardini = QStringLiteral("NAO");
    // The second exam copies the first and overrides only code, description, value, units and
    // section; clearing longo makes it an exam with no long text.
    PostExamLine hemo = gli;
    hemo.cexame = QStringLiteral("HEMO");
    hemo.descricao = QStringLiteral("HEMOGRAMA COMPLETO");
    hemo.valor = 10;
    hemo.us = 5;
    hemo.csecao = QStringLiteral("HEM");
    hemo.longo.clear();
    a.exames = {gli, hemo};

    // The second requisition carries a birth date and no exams, the case the reader must return as
    // an empty exam list.
    PostRequisition b;
    b.codnet = a.codnet;
    b.lab = a.lab;
    b.cpaciente = QStringLiteral("QV000124");
    b.codigoint = QStringLiteral("02-0000000008");
    b.dcadastro = QDate(2026, 3, 5);
    b.horario = QStringLiteral("10:40");
    b.cconv = a.cconv;
    b.dconv = a.dconv;
    b.nome = QStringLiteral("REX");
    b.sexo = QStringLiteral("M");
    b.datanasc = QDate(2020, 2, 1);
    b.senha = QStringLiteral("ZZ99YY");
    b.idade = QStringLiteral("6 A");
    b.faturado = QStringLiteral("N");
    b.pago = QStringLiteral("SIM");
    b.labpardini = b.envpardini = QStringLiteral("NAO");
    b.cpaciente2 = QStringLiteral("0000000008");
    b.nousuario = QStringLiteral("ANA");
    f.requisitions = {a, b};
    return f;
}

// Results for post_results.xml; the second row is a copy of the first with accented text and a
// superscript unit, so the read-back checks show which characters the format strips and which it
// keeps.
ResultsFile sampleResults()
{
    ResultsFile f;
    f.data = QDate(2026, 3, 7);
    f.hora = QTime(8, 0);
    PostResultRow gli;
    gli.paciente = QStringLiteral("QV000123");
    gli.codigoint = QStringLiteral("02-0000000007");
    gli.cexame = QStringLiteral("GLI");
    gli.extenso = QStringLiteral("GLICOSE");
    gli.unidade = QStringLiteral("mg/dL");
    gli.resultado = QStringLiteral("98");
    gli.normal = QStringLiteral("70 a 99");
    gli.lim = 70;
    gli.lsm = 99;
    gli.aparece = 1;
    gli.controle = 30;
    gli.tipo = QStringLiteral("N");
    gli.variavel = QStringLiteral("GLI");
    PostResultRow hemo = gli;
    hemo.cexame = QStringLiteral("HEMO");
    hemo.extenso = QStringLiteral("HEMÁCIAS");
    hemo.unidade = QStringLiteral("milhões/mm³");
    hemo.resultado = QStringLiteral("NEGATIVO Ç");
    hemo.normal = QStringLiteral("4,5 a 6,5");
    hemo.lim = 4.5;
    hemo.lsm = 6.5;
    hemo.controle = 12;
    hemo.variavel = QStringLiteral("HEM");
    hemo.formula = QStringLiteral("HEM*2");
    // Only the second row has a date; the first keeps the default.
    hemo.data = QDate(2026, 3, 5);
    f.rows = {gli, hemo};
    return f;
}

// Returns the text of the PostFileError thrown by read, or an empty string when read throws
// nothing, so a missing refusal fails the contains checks with an empty message; any other
// exception type is not caught here.
QString refusal(const std::function<void()> &read)
{
    try {
        read();
    } catch (const PostFileError &e) {
        return e.text();
    }
    return QString();
}

QByteArray requisitionWith(const QByteArray &field)
{
    // A one-patient requisition file whose codigoint is 02-0000000009, so each refusal message can
    // be checked for that code; field is spliced inside <paciente> right after codigoint.
    return "<registro><id></id><data>06/03/2026</data><hora>14:05:09</hora><posto>02</posto><paciente>"
           "<codigoint>02-0000000009</codigoint>" + field + "</paciente></registro>";
}

} // namespace

// All checks run on bytes or a QBuffer, with no database, against the exchange functions directly.
class PostFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both files written byte for byte as the fixtures, and read back to
    // the same values (accents stay removed where the format removes them).
    void filesMatchFixtures()
    {
        // The writes are compared first, so the fixtures prove the writer's output before the
        // reader is tested against them.
        const QByteArray requisitions = fixture("post_requisitions.xml");
        const QByteArray results = fixture("post_results.xml");
        QVERIFY(!requisitions.isEmpty() && !results.isEmpty());
        QCOMPARE(writeRequisitionFile(sampleRequisitions()), requisitions);
        QCOMPARE(writeResultsFile(sampleResults()), results);

        const RequisitionFile r = readRequisitionFile(requisitions);
        // Writing what was read gives the same bytes again, so the reader keeps every value the
        // writer puts in the file.
        QCOMPARE(writeRequisitionFile(r), requisitions);
        QCOMPARE(r.requisitions.size(), std::size_t(2));
        QCOMPARE(r.requisitions[0].nome, QStringLiteral("JOÃO DA SILVA"));
        QCOMPARE(r.requisitions[0].nomedico, QStringLiteral("DRA. CONCEICAO"));
        QVERIFY(!r.requisitions[0].datanasc.isValid()); // 30/12/1899 reads as no date
        QCOMPARE(r.requisitions[0].preco, 12.5);
        QCOMPARE(r.requisitions[0].exames.size(), std::size_t(2));
        QCOMPARE(r.requisitions[0].exames[0].longo, QStringLiteral("linha 1\r\nlinha \"2\""));
        QCOMPARE(r.requisitions[0].exames[0].descricao, QStringLiteral("GLICOSE <JEJUM>"));
        QVERIFY(r.requisitions[1].exames.empty());
        QCOMPARE(r.requisitions[1].datanasc, QDate(2020, 2, 1));

        const ResultsFile s = readResultsFile(results);
        QCOMPARE(writeResultsFile(s), results);
        QCOMPARE(s.rows.size(), std::size_t(2));
        // Ç became C and the accent in "milhões" was removed, but ³ is kept, since it is not one
        // of the letters removeAccents replaces.
        QCOMPARE(s.rows[1].resultado, QStringLiteral("NEGATIVO C"));
        QCOMPARE(s.rows[1].unidade, QStringLiteral("milhoes/mm³"));
        QCOMPARE(s.rows[1].controle, 12);
        QCOMPARE(s.rows[1].lsm, 6.5);

        // Elements are found by name: the format's own order reads the same.
        const QByteArray reordered = requisitionWith("<nousuario>ANA</nousuario><cpaciente2>7</cpaciente2>"
                                                     "<exames><us>1</us><csecao>X</csecao><cexame>GLI</cexame></exames>");
        // Neither the header fields nor most requisition and exam fields are present here; the
        // read still succeeds and leaves them unset.
        const RequisitionFile o = readRequisitionFile(reordered);
        QCOMPARE(o.requisitions.at(0).nousuario, QStringLiteral("ANA"));
        QCOMPARE(o.requisitions.at(0).exames.at(0).cexame, QStringLiteral("GLI"));
        QCOMPARE(o.requisitions.at(0).exames.at(0).us, 1.0);
    }

    // Each row calls the function under test while building the data, so textRules only compares
    // the text with the expected one.
    void textRules_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << postNumberText(12.5) << "12,5";
        QTest::newRow("whole") << postNumberText(10) << "10";
        QTest::newRow("negative") << postNumberText(-3.75) << "-3,75";
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet it is written as "0,3": the shortest text
        // that reads back as the same value.
        QTest::newRow("shortest") << postNumberText(0.1 + 0.2) << "0,3";
        // At most 15 significant digits: 7 before the comma and 8 after, the last rounded up from
        // ...345678 to ...457.
        QTest::newRow("15 digits") << postNumberText(1234567.8912345678) << "1234567,89123457";
        // Neither very large nor very small values are written with an exponent.
        QTest::newRow("no exponent, large") << postNumberText(1e20) << "100000000000000000000";
        QTest::newRow("no exponent, small") << postNumberText(1e-7) << "0,0000001";
        QTest::newRow("missing date") << postDateText(QDate()) << "30/12/1899";
        QTest::newRow("date") << postDateText(QDate(2024, 2, 29)) << "29/02/2024";
        QTest::newRow("time") << postTimeText(QTime(7, 3, 9)) << "07:03:09";
        // The 28 listed letters (14 lower case, 14 upper case) become their plain letters; the
        // space and the other accented letters pass through unchanged.
        QTest::newRow("28 accents")
            << removeAccents(QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ èìòùîñ"))
            << "aaeouaoaeioucuAAEOUAOAEIOUCU èìòùîñ";
    }
    void textRules()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        QCOMPARE(written, expected);
    }

    // Windows-1252 both ways: its own characters kept, others as "?".
    void codePage()
    {
        const QString text = QStringLiteral("Ç€ñ³–中😀");
        const QByteArray bytes = toWindows1252(text);
        // Seven characters give seven bytes: the five Windows-1252 characters one byte each, and
        // the CJK character and the emoji one "?" each, the emoji even though it is two UTF-16
        // units.
        QCOMPARE(bytes, QByteArray("\xC7\x80\xF1\xB3\x96??"));
        // The "?" bytes decode as plain question marks; the lost characters cannot come back.
        QCOMPARE(fromWindows1252(bytes), QStringLiteral("Ç€ñ³–??"));
        PostXmlWriter w;
        // The control character \x01 is written as "?" while the tab is kept.
        w.field("t", QStringLiteral("a\x01" "b\tc"));
        QCOMPARE(w.bytes(), QByteArray("<t>a?b\tc</t>"));
    }

    // Each message is a fragment of the refusal's text; where a full sentence is given, the format
    // of the message itself is checked, element and patient code included.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // read as a requisition file unless the bytes begin with <envio>
        QTest::newRow("doctype") << QByteArray("<!DOCTYPE registro [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                               "<registro><posto>&x;</posto></registro>")
                                 << "DOCTYPE";
        QTest::newRow("undeclared entity") << QByteArray("<registro><posto>&x;</posto></registro>") << "XML válido";
        // A file cut off after its first 1500 bytes is reported as incomplete, not merely as
        // invalid XML.
        QTest::newRow("cut short") << fixture("post_requisitions.xml").left(1500) << "incompleto";
        QTest::newRow("empty") << QByteArray() << "vazio";
        // The leading space makes the bytes not start with "<envio>", so refusals reads them as a
        // requisition file and the reader names the root it found.
        QTest::newRow("other root") << fixture("post_results.xml").replace("<envio>", " <envio>")
                                    << "elemento principal é <envio>";
        // A second root element after the first is refused as invalid XML.
        QTest::newRow("after the end") << QByteArray("<registro></registro><registro></registro>") << "XML válido";
        // An element inside an exam field is one level deeper than the format allows.
        QTest::newRow("too deep") << requisitionWith("<exames><cexame><x>1</x></cexame></exames>") << "aninhado";
        QTest::newRow("element in a value") << requisitionWith("<nome><b>REX</b></nome>") << "<nome> não pode conter";
        QTest::newRow("31 February") << requisitionWith("<dcadastro>31/02/2024</dcadastro>")
                                     << "Data inválida no elemento <dcadastro> do paciente 02-0000000009: \"31/02/2024\"";
        // Only two-digit day and month with a four-digit year are accepted: "1/2/2024" is refused.
        QTest::newRow("date shape") << requisitionWith("<datanasc>1/2/2024</datanasc>") << "<datanasc>";
        // Only the decimal comma is accepted, and no thousands separator, so "12.5" and "1.234,50"
        // are both refused.
        QTest::newRow("point") << requisitionWith("<preco>12.5</preco>")
                               << "Número inválido no elemento <preco> do paciente 02-0000000009: \"12.5\"";
        QTest::newRow("thousands") << requisitionWith("<preco>1.234,50</preco>") << "<preco>";
        // Exam fields are named in the message as "do exame do paciente", and an empty number is
        // refused, not read as zero.
        QTest::newRow("empty number") << requisitionWith("<exames><valor></valor></exames>")
                                      << "Número inválido no elemento <valor> do exame do paciente 02-0000000009";
        // The header's time is checked even with no patient in the file.
        QTest::newRow("bad time") << QByteArray("<registro><hora>25:00:00</hora></registro>") << "<hora>";
        QTest::newRow("bad integer")
            << QByteArray("<envio><resultado><controle>1,5</controle></resultado></envio>") << "<controle>";
        // 2147483648 is one more than the largest 32-bit signed integer.
        QTest::newRow("integer beyond 32 bits")
            << QByteArray("<envio><resultado><aparece>2147483648</aparece></resultado></envio>") << "<aparece>";
        // numbers the columns (and sums in cents) cannot take
        QTest::newRow("price of 10^19") << requisitionWith("<preco>10000000000000000000</preco>")
                                        << "Número fora do aceito no elemento <preco> do paciente 02-0000000009";
        QTest::newRow("money just past its limit") << requisitionWith("<exames><valor>-100000000</valor></exames>")
                                                   << "fora do aceito no elemento <valor>";
        QTest::newRow("units") << requisitionWith("<us>10000000</us>") << "fora do aceito no elemento <us>";
        QTest::newRow("reference limit")
            << QByteArray("<envio><resultado><lsm>1000000000000000</lsm></resultado></envio>") << "<lsm>";
        // encodings the reader cannot honour
        QTest::newRow("UTF-16 declared") << "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + requisitionWith({})
                                         << "codificação \"UTF-16\"";
        QTest::newRow("another code page") << "<?xml version='1.0' encoding='koi8-r'?>" + requisitionWith({})
                                           << "codificação \"koi8-r\"";
        // The length 6 is given because the literal holds zero bytes that would otherwise end it.
        QTest::newRow("UTF-16 bytes") << QByteArray("\xFF\xFE<\0r\0", 6) << "UTF-16";
        // 0xC3 must be followed by a continuation byte in UTF-8; here the letter O follows, so the
        // declared UTF-8 is refused.
        QTest::newRow("UTF-8 declared, not UTF-8")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + requisitionWith("<nome>JO\xC3O</nome>")
            << "não são UTF-8";
        // A UTF-8 byte-order mark contradicting the declared code page is refused, not settled in
        // favour of either.
        QTest::newRow("UTF-8 mark, other declaration")
            << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + requisitionWith({})
            << "marca de UTF-8";
    }
    // Rows starting with "<envio>" go to the results reader, all others to the requisition reader;
    // QVERIFY2 prints the message actually received.
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString got = refusal([&] {
            if (bytes.startsWith("<envio>"))
                readResultsFile(bytes);
            else
                readRequisitionFile(bytes);
        });
        QVERIFY2(got.contains(message), qPrintable(got));
    }

    // The encoding a file declares is honoured: UTF-8 by its declaration or
    // its byte-order mark, the single-byte names as the code page that holds
    // them; no declaration is the format's Windows-1252.
    void declaredEncodings_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("name");
        // The same patient name as UTF-8 bytes and as single-byte Windows-1252 bytes; each row
        // must read back to the same text.
        const QByteArray utf8 = QStringLiteral("JOÃO ÇÉ €").toUtf8();
        const QByteArray ansi("JO\xC3O \xC7\xC9 \x80");
        QTest::newRow("none") << QByteArray() << ansi;
        QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") << utf8;
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") << utf8;
        QTest::newRow("UTF-8 mark and declaration")
            << QByteArray("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>") << utf8;
        QTest::newRow("windows-1252") << QByteArray("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>") << ansi;
        QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") << ansi;
        QTest::newRow("no encoding named") << QByteArray("<?xml version=\"1.0\"?>") << ansi;
    }
    void declaredEncodings()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, name);
        // The optional prefix goes before the whole file, so a byte-order mark or declaration is
        // at its very start.
        const RequisitionFile f = readRequisitionFile(start + requisitionWith("<nome>" + name + "</nome>"));
        QCOMPARE(f.requisitions.at(0).nome, QStringLiteral("JOÃO ÇÉ €"));
    }

    // A requisition code is the post's code, "-" and ten digits: nothing
    // else can name a requisition, a file or a folder.
    void requisitionCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("post 02") << "02-0000000125" << true;
        QTest::newRow("a path") << "02-../../etc" << false;
        QTest::newRow("nine digits") << "02-000000125" << false;
        QTest::newRow("eleven digits") << "02-00000001250" << false;
        QTest::newRow("another post") << "03-0000000125" << false;
        QTest::newRow("no hyphen") << "0200000001250" << false;
        // The last digit is not an ASCII digit, though Unicode counts it as one; only 0 to 9 are
        // accepted.
        QTest::newRow("other digits") << QStringLiteral("02-000000012٥") << false;
        // A trailing space in place of the tenth digit is refused.
        QTest::newRow("blank") << "02-000000012 " << false;
    }
    void requisitionCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        // Every code is checked against post "02", so a code of post 03 is refused even though it
        // is well formed.
        QCOMPARE(isPostRequisitionCode(code, QStringLiteral("02")), valid);
    }

    // Ten megabytes of nested elements stop at the first element too deep,
    // without reading the rest.
    void deepNestingStopsEarly()
    {
        // 1024 × 1024 copies of the ten-byte "<paciente>" make about ten megabytes after the root.
        QByteArray bytes("<registro>");
        bytes += QByteArray("<paciente>").repeated(1024 * 1024);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The QIODevice overload is used so the buffer's position shows how far the reader got.
        const QString got = refusal([&] { readRequisitionFile(buffer); });
        QVERIFY2(got.contains(QStringLiteral("aninhado")), qPrintable(got));
        // Stopping before the first megabyte shows the refusal came while streaming, not after
        // reading the whole buffer.
        QVERIFY(buffer.pos() < 1024 * 1024);
    }
};

QV_TEST(PostFilesTest)
#include "tst_postfiles.moc"
