// The shared list machinery: pages read in order, both ways, and the prefix
// search answered by the database, checked against one plain query of the
// same rows; and the one way grids and boxes write numbers and dates.
#include "dbfixture.h"
#include "testregistry.h"

#include "data/listmodel.h"
#include "data/session.h"
#include "data/sql.h"
#include "ui/common/listscreen.h"
#include "ui/common/numbers.h"

#include <QDate>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace qv;
using qvtest::TempDatabase;

namespace {

constexpr int kRows = 2 * data::ListModel::kPageSize + 57;

// Veterinarians "V0000".."V0456" with names in another order, some of them
// shared by many rows across pages ("NOME 0100", and "NOME 0100 JR", which
// sorts right after it), a council state left empty on every fifth row and
// repeated on the others (ties).
void fill(const QSqlDatabase &db)
{
    data::Transaction tr(db);
    QSqlQuery q(db);
    q.prepare("insert into medico (c_medi, nome, conselho_uf) values (:vc, :vn, :vu)");
    for (int i = 0; i < kRows; ++i) {
        q.bindValue(":vc", QString("V%1").arg(i, 4, 10, QChar('0')));
        const QString name = i % 11 == 3 ? QString("NOME 0100")
                           : i % 13 == 4 ? QString("NOME 0100 JR")
                                         : QString("NOME %1").arg((i * 7919) % kRows, 4, 10, QChar('0'));
        q.bindValue(":vn", name);
        q.bindValue(":vu", i % 5 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString("U%1").arg(i % 3)));
        QVERIFY(q.exec());
    }
    tr.commit();
}

QStringList plainKeys(const QSqlDatabase &db, const QString &column, bool ascending)
{
    const QString dir = ascending ? " asc nulls first" : " desc nulls last";
    QSqlQuery q = data::exec(db, "select c_medi from medico order by " + column + dir + ", c_medi" + dir);
    QStringList keys;
    while (q.next())
        keys << q.value(0).toString();
    return keys;
}

QStringList keysOf(const data::ListModel &m)
{
    QStringList keys;
    for (int r = 0; r < m.rowCount(); ++r)
        keys << m.key(r).toString();
    return keys;
}

data::ListSpec vets()
{
    return {"MEDICO", "C_MEDI", {"C_MEDI", "NOME", "CONSELHO_UF"}, "NOME", {"NOME"}};
}

} // namespace

class ListModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { fill(m_db.db()); }

    // Paging forwards gives exactly the plain query's rows, in its order,
    // empty values and ties included.
    void pagesFollowTheOrder_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::newRow("name up") << "NOME" << true;
        QTest::newRow("name down") << "NOME" << false;
        QTest::newRow("state up, empty first") << "CONSELHO_UF" << true;
        QTest::newRow("state down, empty last") << "CONSELHO_UF" << false;
        QTest::newRow("key down") << "C_MEDI" << false;
    }
    void pagesFollowTheOrder()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        data::ListModel m(m_db.db(), vets());
        QCOMPARE(m.rowCount(), data::ListModel::kPageSize); // the first rows only
        m.sortBy(column, ascending);
        QCOMPARE(m.rowCount(), data::ListModel::kPageSize);
        while (m.canFetchMore())
            m.fetchMore();
        QCOMPARE(keysOf(m), plainKeys(m_db.db(), column, ascending));
    }

    // A prefix beyond the rows read moves the list there; the rows above come
    // back a page at a time, and the whole is still the plain order.
    void searchMovesAndReadsBothWays_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::newRow("name up") << "NOME" << true;
        QTest::newRow("name down") << "NOME" << false;
        QTest::newRow("state down") << "CONSELHO_UF" << false;
        QTest::newRow("state up") << "CONSELHO_UF" << true;
    }
    void searchMovesAndReadsBothWays()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        data::ListModel m(m_db.db(), vets());
        m.sortBy(column, ascending);
        const QStringList all = plainKeys(m_db.db(), column, ascending);

        const int row = m.locate("NOME 04");
        QVERIFY(row >= 0);
        const QString found = m.key(row).toString();
        QVERIFY(m.value(row, "NOME").toString().startsWith("NOME 04"));
        // the first such row in the list's order
        for (const QString &k : all.mid(0, all.indexOf(found))) {
            QSqlQuery q = data::exec(m_db.db(), "select nome from medico where c_medi = :k", {{":k", k}});
            QVERIFY(q.next());
            QVERIFY(!q.value(0).toString().startsWith("NOME 04"));
        }
        while (m.canFetchEarlier())
            m.fetchEarlier();
        while (m.canFetchMore())
            m.fetchMore();
        QCOMPARE(keysOf(m), all);
        QCOMPARE(m.rowOfKey(found), int(all.indexOf(found)));

        // nothing begins with it: nothing moves
        const QStringList before = keysOf(m);
        QCOMPARE(m.locate("ZZZ"), -1);
        QCOMPARE(m.locate(""), -1);
        QCOMPARE(keysOf(m), before);
    }

    // Reloading keeps the row that was selected, wherever it stands in the
    // order (after an edit the list is read again around it).
    void reloadKeepsTheRow_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        QTest::newRow("name up") << "NOME" << true;
        QTest::newRow("name down") << "NOME" << false;
        QTest::newRow("state up") << "CONSELHO_UF" << true;
    }
    void reloadKeepsTheRow()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        data::ListModel m(m_db.db(), vets());
        m.sortBy(column, ascending);
        const QStringList all = plainKeys(m_db.db(), column, ascending);
        for (const QString &key : {all.at(3), all.at(250), all.at(all.size() - 2)}) {
            const int row = m.reloadAt(key);
            QVERIFY2(row >= 0, qPrintable(key));
            QCOMPARE(m.key(row).toString(), key);
        }
    }

    // Names outside what the service lists never reach the SQL.
    void unknownNamesAreRefused()
    {
        data::ListModel m(m_db.db(), vets());
        QVERIFY_THROWS_EXCEPTION(data::Refusal, m.sortBy("OBS", true)); // a column, but not listed
        QVERIFY_THROWS_EXCEPTION(data::Refusal, m.sortBy("nome; delete from medico", true));
        QVERIFY_THROWS_EXCEPTION(data::Refusal, m.setSearchColumn("SENHA"));
        data::ListSpec bad = vets();
        bad.columns << "NOME, (select senha from senhas)";
        QVERIFY_THROWS_EXCEPTION(data::DbError, data::ListModel(m_db.db(), bad));
        QCOMPARE(data::scalar(m_db.db(), "select count(*) from medico").toInt(), kRows);
    }

    // The service's right is checked before anything is read.
    void rightIsChecked()
    {
        data::exec(m_db.db(), "insert into senhas (usuario, profissionais) values ('BIA', 'N')");
        data::Session session(m_db.db(), "BIA");
        session.refreshRights();
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::openList(session, data::right::Profissionais, vets()));
    }

    // The grid: the first rows at once, more as it scrolls down, a search
    // selects the row found and the rows above it come in as it scrolls up.
    void screenReadsAsItScrolls()
    {
        ui::ListScreen list([this] { return std::make_unique<data::ListModel>(m_db.db(), vets()); },
                            {{"C_MEDI", "CÓD."}, {"NOME", "NOME"}});
        list.resize(400, 300);
        list.show();
        list.reload();
        QCOMPARE(list.rowCount(), data::ListModel::kPageSize);
        QTableView *grid = list.grid();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QCOMPARE(list.rowCount(), 2 * data::ListModel::kPageSize);

        QVERIFY(list.searchPrefix("NOME 0452"));
        QCOMPARE(list.value(grid->currentIndex().row(), "NOME").toString(), QString("NOME 0452"));
        QVERIFY(grid->currentIndex().row() > 0); // rows above it are there
        const int rows = list.rowCount();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->minimum());
        QVERIFY(list.rowCount() > rows);
        QCOMPARE(list.value(grid->currentIndex().row(), "NOME").toString(), QString("NOME 0452"));

        // read again (after an edit): the same row stays selected
        const QVariant key = list.currentKey();
        list.reload();
        QCoreApplication::processEvents();
        QCOMPARE(list.currentKey(), key);
        QCOMPARE(list.value(grid->currentIndex().row(), "NOME").toString(), QString("NOME 0452"));
    }

    // Read going down from a name, the rows just below it come first: a name
    // that differs in its last letter and goes on with any character (one
    // beyond every accent, an emoji), a name of that last letter alone.
    // Last, as it adds rows.
    void rowsJustBelowANameAreRead()
    {
        const QStringList below = {QString("PESO 0") + QString::fromUcs4(U"\U0001F600"), QString("PESO 0") + QChar(0xFF), "PESO 0 JR"};
        for (int i = 0; i < below.size(); ++i)
            data::exec(m_db.db(), "insert into medico (c_medi, nome) values (:k, :n)",
                       {{":k", QString("W%1").arg(i)}, {":n", below.at(i)}});
        data::exec(m_db.db(), "insert into medico (c_medi, nome) values ('W9', 'PESO 1')");
        data::ListModel m(m_db.db(), vets());
        const int row = m.reloadAt("W9"); // the page above read going down
        QVERIFY(row > 0);
        QCOMPARE(m.value(row - 1, "NOME").toString(), below.first());
        QCOMPARE(m.value(row - 2, "NOME").toString(), below.at(1));
        while (m.canFetchEarlier())
            m.fetchEarlier();
        while (m.canFetchMore())
            m.fetchMore();
        QCOMPARE(keysOf(m), plainKeys(m_db.db(), "NOME", true));
    }

