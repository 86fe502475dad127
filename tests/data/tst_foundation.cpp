// The database foundation: schema creation and upgrade, counters, the login,
// the rights row, the configuration file and the requisition count.
#include "dbfixture.h"
#include "testregistry.h"

#include "core/codes.h"
#include "data/activitylog.h"
#include "data/configfile.h"
#include "data/counters.h"
#include "data/demo/catalog.h"
#include "data/login.h"
#include "data/passwords.h"
#include "data/schema.h"
#include "data/secrets.h"
#include "data/session.h"
#include "data/sql.h"
#include "data/startup.h"
#include "data/statistics.h"
#include "data/users.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace qv::data;
using qvtest::TempDatabase;

namespace {

// Reads the first value of the query's first row through scalar; a value that is not a number
// gives 0 by QVariant::toInt.
int count(const QSqlDatabase &db, const QString &sql, const Binds &binds = {})
{
    return scalar(db, sql, binds).toInt();
}

// The stored password is written as given, either a hash or clear text. The senhas right is always
// 'S', and cadastro defaults to "S".
void addUser(const QSqlDatabase &db, const QString &name, const QString &storedPassword, const QString &cadastro = "S")
{
    exec(db, "insert into senhas (usuario, senha, cadastro, senhas) values (:vu, :vs, :vc, 'S')",
         {{":vu", name}, {":vs", storedPassword}, {":vc", cadastro}});
}

// A database file with no tables at all, as another program or a person
// would leave it.
struct BlankDatabase {
    // The folder and its file are removed when the object goes away.
    QTemporaryDir dir;
    ConnectionSettings settings;
    // Declared after dir, so the connection is destroyed before the folder holding its file is
    // deleted.
    Database database;
    // The connection name is built from the argument, so two instances in one test, such as
    // "other" and "blank", get distinct names.
    explicit BlankDatabase(const QString &name) : database("qv-" + name)
    {
        settings.path = dir.filePath(name + ".fdb");
        // Only the path is set, so the file is made and opened with the other connection settings
        // at their defaults.
        Database::create(settings);
        database.open(settings);
    }
    QSqlDatabase handle() const { return database.handle(); }
};

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Gathers each user column's character length, keyed "TABLE.COLUMN", then requires each
    // described column to exist. A text column must be at least its described size, or 20 when
    // that size is 0.
    void freshDatabaseHasEveryColumnAtLeastAsWide()
    {
        TempDatabase t;
        // Names in the system tables are fixed-width and padded with spaces, hence trim. The
        // length is null for non-text columns and reads as 0.
        QSqlQuery q = exec(t.db(), "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$character_length "
                                   "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source");
        QHash<QString, int> have;
        while (q.next())
            have.insert(q.value(0).toString() + "." + q.value(1).toString(), q.value(2).toInt());
        for (const auto &table : schema::tables())
            for (const auto &c : table.columns) {
                const QString key = QString::fromLatin1(table.name) + "." + QString::fromLatin1(c.name);
                QVERIFY2(have.contains(key), qPrintable(key));
                if (c.type == schema::Type::Text)
                    QVERIFY2(have.value(key) >= (c.size ? c.size : 20), qPrintable(key));
            }
        QCOMPARE(schema::storedVersion(t.db()), schema::kVersion);
        QCOMPARE(schema::markOf(t.db()), schema::Mark::Complete);
        // the settings and counters rows exist once
        QCOMPARE(count(t.db(), "select count(*) from laborato"), 1);
        QCOMPARE(count(t.db(), "select count(*) from codigos"), 1);
    }

    void copiedValuesFitTheirReceivingColumns()
    {
        // A veterinarian's 15-character code and a 60-character formula are
        // copied whole into a requisition and its result rows.
        TempDatabase t;
        // A 15-character code and a 60-character formula must come back whole, so neither column
        // may truncate or refuse them.
        const QString crm = "ABCDEFGHIJKLMNO", formula = QString(60, 'F');
        exec(t.db(), "insert into paciente (codigo_int, crm) values ('01-0000000001', :v)", {{":v", crm}});
        exec(t.db(), "insert into result (codigo_int, formula) values ('01-0000000001', :v)", {{":v", formula}});
        QCOMPARE(scalar(t.db(), "select crm from paciente").toString(), crm);
        QCOMPARE(scalar(t.db(), "select formula from result").toString(), formula);
    }

    // The inserts leave controle unset; ordering by it must reproduce insert order, so each insert
    // must receive a larger value.
    void unsetIntegerColumnsGrowWithEachInsert()
    {
        TempDatabase t;
        for (const char *exam : {"HEM", "GLI", "URE"})
            exec(t.db(), "insert into resultdia (codigo_int, c_exame) values ('01-0000000001', :v)", {{":v", exam}});
        QSqlQuery q = exec(t.db(), "select c_exame from resultdia order by controle");
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        QCOMPARE(order, QStringList({"HEM", "GLI", "URE"}));
    }

