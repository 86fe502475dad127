// The exam catalog's services: the price list of a plan, saving and deleting
// exams, layout lines and remarks, and exam groups.
#include "catalogfixture.h"
#include "testregistry.h"

#include "data/catalog/exams.h"
#include "data/catalog/groups.h"
#include "data/catalog/layouts.h"
#include "data/catalog/pricelist.h"

#include <QSqlRecord>
#include <QTest>

using namespace qv::data;
using namespace qv::data::catalog;
using qvtest::CatalogDb;

namespace {

// The price list's rows: code -> VPRE1 (null when unpriced).
QVariantMap prices(const PriceList &list)
{
    // Column positions are looked up once by name, so the helper follows whatever column order the
    // list reports.
    const int code = int(list.columns.indexOf("C_EXAME"));
    const int price = int(list.columns.indexOf("VPRE1"));
    QVariantMap out;
    for (const QVariantList &row : list.rows)
        out.insert(row.at(code).toString(), row.at(price));
    return out;
}

// Returns the Refusal's text, or an empty string when the action finishes; any other exception
// propagates. Callers treat an empty result as "accepted".
QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Refusal &r) {
        return r.text();
    }
    return QString();
}

} // namespace

class PriceListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every exam is priced by its own last slot holding the plan's table, as
    // a requisition prices it; an exam without that table has no price.
    void everyExamPricedByItsOwnSlot_data()
    {
        // Each exam's fields are given as a column-to-value map, and the service reads TABn/CHn
        // pairs out of it.
        QTest::addColumn<QVariantMap>("first");  // columns of "AAA" (first by name)
        QTest::addColumn<QVariantMap>("second"); // columns of "BBB"
        QTest::addColumn<double>("unitValue");
        QTest::addColumn<QString>("firstPrice");
        QTest::addColumn<QString>("secondPrice");

        // Worked numbers: 40 × 0.50 = 20.00 and 12 × 0.50 = 6.00.
        QTest::newRow("TAB3 T1, CH3 40, V_US 0.50")
            << QVariantMap{{"TAB3", "T1"}, {"CH3", 40.0}} << QVariantMap{{"TAB3", "T1"}, {"CH3", 12.0}} << 0.5
            << "20.00" << "6.00";
        // Slots 2 and 5 both hold T1, so slot 5 prices the first exam: 30 × 1 = 30.00. The second
        // exam uses slot 6: 2 × 1 = 2.00.
        QTest::newRow("two matching slots: the later one")
            << QVariantMap{{"TAB2", "T1"}, {"CH2", 10.0}, {"TAB5", "T1"}, {"CH5", 30.0}}
            << QVariantMap{{"TAB2", "T1"}, {"CH2", 1.0}, {"TAB6", "T1"}, {"CH6", 2.0}} << 1.0 << "30.00" << "2.00";
        // The second exam holds T1 only in slot 1, so its CH3 of 8 is ignored: 99 × 0.5 = 49.50.
        QTest::newRow("another exam keeps the table in another slot: its own slot prices it")
            << QVariantMap{{"TAB3", "T1"}, {"CH3", 40.0}}
            << QVariantMap{{"TAB1", "T1"}, {"CH1", 99.0}, {"CH3", 8.0}} << 0.5 << "20.00" << "49.50";
        QTest::newRow("an exam without the plan's table: no price")
            << QVariantMap{{"TAB3", "T1"}, {"CH3", 40.0}} << QVariantMap{{"TAB3", "T2"}, {"CH3", 8.0}} << 0.5
            << "20.00" << "";
        // 2 × 1234.56 = 2469.12 and 0.5 × 1234.56 = 617.28, which checks that no rounding happens
        // before the multiplication.
        QTest::newRow("unit value with thousands")
            << QVariantMap{{"TAB1", "T1"}, {"CH1", 2.0}} << QVariantMap{{"TAB1", "T1"}, {"CH1", 0.5}} << 1234.56
            << "2469.12" << "617.28";
        // Slot 15 is the highest slot used here: 3 × 2.5 = 7.50 and 4 × 2.5 = 10.00.
        QTest::newRow("slot 15") << QVariantMap{{"TAB15", "T1"}, {"CH15", 3.0}}
                                 << QVariantMap{{"TAB15", "T1"}, {"CH15", 4.0}} << 2.5 << "7.50" << "10.00";
    }
    void everyExamPricedByItsOwnSlot()
    {
        QFETCH(QVariantMap, first);
        QFETCH(QVariantMap, second);
        QFETCH(double, unitValue);
        QFETCH(QString, firstPrice);
        QFETCH(QString, secondPrice);

        CatalogDb lab;
        // BBB is inserted before AAA, so a result that followed insertion order instead of name
        // order would swap the expected prices.
        lab.exam("B1", "BBB", second);
        lab.exam("A1", "AAA", first);
        lab.plan("001", "PLANO UM", "T1", unitValue);
        const PriceList list = PriceListService(lab.session()).build("001");
        QCOMPARE(list.planName, QString("PLANO UM"));
        const QVariantMap p = prices(list);
        // A null price becomes an empty string and anything else gets two decimals, which is why
        // the unpriced case expects "".
        const auto shown = [](const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2); };
        QCOMPARE(shown(p.value("A1")), firstPrice);
        QCOMPARE(shown(p.value("B1")), secondPrice);
    }

    void listHasTheColumnsInNameOrder()
    {
        CatalogDb lab;
        lab.exam("Z", "ZINCO", {{"TAB1", "T1"}, {"CH1", 1.0}});
        lab.exam("H", "HEMOGRAMA", {{"TAB1", "T1"}, {"CH1", 2.0}, {"COD", "4030"}, {"PRAZO", 2}});
        lab.exam("C", "CALCIO", {{"TAB1", "T1"}, {"CH1", 3.0}, {"CH15", 9.0}});
        lab.plan("001", "PLANO", "T1", 1.0);
        const PriceList list = PriceListService(lab.session()).build("001");
        // The list must carry every slot column, even ones no exam fills, such as TAB15 and COD4.
        for (const char *col : {"C_EXAME", "NOME", "C_SECAO", "PRAZO", "TAB1", "TAB15", "COD", "COD4", "CH1", "CH15", "VPRE1"})
            QVERIFY2(list.columns.contains(col), col);
        QStringList names;
        for (const QVariantList &row : list.rows)
            names << row.at(int(list.columns.indexOf("NOME"))).toString();
        // The exams were inserted Z, H, C, so the rows must come back sorted by NOME.
        QCOMPARE(names, QStringList({"CALCIO", "HEMOGRAMA", "ZINCO"}));
    }

    void unpriceablePlansAreRefusedClearly_data()
    {
        QTest::addColumn<QString>("planTable");
        QTest::addColumn<bool>("withExams");
        QTest::addColumn<QString>("message");
        // Neither exam keeps T8; the first keeps T1 and the second T9.
        QTest::newRow("table kept by no exam")
            << "T8" << true
            << "Nenhum exame tem preço na tabela \"T8\" do convênio PLANO; não é possível montar a lista de preços.";
        QTest::newRow("plan without a table") << "" << true << "O convênio PLANO não tem tabela de preços.";
        QTest::newRow("no exam") << "T1" << false << "Não há exames cadastrados para imprimir a lista.";
    }
    void unpriceablePlansAreRefusedClearly()
    {
        QFETCH(QString, planTable);
        QFETCH(bool, withExams);
        QFETCH(QString, message);
        CatalogDb lab;
        if (withExams) {
            lab.exam("A1", "AAA", {{"TAB1", "T1"}, {"CH1", 1.0}});
            // The second exam's table differs from the first's, so the T8 case has two different
            // non-matching tables.
            lab.exam("B1", "BBB", {{"TAB1", "T9"}, {"CH1", 1.0}}); // not the first exam
        }
        lab.plan("001", "PLANO", planTable, 1.0);
        // Each case only expects the given refusal text; whether anything was written is not
        // checked here.
        QCOMPARE(refusalOf([&] { PriceListService(lab.session()).build("001"); }), message);
    }

    void plansByName()
    {
        CatalogDb lab;
        // The plans are inserted in reverse order, so only sorting can put AMIGOS (001) first.
        lab.plan("002", "PARTICULAR", "T1", 1.0);
        lab.plan("001", "AMIGOS", "T1", 1.0);
        const std::vector<PlanChoice> plans = PriceListService(lab.session()).plans();
        QCOMPARE(int(plans.size()), 2);
        QCOMPARE(plans[0].code, QString("001"));
        QCOMPARE(plans[1].name, QString("PARTICULAR"));
    }
};
QV_TEST(PriceListTest)

class ExamServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyServiceNeedsTheExamsRight()
    {
        CatalogDb lab;
        // A second session on the same database, for a user expected to lack the exams right. The
        // rights are loaded before any service is built, and each service's constructor must throw
        // AccessDenied.
        Session other(lab.db(), "SEMEXAMES");
        other.refreshRights();
        QVERIFY_THROWS_EXCEPTION(AccessDenied, ExamService{other});
        QVERIFY_THROWS_EXCEPTION(AccessDenied, LayoutService{other});
        QVERIFY_THROWS_EXCEPTION(AccessDenied, GroupService{other});
        QVERIFY_THROWS_EXCEPTION(AccessDenied, PriceListService{other});
    }

    void saveRefusesAnEmptyCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void saveRefusesAnEmptyCode()
    {
        QFETCH(QString, code);
        CatalogDb lab;
        ExamService exams(lab.session());
        // An empty key means a new exam; a code of blanks must be refused just like an empty one.
        QCOMPARE(refusalOf([&] { exams.save({}, {{"C_EXAME", code}, {"NOME", "SEM CODIGO"}}); }),
                 QString("Não posso gravar um exame incompleto!"));
        // Besides the refusal, no exam row and no layout line may be left behind.
        QCOMPARE(lab.count("select count(*) from exame"), 0);
        QCOMPARE(lab.count("select count(*) from define"), 0);
    }

    void newExamStartsWithOneEmptyLayoutLine()
    {
        CatalogDb lab;
        ExamService exams(lab.session());
        // Saving with an empty key returns the code of the new exam and adds one layout line with
        // a null TEXTO.
        QCOMPARE(exams.save({}, {{"C_EXAME", "GLI"}, {"NOME", "GLICOSE"}, {"TAB1", "T1"}, {"CH1", 12.5}}), QString("GLI"));
        QCOMPARE(exams.read("GLI")->value("CH1").toDouble(), 12.5);
        QCOMPARE(lab.count("select count(*) from define where c_exame = 'GLI' and texto is null"), 1);
        // saving it again writes no further line
        exams.save("GLI", {{"C_EXAME", "GLI"}, {"NOME", "GLICOSE JEJUM"}});
        QCOMPARE(lab.count("select count(*) from define"), 1);
        QCOMPARE(exams.read("GLI")->value("NOME").toString(), QString("GLICOSE JEJUM"));
        // a code already in use is refused by the database, nothing changes
        lab.exam("URE", "UREIA");
        // The duplicate insert is expected to fail in the database itself as DbError rather than
        // as a Refusal. The define count staying at 1 shows that no layout line is added for it.
        QVERIFY_THROWS_EXCEPTION(DbError, exams.save({}, {{"C_EXAME", "URE"}, {"NOME", "OUTRA"}}));
        QCOMPARE(exams.read("URE")->value("NOME").toString(), QString("UREIA"));
        QCOMPARE(lab.count("select count(*) from define"), 1);
    }

    void deletingKeepsLayoutRemarkAndMemberships()
    {
        CatalogDb lab;
        lab.exam("HEM", "HEMOGRAMA");
        LayoutService layouts(lab.session());
        layouts.appendLine("HEM");
        layouts.saveRemark("HEM", "Jejum de 8 horas");
        GroupService groups(lab.session());
        groups.create("ROTINA", "ROTINA");
        groups.addMember("ROTINA", "HEM");
        // deleteQuestion is static and only builds the confirmation text from the name passed in.
        QCOMPARE(ExamService::deleteQuestion("HEMOGRAMA"), QString("Deseja excluir o exame HEMOGRAMA ?"));

        ExamService(lab.session()).remove("HEM");
        QCOMPARE(lab.count("select count(*) from exame"), 0);
        // Removing the exam row is expected to leave its layout line, its remark and its group
        // membership in place.
        QCOMPARE(lab.count("select count(*) from define where c_exame = 'HEM'"), 1);
        QCOMPARE(lab.count("select count(*) from observ where c_exame = 'HEM'"), 1);
        QCOMPARE(lab.count("select count(*) from grupo where c_exame = 'HEM'"), 1);
    }

    // The price grid's order is pasted into SQL: only a column the grid
    // shows gets there.
    void unitRowsOrderOnlyByKnownColumns_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("codes"); // empty: refused
        // Lower-case "nome" and upper-case "C_EXAME" are both accepted as column names.
        QTest::newRow("nome") << "nome" << true << QStringList{"A", "B", "C"};
        // Descending by CH1: A (9), C (5), B (1).
        QTest::newRow("ch1 desc") << "ch1" << false << QStringList{"A", "C", "B"};
        QTest::newRow("c_exame") << "C_EXAME" << true << QStringList{"A", "B", "C"};
        QTest::newRow("injection") << "nome; delete from exame" << true << QStringList{};
        // A direction inside the column text is refused; the direction comes only from ascending.
        QTest::newRow("with direction") << "nome desc" << true << QStringList{};
        QTest::newRow("two columns") << "nome, ch1" << true << QStringList{};
        QTest::newRow("column not shown") << "senha" << true << QStringList{};
    }
    void unitRowsOrderOnlyByKnownColumns()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        QFETCH(QStringList, codes);
        CatalogDb lab;
        lab.exam("B", "BETA", {{"CH1", 1.0}});
        lab.exam("A", "ALFA", {{"CH1", 9.0}});
        lab.exam("C", "GAMA", {{"CH1", 5.0}});
        ExamService exams(lab.session());
        if (codes.isEmpty()) {
            QVERIFY(refusalOf([&] { exams.unitRows(column, ascending); }).startsWith("Ordenação inválida"));
            // The row count staying at 3 shows the refused text never reached the database.
            QCOMPARE(lab.count("select count(*) from exame"), 3);
            return;
        }
        QStringList got;
        for (const Record &r : exams.unitRows(column, ascending))
            got << r.value("C_EXAME").toString();
        QCOMPARE(got, codes);
    }

    void priceGridWritesOnlyTheFirstFourUnits()
    {
        CatalogDb lab;
        lab.exam("A", "ALFA", {{"CH1", 1.0}});
        ExamService exams(lab.session());
        // CH2 is accepted, and the check on CH1 shows the other unit columns keep their values.
        exams.saveUnits("A", {{"CH2", 7.25}});
        QCOMPARE(exams.read("A")->value("CH2").toDouble(), 7.25);
        QCOMPARE(exams.read("A")->value("CH1").toDouble(), 1.0);
        // NOME and CH5 lie outside the unit columns the grid may write, so both must be refused
        // and the name must stay ALFA.
        QVERIFY(!refusalOf([&] { exams.saveUnits("A", {{"NOME", "OUTRO"}}); }).isEmpty());
        QVERIFY(!refusalOf([&] { exams.saveUnits("A", {{"CH5", 3.0}}); }).isEmpty());
        QCOMPARE(exams.read("A")->value("NOME").toString(), QString("ALFA"));
    }

    void longTemplateKeepsItsText()
    {
        CatalogDb lab;
        lab.exam("CIT", "CITOLOGIA");
        ExamService exams(lab.session());
        // A newline and non-ASCII characters must survive the round trip through LONGO unchanged.
        const QString text = "Amostra: ...\nConclusão: sem alterações — ok";
        exams.saveLongTemplate("CIT", text);
        QCOMPARE(exams.read("CIT")->value("LONGO").toString(), text);
    }
};
QV_TEST(ExamServiceTest)

class LayoutServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newLinesComeLast()
    {
        CatalogDb lab;
        lab.exam("A", "ALFA");
        lab.exam("B", "BETA");
        LayoutService layouts(lab.session());
        const QVariant a1 = layouts.appendLine("A");
        const QVariant b1 = layouts.appendLine("B");
        const QVariant a2 = layouts.appendLine("A");
        layouts.updateLine(a1, {{"TEXTO", "PRIMEIRA"}});
        layouts.updateLine(a2, {{"TEXTO", "SEGUNDA"}, {"LIM", 1.5}, {"APARECE", 1}});
        // deleting a line and adding one: the new one is still listed last
        layouts.removeLine(a1);
        const QVariant a3 = layouts.appendLine("A");
        // Line keys grow across all exams (b1 falls between a1 and a2), and after a1 is deleted
        // the new key is still the largest, so ordering by key lists new lines last.
        QVERIFY(a3.toLongLong() > a2.toLongLong() && a2.toLongLong() > b1.toLongLong());
        layouts.updateLine(a3, {{"TEXTO", "TERCEIRA"}});

        QStringList texts;
        for (const Record &line : layouts.lines("A"))
            texts << line.value("TEXTO").toString();
        QCOMPARE(texts, QStringList({"SEGUNDA", "TERCEIRA"}));
        // The first remaining line of A is SEGUNDA, which carries LIM 1.5.
        QCOMPARE(layouts.lines("A").front().value("LIM").toDouble(), 1.5);
        QCOMPARE(layouts.lines("B").size(), size_t(1));
        // the print reads the same lines in the same order
        const Query q = layouts.printQuery("A");
        // printQuery returns SQL plus binds that run directly, and its first row must match the
        // first line of lines().
        QSqlQuery printed = exec(lab.db(), q.sql, q.binds);
        QVERIFY(printed.next());
        QCOMPARE(printed.value("TEXTO").toString(), QString("SEGUNDA"));
    }

    void aLineKeepsItsExamAndPlace()
    {
        CatalogDb lab;
        LayoutService layouts(lab.session());
        // No exam A exists in this database, yet a layout line can still be appended for that
        // code.
        const QVariant line = layouts.appendLine("A");
        for (const char *column : {"C_EXAME", "CONTROLE", "DEFINE"})
            QVERIFY(!refusalOf([&] { layouts.updateLine(line, {{column, "B"}}); }).isEmpty());
        QCOMPARE(lab.count("select count(*) from define where c_exame = 'A'"), 1);
    }

    void remarkIsCreatedOnceThenUpdated()
    {
        CatalogDb lab;
        LayoutService layouts(lab.session());
        // An exam with no remark reads as an empty string rather than a failure.
        QCOMPARE(layouts.remark("A"), QString());
        layouts.saveRemark("A", "Primeira");
        layouts.saveRemark("A", "Segunda\nlinha");
        QCOMPARE(layouts.remark("A"), QString("Segunda\nlinha"));
        // The second save replaces the text in the same row instead of adding another.
        QCOMPARE(lab.count("select count(*) from observ where c_exame = 'A'"), 1);
    }
};
QV_TEST(LayoutServiceTest)

class GroupServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aGroupNeedsAName_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "  ";
    }
    void aGroupNeedsAName()
    {
        QFETCH(QString, group);
        CatalogDb lab;
        // A blank group name is refused before any grupos row is written.
        QCOMPARE(refusalOf([&] { GroupService(lab.session()).create(group, "DESCRICAO"); }), QString("Dados incompletos"));
        QCOMPARE(lab.count("select count(*) from grupos"), 0);
    }

    void membersInOrderOfAddition()
    {
        CatalogDb lab;
        lab.exam("URE", "UREIA");
        lab.exam("CRE", "CREATININA");
        lab.exam("ALB", "ALBUMINA");
        GroupService groups(lab.session());
        groups.create("RENAL", "PERFIL RENAL");
        groups.create("OUTRO", "OUTRO");
        groups.addMember("RENAL", "URE");
        groups.addMember("OUTRO", "ALB");
        // The key that addMember returns is what removeMember takes. CRE is removed and then added
        // again, so it moves to the end of the list.
        const QVariant cre = groups.addMember("RENAL", "CRE");
        groups.addMember("RENAL", "ALB");
        groups.removeMember(cre);
        groups.addMember("RENAL", "CRE");
        // the name is copied when the exam is added
        exec(lab.db(), "update exame set nome = 'UREIA SERICA' where c_exame = 'URE'");

        QStringList listed;
        for (const GroupMember &m : groups.members("RENAL"))
            listed << m.exam + " " + m.name;
        // ALB is also a member of OUTRO; only RENAL's members are listed here.
        QCOMPARE(listed, QStringList({"URE UREIA", "ALB ALBUMINA", "CRE CREATININA"}));
        QCOMPARE(groups.description("RENAL"), QString("PERFIL RENAL"));
        // An unknown exam code is refused, and the member count stays at 3.
        QVERIFY(!refusalOf([&] { groups.addMember("RENAL", "XXX"); }).isEmpty());
        QCOMPARE(groups.members("RENAL").size(), size_t(3));
    }

    void deletingAGroupTakesItsMembersOnly()
    {
        CatalogDb lab;
        lab.exam("URE", "UREIA");
        GroupService groups(lab.session());
        groups.create("RENAL", "PERFIL RENAL");
        groups.create("ROTINA", "ROTINA");
        groups.addMember("RENAL", "URE");
        groups.addMember("ROTINA", "URE");
        QCOMPARE(GroupService::deleteQuestion("PERFIL RENAL"),
                 QString("Você tem certeza que deseja Excluir o Grupo PERFIL RENAL?"));
        // Removing RENAL deletes its grupos row and its members, but keeps ROTINA's membership of
        // the same exam and the exam itself.
        groups.remove("RENAL");
        QCOMPARE(lab.count("select count(*) from grupos"), 1);
        QCOMPARE(lab.count("select count(*) from grupo where grupo = 'RENAL'"), 0);
        QCOMPARE(lab.count("select count(*) from grupo where grupo = 'ROTINA'"), 1);
        QCOMPARE(lab.count("select count(*) from exame"), 1);
    }
};
QV_TEST(GroupServiceTest)

#include "tst_services.moc"
