// Requisition entry through its service: pricing, totals and delivery term
// of an added exam, its result rows and long text, duplicates, groups,
// removal and reopening, all or nothing, and the right it needs.
#include "requisitionfixture.h"
#include "testregistry.h"

#include "data/intake/requisitionentry.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using qv::data::AccessDenied;
using qv::data::DbError;
using qv::data::Refusal;
using qv::data::RequisitionEntry;
using qvtest::RequisitionDb;

namespace {

// Exercises RequisitionEntry directly against a RequisitionDb fixture. Each test sets up a
// requisition under kCode with its exams, lines and groups, builds an entry on the session and
// then checks the stored tables. An addition writes a resultdia line, its result rows, a texto row
// from observ, the support-laboratory marks and the requisition's totals. A removal undoes these
// and writes a log row, and reopen deletes the cash entries and clears the payment columns.
// Refusals come as Refusal carrying the user's text, missing rights as AccessDenied, and database
// failures as DbError with nothing left written.
const QString kCode = RequisitionDb::kCode;

// Cents of a stored money value, so sums compare exactly.
qint64 cents(const QVariant &v)
{
    // qRound64 rounds rather than truncates, so 15.5 becomes 1550 even when the double sits just
    // below it.
    return qRound64(v.toDouble() * 100);
}

// A trigger that refuses a write, to break an action midway.
void failWhen(const RequisitionDb &t, const QString &trigger, const QString &table, const QString &event,
              const QString &condition)
{
    // Creates an exception named after the trigger and a trigger that raises it when condition
    // holds, so the chosen write fails inside the action under test. Each call needs a new trigger
    // name, because the exception takes the same name; tests drop only the trigger afterwards.
    qv::data::execDirect(t.db(), "create exception e_" + trigger + " 'falha provocada'");
    qv::data::execDirect(t.db(), "create trigger " + trigger + " for " + table + " " + event +
                                     " as begin if (" + condition + ") then exception e_" + trigger + "; end");
}

} // namespace

class RequisitionEntryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pricingAndDelivery_data()
    {
        // In the expected values the line is priced at CH × 0,50 from the slot whose table is T1,
        // and ENTREGA becomes the larger of 5 and the exam's PRAZO. For the first row, CH3 40
        // gives 20,00, PRECO becomes 1500 + 2000 = 3500 cents, and PRAZO 3 leaves ENTREGA at 5.
        QTest::addColumn<QVariantMap>("exam");     // the exam's price slots and term
        QTest::addColumn<QVariant>("valor");       // the line's value (null: none)
        QTest::addColumn<QVariant>("us");
        QTest::addColumn<qint64>("preco");         // the requisition's PRECO after, in cents
        QTest::addColumn<int>("entrega");

        // the requisition holds a 15,00 line and a delivery term of 5 days
        QTest::newRow("units x unit value") << QVariantMap{{"TAB3", "T1"}, {"CH3", 40}, {"PRAZO", 3}}
                                            << QVariant(20.0) << QVariant(40.0) << qint64(3500) << 5;
        // TAB2 and TAB7 both name T1. Valor 15,00 is 30 × 0,50, so CH7 from the higher slot is
        // used, and PRAZO 7 beats the requisition's 5.
        QTest::newRow("last matching slot wins")
            << QVariantMap{{"TAB2", "T1"}, {"CH2", 10}, {"TAB7", "T1"}, {"CH7", 30}, {"PRAZO", 7}}
            << QVariant(15.0) << QVariant(30.0) << qint64(3000) << 7;
        // With no slot on T1 the line is stored without value or units, PRECO stays at 1500, and
        // T_EXAME still rises to 2.
        QTest::newRow("no slot of the plan's table")
            << QVariantMap{{"TAB1", "T2"}, {"CH1", 10}} << QVariant() << QVariant() << qint64(1500) << 5;
        // CH1 0,2 gives 0,10, so PRECO becomes 1510 and the value keeps its cents.
        QTest::newRow("value in cents") << QVariantMap{{"TAB1", "T1"}, {"CH1", 0.2}}
                                        << QVariant(0.1) << QVariant(0.2) << qint64(1510) << 5;
    }
    void pricingAndDelivery()
    {
        QFETCH(QVariantMap, exam);
        QFETCH(QVariant, valor);
        QFETCH(QVariant, us);
        QFETCH(qint64, preco);
        QFETCH(int, entrega);

        RequisitionDb t;
        // SINAL, DESCONTO and SALDO start above zero to show that an addition resets all three to
        // 0. US grows by the line's units, for example 30 + 40 in the first row.
        t.requisition({{"PRECO", 15.0}, {"US", 30.0}, {"T_EXAME", 1}, {"ENTREGA", 5}, {"SINAL", 4.0},
                       {"DESCONTO", 1.0}, {"SALDO", 10.0}});
        t.line("PRE", "PREVIO", 15.0, 30.0);
        t.exam("GLI", "GLICOSE", exam);
        RequisitionEntry entry(t.session(), kCode);

        const qv::data::AddedExam added = entry.addExam("gli"); // the code in any case
        QVERIFY(added.added);
        QCOMPARE(added.line.cExame, QString("GLI"));
        const QVariant storedValor = t.value("select valor from resultdia where c_exame = 'GLI'");
        // A null valor in the row means the stored value must be null as well, and its units are
        // then not compared.
        QCOMPARE(storedValor.isNull(), valor.isNull());
        if (!valor.isNull()) {
            QCOMPARE(cents(storedValor), cents(valor));
            QCOMPARE(t.value("select us from resultdia where c_exame = 'GLI'").toDouble(), us.toDouble());
        }
        QCOMPARE(cents(t.column("PRECO")), preco);
        QCOMPARE(t.column("T_EXAME").toInt(), 2);
        QCOMPARE(t.column("ENTREGA").toInt(), entrega);
        QCOMPARE(t.column("US").toDouble(), 30.0 + us.toDouble());
        for (const char *c : {"SINAL", "DESCONTO", "SALDO"})
            QCOMPARE(t.column(c).toDouble(), 0.0);
    }

    void examWithoutTermLeavesDelivery()
    {
        RequisitionDb t;
        // An exam whose PRAZO is null leaves ENTREGA at 5 rather than clearing it.
        t.requisition({{"ENTREGA", 5}});
        t.exam("URI", "URINA", {{"PRAZO", QVariant()}});
        RequisitionEntry(t.session(), kCode).addExam("URI");
        QCOMPARE(t.column("ENTREGA").toInt(), 5);
    }

    void lineRowsAndMarks()
    {
        RequisitionDb t;
        t.requisition({{"LABDB", "SIM"}, {"ENVDB", "SIM"}});
        t.insert("resultdia", {{"CODIGO_INT", kCode}, {"C_EXAME", "DBX"}, {"DB", "SIM"}}); // sent to DB already
        // The 3 passed to exam becomes three result rows. HEM is marked for Pardini only, while
        // the requisition already has a DBX line sent with LABDB and ENVDB at SIM.
        t.exam("HEM", "HEMOGRAMA", {{"PARDINI", "SIM"}, {"DB", "NAO"}, {"IMPRESSAO", 1}}, 3);
        t.insert("observ", {{"C_EXAME", "HEM"}, {"OBS", "Colher em jejum"}});
        RequisitionEntry entry(t.session(), kCode);
        entry.addExam("HEM");

        // Each selected column of the new line is compared, in select order, with the fixture's
        // values. PARDINI and DB copy the exam's own marks.
        QSqlQuery line = qv::data::exec(t.db(), "select c_conv, c_medico, descricao, campo4, tabela, tabtiss, "
                                                "codigo_proc, quantidade, quantidade_autoriz, pardini, db, paciente, lab "
                                                "from resultdia where c_exame = 'HEM'");
        QVERIFY(line.next());
        const QStringList expected{"P1", "123", "HEMOGRAMA", "1", "T1", "01", "LABHEM", "1", "1", "SIM", "NAO",
                                   "LAB000001", "01"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(line.value(i).toString(), expected.at(i));

        QSqlQuery rows = qv::data::exec(t.db(), "select controle, resultado, extenso, ordem from result "
                                                "where c_exame = 'HEM' order by controle");
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toInt(), i);
            QCOMPARE(rows.value(1).toString(), QString("D%1").arg(i));
            QCOMPARE(rows.value(2).toString(), QString("HEMOGRAMA"));
            QCOMPARE(rows.value(3).toString(), QString("1"));
        }
        QVERIFY(!rows.next());
        QCOMPARE(qv::data::text(t.value("select texto from texto where c_exame = 'HEM'")), QString("Colher em jejum"));

        // Pardini newly marked and not sent; DB, not this exam's, left as it was
        QCOMPARE(t.column("LABPARDINI").toString(), QString("SIM"));
        QCOMPARE(t.column("ENVPARDINI").toString(), QString("NAO"));
        QCOMPARE(t.column("ENVDB").toString(), QString("SIM"));
        // LABALVARO is untouched and stays null, while this addition sets TRANSP to NAO.
        QVERIFY(t.column("LABALVARO").isNull());
        QCOMPARE(t.column("TRANSP").toString(), QString("NAO"));
    }

    void duplicatesAndUnknownCodes()
    {
        RequisitionDb t;
        t.requisition();
        t.exam("GLI", "GLICOSE", {{"TAB1", "T1"}, {"CH1", 10}});
        RequisitionEntry entry(t.session(), kCode);
        QVERIFY(entry.addExam("GLI").added);
        // observ gains GLI's row only after the first addition. Any texto row here could only come
        // from the repeated addition, and none appears.
        t.insert("observ", {{"C_EXAME", "GLI"}, {"OBS", "x"}});

        // A repeated code, in any case, returns added false with the duplicate text instead of
        // throwing. Rows, PRECO 500 and T_EXAME 1 stay as they were.
        const qv::data::AddedExam again = entry.addExam("gli");
        QVERIFY(!again.added);
        QCOMPARE(again.duplicate, QString("O exame GLICOSE já foi cadastrada nesta requisição!"));
        QCOMPARE(t.rowsOf("resultdia"), 1);
        QCOMPARE(t.rowsOf("result"), 1);
        QCOMPARE(t.rowsOf("texto"), 0);
        QCOMPARE(cents(t.column("PRECO")), qint64(500));
        QCOMPARE(t.column("T_EXAME").toInt(), 1);

        const QString unknown("Código do Exame não cadastrado. Confira o código digitado!");
        // An unregistered code and an empty code both throw Refusal with the same text.
        for (const QString &code : {QString("XYZ"), QString()}) {
            try {
                entry.addExam(code);
                QFAIL("an unknown code was added");
            } catch (const Refusal &r) {
                QCOMPARE(r.text(), unknown);
            }
        }
        // preview gives nothing for an unknown code or a bare prefix such as gl. lookUp matches in
        // any case and throws Refusal when nothing matches.
        QVERIFY(!entry.preview("XYZ"));
        QCOMPARE(entry.preview("gl"), std::nullopt);
        QCOMPARE(entry.lookUp("gli").nome, QString("GLICOSE"));
        QVERIFY_THROWS_EXCEPTION(Refusal, entry.lookUp("XYZ"));
    }

    void groupSkipsDuplicatesAndMarksAsByCode()
    {
        RequisitionDb t;
        t.requisition({{"ENTREGA", 2}, {"SINAL", 3.0}});
        t.line("CRE", "CREATININA", 12.5, 25);
        t.exam("CRE", "CREATININA");
        t.exam("GLI", "GLICOSE", {{"TAB1", "T1"}, {"CH1", 10}, {"PARDINI", "SIM"}, {"PRAZO", 4}}, 2);
        t.exam("URE", "UREIA", {{"TAB1", "T1"}, {"CH1", 21}, {"PRAZO", 3}});
        // RENAL lists CRE, which is already a line, OLD, which is not an exam, and GLI twice. Only
        // GLI and URE are added, and the messages follow the group's order.
        t.group("RENAL", {"GLI", "CRE", "OLD", "URE", "GLI"});
        RequisitionEntry entry(t.session(), kCode);
        QCOMPARE(entry.groups(), QStringList{"RENAL"});

        const qv::data::AddedGroup added = entry.addGroup("RENAL");
        QCOMPARE(added.added, (QStringList{"GLI", "URE"}));
        QCOMPARE(added.messages, (QStringList{"O exame CREATININA já foi cadastrada nesta requisição!",
                                              "O exame OLD (NOME OLD) do grupo não está cadastrado e não foi incluído.",
                                              "O exame GLICOSE já foi cadastrada nesta requisição!"}));
        QCOMPARE(t.rowsOf("resultdia"), 3);
        QCOMPARE(t.rowsOf("result", "GLI"), 2);
        // PRECO is 1250 for the existing CRE line + 500 for GLI + 1050 for URE. ENTREGA becomes 4,
        // the largest of 2, 4 and 3, and SINAL is reset from 3 to 0.
        QCOMPARE(cents(t.column("PRECO")), qint64(1250 + 500 + 1050));
        QCOMPARE(t.column("T_EXAME").toInt(), 3);
        QCOMPARE(t.column("ENTREGA").toInt(), 4);
        QCOMPARE(t.column("SINAL").toDouble(), 0.0);
        // a member is marked as the same exam added by its code
        QCOMPARE(t.value("select pardini from resultdia where c_exame = 'GLI'").toString(), QString("SIM"));
        QCOMPARE(t.column("LABPARDINI").toString(), QString("SIM"));
        QCOMPARE(t.column("ENVPARDINI").toString(), QString("NAO"));
        QCOMPARE(t.column("TRANSP").toString(), QString("NAO"));

        // A group row with no members is refused with a Refusal that names the group.
        t.insert("grupos", {{"GRUPO", "VAZIO"}});
        try {
            entry.addGroup("VAZIO");
            QFAIL("an empty group was accepted");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), QString("O grupo VAZIO não tem exames."));
        }
    }

    // A cashed requisition's money is in the cash book: an exam is removed
    // only once it is reopened (which takes its entry out), never leaving
    // an entry for lines it no longer has.
    void removingFromCashedRequisition()
    {
        RequisitionDb t;
        // A cashed requisition: PAGO SIM, a 50,00 cash entry, and the lines GLI 20,00/40 units and
        // HEM 30,00/60 units.
        t.requisition({{"PRECO", 50.0}, {"US", 100.0}, {"T_EXAME", 2}, {"PAGO", "SIM"}, {"SINAL", 50.0},
                       {"ENTREGA", 6}});
        t.line("GLI", "GLICOSE", 20.0, 40);
        t.line("HEM", "HEMOGRAMA", 30.0, 60);
        t.cash(kCode, 50.0);
        RequisitionEntry entry(t.session(), kCode);
        QCOMPARE(RequisitionEntry::removeQuestion("GLICOSE"), QString("Deseja excluir o exame GLICOSE da requisição?"));

        // While the requisition is cashed, removeExam refuses without touching lines, PAGO or
        // logs.
        try {
            entry.removeExam("GLI");
            QFAIL("an exam was removed from a cashed requisition");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), QString("Requisição finalizada: reabra a requisição antes de excluir exames."));
        }
        QCOMPARE(t.rowsOf("resultdia"), 2);
        QCOMPARE(t.column("PAGO").toString(), QString("SIM"));
        QCOMPARE(t.count("select count(*) from logs"), 0);

        // After reopen, removing GLI subtracts its 20,00 and 40 units (PRECO 50 → 30, US 100 → 60)
        // and T_EXAME drops to 1. ENTREGA keeps 6, because a removal does not lower the term.
        QVERIFY(entry.reopen());
        entry.removeExam("GLI");
        QCOMPARE(cents(t.column("PRECO")), qint64(3000));
        QCOMPARE(t.column("US").toDouble(), 60.0);
        QCOMPARE(t.column("T_EXAME").toInt(), 1);
        QVERIFY(t.column("PAGO").toString().isEmpty());
        for (const char *c : {"SINAL", "DESCONTO", "SALDO"})
            QCOMPARE(t.column(c).toDouble(), 0.0);
        QCOMPARE(t.column("ENTREGA").toInt(), 6);
        // GLI leaves resultdia, result and texto, while HEM keeps its single row in each.
        for (const char *table : {"resultdia", "result", "texto"}) {
            QCOMPARE(t.rowsOf(table, "GLI"), 0);
            QCOMPARE(t.rowsOf(table, "HEM"), 1);
        }
        QCOMPARE(t.count("select count(*) from caixa"), 0);
        QSqlQuery log = qv::data::exec(t.db(), "select usuario, atividade, codint, paciente from logs "
                                               "where atividade starting with 'Exclus'");
        QVERIFY(log.next());
        QCOMPARE(log.value(0).toString(), QString("JOAO")); // who registered the requisition
        QCOMPARE(log.value(1).toString(), QString("Exclusão do exame: GLI"));
        QCOMPARE(log.value(2).toString(), kCode);
        QCOMPARE(log.value(3).toString(), QString("REX"));

        // A second removal of GLI is refused. The two log rows are the reopening and the first
        // removal.
        QVERIFY_THROWS_EXCEPTION(Refusal, entry.removeExam("GLI"));
        QCOMPARE(t.count("select count(*) from logs"), 2);
    }

    // The requisition's support-laboratory marks follow its lines, whether
    // an exam comes by its code or in a group, or goes: "SIM"/"NAO" for a
    // laboratory an added exam goes to, nothing for one no line goes to any
    // more, the rest as they were. Marks read LABPARDINI/ENVPARDINI/LABDB/
    // ENVDB/TRANSP.
    void supportMarksFollowTheLines_data()
    {
        // Each marks string lists the five columns below, separated by /, and an empty field means
        // null. Each entry of lines gives a code and, after the colon, the resultdia column to set
        // to SIM.
        QTest::addColumn<QString>("before");   // the requisition's marks
        QTest::addColumn<QStringList>("lines"); // its lines: code:laboratory
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after");

        // Adding PAR by code to a bare requisition sets LABPARDINI SIM, ENVPARDINI NAO and TRANSP
        // NAO, and leaves the DB pair null.
        QTest::newRow("added by code") << "////" << QStringList{} << "code:PAR" << "SIM/NAO///NAO";
        QTest::newRow("added in a group") << "////" << QStringList{} << "group:APOIO" << "SIM/NAO/SIM/NAO/NAO";
        // A batch already sent (ENVPARDINI SIM) is marked unsent again by a new Pardini exam,
        // while a plain exam such as GLI leaves it at SIM.
        QTest::newRow("batch sent, another exam added")
            << "SIM/SIM///" << QStringList{"PA2:pardini"} << "code:PAR" << "SIM/NAO///NAO";
        QTest::newRow("batch sent, a group added")
            << "SIM/SIM///" << QStringList{"PA2:pardini"} << "group:APOIO" << "SIM/NAO/SIM/NAO/NAO";
        // Removing the last Pardini line clears both Pardini marks, and removing one of two leaves
        // them. Removing the only DB line clears the DB marks and keeps the Pardini marks.
        QTest::newRow("last support exam removed")
            << "SIM/NAO///NAO" << QStringList{"PAR:pardini", "GLI:"} << "remove:PAR" << "////NAO";
        QTest::newRow("one of two removed, batch sent")
            << "SIM/SIM///" << QStringList{"PAR:pardini", "PA2:pardini"} << "remove:PA2" << "SIM/SIM///";
        QTest::newRow("the other laboratory's removed")
            << "SIM/NAO/SIM/NAO/" << QStringList{"PAR:pardini", "DBX:db"} << "remove:DBX" << "SIM/NAO///";
        QTest::newRow("plain exam added") << "SIM/SIM///" << QStringList{"PA2:pardini"} << "code:GLI" << "SIM/SIM///NAO";
    }
    void supportMarksFollowTheLines()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, lines);
        QFETCH(QString, action);
        QFETCH(QString, after);
        const QStringList columns{"LABPARDINI", "ENVPARDINI", "LABDB", "ENVDB", "TRANSP"};
        RequisitionDb t;
        QVariantMap marks;
        for (int i = 0; i < columns.size(); ++i)
            if (!before.section('/', i, i).isEmpty())
                marks.insert(columns.at(i), before.section('/', i, i));
        t.requisition(marks);
        t.exam("PAR", "PARDINI 1", {{"PARDINI", "SIM"}});
        t.exam("PA2", "PARDINI 2", {{"PARDINI", "SIM"}});
        t.exam("DBX", "DB 1", {{"DB", "SIM"}});
        t.exam("GLI", "GLICOSE");
        t.group("APOIO", {"PAR", "DBX", "GLI"});
        for (const QString &l : lines) {
            QVariantMap row{{"CODIGO_INT", kCode}, {"C_EXAME", l.section(':', 0, 0)}, {"VALOR", 0.0}};
            if (!l.section(':', 1).isEmpty())
                row.insert(l.section(':', 1).toUpper(), "SIM");
            t.insert("resultdia", row);
        }
        RequisitionEntry entry(t.session(), kCode);
        // action has the form kind:code. A group must add at least one exam and a code must be
        // added, so a silent duplicate cannot pass the row.
        const QString code = action.section(':', 1);
        if (action.startsWith("code:"))
            QVERIFY(entry.addExam(code).added);
        else if (action.startsWith("group:"))
            QVERIFY(!entry.addGroup(code).added.isEmpty());
        else
            entry.removeExam(code);

        QStringList stored;
        for (const QString &c : columns)
            stored << t.column(c).toString();
        // Null columns read as empty strings, which matches the empty fields of after.
        QCOMPARE(stored.join('/'), after);
        // each line keeps the marks of its exam, however it came
        QCOMPARE(t.count("select count(*) from resultdia r join exame e on e.c_exame = r.c_exame "
                         "where r.pardini is distinct from e.pardini or r.db is distinct from e.db"),
                 0);
    }

    void reopening()
    {
        RequisitionDb t;
        // PAGO holds NÃO, not SIM, yet additions are still refused while cash entries exist. The
        // cashed state is therefore not read from PAGO = SIM alone.
        t.requisition({{"PRECO", 20.0}, {"PAGO", "NÃO"}, {"SINAL", 10.0}, {"DESCONTO", 2.0}, {"SALDO", 8.0}});
        t.exam("GLI", "GLICOSE");
        t.cash(kCode.toLower(), 10.0); // the document found without regard to case
        t.cash(kCode, 5.0);
        // The entry of the other document, OUTRO, must survive the reopening.
        t.cash("OUTRO", 7.0);
        RequisitionEntry entry(t.session(), kCode);

        QVERIFY_THROWS_EXCEPTION(Refusal, entry.addExam("GLI")); // cashed: reopened first
        QVERIFY_THROWS_EXCEPTION(Refusal, entry.addGroup("X"));
        QCOMPARE(RequisitionEntry::reopenQuestion(), QString("Requisição finalizada, deseja reabrir a requisição?"));
        // reopen returns true when it changes something. PAGO becomes null, the money columns
        // become 0, and both entries of kCode (10,00 + 5,00) are deleted, leaving only OUTRO's
        // 7,00, which is 700 cents.
        QVERIFY(entry.reopen());
        QVERIFY(t.column("PAGO").isNull());
        for (const char *c : {"SINAL", "DESCONTO", "SALDO"})
            QCOMPARE(t.column(c).toDouble(), 0.0);
        // every entry of the requisition goes (a settlement too): cashed again,
        // its money is counted once
        QCOMPARE(cents(t.value("select sum(credito) from caixa")), qint64(700));
        QSqlQuery log = qv::data::exec(t.db(), "select usuario, atividade, codint, paciente from logs");
        QVERIFY(log.next());
        QCOMPARE(log.value(0).toString(), QString("ANA"));
        QCOMPARE(log.value(1).toString(), QString("Reaberta a requisição:"));
        QCOMPARE(log.value(2).toString(), kCode);
        QCOMPARE(log.value(3).toString(), QString("REX"));

        QVERIFY(!entry.reopen()); // not cashed any more: nothing changes
        QCOMPARE(t.count("select count(*) from caixa"), 1);
        QCOMPARE(t.count("select count(*) from logs"), 1);
        QVERIFY(entry.addExam("GLI").added);
    }

    void allOrNothing()
    {
        RequisitionDb t;
        t.requisition();
        // GLI carries an observation, a Pardini mark and two result rows, so a rolled-back
        // addition would have something to leave behind in each table.
        t.exam("GLI", "GLICOSE", {{"TAB1", "T1"}, {"CH1", 10}, {"PARDINI", "SIM"}}, 2);
        t.exam("URE", "UREIA");
        t.insert("observ", {{"C_EXAME", "GLI"}, {"OBS", "x"}});
        t.group("G", {"GLI", "URE"});
        RequisitionEntry entry(t.session(), kCode);

        // the requisition's totals, the last write of an addition, refused
        failWhen(t, "no_totals", "paciente", "before update", "new.t_exame is distinct from old.t_exame");
        // A single addition and a group addition both fail with DbError. The result rows, texto
        // and marks written before the refused totals are rolled back.
        QVERIFY_THROWS_EXCEPTION(DbError, entry.addExam("GLI"));
        QVERIFY_THROWS_EXCEPTION(DbError, entry.addGroup("G"));
        for (const char *table : {"resultdia", "result", "texto"})
            QCOMPARE(t.rowsOf(table), 0);
        QVERIFY(t.column("LABPARDINI").isNull());
        QVERIFY(t.column("TRANSP").isNull());
        qv::data::execDirect(t.db(), "drop trigger no_totals");

        // the second member of a group refused: the first is not left behind
        failWhen(t, "no_ureia", "resultdia", "before insert", "new.c_exame = 'URE'");
        QVERIFY_THROWS_EXCEPTION(DbError, entry.addGroup("G"));
        QCOMPARE(t.rowsOf("resultdia"), 0);
        QCOMPARE(t.rowsOf("result"), 0);
        qv::data::execDirect(t.db(), "drop trigger no_ureia");

        // a removal whose totals are refused keeps the line, its rows and no log
        QVERIFY(entry.addExam("GLI").added);
        failWhen(t, "no_totals2", "paciente", "before update", "new.t_exame is distinct from old.t_exame");
        QVERIFY_THROWS_EXCEPTION(DbError, entry.removeExam("GLI"));
        QCOMPARE(t.rowsOf("resultdia", "GLI"), 1);
        QCOMPARE(t.rowsOf("result", "GLI"), 2);
        QCOMPARE(t.rowsOf("texto", "GLI"), 1);
        QCOMPARE(t.count("select count(*) from logs"), 0);
    }

    // On the server too, where a row read "with lock" that another
    // workstation holds fails its fetch (not the statement): the
    // requisition must not then read as absent.
    void workstationsTakeTurns_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void workstationsTakeTurns()
    {
        QFETCH(bool, onServer);
        if (onServer)
            QV_NEED_SERVER();
        // Each row of the data table picks an embedded or a server database. The server row runs
        // only where QV_NEED_SERVER lets it through.
        RequisitionDb t(onServer ? qvtest::TempDatabase::Where::Server : qvtest::TempDatabase::Where::Embedded);
        t.requisition();
        t.exam("GLI", "GLICOSE", {{"TAB1", "T1"}, {"CH1", 10}});
        RequisitionEntry entry(t.session(), kCode);

        // Another workstation holds the requisition while it adds a line of
        // its own; this one waits, then counts that line in its totals.
        std::atomic<bool> holding{false};
        // failure is written by the other thread and read only after join, which orders the two
        // accesses.
        QString failure;
        // The thread opens its own connection. Inside one transaction it updates the requisition
        // row and inserts a URE line of 7,25, then holds both for 300 ms before committing.
        std::thread other([&] {
            try {
                qv::data::Database second(QStringLiteral("qv-second-workstation"));
                second.open(t.settings());
                {
                    const QSqlDatabase db = second.handle();
                    qv::data::Transaction tx(db);
                    qv::data::exec(db, "update paciente set obs = 'outro' where codigo_int = :vcod", {{":vcod", kCode}});
                    qv::data::exec(db,
                                   "insert into resultdia (codigo_int, c_exame, descricao, valor, us) "
                                   "values (:vcod, 'URE', 'UREIA', 7.25, 14)",
                                   {{":vcod", kCode}});
                    holding = true;
                    QThread::msleep(300);
                    tx.commit();
                }
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
                // holding is set on failure too, so the wait loop below cannot spin forever.
                holding = true;
            }
        });
        // Waiting for holding makes addExam start while the other transaction still holds the
        // requisition row.
        while (!holding)
            QThread::msleep(5);
        const bool added = entry.addExam("GLI").added;
        other.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(added);
        // PRECO 500 + 725 and T_EXAME 2 show that the addition waited and then counted the
        // committed URE line. OBS outro shows that it did not overwrite the other connection's
        // write.
        QCOMPARE(cents(t.column("PRECO")), qint64(500 + 725));
        QCOMPARE(t.column("T_EXAME").toInt(), 2);
        QCOMPARE(qv::data::text(t.column("OBS")), QString("outro"));
    }

    void observations()
    {
        RequisitionDb t;
        t.requisition();
        RequisitionEntry entry(t.session(), kCode);
        // requisition() reads back the stored observation, and saving an empty string clears it.
        entry.saveObservations("Falta material da urina");
        QCOMPARE(entry.requisition().obs, QString("Falta material da urina"));
        entry.saveObservations(QString());
        QVERIFY(entry.requisition().obs.isEmpty());
    }

    void rights()
    {
        RequisitionDb t;
        t.requisition();
        t.exam("GLI", "GLICOSE");
        RequisitionEntry entry(t.session(), kCode);
        // The right is withdrawn after entry was built. After refreshRights, both a new
        // constructor and each call on the existing entry throw AccessDenied, so the right is
        // checked on every call.
        qv::data::exec(t.db(), "update senhas set cadastro = 'N'");
        t.session().refreshRights();
        QVERIFY_THROWS_EXCEPTION(AccessDenied, RequisitionEntry(t.session(), kCode));
        QVERIFY_THROWS_EXCEPTION(AccessDenied, entry.addExam("GLI"));
        QVERIFY_THROWS_EXCEPTION(AccessDenied, entry.exams());
        QVERIFY_THROWS_EXCEPTION(AccessDenied, entry.reopen());
        QCOMPARE(t.rowsOf("resultdia"), 0);

        qv::data::exec(t.db(), "update senhas set cadastro = 'S'");
        t.session().refreshRights();
        // With the right restored, a code with no requisition makes the constructor throw Refusal.
        QVERIFY_THROWS_EXCEPTION(Refusal, RequisitionEntry(t.session(), "99-0000000001"));
    }
};
QV_TEST(RequisitionEntryTest)

#include "tst_service.moc"