    // A database of an earlier installation, made before databases carried
    // the mark: the application refuses it untouched; adopting it keeps its
    // rows, adds what is missing and widens narrow columns.
    void earlierDatabaseIsAdoptedOnlyOnRequest()
    {
        BlankDatabase db("old");
        // The old tables lack the mark table and several columns, and CRM is only 6 wide.
        for (const char *ddl : {"CREATE TABLE PACIENTE (CODIGO_INT VARCHAR(20) NOT NULL PRIMARY KEY, CRM VARCHAR(6), "
                                "NOME VARCHAR(50))",
                                "CREATE TABLE LABORATO (TITULO1 VARCHAR(50))", "CREATE TABLE SENHAS (USUARIO VARCHAR(20))",
                                "CREATE TABLE CODIGOS (CODLAB INTEGER)", "CREATE TABLE RESULTDIA (CODIGO_INT VARCHAR(20))",
                                "CREATE TABLE RESULT (CODIGO_INT VARCHAR(20))"})
            execDirect(db.handle(), ddl);
        exec(db.handle(), "insert into paciente (codigo_int, crm, nome) values ('01-0000000007', '123456', 'REX')");

        // A refused database must stay untouched: no mark table is created and no column is added.
        QVERIFY_THROWS_EXCEPTION(DbError, schema::prepareForUse(db.handle(), db.settings.path));
        QVERIFY(!schema::hasTable(db.handle(), "QV_SCHEMA"));
        QVERIFY(!schema::hasColumn(db.handle(), "PACIENTE", "BAIRRO"));

        schema::adopt(db.handle());
        QCOMPARE(scalar(db.handle(), "select nome from paciente where codigo_int = '01-0000000007'").toString(), QString("REX"));
        // A 15-character CRM and a BAIRRO value only fit after adopt has widened CRM and added the
        // column.
        exec(db.handle(), "update paciente set crm = :v, bairro = 'CENTRO'", {{":v", QString(15, '9')}});
        QCOMPARE(schema::markOf(db.handle()), schema::Mark::Complete);
        QCOMPARE(schema::storedVersion(db.handle()), schema::kVersion);
        QCOMPARE(schema::patientCount(db.handle()), qint64(1)); // counted from the rows already there
        // prepareForUse now accepts the database, and a second adopt must add neither rows nor a
        // second version row.
        schema::prepareForUse(db.handle(), db.settings.path);
        schema::adopt(db.handle()); // again: nothing changes
        QCOMPARE(count(db.handle(), "select count(*) from paciente"), 1);
        QCOMPARE(count(db.handle(), "select count(*) from QV_SCHEMA"), 1);
    }

    void refusesADatabaseOfANewerVersion()
    {
        TempDatabase t;
        // A stored version one above kVersion stands for a database written by a newer program.
        exec(t.db(), "insert into QV_SCHEMA (VERSION) values (:v)", {{":v", schema::kVersion + 1}});
        QVERIFY_THROWS_EXCEPTION(DbError, schema::upgrade(t.db()));
        QVERIFY_THROWS_EXCEPTION(DbError, schema::prepareForUse(t.db(), t.settings().path));
    }

    // Another program's database, even one with tables named like ours (a
    // PACIENTE table is common in clinical software), and an empty file are
    // never written into: not by the application, init, demo or generate.
    void foreignDatabaseIsNotTakenForOurs()
    {
        BlankDatabase db("other");
        execDirect(db.handle(), "CREATE TABLE PACIENTE (ID INTEGER, NOME VARCHAR(40))");
        execDirect(db.handle(), "CREATE TABLE LABORATO (ID INTEGER)");
        BlankDatabase empty("blank");
        // Counts user tables only; the system flag is 0 or null for them.
        const QString tables = "select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0";
        for (BlankDatabase *d : {&db, &empty}) {
            const int before = count(d->handle(), tables);
            QCOMPARE(schema::markOf(d->handle()), schema::Mark::Absent);
            QVERIFY_THROWS_EXCEPTION(DbError, schema::upgrade(d->handle()));
            QVERIFY_THROWS_EXCEPTION(DbError, schema::prepareForUse(d->handle(), d->settings.path));
            // A fresh Database object stands for a workstation starting on this file; openOrCreate
            // must throw rather than build our schema in it.
            Database again("qv-again");
            QVERIFY_THROWS_EXCEPTION(DbError, schema::openOrCreate(again, d->settings));
            again.close();
            // The table count taken before the attempts must be unchanged, and no column of ours
            // was added to the foreign PACIENTE.
            QCOMPARE(count(d->handle(), tables), before);
            QVERIFY(!schema::hasColumn(d->handle(), "PACIENTE", "CODIGO_INT"));
        }
        // adopting asks for the whole set of a laboratory's tables
        QVERIFY_THROWS_EXCEPTION(DbError, schema::adopt(db.handle()));
        QVERIFY(!schema::hasTable(db.handle(), "QV_SCHEMA"));
    }

    // A new database is made under a temporary name and takes its name only
    // when complete; an existing file is never created over.
    void creationTakesTheNameOnlyWhenComplete()
    {
        QTemporaryDir dir;
        ConnectionSettings s;
        s.path = dir.filePath("novo.fdb");
        schema::create(s);
        // Hidden files are listed too, so a leftover temporary file would make the list longer
        // than the one name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"novo.fdb"});
        {
            Database db("qv-new");
            db.open(s);
            QCOMPARE(schema::markOf(db.handle()), schema::Mark::Complete);
            QCOMPARE(count(db.handle(), "select count(*) from laborato"), 1);
        }
        // The file now exists, so creating it again must throw.
        QVERIFY_THROWS_EXCEPTION(DbError, schema::create(s));
    }

