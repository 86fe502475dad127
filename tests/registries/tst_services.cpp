// The registry services: plan and company numbering, the rules each registry
// checks before writing, and what a deletion leaves behind.
#include "registryfixture.h"
#include "testregistry.h"

#include "data/counters.h"
#include "data/registries/companies.h"
#include "data/registries/plans.h"
#include "data/registries/posts.h"
#include "data/registries/pricetables.h"
#include "data/registries/species.h"
#include "data/registries/veterinarians.h"

#include <QTest>

using namespace qv::data;
using namespace qv::data::registries;
using qvtest::Registries;

namespace {

// The refusal's text, or "" when the call went through.
template <class F> QString refusalOf(F &&call)
{
    // Only Refusal is caught; any other exception, such as AccessDenied, reaches the test, which
    // is why the rights checks use QVERIFY_THROWS_EXCEPTION instead of this helper.
    try {
        call();
    } catch (const Refusal &r) {
        return r.text();
    }
    return {};
}

Record plan(const QString &code, const QString &name, const QString &table = {})
{
    Record r{{"C_CONV", code}, {"NOME", name}};
    // With no table the record has no C_TAB key at all, rather than an empty C_TAB value.
    if (!table.isEmpty())
        r.insert("C_TAB", table);
    return r;
}

} // namespace

