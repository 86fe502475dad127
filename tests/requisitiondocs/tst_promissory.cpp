// Promissory notes: numbering (first 1, then 2; never the same number on two
// workstations), every column written, and refused input that writes nothing.
#include "docsfixture.h"
#include "testregistry.h"

#include "data/intake/promissory.h"

#include <QSqlRecord>
#include <QTest>

using namespace qv;
using qvtest::DocsLab;
using qvtest::kRequisition;

namespace {

// Builds the input with a fixed CPF, city and address. The braces fill amount, due date, CPF, city
// and address in that order, as the saved columns confirm.
data::PromissoryInput input(const QString &valor = QStringLiteral("123,45"),
                            const QString &vencimento = QStringLiteral("05/03/2027"))
{
    return {valor, vencimento, QStringLiteral("123.456.789-00"), QStringLiteral("Campinas - SP"),
            QStringLiteral("Rua das Flores, 10")};
}

// A fixed "today" is passed to save, so DATA and DATAEXTENSO do not depend on the clock.
const QDate kToday(2026, 12, 13);

} // namespace

class TestPromissory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // the application's locale: month names and the decimal comma
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void firstNoteIsOneAndEveryColumnIsWritten()
    {
        DocsLab lab;
        data::PromissoryService notes(*lab.session);
        // nextNumber only looks ahead: it reads 1 before any save and moves to 2 only after one.
        QCOMPARE(notes.nextNumber(), 1);
        const data::PromissoryNote first = notes.save(kRequisition, input(), kToday);
        QCOMPARE(first.id, 1);
        QCOMPARE(notes.nextNumber(), 2);

        QSqlQuery q = data::exec(lab.db(), "select * from promissoria where id = 1");
        QVERIFY(q.next());
        const QSqlRecord r = q.record();
        // Reads a column of the record as text by its upper-case name.
        auto column = [&](const char *name) { return data::text(r.value(QLatin1String(name))); };
        QCOMPARE(column("CODIGOINT"), kRequisition);
        QCOMPARE(column("PACIENTE"), "DM000042");
        QCOMPARE(column("NOME"), "REX");
        QCOMPARE(column("EMITENTE"), "MARIA DA SILVA");
        QCOMPARE(column("CPF"), "123.456.789-00");
        QCOMPARE(column("ENDERECO"), "Rua das Flores, 10");
        QCOMPARE(column("CIDADEUF"), "Campinas - SP");
        QCOMPARE(column("VALOR"), "123,45");
        QCOMPARE(column("VALOREXTENSO"), QString::fromUtf8("CENTO E VINTE E TRÊS REAIS E QUARENTA E CINCO CENTAVOS"));
        QCOMPARE(r.value("VENCIMENTO").toDate(), QDate(2027, 3, 5));
        // The due date in words keeps double spaces around "de". DATAEXTENSO instead uses single
        // spaces and starts with the city.
        QCOMPARE(column("VENCIMENTOEXTENSO"), QString::fromUtf8("5  de  março  de 2027"));
        QCOMPARE(column("DATA"), "13/12/2026");
        QCOMPARE(column("DATAEXTENSO"), "Campinas - SP - 13 de dezembro de 2026");
        QCOMPARE(column("PARA"), QString::fromUtf8("LABORATÓRIO VETERINÁRIO TESTE LTDA"));
        QCOMPARE(column("PARACNPJ"), "12.345.678/0001-90");

        // A thousands dot with no decimals is read as 1100, and its words have no cents part.
        const data::PromissoryNote second = notes.save(kRequisition, input(QStringLiteral("1.100")), kToday);
        QCOMPARE(second.id, 2);
        QCOMPARE(second.valorExtenso, "UM MIL, CEM REAIS");
        QCOMPARE(lab.value("select count(*) from promissoria").toInt(), 2);
    }

    // Two workstations open the panel at the same time: both show the same
    // next number, the second to save gets the following one and its panel
    // shows the number saved.
    void twoWorkstationsNeverShareANumber()
    {
        DocsLab lab;
        // A second named connection to the same database, with its own session for the same user,
        // stands in for another workstation.
        data::Database other(QStringLiteral("qv-test-second-workstation"));
        other.open(lab.settings());
        data::Session otherSession(other.handle(), QStringLiteral("ANA"));
        otherSession.refreshRights();

        data::PromissoryService here(*lab.session);
        data::PromissoryService there(otherSession);
        // Both read 1 before either saves. The later save still gets 2, so the number is taken at
        // save time, not when it is shown.
        QCOMPARE(here.nextNumber(), 1);
        QCOMPARE(there.nextNumber(), 1);
        const qint64 a = here.save(kRequisition, input(), kToday).id;
        const qint64 b = there.save(kRequisition, input(), kToday).id;
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        QCOMPARE(lab.value("select count(distinct id) from promissoria").toInt(), 2);
    }

    void refusedInputWritesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<QString>("message");

        // Each row gives a requisition, an amount, a due date and a fragment expected in the
        // refusal text.
        const QString req = kRequisition;
        QTest::newRow("letters") << req << "12,3a" << "05/03/2027" << "Valor R$ inválido";
        QTest::newRow("empty amount") << req << "" << "05/03/2027" << "Valor R$ inválido";
        QTest::newRow("three decimals") << req << "10,005" << "05/03/2027" << "Valor R$ inválido";
        QTest::newRow("zero") << req << "0,00" << "05/03/2027" << "maior que zero";
        // A negative amount fails the format check, whereas zero passes the format and fails as
        // not greater than zero.
        QTest::newRow("negative") << req << "-5" << "05/03/2027" << "Valor R$ inválido";
        QTest::newRow("16 digits") << req << "1000000000000000" << "05/03/2027" << "Erro: valor superior a 999 trilhões.";
        // Fifteen sevens stay under the 16-digit limit, but their words are too long for the
        // note's field.
        QTest::newRow("words too long") << req << "777777777777777,77" << "05/03/2027" << "não cabe na nota";
        QTest::newRow("impossible date") << req << "10" << "31/02/2027" << "Vencimento inválido";
        // The empty date mask of spaces and slashes counts as no due date given.
        QTest::newRow("empty date") << req << "10" << "  /  /    " << "Informe o vencimento";
        QTest::newRow("unknown requisition") << "01-0000009999" << "10" << "05/03/2027" << "não encontrada";
    }
    void refusedInputWritesNothing()
    {
        QFETCH(QString, code);
        QFETCH(QString, valor);
        QFETCH(QString, vencimento);
        QFETCH(QString, message);
        DocsLab lab;
        data::PromissoryService notes(*lab.session);
        try {
            // Any input that is accepted reaches QFAIL. A Refusal is checked for the expected
            // fragment.
            notes.save(code, input(valor, vencimento), kToday);
            QFAIL("saved");
        } catch (const data::Refusal &e) {
            QVERIFY2(e.text().contains(message), qPrintable(e.text()));
        }
        // After a refusal there is no row and the counter still gives 1, so no number was used up.
        QCOMPARE(lab.value("select count(*) from promissoria").toInt(), 0);
        QCOMPARE(notes.nextNumber(), 1);
    }

    void needsTheRightToRegister()
    {
        DocsLab lab(QStringLiteral("N"));
        // Building the service for a user whose cadastro is "N" already throws AccessDenied,
        // before any save.
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::PromissoryService notes(*lab.session));
    }
};
QV_TEST(TestPromissory)

#include "tst_promissory.moc"