    // Changes the description cannot express run as numbered steps: a table
    // made, a column renamed, data moved. The version is recorded when all
    // of them succeeded, and an upgrade is not run twice.
    void versionedStepsRenameColumnsAndMoveData()
    {
        TempDatabase t;
        // The built-in steps are copied and two test steps are appended at kVersion+1 and
        // kVersion+2.
        std::vector<schema::Step> steps = schema::steps();
        // Each step checks before it changes anything, so running it again does nothing.
        steps.push_back({schema::kVersion + 1, "tabela de teste", [](const QSqlDatabase &db) {
                             if (!schema::hasTable(db, "QV_TESTE")) {
                                 execDirect(db, "CREATE TABLE QV_TESTE (A VARCHAR(10))");
                                 exec(db, "insert into qv_teste (a) values ('x')");
                             }
                         }});
        steps.push_back({schema::kVersion + 2, "A passa a chamar-se B; C recebe B", [](const QSqlDatabase &db) {
                             schema::renameColumn(db, "QV_TESTE", "A", "B");
                             if (!schema::hasColumn(db, "QV_TESTE", "C"))
                                 execDirect(db, "ALTER TABLE QV_TESTE ADD C VARCHAR(11)");
                             // Only rows where c is still null are filled: with b = 'x', c becomes
                             // 'x!', hence "x x!" below.
                             exec(db, "update qv_teste set c = b || '!' where c is null");
                         }});
        schema::upgrade(t.db(), steps, schema::kVersion + 2);
        QCOMPARE(schema::storedVersion(t.db()), schema::kVersion + 2);
        QCOMPARE(scalar(t.db(), "select b || ' ' || c from qv_teste").toString(), QString("x x!"));
        // The stored version already equals the target, so the steps must not run again and the
        // row count stays 1.
        schema::upgrade(t.db(), steps, schema::kVersion + 2);
        QCOMPARE(count(t.db(), "select count(*) from qv_teste"), 1);
    }

    // A database of version 2 with promissory notes written: the upgrade
    // gives codigos the note counter, starting after the last note, and the
    // indexes of the later versions.
    void noteCounterStartsAfterTheNotesWritten()
    {
        TempDatabase t;
        // Dropping the note counter and the later index, and storing version 2, imitates a
        // version-2 database.
        execDirect(t.db(), "ALTER TABLE CODIGOS DROP PROMISSORIA");
        execDirect(t.db(), "DROP INDEX IX_CAIXA_DOC_UPPER");
        exec(t.db(), "delete from qv_schema");
        exec(t.db(), "insert into qv_schema (version) values (2)");
        // The notes are 5 and 3, so the highest is 5 and the next number handed out must be 6.
        exec(t.db(), "insert into promissoria (id, valor) values (5, '10,00')");
        exec(t.db(), "insert into promissoria (id, valor) values (3, '20,00')");
        schema::upgrade(t.db());
        QCOMPARE(schema::storedVersion(t.db()), schema::kVersion);
        QCOMPARE(counters::takeNoteNumber(t.db()), qint64(6));
        QCOMPARE(count(t.db(), "select count(*) from rdb$indices where rdb$index_name = 'IX_CAIXA_DOC_UPPER'"), 1);
    }

    // Firebird builds a unique index at commit and refuses it there on
    // duplicate rows: that refusal stops the upgrade, and the version is not
    // recorded until the change went in.
    void aChangeRefusedAtCommitStopsTheUpgrade()
    {
        TempDatabase t;
        // Two patients share the name REX, so a unique index on nome fails when it is committed.
        exec(t.db(), "insert into paciente (codigo_int, nome) values ('01-0000000001', 'REX')");
        exec(t.db(), "insert into paciente (codigo_int, nome) values ('01-0000000002', 'REX')");
        std::vector<schema::Step> steps = schema::steps();
        steps.push_back({schema::kVersion + 1, "nome único", [](const QSqlDatabase &db) {
                             if (count(db, "select count(*) from rdb$indices where rdb$index_name = 'QV_NOME_UNICO'") == 0)
                                 execDirect(db, "CREATE UNIQUE INDEX QV_NOME_UNICO ON PACIENTE (NOME)");
                         }});
        try {
            schema::upgrade(t.db(), steps, schema::kVersion + 1);
            QFAIL("a refused change was reported as done");
        } catch (const DbError &e) {
            // The error text must name the refused index.
            QVERIFY2(e.text().contains("QV_NOME_UNICO"), qPrintable(e.text()));
        }
        // Neither the version nor the index may be recorded after the refusal.
        QCOMPARE(schema::storedVersion(t.db()), schema::kVersion);
        QCOMPARE(count(t.db(), "select count(*) from rdb$indices where rdb$index_name = 'QV_NOME_UNICO'"), 0);
        // Renaming one patient removes the duplicate, and the same steps then go through.
        exec(t.db(), "update paciente set nome = 'TOTO' where codigo_int = '01-0000000002'");
        schema::upgrade(t.db(), steps, schema::kVersion + 1);
        QCOMPARE(schema::storedVersion(t.db()), schema::kVersion + 1);
        QCOMPARE(count(t.db(), "select count(*) from rdb$indices where rdb$index_name = 'QV_NOME_UNICO'"), 1);
    }

    void openingAMissingFileFailsWithItsPath()
    {
        // The error text must carry the path, and the failed open must not create the file.
        Database db("qv-missing");
        ConnectionSettings s;
        s.path = "/nonexistent/folder/base.fdb";
        try {
            db.open(s);
            QFAIL("opened a missing file");
        } catch (const DbError &e) {
            QVERIFY(e.text().contains(s.path));
        }
        // The failed open must not leave a file behind at that path.
        QVERIFY(!QFile::exists(s.path));
    }

    void patientCountFollowsInsertsAndDeletes()
    {
        TempDatabase t;
        QCOMPARE(schema::patientCount(t.db()), qint64(0));
        // Five inserts and one delete leave 4 patients.
        for (int i = 1; i <= 5; ++i)
            exec(t.db(), "insert into paciente (codigo_int) values (:v)", {{":v", qv::core::requisitionCode("01", i)}});
        exec(t.db(), "delete from paciente where codigo_int = '01-0000000002'");
        QCOMPARE(schema::patientCount(t.db()), qint64(4));
        // foldPatientCount keeps the total at 4 and leaves a single row in qv_paciente_conta.
        schema::foldPatientCount(t.db());
        QCOMPARE(schema::patientCount(t.db()), qint64(4));
        QCOMPARE(count(t.db(), "select count(*) from qv_paciente_conta"), 1);
    }

