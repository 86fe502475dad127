// The collection-post exchange between two installations' databases: what
// a post sends, its import at the central, the results sent back and their
// import at the post; repeated, foreign, damaged and half-written imports.
#include "postfixture.h"
#include "refusal.h"
#include "testregistry.h"

#include "core/exchange/postrequisitions.h"
#include "core/exchange/postresults.h"
#include "data/exchange/postexchange.h"

#include <QBuffer>
#include <QTest>

using namespace qv;
using core::exchange::RequisitionFile;
using data::exchange::PostExchange;
using data::exchange::PostImportSummary;

namespace {

// The fixed moment handed to both sending functions, so the files they build are reproducible.
const QDateTime kNow(QDate(2026, 3, 6), QTime(14, 5, 9));

// Opens a session as the given user with its rights refreshed, wraps the bytes in a read-only
// buffer and imports them for the chosen post. The bytes are taken by value because QBuffer needs
// a non-const array, so the caller's copy is left untouched.
PostImportSummary importRequisitions(qvtest::PostLab &lab, const QString &post, QByteArray bytes,
                                     const char *user = "ADMIN")
{
    data::Session s = lab.session(user);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PostExchange(s).importRequisitions(post, buffer);
}

// The results counterpart; it always imports as ADMIN, so rights play no part here.
PostImportSummary importResults(qvtest::PostLab &lab, const QString &post, QByteArray bytes)
{
    data::Session s = lab.session();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PostExchange(s).importResults(post, buffer);
}

} // namespace

// Each test gets two separate databases, one acting as post 02's installation and one as the
// central, and the files pass from one to the other only as bytes.
class PostExchangeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::PostLab> m_post;
    std::unique_ptr<qvtest::PostLab> m_central;

    // What post 02 would send now, serialized. It is rebuilt on every call, so changes made at the
    // post between calls show up in the next file.
    QByteArray requisitionBytes() const
    {
        data::Session s = m_post->session();
        return core::exchange::writeRequisitionFile(PostExchange(s).requisitionsToSend(QStringLiteral("02"), kNow));
    }

    // The results the central would send back to post 02, serialized the same way.
    QByteArray resultBytes() const
    {
        data::Session s = m_central->session();
        return core::exchange::writeResultsFile(PostExchange(s).resultsToSend(QStringLiteral("02"), kNow));
    }

