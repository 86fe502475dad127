// The limits a laboratory could have on what a person types in the
// registries: the plan's unit value and billing flag, the state and postal
// code of every registry with an address, and texts longer than their
// column. Each refusal names its box, and nothing is written.
#include "refusal.h"
#include "registryfixture.h"
#include "testregistry.h"

#include "data/registries/companies.h"
#include "data/registries/plans.h"
#include "data/registries/posts.h"
#include "data/registries/pricetables.h"
#include "data/stock/stock.h"
#include "data/registries/veterinarians.h"

#include <QTest>

using namespace qv::data;
using namespace qv::data::registries;
using qvtest::refusalOf;
using qvtest::Registries;

namespace {

// A registry's table and the boxes a complete record of it needs.
struct Target {
    // Table that rowsOf counts in, so a refused save can be shown to have written nothing.
    const char *table;
    // Only the boxes each registry needs before it will save. A refusal then comes from the box
    // under test alone. The post's CO_PACIENT is given as a number.
    Record complete;
};

// Any name not matched above, "supplier" included, falls through to the supplier's table and
// record.
Target targetOf(const QString &registry)
{
    if (registry == "plan")
        return {"convenio", {{"C_CONV", "001"}, {"NOME", "UNIMED"}}};
    if (registry == "contact")
        return {"contato", {{"NOME", "MARIA"}}};
    if (registry == "veterinarian")
        return {"medico", {{"C_MEDI", "CRMV-1"}, {"NOME", "ANA"}}};
    if (registry == "company")
        return {"empresa", {{"CODIGO", "X"}, {"NOME", "CLINICA"}}};
    if (registry == "post")
        return {"posto", {{"CO_POSTO", "01"}, {"NO_POSTO", "CENTRAL"}, {"CO_PACIENT", 0.0}}};
    if (registry == "price table")
        return {"tabpreco", {{"C_TAB", "AMB92"}, {"DESCRICAO", "AMB 92"}}};
    return {"fornecedor", {{"NOME", "LABSUL"}}}; // supplier
}

// Saves a complete record of the registry with `typed` over it; the
// refusal's text, or "" when it was written.
QString save(const Registries &t, const QString &registry, const Record &typed)
{
    // Starts from the complete record and lays the typed boxes over it. A typed box of the same
    // name takes the default's place, as a long NOME does for the plan.
    Record r = targetOf(registry).complete;
    r.insert(typed);
    return refusalOf([&] {
        if (registry == "plan")
            PlanService(*t.session).save({}, r);
        else if (registry == "contact") {
            // Contacts are saved under a plan. "001" is the code in the plan's complete record,
            // though no plan row is written first.
            ContactService contacts(*t.session);
            contacts.setPlan("001");
            contacts.save({}, r);
        } else if (registry == "veterinarian")
            VeterinarianService(*t.session).save({}, r);
        else if (registry == "company")
            CompanyService(*t.session).save({}, r);
        else if (registry == "post")
            PostService(t.db()).save({}, r);
        else if (registry == "price table")
            PriceTableService(t.db()).save({}, r);
        else
            stock::StockService(*t.session).saveSupplier({}, r);
    });
}

// Counts the registry's whole table. Each test builds a fresh fixture, so 0 or 1 here reflects
// only that test's saves.
int rowsOf(const Registries &t, const QString &registry)
{
    return t.count(QStringLiteral("select count(*) from %1").arg(QLatin1String(targetOf(registry).table)));
}

// Rights every test here runs with, broad enough that the services below reach their limits
// instead of stopping on access.
const QStringList kRights{"CADASTRO", "PROFISSIONAIS", "CONVENIO", "FATURAMENTO"};

} // namespace

class RegistryLimitsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A negative "Valor US" priced every exam of the plan negative; a plan
    // "Faturado?" X was neither billed nor paid at the cash book.
    void planUnitValueAndBilling_data()
    {
        QTest::addColumn<QVariantMap>("typed");
        QTest::addColumn<QString>("refusal");
        // The negative check comes first: the first row also types an invalid flag "X" yet expects
        // only this text.
        const QString negative = "O campo \"Valor US\" não pode ser negativo.";
        // A limit of 1,000,000.00 that is inclusive: exactly the limit is accepted, one cent above
        // is refused.
        const QString tooLarge = "O campo \"Valor US\" aceita no máximo 1.000.000,00.";
        // Ends in "; " so each row appends the quoted value it typed.
        const QString billing = "O campo \"Faturado?\" aceita S (sim: o convênio paga) ou N (não: o cliente paga); ";
        QTest::newRow("negative unit value") << QVariantMap{{"V_US", -1.5}, {"FATURA", "X"}} << negative;
        QTest::newRow("a cent below zero") << QVariantMap{{"V_US", -0.01}} << negative;
        // A value far beyond the limit still gets the limit's text.
        QTest::newRow("1e308") << QVariantMap{{"V_US", 1e308}} << tooLarge;
        QTest::newRow("a cent above the limit") << QVariantMap{{"V_US", 1000000.01}} << tooLarge;
        QTest::newRow("billed X") << QVariantMap{{"V_US", 0.5}, {"FATURA", "X"}} << billing + "\"X\" não é nenhum dos dois.";
        // Only the single letters S and N pass; the whole word is refused too.
        QTest::newRow("billed SIM") << QVariantMap{{"FATURA", "SIM"}} << billing + "\"SIM\" não é nenhum dos dois.";
        QTest::newRow("the limit itself, billed") << QVariantMap{{"V_US", 1000000.0}, {"FATURA", "S"}} << "";
        QTest::newRow("zero, paid by the client") << QVariantMap{{"V_US", 0.0}, {"FATURA", "N"}} << "";
        // With neither box typed, the plan is saved, so both boxes may stay empty.
        QTest::newRow("no value, no flag") << QVariantMap{} << "";
    }
    void planUnitValueAndBilling()
    {
        QFETCH(QVariantMap, typed);
        QFETCH(QString, refusal);
        // A fresh database per row, so the plan count reflects this row's save only.
        Registries t(kRights);
        QCOMPARE(save(t, "plan", typed), refusal);
        QCOMPARE(rowsOf(t, "plan"), refusal.isEmpty() ? 1 : 0);
        if (refusal.isEmpty())
            return;
        // an existing plan is not changed either
        QCOMPARE(save(t, "plan", {{"V_US", 2.0}, {"FATURA", "S"}}), QString());
        QCOMPARE(refusalOf([&] {
                     Record r = targetOf("plan").complete;
                     r.insert(typed);
                     // Key "001" saves over the existing plan instead of adding one. The same
                     // refusal is expected, and the stored 2.0 and S must be untouched.
                     PlanService(*t.session).save("001", r);
                 }),
                 refusal);
        QCOMPARE(t.value("select v_us from convenio").toDouble(), 2.0);
        QCOMPARE(t.value("select fatura from convenio").toString(), QString("S"));
    }

    // The UF of every registry with an address is one of the 27 states; the
    // CEP has eight digits, kept in the pattern its box shows.
    void addressBoxes_data()
    {
        QTest::addColumn<QString>("registry");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        // A single column serves both outcomes, compared as the stored text on acceptance or the
        // refusal's text otherwise.
        QTest::addColumn<QString>("expected"); // what is stored, or the refusal
        // The caption differs by box: "UF" for an address, "UF do conselho" for the veterinarian's
        // council.
        const auto notAState = [](const QString &caption, const QString &typed) {
            return QStringLiteral("O campo \"%1\" precisa da sigla de um estado (por exemplo MG, SP, RJ); \"%2\" não é uma.")
                .arg(caption, typed);
        };
        // Supplier and veterinarian CEPs use the 99999-999 pattern; the plan's box shows
        // 99-999-999.
        const QString cep = "O campo \"CEP\" precisa de um CEP de 8 dígitos (99999-999).";
        QTest::newRow("supplier: state name") << "supplier" << "UF" << "MINAS GERAIS" << notAState("UF", "MINAS GERAIS");
        QTest::newRow("supplier: no such state") << "supplier" << "UF" << "MI" << notAState("UF", "MI");
        QTest::newRow("supplier: state") << "supplier" << "UF" << "MG" << "MG";
        QTest::newRow("supplier: CEP with letters") << "supplier" << "CEP" << "3O13O-OOO" << cep;
        QTest::newRow("supplier: CEP of 9 digits") << "supplier" << "CEP" << "301300001" << cep;
        // Eight plain digits are stored with the hyphen put in: 01310100 becomes 01310-100.
        QTest::newRow("supplier: CEP typed plain") << "supplier" << "CEP" << "01310100" << "01310-100";
        // Points are dropped and the digits re-patterned: 30.130-000 becomes 30130-000.
        QTest::newRow("supplier: CEP with a point") << "supplier" << "CEP" << "30.130-000" << "30130-000";
        QTest::newRow("plan: state") << "plan" << "CO_UF" << "XX" << notAState("UF", "XX");
        // At this level small letters are refused, not upper-cased.
        QTest::newRow("plan: small letters") << "plan" << "CO_UF" << "mg" << notAState("UF", "mg");
        QTest::newRow("plan: CEP short") << "plan" << "CO_CEP" << "30-130-00"
                                         << "O campo \"CEP\" precisa de um CEP de 8 dígitos (99-999-999).";
        // A CEP typed in the other pattern is stored in the plan's: 30130-000 becomes 30-130-000.
        QTest::newRow("plan: CEP in its box's pattern") << "plan" << "CO_CEP" << "30130-000" << "30-130-000";
        QTest::newRow("veterinarian: state") << "veterinarian" << "ESTADO" << "MINAS" << notAState("UF", "MINAS");
        QTest::newRow("veterinarian: council state") << "veterinarian" << "CONSELHO_UF" << "ZZ"
                                                     << notAState("UF do conselho", "ZZ");
        QTest::newRow("veterinarian: council in DF") << "veterinarian" << "CONSELHO_UF" << "DF" << "DF";
        QTest::newRow("veterinarian: CEP letters") << "veterinarian" << "CO_CEP" << "CEP 30130" << cep;
        // A blank between the digit groups is accepted as the separator.
        QTest::newRow("veterinarian: CEP") << "veterinarian" << "CO_CEP" << "30130 000" << "30130-000";
    }
    void addressBoxes()
    {
        QFETCH(QString, registry);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Registries t(kRights);
        const QString refused = save(t, registry, {{column, typed}});
        const bool accepted = refused.isEmpty();
        // The column name goes straight into the query, for example "select CO_CEP from convenio".
        QCOMPARE(accepted ? t.value(QStringLiteral("select %1 from %2").arg(column, QLatin1String(targetOf(registry).table)))
                                .toString()
                          : refused,
                 expected);
        QCOMPARE(rowsOf(t, registry), accepted ? 1 : 0);
    }

    // A text longer than its column was cut by the box, or refused by the
    // database in English; now it is refused naming the box and its width.
    // Blanks at its end do not count: the database drops them.
    void textsLongerThanTheirColumn_data()
    {
        QTest::addColumn<QString>("registry");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        // Width is the column's size in characters. The refused text is one longer, the accepted
        // one exactly this long.
        QTest::newRow("plan address") << "plan" << "NO_ENDER" << "Endereço" << 38;
        QTest::newRow("plan name") << "plan" << "NOME" << "Convênio" << 30;
        QTest::newRow("plan ANS code") << "plan" << "REGISTRO_ANS" << "Código ANS" << 10;
        QTest::newRow("contact e-mail") << "contact" << "E_MAIL" << "E-mail" << 150;
        QTest::newRow("veterinarian name") << "veterinarian" << "NOME" << "Nome" << 30;
        QTest::newRow("company telephone") << "company" << "TELEFONE" << "Telefone" << 50;
        QTest::newRow("post description") << "post" << "NO_POSTO" << "Descrição" << 20;
        QTest::newRow("price table TISS") << "price table" << "TABTISS" << "Código TISS" << 2;
        QTest::newRow("supplier city") << "supplier" << "CIDADE" << "Cidade" << 100;
        QTest::newRow("supplier contact") << "supplier" << "CONTATO" << "contato" << 100;
    }
    void textsLongerThanTheirColumn()
    {
        QFETCH(QString, registry);
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(int, width);
        Registries t(kRights);
        // Gives the company save a numbering base, since a company's code comes from these two
        // values.
        t.run("update laborato set codnet = '47'");
        t.run("update codigos set empresa = 12");
        // Ç is outside ASCII, so the count is in characters, not bytes. For the plan name, 31 Ç
        // are reported as 31 against 30, not as their byte length.
        QCOMPARE(save(t, registry, {{column, QString(width + 1, u'Ç')}}),
                 QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; o texto digitado tem %3. "
                                "Nada foi gravado.")
                     .arg(caption)
                     .arg(width)
                     .arg(width + 1));
        QCOMPARE(rowsOf(t, registry), 0);
        // A refused company save must leave the counter at 12, as nothing was written.
        QCOMPARE(t.value("select empresa from codigos").toInt(), 12); // no company number taken

        // Width characters plus three blanks must be accepted: 30 Ç and three blanks fit the plan
        // name's 30.
        QCOMPARE(save(t, registry, {{column, QString(width, u'Ç') + "   "}}), QString());
        // Trimmed so the check holds whether or not the stored text keeps blanks at its end.
        QCOMPARE(t.value(QStringLiteral("select %1 from %2").arg(column, QLatin1String(targetOf(registry).table)))
                     .toString()
                     .trimmed(),
                 QString(width, u'Ç'));
    }
};
QV_TEST(RegistryLimitsTest)

#include "tst_limits.moc"