    // An index made on an empty table keeps a selectivity of 0 (the planner
    // then reads whole tables) until the statistics are computed again:
    // by refresh(), by bringing an older database up to date, and by a
    // workstation when a week has gone by.
    void indexStatisticsFollowTheData()
    {
        TempDatabase t;
        const QString selectivity = "select rdb$statistics from rdb$indices where rdb$index_name = 'IX_PACIENTE_NOME'";
        // 50 patients whose names repeat with i % 10, giving ten distinct names and an expected
        // selectivity of 1/10 = 0.1.
        for (int i = 1; i <= 50; ++i)
            exec(t.db(), "insert into paciente (codigo_int, nome) values (:v, :n)",
                 {{":v", qv::core::requisitionCode("01", i)}, {":n", QString("ANIMAL %1").arg(i % 10)}});
        // Until the statistics are computed again, the index made on the empty table still shows
        // 0.
        QCOMPARE(scalar(t.db(), selectivity).toDouble(), 0.0);
        QVERIFY(!statistics::refreshedAt(t.db()));
        QVERIFY(statistics::stale(t.db()));

        QVERIFY(statistics::refresh(t.db()) > 20);
        QVERIFY(qAbs(scalar(t.db(), selectivity).toDouble() - 0.1) < 0.01); // ten names
        const QDateTime at = *statistics::refreshedAt(t.db());
        // A refresh is stale after more than 6 days and fewer than 8 days; the two checks bracket
        // the week.
        QVERIFY(!statistics::stale(t.db(), at.addDays(6)));
        QVERIFY(statistics::stale(t.db(), at.addDays(8)));

        // one version behind: brought up to date, the statistics are new
        exec(t.db(), "update qv_manutencao set estatisticas = :v", {{":v", at.addDays(-30)}});
        exec(t.db(), "update qv_schema set version = :v", {{":v", schema::kVersion - 1}});
        schema::prepareForUse(t.db(), t.settings().path);
        QCOMPARE(schema::storedVersion(t.db()), schema::kVersion);
        QVERIFY(*statistics::refreshedAt(t.db()) >= at);
        // and a workstation finds them fresh
        QCOMPARE(statistics::refreshWhenStale(t.settings()), 0);
    }
};
QV_TEST(SchemaTest)

class CounterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbersFollowTheStoredCounters()
    {
        TempDatabase t;
        // Post 01 starts with its counter at 124.
        exec(t.db(), "insert into posto (co_posto, no_posto, co_pacient) values ('01', 'CENTRAL', 124)");
        // Taking a number adds 1 to the stored counter and returns the new value: 124 becomes 125,
        // which formats as "01-0000000125".
        const qint64 n = counters::takeRequisitionNumber(t.db(), "01");
        QCOMPARE(qv::core::requisitionCode("01", n), QString("01-0000000125"));
        QCOMPARE(scalar(t.db(), "select co_pacient from posto where co_posto = '01'").toInt(), 125);

        exec(t.db(), "update codigos set codlab = 41, empresa = 7, orcam = 9");
        // Registration works the same way: codlab 41 gives 42, formatted as "AB000042".
        QCOMPARE(qv::core::registrationNumber("AB", counters::takeRegistrationNumber(t.db())), QString("AB000042"));
        // a new company takes the counter as it is; taking it adds 1
        QCOMPARE(qv::core::companyCode("AB", counters::takeCompanyNumber(t.db())), QString("AB007"));
        // The company number is the counter as it was (7), and the stored counter becomes 8; the
        // budget counter goes from 9 to 10.
        QCOMPARE(scalar(t.db(), "select empresa from codigos").toInt(), 8);
        QCOMPARE(counters::takeBudgetNumber(t.db()), qint64(10));

        // Post "99" has no row, so taking its number throws.
        QVERIFY_THROWS_EXCEPTION(DbError, counters::takeRequisitionNumber(t.db(), "99"));
    }

    // Two workstations save at once through the services' own save paths:
    // requisitions (post and registration counters, exam lines and result
    // rows in one transaction) and companies (company counter with the row).
    // Every save succeeds and no number is handed out twice.
    void twoWorkstationsSaveAtOnce()
    {
        QV_NEED_SERVER();
        TempDatabase t(TempDatabase::Where::Server);
        demo::writeCatalog(t.db(), QStringLiteral("/tmp/relatorios"));
        addUser(t.db(), "RECEPCAO", hashPassword("X"));
        const QString worker = QCoreApplication::applicationDirPath() + "/qv_counter_worker";
        // QV_CONCURRENT_SAVES sets the saves per kind for each worker when it is positive;
        // otherwise each worker makes 1000.
        const int perWorker = qEnvironmentVariableIntValue("QV_CONCURRENT_SAVES") > 0
            ? qEnvironmentVariableIntValue("QV_CONCURRENT_SAVES")
            : 1000;
        QList<QProcess *> procs;
        for (int i = 0; i < 2; ++i) {
            auto *p = new QProcess(this);
            // Each worker gets the database target and its save count, and both run at the same
            // time against the server database.
            p->start(worker, {t.settings().target(), QString::number(perWorker)});
            procs << p;
        }
        QSet<QString> requisitions, animals, companies;
        int saved = 0, requisitionLines = 0, companyLines = 0;
        QStringList failures;
        for (QProcess *p : procs) {
            // Each worker may take up to 900000 ms (15 minutes).
            QVERIFY(p->waitForFinished(900000));
            QCOMPARE(p->exitCode(), 0);
            // Each output line is "R <requisition> <animal>", "E <company>" or "FALHA <text>";
            // other lines, such as the empty one after the last newline, are ignored.
            for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
                const QStringList parts = QString::fromUtf8(line).split(' ');
                if (parts.first() == "R") {
                    ++saved;
                    ++requisitionLines;
                    requisitions.insert(parts.value(1));
                    animals.insert(parts.value(2));
                } else if (parts.first() == "E") {
                    ++saved;
                    ++companyLines;
                    companies.insert(parts.value(1));
                } else if (parts.first() == "FALHA") {
                    failures << QString::fromUtf8(line);
                }
            }
        }
        // 2 workers × 2 kinds of save × perWorker; with the default that is 4000 attempts.
        const int attempted = 2 * 2 * perWorker;
        // Duplicates are the lines seen minus the distinct numbers, taken for requisitions and
        // companies together.
        qInfo("saves attempted %d, saved %d, refused %lld, numbers duplicated %lld", attempted, saved,
              qint64(failures.size()),
              qint64(requisitionLines - requisitions.size() + companyLines - companies.size()));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join('\n')));
        QCOMPARE(saved, attempted);
        QCOMPARE(requisitions.size(), 2 * perWorker);
        QCOMPARE(animals.size(), 2 * perWorker);
        QCOMPARE(companies.size(), 2 * perWorker);
        QCOMPARE(count(t.db(), "select count(*) from paciente"), 2 * perWorker);
        // Each requisition saves two result rows, so there are twice as many as patients.
        QCOMPARE(count(t.db(), "select count(*) from resultdia"), 2 * 2 * perWorker);
        // count() returns the post's stored counter here, which must equal the number of
        // requisitions saved.
        QCOMPARE(count(t.db(), "select co_pacient from posto where co_posto = '01'"), 2 * perWorker);
    }

    // The transactions the driver starts are read committed with a bounded
    // wait, the explicit ones and those around a single statement alike.
    void transactionsAreReadCommittedWithABoundedWait()
    {
        TempDatabase t;
        const QString sql = "select mon$isolation_mode, mon$lock_timeout from mon$transactions "
                            "where mon$transaction_id = current_transaction";
        // A single statement outside any explicit transaction runs in a transaction the driver
        // starts.
        QSqlQuery single = exec(t.db(), sql);
        QVERIFY(single.next());
        // Either read-committed mode is accepted here, with a 10-second lock wait.
        QVERIFY(single.value(0).toInt() == 2 || single.value(0).toInt() == 3); // read committed
        QCOMPARE(single.value(1).toInt(), 10);
        // The query is finished so its statement is released before the explicit transaction
        // begins.
        single.finish();
        Transaction tx(t.db());
        QSqlQuery inside = exec(t.db(), sql);
        QVERIFY(inside.next());
        // Inside an explicit Transaction only the record-version mode is accepted.
        QCOMPARE(inside.value(0).toInt(), 2); // record version: readers never wait
        QCOMPARE(inside.value(1).toInt(), 10);
    }

    // A counter taken inside a save's transaction after another connection
    // took and committed one: under snapshot isolation this could never
    // succeed; read committed takes the next number.
    void counterInsideATransactionSeesAnotherConnectionsNumber()
    {
        TempDatabase t;
        // Post 01's counter starts at 0.
        exec(t.db(), "insert into posto (co_posto, no_posto, co_pacient) values ('01', 'CENTRAL', 0)");
        Database other("qv-other-workstation");
        // A second connection to the same database stands for another workstation.
        other.open(t.settings());
        Transaction tx(t.db());
        exec(t.db(), "select count(*) from paciente"); // the transaction has begun
        // The other connection takes and commits number 1 while t's transaction is open.
        QCOMPARE(counters::takeRequisitionNumber(other.handle(), "01"), qint64(1));
        // Read committed lets the open transaction see the committed 1 and take 2.
        QCOMPARE(counters::takeRequisitionNumber(t.db(), "01"), qint64(2));
        tx.commit();
    }
};
QV_TEST(CounterTest)

// What the command line says of a database failure: never the engine's
// English alone.
class DbFailureTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandLineTextIsPortuguese_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("shown");
        // Each row gives the engine's text and the Portuguese sentence shown for it; a lock
        // conflict and a time-out get their own sentences.
        QTest::newRow("deadlock") << "deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number "
                                     "is 4711 Unable to fetch row"
                                  << "Este registro está sendo alterado em outra estação. Tente novamente em instantes.";
        QTest::newRow("lock time-out") << "lock time-out on wait transaction\nobject PACIENTE is in use"
                                       << "Outra estação reteve este registro por tempo demais. Nada foi gravado; tente "
                                          "de novo.";
        // Text that is already the program's own Portuguese is shown unchanged.
        QTest::newRow("the program's own text") << "Requisição não encontrada: 01-0000000009"
                                                << "Requisição não encontrada: 01-0000000009";
        // Other engine text is wrapped in the generic sentence with a technical detail, even if it
        // quotes a Portuguese word.
        QTest::newRow("a quoted accent is no Portuguese")
            << "Dynamic SQL Error \"sessão\"" << "O banco de dados recusou a operação. Detalhe técnico: Dynamic SQL "
                                                  "Error \"sessão\"";
        // An empty engine text gives the generic sentence with no detail.
        QTest::newRow("empty") << "" << "O banco de dados recusou a operação.";
    }
    void commandLineTextIsPortuguese()
    {
        QFETCH(QString, engine);
        QFETCH(QString, shown);
        QCOMPARE(dbFailureText(engine), shown);
    }
};
QV_TEST(DbFailureTextTest)

