// The registration service: the numbers a registration takes, what a save
// checks and writes, the repeat and the deletion of a requisition (each all
// or nothing), the client picker's grouping and paging, and the right.
#include "registrationfixture.h"
#include "testregistry.h"

#include "core/requisitionrules.h"
#include "data/sql.h"

#include <QTest>

using namespace qv::data;
using qvtest::Laboratory;

namespace {

// Returns the text of a Refusal thrown by call, or an empty string when call returns; other
// exceptions pass through.
template <class F> QString refusalOf(F &&call)
{
    try {
        call();
    } catch (const Refusal &r) {
        return r.text();
    }
    return {};
}

// A complete new client's row at post 001, plan 001.
Registration complete(const RegistrationService &s)
{
    Registration r = s.startNewClient();
    r.lab = "001";
    r.nome = "REX";
    // Lower case on purpose: the save stores "M".
    r.sexo = "m";
    r.cConv = "001";
    r.dataNasc = QDate::currentDate().addYears(-3);
    // The clinic is given by name; the save stores its code AB001.
    r.empresa = "CLINICA BOA";
    return r;
}

} // namespace

class RegistrationNumbersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void postNumbering()
    {
        Laboratory t;
        RegistrationService s(*t.session);
        Registration r;
        // With no post the call returns false and the counter stays 0.
        QVERIFY(!s.number(r)); // no post: nothing numbered
        QCOMPARE(t.value("select co_pacient from posto").toInt(), 0);

        r.lab = "001";
        QVERIFY(s.number(r));
        QCOMPARE(r.cPaciente, QString("0000000001"));
        QCOMPARE(r.codigoInt, QString("001-0000000001"));
        // The counter moves with each number taken: 0 to 1 here.
        QCOMPARE(t.value("select co_pacient from posto").toInt(), 1);
        // leaving the post again takes a further number; the second is kept
        QVERIFY(s.number(r));
        QCOMPARE(r.codigoInt, QString("001-0000000002"));
        QCOMPARE(t.value("select co_pacient from posto").toInt(), 2);
    }

    void badPostsAndCountersAreRefused_data()
    {
        QTest::addColumn<QString>("post");
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("unknown post") << "009" << QVariant(0) << "Posto de coleta não cadastrado: 009";
        QTest::newRow("fraction") << "001" << QVariant(12.5) << "O contador de requisições do posto 001 está corrompido";
        QTest::newRow("negative") << "001" << QVariant(-3) << "O contador de requisições do posto 001 está corrompido";
        // 1e10 is 10000000000, eleven digits, one more than the ten-digit patient part holds.
        QTest::newRow("eleven digits") << "001" << QVariant(1e10) << "O contador de requisições do posto 001 está corrompido";
        // The counter 0 would give 001-0000000001, which already belongs to the row inserted below
        // for this tag.
        QTest::newRow("behind the codes") << "001" << QVariant(0) << "O código 001-0000000001 já pertence";
    }
    void badPostsAndCountersAreRefused()
    {
        QFETCH(QString, post);
        QFETCH(QVariant, counter);
        QFETCH(QString, refusal);
        Laboratory t;
        RegistrationService s(*t.session);
        if (QString(QTest::currentDataTag()) == "behind the codes")
            t.run("insert into paciente (codigo_int, lab, nome) values ('001-0000000001', '001', 'OLD')");
        t.run("update posto set co_pacient = :v", {{":v", counter}});
        Registration r;
        r.lab = post;
        // Checked by prefix; on failure the full refusal is printed by calling again.
        QVERIFY2(refusalOf([&] { s.number(r); }).startsWith(refusal), qPrintable(refusalOf([&] { s.number(r); })));
        // A refused numbering leaves the row without a code.
        QVERIFY(r.codigoInt.isEmpty());
        // The counter must be untouched; the bound value goes through the same double precision
        // cast on the one-row rdb$database so both sides compare as the same type.
        QCOMPARE(t.value("select co_pacient from posto"), t.value("select cast(:v as double precision) from rdb$database",
                                                                   {{":v", counter}}));
    }

    void newClientTakesThePatientNumberAtOnce()
    {
        Laboratory t;
        // Counter 41: the new client takes 42, giving codnet AB12 followed by 000042.
        t.run("update codigos set codlab = 41");
        RegistrationService s(*t.session);
        const Registration r = s.startNewClient();
        QCOMPARE(r.paciente, QString("AB12000042"));
        QCOMPARE(t.value("select codlab from codigos").toInt(), 42); // taken even if never saved
        QCOMPARE(r.codnet, QString("AB12"));
        QCOMPARE(r.labnet, QString("LABNET"));
        // Six characters, each checked against the web password alphabet.
        QCOMPARE(r.senha.size(), 6);
        for (QChar c : r.senha)
            QVERIFY(qv::core::kWebPasswordAlphabet.contains(c));
        QCOMPARE(r.dCadastro, QDate::currentDate());
        QVERIFY(r.codigoInt.isEmpty());
    }
};
QV_TEST(RegistrationNumbersTest)

class RegistrationSaveTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void incompleteOrInvalidIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("refusal");
        // the refusal names the box to fill
        const QString incomplete = "Cadastro incompleto ou inválido! ";
        // Six rows, each clearing one field; the refusal names that field's box.
        for (const auto &[f, box] : {std::pair{"lab", "Posto"}, {"paciente", "RGLAB"}, {"nome", "Paciente"},
                                     {"sexo", "Sexo"}, {"cConv", "Código do Convênio"}, {"dCadastro", "Data Entrada"}})
            QTest::newRow(f) << f << incomplete + "Preencha \"" + box + "\".";
        QTest::newRow("sex X") << "sexoX" << incomplete + "\"Sexo\" aceita F ou M.";
        QTest::newRow("no post at all") << "noPost" << incomplete + "Nenhum posto de coleta está cadastrado";
        QTest::newRow("unknown plan") << "plan" << "Convênio não cadastrado: 777";
        // the protocol would print "Dr(a)" with no name after it
        QTest::newRow("unknown veterinarian") << "crm" << "Médico não cadastrado: X9";
    }
    void incompleteOrInvalidIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, refusal);
        Laboratory t;
        RegistrationService s(*t.session);
        Registration r = complete(s);
        const QHash<QString, QString *> texts{{"lab", &r.lab}, {"paciente", &r.paciente}, {"nome", &r.nome},
                                              {"sexo", &r.sexo}, {"cConv", &r.cConv}};
        // Text fields are cleared through the pointer map; the other tags change one field each as
        // below.
        if (texts.contains(field))
            texts[field]->clear();
        else if (field == "dCadastro")
            r.dCadastro = {};
        else if (field == "sexoX")
            r.sexo = "X";
        else if (field == "crm")
            r.crm = "X9";
        else if (field == "noPost") {
            r.lab.clear();
            // With no post at all the refusal says so instead of asking for one.
            t.run("delete from posto");
        }
        else
            r.cConv = "777";
        QVERIFY(refusalOf([&] { s.save(r, {}); }).startsWith(refusal));
        QCOMPARE(t.count("select count(*) from paciente"), 0);
        // Checks run before numbering, so a refused save takes no number.
        QCOMPARE(t.value("select co_pacient from posto").toInt(), 0); // no number taken by a refused save
    }

    void saveWritesWhatTheFormDoesNotShow()
    {
        Laboratory t;
        RegistrationService s(*t.session);
        Registration r = complete(s);
        // Set for a new row, yet stored as 0.
        r.entrega = 5;
        s.save(r, {}); // numbered on the way: the post was never left
        QCOMPARE(r.codigoInt, QString("001-0000000001"));
        const auto saved = s.read(r.codigoInt);
        QVERIFY(saved);
        QCOMPARE(saved->sexo, QString("M"));
        QCOMPARE(saved->faturado, QString("S"));
        QCOMPARE(saved->dConv, QString("UNIMED"));
        QCOMPARE(saved->noUsuario, QString("ANA"));
        QCOMPARE(saved->empresaCod, QString("AB001"));
        QCOMPARE(saved->entrega, 0.0);
        // Birth date three years before the entry day gives "3 A".
        QCOMPARE(saved->idade, QString("3 A"));
        QCOMPARE(saved->senha, r.senha);

        // editing keeps the delivery days; another plan changes FATURADO
        t.run("update paciente set entrega = 4");
        Registration edited = *saved;
        edited.cConv = "002";
        edited.empresa.clear();
        edited.dCadastro = QDate::currentDate().addYears(-1);
        // An ordinary edit keeps the stored delivery days; plan 002 turns FATURADO to "N" and the
        // cleared clinic clears its code.
        s.save(edited, {false, false});
        const auto again = s.read(r.codigoInt);
        // Entry a year ago and birth three years ago: the age is computed at the entry date, "2
        // A".
        QCOMPARE(again->idade, QString("2 A")); // the age on the day of the visit
        QCOMPARE(again->entrega, 4.0);
        QCOMPARE(again->faturado, QString("N"));
        QCOMPARE(again->empresaCod, QString());
        QCOMPARE(t.count("select count(*) from paciente"), 1);

        // a repeat's save puts them back to 0
        s.save(edited, {false, true});
        QCOMPARE(s.read(r.codigoInt)->entrega, 0.0);

        // a row deleted meanwhile is not written again by an update
        t.run("delete from paciente");
        // An update of a missing row is refused rather than inserting it again.
        QVERIFY(refusalOf([&] { s.save(edited, {false, false}); }).startsWith("A requisição 001-0000000001 não existe"));
        QCOMPARE(t.count("select count(*) from paciente"), 0);
    }

    void returningClientTakesTheLatestVisit()
    {
        Laboratory t;
        // Visits 20, 2 and 9 days back, inserted in that order: the latest by date is the second,
        // not the last written.
        t.visit("REX", "AB12000007", {}, QDate::currentDate().addDays(-20));
        const QString latest = t.visit("REX", "AB12000007", {}, QDate::currentDate().addDays(-2));
        t.visit("REX", "AB12000007", {}, QDate::currentDate().addDays(-9));
        t.run("update paciente set responsavel = 'JOAO', empresa_cod = 'AB001' where codigo_int = :c", {{":c", latest}});
        RegistrationService s(*t.session);
        const Registration r = s.startReturningClient("AB12000007");
        QCOMPARE(r.responsavel, QString("JOAO"));
        QCOMPARE(r.empresaCod, QString("AB001"));
        QCOMPARE(r.paciente, QString("AB12000007"));
        QCOMPARE(r.dCadastro, QDate::currentDate());
        // The new visit has no post or internal code yet and is dated today.
        QVERIFY(r.lab.isEmpty() && r.codigoInt.isEmpty());
        QCOMPARE(r.idade, qv::core::ageText(QDate(2020, 5, 1), QDate::currentDate()));
        // An unknown patient number is refused.
        QVERIFY(!refusalOf([&] { s.startReturningClient("ZZ"); }).isEmpty());
    }
};
QV_TEST(RegistrationSaveTest)

class RepeatAndDeleteTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void repeatCopiesExamsAndResultLinesWithoutResults()
    {
        Laboratory t;
        // An old requisition with all three exams; HEM has two result lines, GLI one, URE none.
        const QString old = t.visit("REX", "AB12000007", {"HEM", "GLI", "URE"}, QDate(2024, 3, 1));
        t.run("update result set resultado = '12,5', resultado1 = 'X'");
        t.run("update resultdia set longo = 'LAUDO ANTIGO'");
        t.run("update paciente set preco = 90, sinal = 50, saldo = 40, pago = 'SIM'");
        RegistrationService s(*t.session);
        const QString fresh = s.repeat(old);
        // The repeat takes the next post number, 2.
        QCOMPARE(fresh, QString("001-0000000002"));
        const Binds b{{":c", fresh}};
        // One exam row per exam and three result lines, all dated today and with results and
        // reports left empty.
        QCOMPARE(t.count("select count(*) from resultdia where codigo_int = :c", b), 3);
        QCOMPARE(t.count("select count(*) from result where codigo_int = :c", b), 3);
        QCOMPARE(t.count("select count(*) from resultdia where codigo_int = :c and data = current_date", b), 3);
        QCOMPARE(t.count("select count(*) from result where codigo_int = :c and data = current_date", b), 3);
        QCOMPARE(t.count("select count(*) from result where codigo_int = :c and (resultado is not null or "
                         "resultado1 is not null)", b), 0);
        QCOMPARE(t.count("select count(*) from resultdia where codigo_int = :c and longo is not null", b), 0);
        // Ordered by controle, the exams come in the old order HEM, GLI, URE.
        QCOMPARE(t.value("select list(c_exame, ',') from (select c_exame from resultdia where codigo_int = :c "
                         "order by controle)", b).toString(), QString("HEM,GLI,URE"));
        const auto r = s.read(fresh);
        QCOMPARE(r->dCadastro, QDate::currentDate());
        QCOMPARE(r->paciente, QString("AB12000007"));
        QCOMPARE(r->lab, QString("001"));
        QCOMPARE(r->cPaciente, QString("0000000002"));
        QCOMPARE(r->especie + "|" + r->raca + "|" + r->responsavel, QString("CANINA|SRD|MARIA"));
        QVERIFY(r->pago.isEmpty());
        // Payment fields start at zero and PAGO empty; the price 90 is copied.
        QCOMPARE(t.value("select sinal + saldo + desconto + acresc from paciente where codigo_int = :c", b).toDouble(), 0.0);
        QCOMPARE(t.value("select preco from paciente where codigo_int = :c", b).toDouble(), 90.0);
        // the old requisition keeps its results
        QCOMPARE(t.count("select count(*) from result where codigo_int = :c and resultado = '12,5'", {{":c", old}}), 3);
    }

    void repeatIsAllOrNothing()
    {
        Laboratory t;
        const QString old = t.visit("REX", "AB12000007", {"HEM", "GLI"});
        // the last statement of the repeat fails
        qv::data::execDirect(t.db(), "create exception qv_test_stop 'parado'");
        // Result rows of any code other than the old requisition's raise the exception, so the
        // repeat fails once it writes result lines for the new code.
        qv::data::execDirect(t.db(), "create trigger qv_test_stop for result before insert as begin "
                                     "if (new.codigo_int <> '001-0000000001') then exception qv_test_stop; end");
        RegistrationService s(*t.session);
        QVERIFY_THROWS_EXCEPTION(DbError, s.repeat(old));
        QCOMPARE(t.count("select count(*) from paciente"), 1);
        QCOMPARE(t.count("select count(*) from resultdia"), 2);
        // Nothing of the repeat stays: no new requisition, no new exam rows, and the number it
        // took is rolled back, leaving the counter at 1.
        QCOMPARE(t.value("select co_pacient from posto").toInt(), 1);
    }

    void deletionTakesItsRowsAndItsCashEntries_data()
    {
        QTest::addColumn<int>("cashRows");
        QTest::newRow("never cashed") << 0;
        QTest::newRow("cashed twice") << 2;
    }
    void deletionTakesItsRowsAndItsCashEntries()
    {
        QFETCH(int, cashRows);
        Laboratory t;
        const QString gone = t.visit("REX", "AB12000007", {"HEM", "GLI"});
        const QString kept = t.visit("BOB", "AB12000008", {"HEM"});
        t.run("insert into texto (codigo_int, c_exame, texto) values (:c, 'HEM', 'OBS')", {{":c", gone}});
        t.run("insert into texto (codigo_int, c_exame, texto) values (:c, 'HEM', 'OBS')", {{":c", kept}});
        for (int i = 0; i < cashRows; ++i)
            t.run("insert into caixa (data, doc, credito) values (current_timestamp, :d, :v)",
                  {{":d", gone.toLower()}, {":v", 10 + i}});
        // The other requisition's cash row must survive.
        t.run("insert into caixa (data, doc, credito) values (current_timestamp, :d, 7)", {{":d", kept}});
        RegistrationService s(*t.session);
        s.remove(gone);
        const Binds g{{":c", gone}};
        for (const char *table : {"paciente", "resultdia", "result", "texto"})
            QCOMPARE(t.count(QString("select count(*) from %1 where codigo_int = :c").arg(table), g), 0);
        // Only kept's cash row remains: every cash row of gone, payment or settlement, was
        // deleted.
        QCOMPARE(t.value("select list(doc) from caixa").toString(), kept); // a payment and its settlement went
        QCOMPARE(t.count("select count(*) from logs"), 1);
        // One log row records the activity, the code, the animal's name and the user.
        QCOMPARE(t.value("select atividade || '|' || codint || '|' || paciente || '|' || usuario from logs").toString(),
                 "Exclusão de paciente.|" + gone + "|REX|ANA");
        // the other requisition is untouched
        const Binds k{{":c", kept}};
        QCOMPARE(t.count("select count(*) from resultdia where codigo_int = :c", k), 1);
        QCOMPARE(t.count("select count(*) from result where codigo_int = :c", k), 2);
        QCOMPARE(t.count("select count(*) from texto where codigo_int = :c", k), 1);
        // A second deletion is refused and logs nothing.
        QVERIFY(refusalOf([&] { s.remove(gone); }).startsWith("A requisição"));
        QCOMPARE(t.count("select count(*) from logs"), 1);
    }

    void examSummaryOfTheBrowser()
    {
        Laboratory t;
        const QString c = t.visit("REX", "AB12000007", {"HEM", "GLI"});
        RegistrationService s(*t.session);
        // The name in parentheses, two spaces, then each exam name after " - ", ending with a
        // period.
        QCOMPARE(s.examSummary(c), QString("Exames solicitados para o paciente (REX)  - HEMOGRAMA - GLICOSE."));
        QCOMPARE(s.exams(c).size(), size_t(2));
    }
};
QV_TEST(RepeatAndDeleteTest)

class ClientListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void threeVisitsAreOnePickerRowAndThreeListRows()
    {
        Laboratory t;
        for (int i = 0; i < 3; ++i)
            t.visit("REX", "AB12000007");
        t.visit("REX", "AB12000009"); // another animal of the same name
        t.visit("ANA", "AB12000008");
        RegistrationService s(*t.session);
        auto picker = s.clientPicker();
        // Grouped by patient number: ANA's animal, REX AB12000007 and REX AB12000009, ordered by
        // name.
        QCOMPARE(picker->rowCount(), 3);
        QCOMPARE(picker->value(1, "NOME").toString(), QString("REX"));
        QCOMPARE(picker->paciente(1), QString("AB12000007"));
        QCOMPARE(picker->value(1, "DATA_NASC").toDate(), QDate(2020, 5, 1));
        auto list = s.clients();
        // One row per requisition: three, one and one.
        QCOMPARE(list->rowCount(), 5);
        // The second argument false searches by patient number, true by name prefix; -1 when
        // nothing matches.
        QCOMPARE(picker->locate("AB12000009", false), 2);
        QCOMPARE(picker->locate("RE", true), 1);
        QCOMPARE(picker->locate("ZZ", true), -1);
    }

    void pickerPagesByName()
    {
        Laboratory t;
        // 260 animals with two visits each, then 100 visits of one animal
        // named in the middle, and a visit without a name
        QSqlQuery q(t.db());
        q.prepare("insert into paciente (codigo_int, nome, paciente, lab) values (?, ?, ?, '001')");
        int n = 0;
        const auto add = [&](const QVariant &nome, const QString &paciente) {
            // Internal codes 001-0000000001 upwards, one per insert, in insertion order.
            q.addBindValue(QString("001-%1").arg(++n, 10, 10, QChar('0')));
            q.addBindValue(nome);
            q.addBindValue(paciente);
            QVERIFY(q.exec());
        };
        for (int i = 0; i < 260; ++i)
            for (int v = 0; v < 2; ++v)
                add(QString("ANIMAL %1").arg(i, 3, 10, QChar('0')), QString("P%1").arg(i));
        for (int v = 0; v < 100; ++v)
            add(QString("ANIMAL 050"), "P50");
        // A null name, which sorts before every other name.
        add(QVariant(QMetaType(QMetaType::QString)), "SEM");
        // 250 animals of one name, their visits interleaved
        for (int v = 0; v < 500; ++v)
            add(QString("ZULU"), QString("Z%1").arg(v % 250, 3, 10, QChar('0')));
        RegistrationService s(*t.session);
        auto picker = s.clientPicker();
        // The first page holds fewer than all 262 named or unnamed animals before ZULU.
        QVERIFY(picker->rowCount() < 262);
        QCOMPARE(picker->value(0, "PACIENTE").toString(), QString("SEM"));
        QVERIFY(picker->canFetchMore());
        while (picker->canFetchMore())
            picker->fetchMore();
        // 260 animals, the nameless one and 250 ZULU animals make 511 rows.
        QCOMPARE(picker->rowCount(), 511);
        // Row 0 is the nameless animal and ANIMAL 000 is row 1, so ANIMAL 050 is row 51, its 102
        // visits folded into one.
        QCOMPARE(picker->value(51, "PACIENTE").toString(), QString("P50")); // 102 visits, one row
        for (int i = 2; i < 261; ++i)
            QVERIFY(picker->value(i - 1, "NOME").toString() < picker->value(i, "NOME").toString());
        // The ZULU animals first visit in order Z000 to Z249, since v % 250 cycles through them
        // once before repeating.
        for (int i = 261; i < 511; ++i) // one name: the animals in the order of their first visit
            QCOMPARE(picker->paciente(i), QString("Z%1").arg(i - 261, 3, 10, QChar('0')));

        // a search far down reads from there; earlier names come back on demand
        picker->reload();
        // A name search from a fresh load reads from the match onward; "ANIMAL 25" first matches
        // ANIMAL 250.
        const int row = picker->locate("ANIMAL 25", true);
        QVERIFY(row >= 0);
        QCOMPARE(picker->value(row, "NOME").toString(), QString("ANIMAL 250"));
        QVERIFY(picker->canFetchEarlier());
        while (picker->canFetchEarlier())
            picker->fetchEarlier();
        while (picker->canFetchMore())
            picker->fetchMore();
        QSet<QString> animals;
        for (int i = 0; i < picker->rowCount(); ++i)
            animals.insert(picker->paciente(i));
        // After reading backward and forward every animal appears exactly once.
        QCOMPARE(animals.size(), 511); // each once, read both ways
        QCOMPARE(picker->rowCount(), 511);
        QCOMPARE(picker->value(0, "PACIENTE").toString(), QString("SEM"));
        // found by its code from far down the list
        picker->locate("ANIMAL 25", true);
        QCOMPARE(picker->locate("SEM", false), 0);
        QCOMPARE(picker->value(picker->locate("P250", false), "NOME").toString(), QString("ANIMAL 250"));
        // "P25" must find ANIMAL 025, not ANIMAL 250 whose code P250 starts with it.
        QCOMPARE(picker->value(picker->locate("P25", false), "NOME").toString(), QString("ANIMAL 025"));
        // an animal far into a name's visits
        const int z = picker->locate("Z249", false);
        QCOMPARE(picker->paciente(z), QString("Z249"));
        // Z249 lies 249 rows after Z000, all its visits folded.
        QCOMPARE(picker->value(z - 249, "PACIENTE").toString(), QString("Z000"));
    }

    void everyCallNeedsTheRight()
    {
        Laboratory t({"EXAMES"});
        // Without CADASTRO the service cannot be built at all.
        QVERIFY_THROWS_EXCEPTION(AccessDenied, RegistrationService(*t.session));
        Laboratory allowed;
        RegistrationService s(*allowed.session);
        allowed.run("update senhas set cadastro = 'N'");
        // The right is withdrawn after the service exists, and each call checks it again.
        allowed.session->refreshRights();
        QVERIFY_THROWS_EXCEPTION(AccessDenied, s.requisitions());
        QVERIFY_THROWS_EXCEPTION(AccessDenied, s.clientPicker());
        QVERIFY_THROWS_EXCEPTION(AccessDenied, s.startNewClient());
        QVERIFY_THROWS_EXCEPTION(AccessDenied, s.remove("001-0000000001"));
        // The refused startNewClient took no patient number.
        QCOMPARE(allowed.value("select codlab from codigos").toInt(), 0);
    }
};
QV_TEST(ClientListsTest)

#include "tst_services.moc"