private:
    TempDatabase m_db;
};
QV_TEST(ListModelTest)

class NumberFormatTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program's locale while this class runs.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { QLocale::setDefault(m_before); }

    void numbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("shown");
        QTest::newRow("platelets") << QVariant(200000.0) << -1 << false << "200000";
        QTest::newRow("large") << QVariant(1.5e7) << -1 << false << "15000000";
        QTest::newRow("small") << QVariant(0.0001) << -1 << false << "0,0001";
        QTest::newRow("fraction") << QVariant(6.5) << -1 << false << "6,5";
        QTest::newRow("integer column") << QVariant(qlonglong(300000)) << -1 << false << "300000";
        QTest::newRow("###0.00") << QVariant(1234.5) << 2 << false << "1234,50";
        QTest::newRow("#,##0.00") << QVariant(1234.5) << 2 << true << "1.234,50";
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::Double)) << 2 << false << "";
        QTest::newRow("stored as text") << QVariant(QString("2E+05")) << -1 << false << "200000";
        QTest::newRow("text") << QVariant(QString("NEGATIVO")) << 2 << false << "NEGATIVO";
    }
    void numbers()
    {
        QFETCH(QVariant, value);
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(QString, shown);
        const QString text = ui::numberText(value, decimals, thousands ? ui::Grouping::Thousands : ui::Grouping::None);
        QCOMPARE(text, shown);
        if (!shown.isEmpty() && value.typeId() != QMetaType::QString) // what is shown reads back
            QCOMPARE(ui::parseNumber(text).value(), value.toDouble());
    }

    void datesAndTimes()
    {
        QCOMPARE(ui::displayText(QDate(2024, 12, 12)), QString("12/12/2024"));
        QCOMPARE(ui::displayText(QTime(8, 5, 3)), QString("08:05:03"));
        QCOMPARE(ui::displayText(QVariant(500000.0)), QString("500000"));
        QCOMPARE(ui::displayText(QVariant(QString("SRD"))), QString("SRD"));
    }

private:
    QLocale m_before;
};
QV_TEST(NumberFormatTest)

#include "tst_lists.moc"