// At start, secrets an older installation left in clear in the settings
// row are sealed with the workstation's key, when it has one.
class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearSecretsAreSealedAtTheFirstStartWithTheKey()
    {
        TempDatabase t;
        QTemporaryDir dir;
        const SecretBox box(dir.filePath("quorvane.key"));
        // A clear password, an empty value and a null are set up, so each case can be checked
        // after startup.
        exec(t.db(), "update laborato set emailsenha = 'segredo', senhadb = '', senhaalvaro = null");
        startup::prepareDatabase(t.db(), t.settings().path, box);
        // no key on this workstation: none is made, the value stays as it is
        QVERIFY(!box.hasKey());
        QCOMPARE(scalar(t.db(), "select emailsenha from laborato").toString(), QString("segredo"));

        // Sealing anything creates the workstation's key.
        box.seal("x"); // the key exists from now on
        startup::prepareDatabase(t.db(), t.settings().path, box);
        const QString stored = scalar(t.db(), "select emailsenha from laborato").toString();
        QVERIFY(SecretBox::isSealed(stored));
        QCOMPARE(box.reveal(stored), QString("segredo"));
        // Empty and null values are left as they are; only the clear password is sealed.
        QCOMPARE(scalar(t.db(), "select senhadb from laborato").toString(), QString());
        QVERIFY(scalar(t.db(), "select senhaalvaro from laborato").isNull());
        // Values already sealed are skipped, so the count is 0 and the stored text is unchanged.
        QCOMPARE(startup::sealClearSecrets(t.db(), box), 0); // already sealed: untouched
        QCOMPARE(scalar(t.db(), "select emailsenha from laborato").toString(), stored);
    }
};
QV_TEST(StartupTest)

class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void acceptedLoginWritesOneLogRow()
    {
        TempDatabase t;
        addUser(t.db(), "MARIA", hashPassword("SEGREDO"));
        LoginService login(t.db());
        // The wrong password gets TryAgain and the right one is accepted.
        QCOMPARE(int(login.attempt("MARIA", "ERRADA").outcome), int(LoginService::Outcome::TryAgain));
        const auto r = login.attempt("MARIA", "SEGREDO");
        QCOMPARE(int(r.outcome), int(LoginService::Outcome::Accepted));
        QCOMPARE(r.user, QString("MARIA"));
        // wrong attempts before a login leave no row
        QSqlQuery q = exec(t.db(), "select usuario, atividade, codint, paciente, data from logs");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("MARIA"));
        QCOMPARE(q.value(1).toString(), QString("Usuário logou no sistema."));
        QVERIFY(q.value(2).isNull() && q.value(3).isNull());
        QCOMPARE(q.value(4).toDate(), QDate::currentDate());
        QVERIFY(!q.next());
    }

    void threeWrongPairsEndWithTheTypedNameLogged()
    {
        TempDatabase t;
        addUser(t.db(), "MARIA", hashPassword("SEGREDO"));
        LoginService login(t.db());
        // An unknown name costs a chance like a wrong password: the chances left go 2, 1, 0.
        auto r = login.attempt("JOAO", "X");
        QCOMPARE(r.message, QString("Você não está cadastrado ou sua senha não conferi!!\nVocê tem mais 2 chances!!"));
        r = login.attempt("JOAO", "X");
        QVERIFY(r.message.endsWith("Você tem mais 1 chances!!"));
        // No log row is written before the chances run out.
        QCOMPARE(count(t.db(), "select count(*) from logs"), 0);
        // The third failure ends in Refused, and the log records the last name typed, FANTASMA.
        r = login.attempt("FANTASMA", "X");
        QCOMPARE(int(r.outcome), int(LoginService::Outcome::Refused));
        QVERIFY(r.message.endsWith("Você tem mais 0 chances!!"));
        QCOMPARE(r.finalMessage, QString("Usuário não autorizado. Procure o administrador e faça seu cadastro!!!"));
        QCOMPARE(scalar(t.db(), "select usuario from logs where atividade = 'Usuário tentou logar no sistema.'").toString(),
                 QString("FANTASMA"));
    }

    void comparisonIsExactAndAnyValueIsOnlyAValue()
    {
        TempDatabase t;
        const QString odd = "' OR 1=1 --ÇÃO;\"%_*";
        const QString longPassword = QString(5000, QChar(0x00C9));
        addUser(t.db(), "ANA", hashPassword("SENHA"));
        addUser(t.db(), odd, hashPassword(longPassword));
        LoginService login(t.db());
        // Case and a trailing space both matter.
        QCOMPARE(int(login.attempt("ana", "SENHA").outcome), int(LoginService::Outcome::TryAgain));
        QCOMPARE(int(login.attempt("ANA", "SENHA ").outcome), int(LoginService::Outcome::TryAgain));
        // A fresh service is used because login has already used two of its three chances, and a
        // third failure there would end in Refused.
        LoginService fresh(t.db());
        QCOMPARE(int(fresh.attempt(QString(3000, 'N'), "X").outcome), int(LoginService::Outcome::TryAgain));
        // A name full of SQL and quote characters and a 5000-character password are matched
        // exactly as plain values.
        QCOMPARE(int(fresh.attempt(odd, longPassword).outcome), int(LoginService::Outcome::Accepted));
    }

    void clearPasswordFromAnOlderInstallationIsRewrittenAsAHash()
    {
        TempDatabase t;
        addUser(t.db(), "ANTIGO", "1234");
        LoginService login(t.db());
        // A clear password stored by an older installation still logs in, and is then rewritten as
        // a hash of the same password.
        QCOMPARE(int(login.attempt("ANTIGO", "1234").outcome), int(LoginService::Outcome::Accepted));
        const QString stored = scalar(t.db(), "select senha from senhas").toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(stored, "1234"));
        LoginService again(t.db());
        // The next login is checked against the new hash.
        QCOMPARE(int(again.attempt("ANTIGO", "1234").outcome), int(LoginService::Outcome::Accepted));
    }

    void waitsDoubleAfterThreeWrongPasswords()
    {
        // 0 to 2 failures mean no wait; from the third the wait doubles, 1, 2, 4, 8, 16; 8
        // failures would give 32, capped at 30.
        const std::vector<std::pair<int, int>> cases{{0, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 4}, {6, 8},
                                                     {7, 16}, {8, 30}, {9, 30}, {300, 30}};
        for (const auto &[failures, seconds] : cases)
            QCOMPARE(LoginService::waitAfter(failures), seconds);
    }

    void wrongPasswordsAreCountedAcrossRestartsUntilTheRightOne()
    {
        TempDatabase t;
        addUser(t.db(), "MARIA", hashPassword("SEGREDO"));
        auto outcome = [](LoginService &l, const char *password) { return int(l.attempt("MARIA", password).outcome); };
        const int tryAgain = int(LoginService::Outcome::TryAgain);
        // Earlier clock: every wait is over.
        auto waitOver = [&] { exec(t.db(), "update qv_login_falhas set ultima = dateadd(-60 second to ultima)"); };
        {
            LoginService first(t.db());
            QCOMPARE(outcome(first, "A"), tryAgain);
            QCOMPARE(outcome(first, "B"), tryAgain);
        }
        // A new program: the count goes on, and the third wrong one starts the waits.
        LoginService second(t.db());
        QCOMPARE(outcome(second, "C"), tryAgain);
        QCOMPARE(scalar(t.db(), "select falhas from qv_login_falhas where usuario = 'MARIA'").toInt(), 3);
        QCOMPARE(scalar(t.db(), "select atividade from logs").toString(), QString("Senha errada 3 vezes seguidas; espera de 1 s"));
        // Within the wait even the right password is not checked, and the
        // program's three chances are not used up by it.
        const auto early = second.attempt("MARIA", "SEGREDO");
        QCOMPARE(int(early.outcome), tryAgain);
        QVERIFY2(early.message.contains("Aguarde 1 segundo(s)"), qPrintable(early.message));
        QCOMPARE(second.attemptsLeft(), 2);
        waitOver();
        QCOMPARE(outcome(second, "D"), tryAgain);
        // The fourth failure makes the next wait 2 seconds; log rows are written only at the third
        // and fourth failures.
        QCOMPARE(scalar(t.db(), "select falhas from qv_login_falhas").toInt(), 4);
        LoginService third(t.db());
        const auto waiting = third.attempt("MARIA", "SEGREDO");
        QVERIFY2(waiting.message.contains("Aguarde 2 segundo(s)"), qPrintable(waiting.message));
        QCOMPARE(count(t.db(), "select count(*) from logs where atividade starting with 'Senha errada'"), 2);
        // Another name is not held up by MARIA's count.
        addUser(t.db(), "JOAO", hashPassword("OUTRA"));
        // JOAO has no failure row, so MARIA's wait does not hold him up.
        QCOMPARE(int(third.attempt("JOAO", "OUTRA").outcome), int(LoginService::Outcome::Accepted));
        // The right password once the wait is over logs in and clears the count.
        waitOver();
        LoginService fourth(t.db());
        QCOMPARE(outcome(fourth, "SEGREDO"), int(LoginService::Outcome::Accepted));
        // The successful login deletes MARIA's failure row, and JOAO never had one, so the table
        // is empty.
        QCOMPARE(count(t.db(), "select count(*) from qv_login_falhas"), 0);
    }

    void sameNameTakesTheFirstMatchingRow()
    {
        TempDatabase t;
        // Both rows share the name DUPLO; only the second row's password B is used to log in, and
        // it must be accepted.
        addUser(t.db(), "DUPLO", hashPassword("A"), "N");
        addUser(t.db(), "DUPLO", hashPassword("B"), "S");
        LoginService login(t.db());
        QCOMPARE(int(login.attempt("DUPLO", "B").outcome), int(LoginService::Outcome::Accepted));
    }
};
QV_TEST(LoginTest)

class RightsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onlyCapitalSGrants_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("granted");
        QTest::newRow("S") << QVariant("S") << true;
        QTest::newRow("N") << QVariant("N") << false;
        QTest::newRow("lower s") << QVariant("s") << false;
        QTest::newRow("blank") << QVariant(" ") << false;
        // A null QVariant of string type binds SQL null.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << false;
    }
    void onlyCapitalSGrants()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, granted);
        TempDatabase t;
        exec(t.db(), "insert into senhas (usuario, faturamento) values ('U', :v)", {{":v", stored}});
        Session s(t.db(), "U");
        s.refreshRights();
        // Only the exact value "S" grants the right; "N", "s", a blank and null do not.
        QCOMPARE(s.has(right::Faturamento), granted);
    }

    void rightsChangedElsewhereApplyOnTheNextRead()
    {
        TempDatabase t;
        exec(t.db(), "insert into senhas (usuario, logs) values ('U', 'S')");
        Session s(t.db(), "U");
        s.refreshRights();
        QVERIFY(s.has(right::Logs));
        exec(t.db(), "update senhas set logs = 'N'");
        // Rights are read only by refreshRights, so a change made elsewhere shows only after the
        // next call.
        QVERIFY(s.has(right::Logs)); // kept until re-read
        s.refreshRights();
        QVERIFY(!s.has(right::Logs));
        // a deleted user keeps its session but every right is denied
        exec(t.db(), "delete from senhas");
        s.refreshRights();
        // With the user's row gone, every right is denied, and require throws AccessDenied.
        QVERIFY_THROWS_EXCEPTION(AccessDenied, s.require(right::Cadastro));
    }

    void usersServiceValidatesAndHashes()
    {
        TempDatabase t;
        // ADMIN holds the senhas right and SEMDIREITO does not; both may log in as users.
        exec(t.db(), "insert into senhas (usuario, senha, cadastro, senhas) values ('ADMIN', 'x', 'S', 'S')");
        exec(t.db(), "insert into senhas (usuario, senha, cadastro, senhas) values ('SEMDIREITO', 'x', 'S', 'N')");
        Session admin(t.db(), "ADMIN");
        admin.refreshRights();
        UsersService users(admin);

        UserRecord u;
        u.name = "NOVO";
        u.newPassword = "ABC";
        try {
            users.save(u); // "Cadastro de requisições" empty
            QFAIL("saved an incomplete user");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), QString("Não posso gravar um cadastro incompleto!"));
        }
        // The refused save writes no row.
        QCOMPARE(count(t.db(), "select count(*) from senhas where usuario = 'NOVO'"), 0);

        u.rights.insert("CADASTRO", "S");
        u.rights.insert("LOGS", "N");
        // save returns the row's rid, used below to read the stored hash.
        const QVariant rid = users.save(u);
        const QString stored = scalar(t.db(), "select senha from senhas where rid = :v", {{":v", rid}}).toString();
        QVERIFY(verifyPassword(stored, "ABC"));
        // saving again without typing a password keeps the stored one
        UserRecord again = users.list().back();
        again.rights.insert("LOGS", "S");
        users.save(again);
        QCOMPARE(scalar(t.db(), "select senha from senhas where rid = :v", {{":v", rid}}).toString(), stored);
        QCOMPARE(scalar(t.db(), "select logs from senhas where rid = :v", {{":v", rid}}).toString(), QString("S"));

        Session other(t.db(), "SEMDIREITO");
        other.refreshRights();
        // Building UsersService on a session without the senhas right throws AccessDenied.
        QVERIFY_THROWS_EXCEPTION(AccessDenied, UsersService{other});
    }
};
QV_TEST(RightsTest)

class ConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultsAndEmbedded()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("quorvane.ini");
        // no file at all
        ConnectionSettings s = ConfigFile(path).connection();
        // With no file, the host is localhost and the path, user and password are empty.
        QCOMPARE(s.host, QString("localhost"));
        QVERIFY(s.path.isEmpty() && s.user.isEmpty() && s.password.isEmpty());
        // an empty server name opens the file through the embedded engine
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[config]\ncomputador=\nbanco=/dados/lab.fdb\n");
        f.close();
        s = ConfigFile(path).connection();
        // An empty server name means the embedded engine, so target() is the bare path.
        QVERIFY(s.embedded());
        QCOMPARE(s.target(), QString("/dados/lab.fdb"));
        // a garbled file reads as the defaults
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Bytes that are not a valid INI file read as the defaults instead of failing.
        f.write("\x01\x02[[[=\n\xff\xfe");
        f.close();
        QCOMPARE(ConfigFile(path).connection().host, QString("localhost"));
    }

    void writeKeepsAllFourKeysReadableByOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sub/quorvane.ini");
        ConnectionSettings s{"servidor", "/srv/Lab/Base.fdb", "sysdba", "s3nh@"};
        // write creates the missing sub folder along with the file.
        ConfigFile(path).write(s);
        const ConfigFile c(path);
        QCOMPARE(c.value("computador"), QString("servidor"));
        QCOMPARE(c.value("banco"), QString("/srv/Lab/Base.fdb"));
        QCOMPARE(c.value("usuario"), QString("sysdba"));
        QCOMPARE(c.value("senha"), QString("s3nh@"));
        // The file, which holds the password, must not be readable by group or others.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void targetsParse_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        // A bare path, absolute or relative, means embedded with an empty host; "host:path" means
        // a server.
        QTest::newRow("embedded") << "/var/lib/lab.fdb" << "" << "/var/lib/lab.fdb";
        QTest::newRow("relative") << "./lab.fdb" << "" << "./lab.fdb";
        QTest::newRow("server") << "localhost:/srv/lab.fdb" << "localhost" << "/srv/lab.fdb";
        // A port written after a slash stays part of the host, and target() must rebuild the text
        // exactly.
        QTest::newRow("server port") << "10.0.0.1/3051:/srv/lab.fdb" << "10.0.0.1/3051" << "/srv/lab.fdb";
    }
    void targetsParse()
    {
        QFETCH(QString, target);
        QFETCH(QString, host);
        QFETCH(QString, path);
        const auto s = ConnectionSettings::fromTarget(target);
        QCOMPARE(s.host, host);
        QCOMPARE(s.path, path);
        QCOMPARE(s.target(), target);
    }
};
QV_TEST(ConfigTest)

class ServerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverDatabaseWorksLikeEmbedded()
    {
        QV_NEED_SERVER();
        TempDatabase t(TempDatabase::Where::Server);
        QCOMPARE(schema::markOf(t.db()), schema::Mark::Complete);
        // An accented name must come back unchanged from the server.
        exec(t.db(), "insert into paciente (codigo_int, nome) values ('01-0000000001', :v)", {{":v", QString("TOTÓ")}});
        QCOMPARE(scalar(t.db(), "select nome from paciente").toString(), QString("TOTÓ"));
        QCOMPARE(schema::patientCount(t.db()), qint64(1));
    }

    void wrongPasswordIsRefusedWithTheServerText()
    {
        QV_NEED_SERVER();
        TempDatabase t(TempDatabase::Where::Server);
        ConnectionSettings bad = t.settings();
        bad.password = "not-the-password";
        Database db("qv-badpass");
        // The server refuses the wrong password, the open throws, and the connection is left
        // closed.
        QVERIFY_THROWS_EXCEPTION(DbError, db.open(bad));
        QVERIFY(!db.isOpen());
    }
};
QV_TEST(ServerTest)

#include "tst_foundation.moc"
