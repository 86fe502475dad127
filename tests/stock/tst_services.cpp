// The stock service: entries and exits move the stock in one transaction,
// bad input writes nothing, exits take from the first batch to expire, the
// list's marks and filters, products, suppliers and categories, and rights.
#include "refusal.h"
#include "stockfixture.h"
#include "testregistry.h"

#include "data/stock/stocklist.h"

#include <QSet>
#include <QTest>
#include <cmath>

using namespace qv::data;
using namespace qv::data::stock;
using qvtest::StockLab;

namespace {

// Read once when the tests start; the dates below are counted from it, so the expiry marks do not
// depend on the day the tests run.
const QDate kToday = QDate::currentDate();

// Collects the product names of the rows loaded so far, in the list's current order.
QStringList names(const StockListModel &list)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.value(r, "PRODUTO").toString();
    return out;
}

// An empty batch lets the service choose the batches itself, starting with the first to expire, as
// exitTakesTheFirstToExpire shows.
Exit exitOf(const QVariant &product, double quantity, const QVariant &batch = {})
{
    Exit x;
    x.date = QDate(2026, 2, 1);
    x.product = product;
    x.batch = batch;
    x.quantity = quantity;
    return x;
}

} // namespace

class StockServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 10 units at 2,50 on 5 in stock: 15 and the last price 2,50; "Gravar"
    // again on the same entry leaves 15 and only saves its details.
    void entryAddsOnceAndRecordsThePrice()
    {
        StockLab lab;
        const QVariant luvas = lab.product("LUVAS", 5);
        const QVariant forn = lab.supplier("DISTRIBUIDORA SUL");
        StockService service(lab.session());
        Entry e;
        e.date = QDate(2026, 3, 2);
        e.product = luvas;
        e.supplier = forn;
        e.lot = "L1";
        e.expiry = QDate(2027, 1, 1);
        e.quantity = 10;
        e.unitPrice = 2.5;
        // Keeping the returned code turns the next save of e into an update of the same row.
        e.code = service.saveEntry(e);
        QVERIFY(e.code.isValid());
        QCOMPARE(lab.stockOf(luvas), 15.0);
        QCOMPARE(lab.value("select ultimo_preco from estoque").toDouble(), 2.5);
        // The entry row keeps the supplier's and the product's names as text.
        QCOMPARE(lab.value("select fornecedor from estoque_entrada").toString(), QString("DISTRIBUIDORA SUL"));
        QCOMPARE(lab.value("select produto from estoque_entrada").toString(), QString("LUVAS"));

        e.lot = "L1B";
        e.unitPrice = 2.75;
        // Saving again with the same quantity returns the same code and leaves the stock at 15;
        // only the lot and the price change.
        QCOMPARE(service.saveEntry(e), e.code);
        QCOMPARE(lab.stockOf(luvas), 15.0);
        QCOMPARE(lab.count("select count(*) from estoque_entrada"), 1);
        QCOMPARE(lab.value("select lote from estoque_entrada").toString(), QString("L1B"));
        QCOMPARE(lab.value("select ultimo_preco from estoque").toDouble(), 2.75);

        // a changed quantity on a written entry would count it twice or lose it
        e.quantity = 12;
        // The stored quantity is 10, so changing it to 12 is refused, and the stock and the row
        // stay as they were.
        QVERIFY_THROWS_EXCEPTION(Refusal, service.saveEntry(e));
        QCOMPARE(lab.stockOf(luvas), 15.0);
        QCOMPARE(lab.value("select quant from estoque_entrada").toDouble(), 10.0);
    }

    // An exit of 3 from a batch of 10 leaves the batch 7 and lowers the
    // product by 3; the exit row names the batch, its expiry and the user.
    void exitLowersTheProductAndTheBatch()
    {
        StockLab lab;
        const QVariant p = lab.product("TUBOS EDTA");
        // The code of the entry returned by receive is also the batch that exitOf can pick.
        const QVariant batch = lab.receive(p, 10, "T9", QDate(2027, 5, 1));
        // With a batch given, the exit takes only from it, which gives one row.
        const auto rows = StockService(lab.session()).recordExit(exitOf(p, 3, batch));
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(lab.value("select quant from estoque_entrada where codigo = :c", {{":c", batch}}).toDouble(), 7.0);
        QCOMPARE(lab.stockOf(p), 7.0);
        QSqlQuery q = exec(lab.db(), "select lote, quant, usuario, validade, produto, codigo from saida_est");
        QVERIFY(q.next());
        QCOMPARE(text(q.value(0)), QString("T9"));
        QCOMPARE(q.value(1).toDouble(), 3.0);
        QCOMPARE(text(q.value(2)), QString("ANA"));
        QCOMPARE(q.value(3).toDate(), QDate(2027, 5, 1));
        QCOMPARE(text(q.value(4)), QString("TUBOS EDTA"));
        // The code in the returned row is the code of the row written to saida_est.
        QCOMPARE(q.value(5), rows[0].code);
    }

    // Received in two batches and used without picking one: the batch that
    // expires first goes first, then the next; the product falls below its
    // minimum and the list shows it.
    void exitTakesTheFirstToExpire()
    {
        StockLab lab;
        const QVariant p = lab.product("REAGENTE GLICOSE", 0, 8);
        // TARDE has 10 units expiring in 200 days and CEDO has 4 expiring in 60; both were
        // received 5 days ago.
        const QVariant late = lab.receive(p, 10, "TARDE", kToday.addDays(200), 3.0, kToday.addDays(-5));
        const QVariant soon = lab.receive(p, 4, "CEDO", kToday.addDays(60), 3.5, kToday.addDays(-5));
        QCOMPARE(lab.stockOf(p), 14.0);
        StockService service(lab.session());
        // batchesOf lists the batches by expiry, so CEDO comes first.
        QCOMPARE(service.batchesOf(p).front().lot, QString("CEDO"));

        // 3 from CEDO leaves it with 1.
        auto rows = service.recordExit(exitOf(p, 3));
        QCOMPARE(int(rows.size()), 1);
        QCOMPARE(rows[0].lot, QString("CEDO"));

        // 1 left in CEDO: 4 more take it and 3 from TARDE, as two exit rows
        rows = service.recordExit(exitOf(p, 4));
        // The 4 are split 1 + 3 between the two batches, and each part gets its own row, ordered
        // by expiry.
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[0].lot, QString("CEDO"));
        QCOMPARE(rows[0].quantity, 1.0);
        QCOMPARE(rows[1].lot, QString("TARDE"));
        QCOMPARE(rows[1].quantity, 3.0);
        QCOMPARE(lab.value("select quant from estoque_entrada where codigo = :c", {{":c", soon}}).toDouble(), 0.0);
        QCOMPARE(lab.value("select quant from estoque_entrada where codigo = :c", {{":c", late}}).toDouble(), 7.0);
        QCOMPARE(lab.stockOf(p), 7.0);
        // CEDO is used up and no longer listed, so only TARDE is left.
        QCOMPARE(int(service.batchesOf(p).size()), 1);

        const auto list = openStockList(lab.session(), {});
        const int row = list->rowOfKey(p);
        QVERIFY(row >= 0);
        QVERIFY(list->belowMinimum(row));
        // Only the batches that still hold something count, and the one left expires outside the
        // window.
        QVERIFY(!list->expiring(row)); // the batch left expires in 200 days
        // VALIDADE shows the expiry of the batch left: 200 days.
        QCOMPARE(list->value(row, "VALIDADE").toDate(), kToday.addDays(200));
    }

    // Typed decimals that add up to the stock can all leave: 0,1 + 0,7
    // received (0.7999999999999999 in binary), 0,8 taken, from the two
    // batches and nothing else.
    void decimalsAddUp()
    {
        StockLab lab;
        const QVariant p = lab.product("SORO FISIOLÓGICO");
        lab.receive(p, 0.1, "S1", QDate(2027, 1, 1));
        lab.receive(p, 0.7, "S2", QDate(2027, 2, 1));
        // Taking 0,8 has to empty both batches, even though 0.1 + 0.7 in binary falls just short
        // of 0.8.
        const auto rows = StockService(lab.session()).recordExit(exitOf(p, 0.8));
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(rows[1].lot, QString("S2"));
        // The stock ends within 1e-9 of zero.
        QVERIFY(std::abs(lab.stockOf(p)) < 1e-9);
        // Every exit row names its lot.
        QCOMPARE(lab.count("select count(*) from saida_est where lote is null"), 0);
    }

    // A failure between the stock and the movement's row leaves neither.
    void failureMidwayWritesNothing()
    {
        StockLab lab;
        const QVariant p = lab.product("PONTEIRAS", 0);
        const QVariant batch = lab.receive(p, 20, "P1", QDate(2027, 1, 1));
        // The exception and triggers make any movement row of quantity 13 fail on insert, so the
        // service's write fails partway through.
        execDirect(lab.db(), "create exception qv_teste 'falha de teste'");
        execDirect(lab.db(), "create trigger qv_falha_entrada for estoque_entrada before insert as begin "
                             "if (new.quant = 13) then exception qv_teste; end");
        execDirect(lab.db(), "create trigger qv_falha_saida for saida_est before insert as begin "
                             "if (new.quant = 13) then exception qv_teste; end");
        // This is a DbError rather than a Refusal: the service's checks pass and the database
        // refuses. The price stays at receive's default of 1.0, not 9.0.
        QVERIFY_THROWS_EXCEPTION(DbError, lab.receive(p, 13, "P2", QDate(2027, 1, 1), 9.0));
        QCOMPARE(lab.stockOf(p), 20.0);
        QCOMPARE(lab.value("select ultimo_preco from estoque").toDouble(), 1.0);
        QCOMPARE(lab.count("select count(*) from estoque_entrada"), 1);

        QVERIFY_THROWS_EXCEPTION(DbError, StockService(lab.session()).recordExit(exitOf(p, 13, batch)));
        QCOMPARE(lab.stockOf(p), 20.0);
        // The batch still holds 20, so the change to it was rolled back along with the stock.
        QCOMPARE(lab.value("select quant from estoque_entrada").toDouble(), 20.0);
        QCOMPARE(lab.count("select count(*) from saida_est"), 0);
    }

    // Each bad input gets its message and writes nothing.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<bool>("isExit");
        // The quantity is a double, and NaN stands for text that is not a number.
        QTest::addColumn<double>("quantity"); // NaN: the text was not a number
        QTest::addColumn<int>("expiryDays");  // from the entry's date
        QTest::addColumn<bool>("pickBatch");
        QTest::addColumn<QString>("message");
        const double nan = std::nan("");
        QTest::newRow("entry negative") << false << -2.0 << 30 << false << message::BadQuantity;
        QTest::newRow("entry zero") << false << 0.0 << 30 << false << message::BadQuantity;
        QTest::newRow("entry not a number") << false << nan << 30 << false << message::BadQuantity;
        const QString tooMany = "O campo \"Quantidade\" aceita no máximo 1.000.000.";
        // 1e308 and 1000001 are both past the limit of 1.000.000.
        QTest::newRow("entry of 1e308") << false << 1e308 << 30 << false << tooMany;
        QTest::newRow("entry a unit above the limit") << false << 1000001.0 << 30 << false << tooMany;
        QTest::newRow("exit of 1e308") << true << 1e308 << 0 << false << tooMany;
        // The expiry is one day before the entry's date.
        QTest::newRow("entry expiry before date") << false << 5.0 << -1 << false << message::ExpiryBeforeEntry;
        QTest::newRow("exit negative") << true << -1.0 << 0 << false << message::BadQuantity;
        QTest::newRow("exit not a number") << true << nan << 0 << false << message::BadQuantity;
        // 12.5 is more than the 12 held by the two batches together.
        QTest::newRow("exit over the stock") << true << 12.5 << 0 << false << QString("Estoque insuficiente");
        // B1 holds only 6, so taking 7 from it is refused even though the product has 12 in all.
        QTest::newRow("exit over the batch") << true << 7.0 << 0 << true << QString("O lote B1 tem só 6");
    }
    void badInputWritesNothing()
    {
        QFETCH(bool, isExit);
        QFETCH(double, quantity);
        QFETCH(int, expiryDays);
        QFETCH(bool, pickBatch);
        QFETCH(QString, message);
        StockLab lab;
        const QVariant p = lab.product("SERINGAS", 0);
        const QVariant b1 = lab.receive(p, 6, "B1", QDate(2027, 1, 1), 2.0);
        lab.receive(p, 6, "B2", QDate(2027, 6, 1), 2.0);
        StockService service(lab.session());
        // Each row must be refused with a text starting with its message; reaching QFAIL means the
        // input was accepted.
        try {
            if (isExit) {
                service.recordExit(exitOf(p, quantity, pickBatch ? b1 : QVariant()));
            } else {
                Entry e;
                e.date = QDate(2026, 4, 10);
                e.product = p;
                e.lot = "B3";
                // The expiry is counted in days from the entry's date.
                e.expiry = e.date->addDays(expiryDays);
                e.quantity = quantity;
                e.unitPrice = 3.0;
                service.saveEntry(e);
            }
            QFAIL("accepted");
        } catch (const Refusal &r) {
            QVERIFY2(r.text().startsWith(message), qPrintable(r.text()));
        }
        // After a refusal everything is as it was: two batches of 6, no exits and the last price
        // still 2,0.
        QCOMPARE(lab.stockOf(p), 12.0);
        QCOMPARE(lab.count("select count(*) from estoque_entrada"), 2);
        QCOMPARE(lab.value("select sum(quant) from estoque_entrada").toDouble(), 12.0);
        QCOMPARE(lab.count("select count(*) from saida_est"), 0);
        QCOMPARE(lab.value("select ultimo_preco from estoque").toDouble(), 2.0);
    }

    // Values no laboratory has are refused naming their box, and nothing is
    // written; the limit itself goes through.
    void valuesPastTheirLimits_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("refusal");
        // The price limit is written with cents, while the quantity and minimum limits are not.
        const QString price = "O campo \"Preço Unitário\" aceita no máximo 1.000.000,00.";
        const QString minimum = "O campo \"Estoque Mínimo\" aceita no máximo 1.000.000.";
        // Each row types one character more than the column holds, so the message reports width +
        // 1.
        const auto tooLong = [](const char *caption, int width) {
            return QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; o texto digitado tem %3. "
                                  "Nada foi gravado.")
                .arg(QString::fromUtf8(caption))
                .arg(width)
                .arg(width + 1);
        };
        QTest::newRow("price of 1e308") << "price" << QVariant(1e308) << price;
        QTest::newRow("price a cent above") << "price" << QVariant(1000000.01) << price;
        // An empty refusal means the call must go through: a value at the limit is accepted.
        QTest::newRow("price at the limit") << "price" << QVariant(1000000.0) << "";
        QTest::newRow("quantity at the limit") << "quantity" << QVariant(1000000.0) << "";
        QTest::newRow("minimum of 1e308") << "minimum" << QVariant(1e308) << minimum;
        QTest::newRow("minimum at the limit") << "minimum" << QVariant(1000000.0) << "";
        QTest::newRow("lot") << "lot" << QVariant(QString(11, u'L')) << tooLong("Lote", 10);
        QTest::newRow("destination") << "destination" << QVariant(QString(101, u'D')) << tooLong("Destino", 100);
        QTest::newRow("category") << "category" << QVariant(QString(51, u'C')) << tooLong("Categoria", 50);
        QTest::newRow("product's category") << "product category" << QVariant(QString(51, u'C'))
                                            << tooLong("Categoria", 50);
        QTest::newRow("product's name") << "product name" << QVariant(QString(201, u'P')) << tooLong("Produto", 200);
        QTest::newRow("product's unit") << "product unit" << QVariant(QString(11, u'U')) << tooLong("Unidade", 10);
    }
    void valuesPastTheirLimits()
    {
        QFETCH(QString, box);
        QFETCH(QVariant, typed);
        QFETCH(QString, refusal);
        StockLab lab;
        const QVariant p = lab.product("SERINGAS", 0, 5);
        lab.receive(p, 6, "B1", QDate(2027, 1, 1), 2.0);
        StockService service(lab.session());
        Entry e;
        e.date = QDate(2026, 4, 10);
        e.product = p;
        // Only the box under test gets the typed value; every other field gets a value that
        // passes.
        e.quantity = box == "quantity" ? typed.toDouble() : 1.0;
        e.unitPrice = box == "price" ? typed.toDouble() : 2.0;
        e.lot = box == "lot" ? typed.toString() : QString("B2");
        Exit x = exitOf(p, 1);
        // The destination is always set, but the exit is only recorded in the "destination" row.
        x.destination = typed.toString();
        // Starts from the product as stored, so only the field under test changes.
        Product product = *service.product(p);
        if (box == "minimum")
            product.minimum = typed.toDouble();
        else if (box == "product category")
            product.category = typed.toString();
        else if (box == "product name")
            product.name = typed.toString();
        else if (box == "product unit")
            product.unit = typed.toString();
        QCOMPARE(qvtest::refusalOf([&] {
                     if (box == "destination")
                         service.recordExit(x);
                     else if (box == "category")
                         service.addCategory(typed.toString());
                     else if (box.startsWith("product") || box == "minimum")
                         service.saveProduct(product);
                     else
                         service.saveEntry(e);
                 }),
                 refusal);
        // For a refused value nothing is written: the one receive is still the only movement, no
        // category is added, and the minimum and names are unchanged.
        if (!refusal.isEmpty()) {
            QCOMPARE(lab.stockOf(p), 6.0);
            QCOMPARE(lab.count("select count(*) from estoque_entrada") + lab.count("select count(*) from saida_est"), 1);
            QCOMPARE(lab.count("select count(*) from categoria"), 0);
            QCOMPARE(lab.value("select estoque_min from estoque").toDouble(), 5.0);
            QCOMPARE(lab.value("select produto || '/' || unidade from estoque").toString(), QString("SERINGAS/UN"));
        }
    }

    // Each missing piece is refused with its own message: an entry without a date, an exit without
    // a quantity and a period without an end.
    void missingDataIsRefused()
    {
        StockLab lab;
        const QVariant p = lab.product("ALCOOL");
        StockService service(lab.session());
        Entry e;
        e.product = p;
        e.quantity = 1;
        try {
            service.saveEntry(e);
            QFAIL("entry without date accepted");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), message::EntryIncomplete);
        }
        Exit x = exitOf(p, 1);
        // Resetting the quantity makes it absent, which is refused with ExitIncomplete rather than
        // BadQuantity.
        x.quantity.reset();
        try {
            service.recordExit(x);
            QFAIL("exit without quantity accepted");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), message::ExitIncomplete);
        }
        try {
            // The report query is refused before any query is run, since no database is passed.
            StockService::entriesReport(QDate(2026, 1, 1), std::nullopt);
            QFAIL("period without end accepted");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), message::BadDate);
        }
    }

    // Marks on every row; each filter keeps only its rows; the window of
    // days moves both. A used-up batch does not count, an expired one does.
    void marksAndFilters()
    {
        StockLab lab;
        // A has 2 against a minimum of 5, so it is below; B has 5 against 5, which is not below.
        const QVariant abaixo = lab.product("A ABAIXO", 2, 5);
        lab.product("B IGUAL", 5, 5);
        const QVariant dez = lab.product("C DEZ DIAS");
        const QVariant quarenta = lab.product("D QUARENTA DIAS");
        const QVariant usado = lab.product("E LOTE USADO");
        const QVariant vencido = lab.product("F VENCIDO");
        // All of these batches were received 30 days ago and expire in 10, 40, 5 and -2 days.
        lab.receive(dez, 1, "X", kToday.addDays(10), 1, kToday.addDays(-30));
        lab.receive(quarenta, 1, "Y", kToday.addDays(40), 1, kToday.addDays(-30));
        const QVariant b = lab.receive(usado, 1, "Z", kToday.addDays(5), 1, kToday.addDays(-30));
        // E's only batch is used up, so its expiry 5 days away does not mark it.
        StockService(lab.session()).recordExit(exitOf(usado, 1, b));
        lab.receive(vencido, 1, "V", kToday.addDays(-2), 1, kToday.addDays(-30));

        auto list = openStockList(lab.session(), {});
        QCOMPARE(list->rowCount(), 6);
        // Calls the given member function for each row and collects the names of the rows it
        // marks.
        auto marked = [&](auto mark) {
            QStringList out;
            for (int r = 0; r < list->rowCount(); ++r)
                if ((list.get()->*mark)(r))
                    out << list->value(r, "PRODUTO").toString();
            return out;
        };
        QCOMPARE(marked(&StockListModel::belowMinimum), QStringList{"A ABAIXO"});
        // With the list's own settings, 10 days and -2 days are marked as expiring and 40 days is
        // not.
        QCOMPARE(marked(&StockListModel::expiring), (QStringList{"C DEZ DIAS", "F VENCIDO"}));
        // Row 0 is A ABAIXO, so the mark also reaches views through this role.
        QCOMPARE(list->data(list->index(0, 0), StockListModel::BelowMinimumRole).toBool(), true);

        // The filter takes, in order, below minimum, expiring and the window of days, as the
        // results show.
        list->setFilter({true, false, 30});
        QCOMPARE(names(*list), QStringList{"A ABAIXO"});
        list->setFilter({false, true, 30});
        QCOMPARE(names(*list), (QStringList{"C DEZ DIAS", "F VENCIDO"}));
        // Widening the window to 45 days brings in D's 40 days.
        list->setFilter({false, true, 45});
        QCOMPARE(names(*list), (QStringList{"C DEZ DIAS", "D QUARENTA DIAS", "F VENCIDO"}));
        // Both filters at once keep only rows that meet both, and here none does.
        list->setFilter({true, true, 45});
        QCOMPARE(names(*list), QStringList());

        // order by title and the prefix search in that order
        list->setFilter({});
        // In descending name order F comes first, then E, D and C.
        list->sortBy("PRODUTO", false);
        QCOMPARE(names(*list).first(), QString("F VENCIDO"));
        // So C is at index 3; the search matches case, so "c" finds nothing.
        QCOMPARE(list->locate("C"), 3);
        QCOMPARE(list->locate("c"), -1);
        // In ascending expiry order the expired batch comes first.
        list->sortBy("VALIDADE", true);
        QCOMPARE(list->value(0, "PRODUTO").toString(), QString("F VENCIDO"));
        // A field the list does not know is refused rather than used in the query.
        QVERIFY_THROWS_EXCEPTION(Refusal, list->sortBy("ULTIMO_PRECO; drop table estoque", true));
        Q_UNUSED(abaixo);
    }

    // Pages follow one another in every order, ties and empty values
    // included: every product once, in order; a search and a product asked
    // for read on until found.
    void pagesCoverTheListInEveryOrder()
    {
        StockLab lab;
        // Two full pages and 50 more, so the list has to read three pages.
        const int n = 2 * StockListModel::kPageSize + 50;
        Transaction tx(lab.db());
        for (int i = 0; i < n; ++i)
            lab.run("insert into estoque (produto, categoria, estoque, estoque_min) values (:p, :c, :e, :m)",
                    {{":p", QString("P%1").arg(n - i, 4, 10, QChar('0'))},
                     {":c", i % 5 == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString("C%1").arg(i % 3))},
                     {":e", double(i % 7)},
                     {":m", i % 4 == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(3.0)}});
        tx.commit();
        const QVariant last = lab.value("select max(cod_produto) from estoque");
        // Only the last product inserted, the one with the highest code, gets a batch: it expires
        // in 3 days.
        lab.receive(last, 1, "X", kToday.addDays(3));
        auto list = openStockList(lab.session(), {});
        // Opening the list loads only the first page.
        QCOMPARE(list->rowCount(), StockListModel::kPageSize);
        for (const QString &field : StockListModel::fields())
            for (bool ascending : {true, false}) {
                list->sortBy(field, ascending);
                while (list->canFetchMore())
                    list->fetchMore();
                QCOMPARE(list->rowCount(), n);
                QSet<qlonglong> seen;
                for (int r = 0; r < n; ++r) {
                    seen.insert(list->key(r).toLongLong());
                    if (r == 0)
                        continue;
                    const QVariant a = list->value(r - 1, field), b = list->value(r, field);
                    // Nulls and equal neighbours are skipped; only rows that differ are checked
                    // for order.
                    if (a.isNull() || b.isNull() || a == b)
                        continue;
                    const bool inOrder = a.typeId() == QMetaType::QString ? (a.toString() < b.toString()) == ascending
                                         : a.typeId() == QMetaType::QDate ? (a.toDate() < b.toDate()) == ascending
                                                                          : (a.toDouble() < b.toDouble()) == ascending;
                    QVERIFY2(inOrder, qPrintable(field + " row " + QString::number(r)));
                }
                // Every code is seen once, so no row is repeated or skipped across the page
                // boundaries.
                QCOMPARE(int(seen.size()), n);
            }
        list->sortBy("PRODUTO", true);
        QCOMPARE(list->rowCount(), StockListModel::kPageSize);
        // P0440 is the 440th name in ascending order, and locate reads on until it reaches it.
        QCOMPARE(list->locate("P0440"), 439);
        list->sortBy("VALIDADE", true); // the one product with a batch first
        QCOMPARE(list->key(0), last);
        list->sortBy("COD_PRODUTO", true);
        // The highest code sorts last in ascending code order, and findKey reads on until it
        // reaches it.
        QCOMPARE(list->findKey(last), n - 1);
    }

    // Products: required boxes, the code from the database, stock never
    // written by the form, a new category listed; deleting keeps the
    // product's movements.
    void productsSuppliersAndCategories()
    {
        StockLab lab;
        StockService service(lab.session());
        Product p;
        p.name = "AGULHAS";
        // A name alone is not enough: without a category the product is refused.
        QVERIFY_THROWS_EXCEPTION(Refusal, service.saveProduct(p));
        QCOMPARE(lab.count("select count(*) from estoque"), 0);

        p.category = "DESCARTÁVEIS";
        p.minimum = 10;
        p.stock = 999; // not the form's to write
        // The 999 is ignored; the new product starts with no stock.
        const QVariant code = service.saveProduct(p);
        QCOMPARE(lab.stockOf(code), 0.0);
        // The category typed on the form is added to the list of categories.
        QCOMPARE(service.categories(), QStringList{"DESCARTÁVEIS"}); // typed on the form: now listed
        Product other = p;
        other.name = "OUTRO";
        // Without a code, saving adds another product with a new code.
        QVERIFY(service.saveProduct(other) != code);
        other.code = code; // editing keeps the code and the stock
        other.name = "AGULHAS";
        other.minimum = 12;
        // With the code set, saving updates that product and keeps its code.
        QCOMPARE(service.saveProduct(other), code);

        const auto read = service.product(code);
        QVERIFY(read);
        QCOMPARE(read->minimum.value_or(-1), 12.0);

        lab.receive(code, 30, "A1", QDate(2027, 1, 1));
        service.recordExit(exitOf(code, 5));
        // Removing the product leaves its movements, which keep the product's name as text.
        service.removeProduct(code);
        QVERIFY(!service.product(code));
        QCOMPARE(lab.count("select count(*) from estoque_entrada where produto = 'AGULHAS'"), 1);
        QCOMPARE(lab.count("select count(*) from saida_est where produto = 'AGULHAS'"), 1);

        // suppliers: the name is required, the code comes from the database
        QVERIFY_THROWS_EXCEPTION(Refusal, service.saveSupplier({}, {{"CIDADE", "RECIFE"}}));
        const QVariant s1 = service.saveSupplier({}, {{"NOME", "LABSUL"}, {"UF", "PE"}});
        const QVariant s2 = service.saveSupplier({}, {{"NOME", "BIOMAX"}});
        QVERIFY(s1.isValid() && s2.isValid() && s1 != s2);
        // supplierChoices lists the suppliers by name, so BIOMAX comes before LABSUL.
        QCOMPARE(service.supplierChoices().front().name, QString("BIOMAX"));
        service.removeSupplier(s2);
        QCOMPARE(int(service.supplierChoices().size()), 1);

        service.addCategory("REAGENTES");
        // A category already listed, or one that is only blanks, is refused.
        QVERIFY_THROWS_EXCEPTION(Refusal, service.addCategory("REAGENTES"));
        QVERIFY_THROWS_EXCEPTION(Refusal, service.addCategory("  "));
        QCOMPARE(service.categories(), (QStringList{"DESCARTÁVEIS", "REAGENTES"}));
        service.removeCategory("REAGENTES");
        QCOMPARE(service.categories(), QStringList{"DESCARTÁVEIS"});
    }

    // Without "FATURAMENTO" nothing of the stock is read or written.
    void stockNeedsItsRight()
    {
        // The user holds CADASTRO but not FATURAMENTO; the fixture writes the product straight to
        // the table, without the service.
        StockLab lab({"CADASTRO"});
        const QVariant p = lab.product("LUVAS", 5);
        StockService service(lab.session());
        Entry e;
        e.date = QDate(2026, 1, 1);
        e.product = p;
        e.quantity = 1;
        // Every read and write of the stock through the service is refused, and the product is
        // left with its stock of 5.
        QVERIFY_THROWS_EXCEPTION(AccessDenied, service.saveEntry(e));
        QVERIFY_THROWS_EXCEPTION(AccessDenied, service.recordExit(exitOf(p, 1)));
        QVERIFY_THROWS_EXCEPTION(AccessDenied, openStockList(lab.session(), {}));
        QVERIFY_THROWS_EXCEPTION(AccessDenied, service.supplierList());
        QVERIFY_THROWS_EXCEPTION(AccessDenied, service.productChoices());
        QVERIFY_THROWS_EXCEPTION(AccessDenied, service.removeProduct(p));
        QCOMPARE(lab.stockOf(p), 5.0);
        QCOMPARE(lab.count("select count(*) from estoque"), 1);
    }
};
QV_TEST(StockServiceTest)

#include "tst_services.moc"