private Q_SLOTS:
    // Post 02 has two pending requisitions (AMORA has no exams) and one already marked as sent; a
    // fourth belongs to post 03. Only the first two are expected in the file. The central starts
    // with one requisition of its own, which must survive every import.
    void init()
    {
        m_post = std::make_unique<qvtest::PostLab>();
        m_post->addRequisition("02-0000000001", "TOBIAS", {"HEMO", "GLI"});
        m_post->addRequisition("02-0000000002", "AMORA", {});
        m_post->addRequisition("02-0000000003", "SENT", {"GLI"}, "SIM"); // already sent
        m_post->addRequisition("03-0000000001", "OTHER POST", {"GLI"});
        m_central = std::make_unique<qvtest::PostLab>();
        m_central->addRequisition("01-0000000001", "CENTRAL'S OWN", {"GLI"});
    }
    // Dropping both fixtures between tests makes every test start from the state built in init.
    void cleanup()
    {
        m_post.reset();
        m_central.reset();
    }

    // The post's pending requisitions go to the central with empty result
    // rows from the central's layouts; results entered there come back to
    // the post; sending twice and importing twice leaves the same data, and
    // what the central entered survives the post's next sending.
    void roundTrip()
    {
        const QByteArray sent = requisitionBytes();
        const RequisitionFile file = core::exchange::readRequisitionFile(sent);
        QCOMPARE(file.posto, QStringLiteral("02"));
        // Two requisitions: the one already sent and post 03's are left out.
        QCOMPARE(file.requisitions.size(), std::size_t(2)); // name order: AMORA, TOBIAS
        QCOMPARE(file.requisitions[0].nome, QStringLiteral("AMORA"));
        QCOMPARE(file.requisitions[1].exames.size(), std::size_t(2));
        // TOBIAS's exams are ordered by description, so GLICOSE comes before HEMOGRAMA COMPLETO
        // even though HEMO was added first.
        QCOMPARE(file.requisitions[1].exames[0].cexame, QStringLiteral("GLI")); // by description
        // The doctor's accents are removed, while "pago" keeps its Ã as one Windows-1252 byte, and
        // the price is written with a decimal comma: 42.5 gives "42,5".
        QVERIFY(sent.contains("<nomedico>DRA. CONCEICAO</nomedico>"));
        QVERIFY(sent.contains("<pago>N\xC3O</pago>"));
        QVERIFY(sent.contains("<preco>42,5</preco>"));

        const PostImportSummary first = importRequisitions(*m_central, "02", sent);
        QCOMPARE(first.finished, QStringLiteral("Finalizada a importação para Central"));
        // Worked numbers: two requisitions, two exam lines (TOBIAS's GLI and HEMO; AMORA has
        // none), and four result rows (three from HEMO's layout plus one from GLI's).
        QCOMPARE(first.requisitions, 2);
        QCOMPARE(first.examLines, 2);
        QCOMPARE(first.resultRows, 4);
        QVERIFY(first.lines.contains(QStringLiteral("NOME........: TOBIAS")));
        // The report carries a line per field and a rule of 89 '=' between requisitions.
        QVERIFY(first.lines.contains(QString(89, u'=')));
        auto c = [&](const char *sql) { return m_central->value(QString::fromLatin1(sql)); };
        QCOMPARE(c("select count(*) from paciente where lab = '02' and transp = 'NAO'").toInt(), 2);
        // HEMO's three rows come from the central's layout with no result yet, and they carry the
        // requisition's date rather than the import's.
        QCOMPARE(c("select count(*) from result where codigo_int = '02-0000000001' and c_exame = 'HEMO' "
                   "and extenso = 'HEMOGRAMA COMPLETO' and resultado is null and data = '2026-03-05'")
                     .toInt(),
                 3);
        QCOMPARE(c("select no_medico from paciente where codigo_int = '02-0000000001'").toString(),
                 QStringLiteral("DRA. CONCEICAO"));
        // "pago" comes back as "NÃO" after the round trip through Windows-1252, unlike the
        // doctor's name.
        QCOMPARE(c("select pago from paciente where codigo_int = '02-0000000001'").toString(), QStringLiteral("NÃO"));
        QCOMPARE(c("select d_cadastro from paciente where codigo_int = '02-0000000001'").toDateTime(),
                 QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        // The fixture gives no birth date, so the column stays null rather than taking a default
        // date.
        QVERIFY(c("select data_nasc from paciente where codigo_int = '02-0000000001'").isNull()); // no birth date

        // The central enters results and releases; the post sends the same again.
        m_central->run("update result set resultado = '98' where codigo_int = '02-0000000001' and c_exame = 'GLI'");
        m_central->run("update result set resultado = 'NEGATIVO Ç' where codigo_int = '02-0000000001' and "
                       "c_exame = 'HEMO'");
        m_central->run("update paciente set liberado = 'S' where codigo_int = '02-0000000001'");
        // After the central has entered results and released, a second import of the same
        // requisitions must leave every row as it was.
        const QStringList entered = m_central->dump();
        importRequisitions(*m_central, "02", requisitionBytes());
        QCOMPARE(m_central->dump(), entered);

        // The post drops GLI and adds nothing: the central's GLI line goes with its rows.
        m_post->run("delete from resultdia where codigo_int = '02-0000000001' and c_exame = 'GLI'");
        // The new file lacks TOBIAS's GLI, so the central drops that exam line and its one result
        // row, while HEMO's three rows and the central's own requisition stay.
        importRequisitions(*m_central, "02", requisitionBytes());
        QCOMPARE(c("select count(*) from resultdia where codigo_int = '02-0000000001'").toInt(), 1);
        QCOMPARE(c("select count(*) from result where codigo_int = '02-0000000001'").toInt(), 3);
        QCOMPARE(c("select count(*) from result where codigo_int = '01-0000000001'").toInt(), 1);

        // Results back to the post: only post 02's, accents removed.
        const QByteArray results = resultBytes();
        // Three rows, all of them HEMO's: GLI was removed above, and the central's own requisition
        // 01 is not sent to post 02.
        QCOMPARE(core::exchange::readResultsFile(results).rows.size(), std::size_t(3));
        QVERIFY(results.contains("<resultado>NEGATIVO C</resultado>"));
        const int postRows = m_post->count("result");
        const PostImportSummary back = importResults(*m_post, "02", results);
        QCOMPARE(back.finished, QStringLiteral("Finalizada a importação para posto"));
        QCOMPARE(back.resultRows, 3);
        // The row count at the post is unchanged because HEMO's three rows are replaced one for
        // one; "ordem" keeps the post's '5'.
        QCOMPARE(m_post->count("result"), postRows); // HEMO's three rows replaced, GLI's kept
        QCOMPARE(m_post->value("select count(*) from result where codigo_int = '02-0000000001' and c_exame = 'HEMO' "
                               "and resultado = 'NEGATIVO C' and ordem = '5'")
                     .toInt(),
                 3);
        const QStringList atPost = m_post->dump();
        importResults(*m_post, "02", results);
        // Importing the same results again changes nothing.
        QCOMPARE(m_post->dump(), atPost);
    }

    // Files the central must not take, each refused with its reason and
    // nothing changed: another laboratory, another post, a requisition code
    // the central holds for another animal (its results entered), a code
    // that is not a requisition code, a damaged file, an unknown exam, a
    // number or an encoding the central cannot take; and an import that
    // fails half way in the database.
    void refusedRequisitionFiles_data()
    {
        // Each row replaces the last occurrence of "from" with "to" in a fresh file; an empty
        // "from" sends the file unchanged, and an empty message expects a database error instead
        // of a refusal.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("message");
        QTest::newRow("other laboratory") << QByteArray("<codnet>QV</codnet>") << QByteArray("<codnet>ZZ</codnet>")
                                          << "02" << "outro laboratório";
        QTest::newRow("other post chosen") << QByteArray() << QByteArray() << "03" << "não do posto 03 escolhido";
        QTest::newRow("requisition of the central")
            << QByteArray("<codigoint>02-0000000002</codigoint><dcadastro>")
            << QByteArray("<codigoint>01-0000000001</codigoint><dcadastro>") << "02" << "não é do posto 02";
        QTest::newRow("exam of another requisition")
            << QByteArray("<codigoint>02-0000000001</codigoint><cexame>HEMO")
            << QByteArray("<codigoint>02-0000000002</codigoint><cexame>HEMO") << "02" << "traz outra requisição";
        QTest::newRow("unknown exam") << QByteArray("<cexame>HEMO</cexame>") << QByteArray("<cexame>XYZ</cexame>")
                                      << "02" << "Exame desconhecido neste laboratório: \"XYZ\"";
        QTest::newRow("exam twice") << QByteArray("<cexame>HEMO</cexame>") << QByteArray("<cexame>GLI</cexame>")
                                    << "02" << "aparece duas vezes";
        QTest::newRow("too long") << QByteArray("<sexo>F</sexo>") << QByteArray("<sexo>FEMEA</sexo>") << "02"
                                  << "<sexo> do paciente";
        QTest::newRow("bad date") << QByteArray("<dcadastro>05/03/2026</dcadastro><horario>09:30</horario><cconv></cconv><dconv></dconv><nome>TOBIAS")
                                  << QByteArray("<dcadastro>31/02/2026</dcadastro><horario>09:30</horario><cconv></cconv><dconv></dconv><nome>TOBIAS")
                                  << "02" << "Data inválida no elemento <dcadastro>";
        // For this tag the body chops the closing "</registro>" instead of replacing text, so the
        // file ends after the last patient.
        QTest::newRow("cut short") << QByteArray("</paciente></registro>") << QByteArray("</paciente>") << "02"
                                   << "incompleto";
        // Renaming the last HEMO description to FALHA hits the check constraint the body adds at
        // the central, so the insert fails half way and the import must roll back.
        QTest::newRow("half way") << QByteArray("HEMOGRAMA COMPLETO") << QByteArray("FALHA") << "02" << QString();
        // The same requisition code with a different animal code, for a requisition whose GLI
        // result the central has already entered.
        QTest::newRow("another animal's requisition")
            << QByteArray("<lab>02</lab><cpaciente>QV000001</cpaciente><codigoint>02-0000000001</codigoint>")
            << QByteArray("<lab>02</lab><cpaciente>QV000777</cpaciente><codigoint>02-0000000001</codigoint>") << "02"
            << "a requisição 02-0000000001 é do animal QV000001 (TOBIAS) aqui e do animal QV000777 (TOBIAS) no "
               "arquivo. Nada foi importado.";
        QTest::newRow("code naming a path") << QByteArray("<codigoint>02-0000000002</codigoint><dcadastro>")
                                            << QByteArray("<codigoint>02-../../etc</codigoint><dcadastro>") << "02"
                                            << "\"02-../../etc\" do arquivo não é do posto 02";
        QTest::newRow("code too short") << QByteArray("<codigoint>02-0000000002</codigoint><dcadastro>")
                                        << QByteArray("<codigoint>02-2</codigoint><dcadastro>") << "02"
                                        << "\"02-2\" do arquivo não é do posto 02";
        QTest::newRow("price beyond its column") << QByteArray("<preco>42,5</preco>")
                                                 << QByteArray("<preco>10000000000000000000</preco>") << "02"
                                                 << "fora do aceito no elemento <preco>";
        QTest::newRow("UTF-16 declared") << QByteArray("<registro>")
                                         << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><registro>")
                                         << "02" << "UTF-16";
    }
    void refusedRequisitionFiles()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, post);
        QFETCH(QString, message);
        // The central already holds the requisitions and has a GLI result entered, so code and
        // animal conflicts meet entered data; the constraint, the NOVO exam on both sides and
        // ZULU's requisition make the failures listed in the rows possible.
        importRequisitions(*m_central, "02", requisitionBytes()); // the central holds them already
        m_central->run("update result set resultado = '98' where codigo_int = '02-0000000001' and c_exame = 'GLI'");
        m_central->run("alter table resultdia add constraint ck_test_failure check (descricao <> 'FALHA')");
        m_post->run("insert into exame (c_exame, nome) values ('NOVO', 'NOVO EXAME')");
        m_central->run("insert into exame (c_exame, nome) values ('NOVO', 'NOVO EXAME')");
        m_post->addRequisition("02-0000000004", "ZULU", {"NOVO"}); // a new one after the others
        const QStringList before = m_central->dump();

        QByteArray bytes = requisitionBytes();
        if (!from.isEmpty()) {
            // Checks that the pattern is there, so no row can pass on a file it never altered.
            QVERIFY2(bytes.contains(from), from.constData());
            if (QTest::currentDataTag() == QLatin1String("cut short"))
                bytes.chop(QByteArray("</registro>").size());
            else
                bytes.replace(bytes.lastIndexOf(from), from.size(), to);
        }
        if (message.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(data::DbError, importRequisitions(*m_central, post, bytes));
        } else {
            const QString got = qvtest::refusalOf([&] { importRequisitions(*m_central, post, bytes); });
            QVERIFY2(got.contains(message), qPrintable(got));
        }
        // Whatever the reason for the failure, the central's tables must match the dump taken
        // before.
        QCOMPARE(m_central->dump(), before);
    }

    // The post takes only results of its own requisitions of the same
    // animals; rows of requisitions it does not hold are left out.
    void refusedResultFiles()
    {
        // The central imports first, so its results file holds all four of TOBIAS's rows: three
        // for HEMO and one for GLI.
        importRequisitions(*m_central, "02", requisitionBytes());
        const QByteArray results = resultBytes();
        const QStringList before = m_post->dump();

        QByteArray other = results;
        other.replace("<codigoint>02-0000000001</codigoint>", "<codigoint>03-0000000001</codigoint>");
        // Each altered copy is refused as a whole: a code of post 03, a code that is not a
        // requisition code, another animal, and a file cut in half.
        QVERIFY(qvtest::refusalOf([&] { importResults(*m_post, "02", other); }).contains(QStringLiteral("não é do posto 02")));
        QByteArray path = results;
        path.replace("<codigoint>02-0000000001</codigoint>", "<codigoint>02-../../etc</codigoint>");
        QVERIFY(qvtest::refusalOf([&] { importResults(*m_post, "02", path); })
                    .contains(QStringLiteral("\"02-../../etc\", que não é do posto 02")));
        QByteArray animal = results;
        animal.replace("<paciente>QV000001</paciente>", "<paciente>ZZ000001</paciente>");
        QVERIFY(qvtest::refusalOf([&] { importResults(*m_post, "02", animal); }).contains(QStringLiteral("animal")));
        QVERIFY(qvtest::refusalOf([&] { importResults(*m_post, "02", results.left(results.size() / 2)); })
                    .contains(QStringLiteral("incompleto")));
        QCOMPARE(m_post->dump(), before);

        // Once the post no longer holds TOBIAS's requisition, the file imports without a refusal,
        // but all four of its rows are skipped and none is written.
        m_post->run("delete from result where codigo_int = '02-0000000001'");
        m_post->run("delete from paciente where codigo_int = '02-0000000001'");
        const PostImportSummary s = importResults(*m_post, "02", results);
        QCOMPARE(s.resultRows, 0);
        QCOMPARE(s.skippedRows, 4);
    }

    void rightsAndSettings()
    {
        // RECEPCAO lacks the POSTOS right, and the refusal text is checked in full.
        QCOMPARE(qvtest::refusalOf([&] { importRequisitions(*m_central, "02", requisitionBytes(), "RECEPCAO"); }),
                 QStringLiteral("Usuário sem acesso a esta função!"));
        // Post 09 is not registered, and an empty net code in laborato stops the import.
        QVERIFY(qvtest::refusalOf([&] { importRequisitions(*m_central, "09", requisitionBytes()); })
                    .contains(QStringLiteral("não cadastrado")));
        m_central->run("update laborato set codnet = null");
        QVERIFY(qvtest::refusalOf([&] { importRequisitions(*m_central, "02", requisitionBytes()); })
                    .contains(QStringLiteral("Código Net")));
    }
};

QV_TEST(PostExchangeTest)
#include "tst_postexchange.moc"