// Each test builds its own Registries fixture, so the rows it seeds with t.run go straight into
// the tables without passing through any service check, and nothing carries over between tests.
class PlanServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The next code follows the last code, not the first gap: after 001, 002 and 009 the answer is
    // 010 although 003 is free. Codes keep three digits, so 999 has no successor.
    void nextCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected"); // the code, or the start of the refusal
        QTest::newRow("empty table") << QStringList{} << "001";
        QTest::newRow("after 009") << QStringList{"001", "002", "009"} << "010";
        QTest::newRow("after 099") << QStringList{"005", "099"} << "100";
        QTest::newRow("last not a number") << QStringList{"001", "PAR"} << "O último código de convênio (\"PAR\")";
        QTest::newRow("no code left") << QStringList{"998", "999"} << "Não há mais códigos de convênio livres";
    }
    void nextCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        Registries t;
        // Codes are seeded by plain SQL so that the non-numeric "PAR" can exist, which the service
        // itself would never propose.
        for (const QString &c : codes)
            t.run("insert into convenio (c_conv, nome) values (:vc, 'X')", {{":vc", c}});
        PlanService plans(*t.session);
        QString got;
        // got is assigned only when nextCode returns, so exactly one of got and refused carries
        // the outcome.
        const QString refused = refusalOf([&] { got = plans.nextCode(); });
        // On a refusal only the first expected.size() characters are compared, so the rest of the
        // message, after the quoted code, may change freely.
        QCOMPARE(refused.isEmpty() ? got : refused.left(expected.size()), expected);
        // Proposing a code writes nothing: the row count stays at what was seeded.
        QCOMPARE(t.count("select count(*) from convenio"), codes.size());
    }

    // The first save, with an empty key, creates the plan and returns its key, "001", while
    // copying tabtiss into tabelatiss.
    void savingCopiesThePriceTableEveryTime()
    {
        Registries t;
        t.run("insert into tabpreco (c_tab, descricao, tabtiss) values ('AMB92', 'AMB 92', '01')");
        PlanService plans(*t.session);
        QCOMPARE(plans.save({}, plan("001", "PARTICULAR", "AMB92")).toString(), QString("001"));
        QCOMPARE(t.value("select tabelatiss from convenio").toString(), QString("01"));
        // Only the address changes, but the table's copies follow the table.
        t.run("update tabpreco set tabtiss = '02', descricao = 'AMB 92 NOVA'");
        Record r = plan("001", "PARTICULAR", "AMB92");
        r.insert("NO_ENDER", "RUA A");
        plans.save("001", r);
        // The second save keeps C_TAB as AMB92, yet tabelatiss becomes 02 and tabela_descricao
        // follows too, so the copy is made on every save, not only when the table changes.
        QCOMPARE(t.value("select tabelatiss from convenio").toString(), QString("02"));
        QCOMPARE(t.value("select tabela_descricao from convenio").toString(), QString("AMB 92 NOVA"));
    }

    void incompletePlansAndContactsAreRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("no name") << "001"
                                 << "";
        QTest::newRow("blank name") << "001"
                                    << "   ";
        QTest::newRow("no code") << ""
                                 << "UNIMED";
    }
    // The "blank name" row shows that a name of spaces counts as missing. The plan and the contact
    // refuse with the same text.
    void incompletePlansAndContactsAreRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        Registries t;
        PlanService plans(*t.session);
        QCOMPARE(refusalOf([&] { plans.save({}, plan(code, name)); }),
                 QString("Não posso gravar registro incompleto!"));
        ContactService contacts(*t.session);
        // setPlan gives the contact its plan code, so the "no code" row tests a contact without a
        // plan.
        contacts.setPlan(code); // a contact needs its name and its plan
        QCOMPARE(refusalOf([&] {
                     contacts.save({}, {{"NOME", name}, {"SETOR", "X"}});
                 }),
                 QString("Não posso gravar registro incompleto!"));
        // Neither refusal leaves a row behind in either table.
        QCOMPARE(t.count("select count(*) from convenio") + t.count("select count(*) from contato"), 0);
    }

    // On an empty table nextCode proposes 001. Once another row takes 001, save writes the next
    // free code and returns 002, the key actually written, not the proposal.
    void aNewPlanWhoseCodeWasTakenGetsTheNextOne()
    {
        Registries t;
        PlanService plans(*t.session);
        const QString proposed = plans.nextCode();
        t.run("insert into convenio (c_conv, nome) values ('001', 'OUTRA ESTAÇÃO')"); // another workstation
        QCOMPARE(plans.save({}, plan(proposed, "UNIMED")).toString(), QString("002"));
    }

    void deletingAPlanKeepsItsContactsForTheNextPlanWithItsCode()
    {
        Registries t;
        PlanService plans(*t.session);
        plans.save({}, plan("001", "PARTICULAR"));
        plans.save({}, plan("002", "UNIMED"));
        ContactService contacts(*t.session);
        contacts.setPlan("002");
        contacts.save({}, {{"NOME", "MARIA"}});
        contacts.save({}, {{"NOME", "BETO"}});
        // Removing the plan leaves both contato rows in place.
        plans.remove("002");
        QCOMPARE(t.count("select count(*) from contato"), 2);
        // The same code comes back, and the old contacts show under it, by name.
        QCOMPARE(plans.nextCode(), QString("002"));
        plans.save({}, plan("002", "BRADESCO"));
        const QVariantList keys = contacts.keys();
        QCOMPARE(keys.size(), 2);
        // keys() lists BETO before MARIA although MARIA was saved first, so the contacts come back
        // ordered by name. Both are still linked to code 002.
        QCOMPARE(contacts.read(keys.first())->value("NOME").toString(), QString("BETO"));
        QCOMPARE(contacts.read(keys.first())->value("C_CONV").toString(), QString("002"));
    }

    void rightsAreChecked()
    {
        // The session here holds only the CADASTRO right. By default, plans, veterinarians and
        // species refuse it.
        Registries t({"CADASTRO"});
        QVERIFY_THROWS_EXCEPTION(AccessDenied, PlanService(*t.session).nextCode());
        QVERIFY_THROWS_EXCEPTION(AccessDenied, VeterinarianService(*t.session).keys());
        QVERIFY_THROWS_EXCEPTION(AccessDenied, SpeciesService(*t.session).addSpecies("1", "CANINA"));
        // patient registration registers plans and veterinarians on the spot
        PlanService(*t.session, right::Cadastro).save({}, plan("001", "PARTICULAR"));
        // Passing right::Cadastro to the constructor makes that right enough for saving, so both
        // rows are written.
        VeterinarianService(*t.session, right::Cadastro).save({}, {{"C_MEDI", "123"}, {"NOME", "ANA"}});
        QCOMPARE(t.count("select count(*) from convenio") + t.count("select count(*) from medico"), 2);
        // Companies accept CADASTRO without any extra argument: checkAccess returns. A session
        // with only EXAMES is denied.
        CompanyService(*t.session).checkAccess();
        Registries none({"EXAMES"});
        QVERIFY_THROWS_EXCEPTION(AccessDenied, CompanyService(*none.session).proposeCode());
    }
};
QV_TEST(PlanServiceTest)

class CompanyServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The company code is codnet followed by the counter, padded to three digits: 47 and 12 give
    // 47012.
    void codeFromTheCounterTakenOnSave()
    {
        Registries t;
        t.run("update laborato set codnet = '47'");
        t.run("update codigos set empresa = 12");
        CompanyService companies(*t.session);
        QCOMPARE(companies.proposeCode(), QString("47012"));
        // proposeCode only reads the counter, so calling it twice gives the same code and leaves
        // empresa at 12.
        QCOMPARE(companies.proposeCode(), QString("47012")); // proposing (and cancelling) takes nothing
        QCOMPARE(t.value("select empresa from codigos").toInt(), 12);
        const Record r{{"CODIGO", "47012"}, {"NOME", "CLÍNICA BOA VIDA"}, {"OBS", "atende aos sábados"}};
        QCOMPARE(companies.save({}, r).toString(), QString("47012"));
        // Saving takes the number, which moves the counter from 12 to 13.
        QCOMPARE(t.value("select empresa from codigos").toInt(), 13);
        QCOMPARE(companies.read("47012")->value("OBS").toString(), QString("atende aos sábados"));

        // Another workstation takes 13 between the proposal and the save.
        const QString proposed = companies.proposeCode();
        QCOMPARE(proposed, QString("47013"));
        // This advances the counter to 14 behind the service's back.
        counters::takeCompanyNumber(t.db());
        // The saved code follows the counter at save time, not the proposal: 47014 is written and
        // the counter moves on to 15.
        QCOMPARE(companies.save({}, {{"CODIGO", proposed}, {"NOME", "HOSPITAL"}}).toString(), QString("47014"));
        QCOMPARE(t.value("select empresa from codigos").toInt(), 15);
    }

    // With the counter at 7, the code would be 47007, which already exists. Save refuses rather
    // than skipping ahead, and no refusal moves the counter or adds a row.
    void refusedCompaniesLeaveTheCounter()
    {
        Registries t;
        t.run("update laborato set codnet = '47'");
        t.run("update codigos set empresa = 7");
        t.run("insert into empresa (codigo, nome) values ('47007', 'ANTIGA')");
        CompanyService companies(*t.session);
        QCOMPARE(refusalOf([&] {
                     companies.save({}, {{"CODIGO", "47007"}, {"NOME", ""}});
                 }),
                 QString("Não posso gravar um registro incompleto!"));
        QCOMPARE(refusalOf([&] {
                     companies.save({}, {{"CODIGO", "47007"}, {"NOME", "NOVA"}});
                 }),
                 QString("Já existe uma empresa com o código 47007."));
        QCOMPARE(t.value("select empresa from codigos").toInt(), 7);
        QCOMPARE(t.count("select count(*) from empresa"), 1);
        // a code that cannot fit its column is refused, not cut
        t.run("update laborato set codnet = '123456789'");
        // The CODIGO given in the record is not used. Codnet 123456789 has nine characters, and
        // with the three-digit number that makes twelve, past the ten allowed, so the save is
        // refused and the counter stays at 7.
        QVERIFY(refusalOf([&] { companies.save({}, {{"CODIGO", "X"}, {"NOME", "NOVA"}}); }).contains("passa de 10"));
        QCOMPARE(t.value("select empresa from codigos").toInt(), 7);
    }
};
QV_TEST(CompanyServiceTest)

class RegistryRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty refusal means the save should go through. CRMV-1 is taken because the test seeds it
    // first.
    void veterinarians_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("code without name") << "CRMV-123"
                                           << ""
                                           << "Não posso gravar um cadastro incompleto!";
        QTest::newRow("name without code") << ""
                                           << "ANA"
                                           << "Não posso gravar um cadastro incompleto!";
        QTest::newRow("code already used") << "CRMV-1"
                                           << "ANA"
                                           << "Já existe um profissional com o código CRMV-1.";
        QTest::newRow("complete") << "CRMV-2"
                                  << "ANA"
                                  << "";
    }
    void veterinarians()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        Registries t;
        t.run("insert into medico (c_medi, nome) values ('CRMV-1', 'BETO')");
        VeterinarianService vets(*t.session);
        QCOMPARE(refusalOf([&] { vets.save({}, {{"C_MEDI", code}, {"NOME", name}}); }), refusal);
        // Only a successful save adds a second row to medico.
        QCOMPARE(t.count("select count(*) from medico"), refusal.isEmpty() ? 2 : 1);
    }

    void choosingAnOccupationWritesWithoutTheNameCheck()
    {
        Registries t;
        VeterinarianService vets(*t.session);
        // saveOccupation writes a record with no NOME, which save would refuse. It stores the
        // occupation code in codigo_cbos and returns the key.
        QCOMPARE(vets.saveOccupation({}, {{"C_MEDI", "CRMV-9"}}, "22305").toString(), QString("CRMV-9"));
        QCOMPARE(t.value("select codigo_cbos from medico").toString(), QString("22305"));
        // renaming the code moves the row
        vets.save("CRMV-9", {{"C_MEDI", "CRMV-10"}, {"NOME", "ANA"}});
        // Saving under the old key with a new C_MEDI leaves a single row, now holding CRMV-10.
        QCOMPARE(t.value("select c_medi from medico").toString(), QString("CRMV-10"));
    }

    // The number must be a whole number in the text. Surrounding spaces are accepted, as " 2 "
    // shows, but "1,5" is not, and "1" clashes with the species seeded in species().
    void species_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("refusal"); // the start of it
        QTest::newRow("empty") << ""
                               << "Dados incompletos";
        QTest::newRow("text") << "CAO"
                              << "\"CAO\" não é um número inteiro";
        QTest::newRow("fraction") << "1,5"
                                  << "\"1,5\" não é um número inteiro";
        QTest::newRow("taken") << "1"
                               << "Já existe uma espécie com o número 1.";
        QTest::newRow("whole") << " 2 "
                               << "";
    }
    void species()
    {
        QFETCH(QString, number);
        QFETCH(QString, refusal);
        Registries t;
        SpeciesService species(*t.session);
        species.addSpecies("1", "CANINA");
        // Only the start of the refusal is compared; an empty expected prefix also matches when
        // nothing was thrown.
        QCOMPARE(refusalOf([&] { species.addSpecies(number, "FELINA"); }).left(refusal.size()), refusal);
        QCOMPARE(t.count("select count(*) from especie"), refusal.isEmpty() ? 2 : 1);
    }

    void deletingASpeciesKeepsItsBreeds()
    {
        Registries t;
        SpeciesService species(*t.session);
        species.addSpecies("1", "CANINA");
        species.addBreed("CANINA", "POODLE");
        const QVariant empty = species.addBreed("CANINA", ""); // a breed without a name is kept as typed
        // Species are removed by number, while breeds name their species by text; the two CANINA
        // breeds stay behind after their species is gone.
        species.removeSpecies(1);
        QCOMPARE(t.count("select count(*) from especie"), 0);
        QCOMPARE(t.count("select count(*) from raca where especie = 'CANINA'"), 2);
        // addBreed returns the key of the row it wrote, and that key is what removeBreed takes.
        species.removeBreed(empty);
        QCOMPARE(t.value("select raca from raca").toString(), QString("POODLE"));
    }

    void posts_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("refusal");
        const QString incomplete = "Não posso gravar um registro incompleto!";
        // A null QVariant of type Double stands for a number that was never typed.
        QTest::newRow("no number") << QVariant(QMetaType(QMetaType::Double)) << "CENTRAL" << incomplete;
        QTest::newRow("no description") << QVariant(10.0) << "" << incomplete;
        QTest::newRow("fraction") << QVariant(10.5) << "CENTRAL"
                                  << "O campo \"Numeração\" precisa de um número inteiro, zero ou maior.";
        QTest::newRow("negative") << QVariant(-1.0) << "CENTRAL"
                                  << "O campo \"Numeração\" precisa de um número inteiro, zero ou maior.";
        // The limit is 9999999999, which has ten digits. 1e10 is one over it and 1e308 gets the
        // same range message, while 9999999999.0 is accepted.
        QTest::newRow("past ten digits") << QVariant(1e10) << "CENTRAL"
                                         << "O campo \"Numeração\" aceita no máximo 9.999.999.999.";
        QTest::newRow("1e308") << QVariant(1e308) << "CENTRAL"
                               << "O campo \"Numeração\" aceita no máximo 9.999.999.999.";
        QTest::newRow("ten digits") << QVariant(9999999999.0) << "CENTRAL"
                                    << "";
        QTest::newRow("complete") << QVariant(124.0) << "CENTRAL"
                                  << "";
    }
    void posts()
    {
        QFETCH(QVariant, number);
        QFETCH(QString, description);
        QFETCH(QString, refusal);
        Registries t;
        PostService posts(t.db());
        QCOMPARE(refusalOf([&] {
                     posts.save({}, {{"CO_POSTO", "01"}, {"NO_POSTO", description}, {"CO_PACIENT", number}});
                 }),
                 refusal);
        // Each save writes post 01, so a success leaves exactly one row.
        QCOMPARE(t.count("select count(*) from posto"), refusal.isEmpty() ? 1 : 0);
    }

    void priceTables()
    {
        Registries t;
        PriceTableService tables(t.db());
        QCOMPARE(refusalOf([&] {
                     // A table without DESCRICAO is refused as blank, not as incomplete.
                     tables.save({}, {{"C_TAB", "AMB92"}});
                 }),
                 QString("Não posso gravar um registro em branco!"));
        tables.save({}, {{"C_TAB", "CBHPM"}, {"DESCRICAO", "CBHPM 5"}});
        tables.save({}, {{"C_TAB", "AMB92"}, {"DESCRICAO", "AMB 92"}});
        // codes() comes back sorted (AMB92 before CBHPM) although CBHPM was saved first.
        QCOMPARE(tables.codes(), QStringList({"AMB92", "CBHPM"}));
        QCOMPARE(refusalOf([&] {
                     // Renaming AMB92 to a code already in use is refused.
                     tables.save("AMB92", {{"C_TAB", "CBHPM"}, {"DESCRICAO", "X"}});
                 }),
                 QString("Já existe uma tabela com o código CBHPM."));
        // plans that name a deleted table keep the code
        PlanService(*t.session).save({}, plan("001", "PARTICULAR", "AMB92"));
        tables.remove("AMB92");
        // Removing a table does not touch the plans that name it: c_tab still holds AMB92.
        QCOMPARE(t.value("select c_tab from convenio").toString(), QString("AMB92"));
    }
};
QV_TEST(RegistryRulesTest)

#include "tst_services.moc"
