// The long-text and abbreviation services: "Gabarito" and its one rule,
// storing, the print's data and mail, the phrases of an exam, and the right
// every call needs.
#include "longtextfixture.h"
#include "testregistry.h"

#include "data/results/abbreviations.h"
#include "data/results/longtexts.h"
#include "data/settingsservice.h"

#include <QTest>

using namespace qv;
using data::results::AbbreviationService;
using data::results::LongTextLine;
using data::results::LongTextService;
using qvtest::kCitoTemplate;
using qvtest::kReq;
using qvtest::LongTextLab;

namespace {

LongTextLine lineOf(LongTextLab &lab, const QString &exam, const QString &req = kReq)
{
    const std::optional<LongTextLine> l = LongTextService(lab.session()).line(req, exam);
    if (!l)
        qFatal("no line %s of %s", qPrintable(exam), qPrintable(req));
    return *l;
}

} // namespace

class TestLongTextServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "Gabarito" copies the exam's template only when the text shown is
    // empty, whatever the line holds; with text shown it writes nothing.
    void templateRule_data()
    {
        QTest::addColumn<QString>("exam");
        QTest::addColumn<QVariant>("storedBefore");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QVariant>("storedAfter");
        const QVariant none;
        QTest::newRow("empty line, exam with template")
            << "CITO" << none << "" << true << kCitoTemplate << QVariant(kCitoTemplate);
        QTest::newRow("saved text kept") << "CITO" << QVariant("LAUDO JÁ ESCRITO") << "LAUDO JÁ ESCRITO" << false
                                         << "LAUDO JÁ ESCRITO" << QVariant("LAUDO JÁ ESCRITO");
        QTest::newRow("unsaved text kept, nothing written")
            << "CITO" << none << "digitado sem gravar" << false << "digitado sem gravar" << none;
        QTest::newRow("blank lines count as text") << "CITO" << none << "\n" << false << "\n" << none;
        QTest::newRow("text cleared on screen: template replaces it")
            << "CITO" << QVariant("ANTIGO") << "" << true << kCitoTemplate << QVariant(kCitoTemplate);
        QTest::newRow("exam without template") << "CULT" << QVariant("ANTIGO") << "" << true << "" << none;
        QTest::newRow("exam no longer in the catalog") << "OLD" << none << "" << true << "" << none;
    }
    void templateRule()
    {
        QFETCH(QString, exam);
        QFETCH(QVariant, storedBefore);
        QFETCH(QString, shown);
        LongTextLab lab;
        lab.run("update resultdia set longo = :v where c_exame = :e", {{":v", storedBefore}, {":e", exam}});
        const auto outcome = LongTextService(lab.session()).applyTemplate(lineOf(lab, exam), shown);
        QTEST(outcome.copied, "copied");
        QTEST(outcome.text, "shownAfter");
        QTEST(lab.stored(exam), "storedAfter");
    }

    // A template copied into a requisition is its own: a later change of the
    // exam's template reaches only lines that take the template afterwards.
    void copiedTemplateStaysWithTheRequisition()
    {
        LongTextLab lab;
        const QString other = QStringLiteral("01-0000000002");
        lab.line("CITO", "CITOLOGIA", other);
        LongTextService service(lab.session());
        service.applyTemplate(lineOf(lab, "CITO"), QString());
        lab.run("update exame set longo = 'MODELO NOVO' where c_exame = 'CITO'");
        QCOMPARE(lab.stored("CITO"), QVariant(kCitoTemplate));
        QCOMPARE(service.applyTemplate(lineOf(lab, "CITO", other), QString()).text, "MODELO NOVO");
        QCOMPARE(lab.stored("CITO"), QVariant(kCitoTemplate));
    }

    // The line of an exam ordered twice is the first one; a requisition
    // without the exam has none.
    void lineOfTheChosenExam()
    {
        LongTextLab lab;
        lab.line("CITO", "CITOLOGIA (2)");
        LongTextService service(lab.session());
        const LongTextLine l = lineOf(lab, "CITO");
        QCOMPARE(l.description, "CITOLOGIA");
        QCOMPARE(l.codigoInt, kReq);
        QCOMPARE(l.controle, lab.value("select min(controle) from resultdia where c_exame = 'CITO'").toLongLong());
        QVERIFY(!service.line(kReq, "HEMO"));
        QVERIFY(!service.line("01-0000000099", "CITO"));
    }

    // A line removed meanwhile (by another workstation) is told, and no other
    // line is written in its place.
    void vanishedLineIsRefused()
    {
        LongTextLab lab;
        LongTextService service(lab.session());
        const LongTextLine l = lineOf(lab, "CITO");
        lab.line("CITO", "CITOLOGIA (2)");
        lab.run("delete from resultdia where controle = :c", {{":c", l.controle}});
        for (const auto &act : std::vector<std::function<void()>>{
                 [&] { service.save(l, "TEXTO"); },
                 [&] { service.applyTemplate(l, QString()); },
                 [&] { service.print(l, "TEXTO"); }}) {
            try {
                act();
                QFAIL("a vanished line was written");
            } catch (const data::Refusal &r) {
                QCOMPARE(r.text(), data::results::kLineGone);
            }
        }
        QCOMPARE(lab.value("select count(*) from resultdia where longo is not null").toInt(), 0);
    }

    // "Imprimir Laudo" stores the text, and its data are the requisition's
    // line of the exam with the requisition (released or not) and the
    // laboratory; the template follows the signature setting.
    void printStoresAndGivesTheExamsData_data()
    {
        QTest::addColumn<QVariant>("signature");
        QTest::addColumn<QString>("templateFile");
        QTest::newRow("signed") << QVariant("X") << "frlongo_ass.fr3";
        QTest::newRow("not signed") << QVariant(".") << "frlongo.fr3";
        QTest::newRow("never set") << QVariant() << "frlongo.fr3";
    }
    void printStoresAndGivesTheExamsData()
    {
        QFETCH(QVariant, signature);
        LongTextLab lab;
        lab.run("update laborato set usar_assinatura = :v", {{":v", signature}});
        const auto p = LongTextService(lab.session()).print(lineOf(lab, "CULT"), "Crescimento de E. coli");
        QCOMPARE(lab.stored("CULT"), QVariant("Crescimento de E. coli"));
        QTEST(p.templateFile, "templateFile");
        QCOMPARE(p.sets.size(), size_t(2));
        QCOMPARE(p.sets[0].name, "Longo_result");
        QCOMPARE(p.sets[1].name, "longoLab");
        QSqlQuery q = data::exec(lab.db(), p.sets[0].sql, p.sets[0].binds);
        QVERIFY(q.next());
        QCOMPARE(data::text(q.value("LONGO")), "Crescimento de E. coli");
        QCOMPARE(data::text(q.value("NOME")), "REX");
        QCOMPARE(data::text(q.value("LIBERADO")), "N");
        QVERIFY(!q.next());
    }

    // The mail of the print is the result mail of the requisition.
    void printMail()
    {
        LongTextLab lab;
        const auto p = LongTextService(lab.session()).print(lineOf(lab, "CITO"), "x");
        QCOMPARE(p.mail.to, "tutor@cliente.test");
        QCOMPARE(p.mail.fromName, "REX");
        QCOMPARE(p.mail.subject, QString::fromUtf8("Resultado de exames Laboratório Modelo"));
        QCOMPARE(p.mail.attachmentName, "RESULTADOS01-0000000001.pdf");
        QCOMPARE(p.mail.body, QString::fromUtf8("E-mail automatico. Favor não responder este e-mail.\r\n"
                                                "Resultado dos exames laboratoriais para REX\r\n"
                                                "Para maiores informações procure o Laboratório Modelo\r\n"
                                                "Telefone: (11) 5555-0100"));
        lab.run("update paciente set email = null");
        QCOMPARE(LongTextService(lab.session()).print(lineOf(lab, "CITO"), "x").mail.to, QString());
    }

    // The phrases of the chosen exam only, by phrase.
    void phrasesOfTheExam()
    {
        LongTextLab lab;
        AbbreviationService service(lab.session());
        auto list = service.list("CITO");
        QStringList shown;
        for (int r = 0; r < list->rowCount(); ++r)
            shown << list->value(r, "DESCRICAO").toString();
        QCOMPARE(shown, QStringList({"AUSENTE", "MODERADA QUANTIDADE", QString::fromUtf8("RARAS CÉLULAS")}));
        const auto picked = data::results::abbreviationOf(list->record(0));
        QCOMPARE(picked.description, "AUSENTE");
        QCOMPARE(picked.exam, "CITO");
        QCOMPARE(service.list("HEMO")->rowCount(), 0);
    }

    // Without "RESULTADO" nothing is read or written, also when the right
    // was withdrawn after the service was made.
    void everyCallNeedsTheResultsRight()
    {
        LongTextLab lab;
        data::Session other(lab.db(), "RECEPCAO");
        other.refreshRights();
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, LongTextService{other});
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, AbbreviationService{other});

        const LongTextLine l = lineOf(lab, "CITO");
        LongTextService texts(lab.session());
        AbbreviationService phrases(lab.session());
        lab.run("update senhas set resultado = 'N' where usuario = 'LAUDO'");
        lab.session().refreshRights();
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, texts.line(kReq, "CITO"));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, texts.applyTemplate(l, QString()));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, texts.save(l, "X"));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, texts.print(l, "X"));
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, phrases.list("CITO"));
        QCOMPARE(lab.stored("CITO"), QVariant());
    }
};

QV_TEST(TestLongTextServices)
#include "tst_services.moc"
