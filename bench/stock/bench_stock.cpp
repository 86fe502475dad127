// bench_stock [products movements]
//
// Builds a temporary embedded database with 5,000 products and 50,000
// movements (by default: half entries by batch, half exits, each product
// with its batches, some expiring within 30 days, some below the minimum),
// then measures, offscreen:
//   - opening the stock list (the service's read: every product with its
//     first expiry and its marks),
//   - opening the stock screen (TFrmEstoqueVisual) and showing it,
//   - each filter (below the minimum, expiring within 30 days),
//   - a prefix search that lands at the end of the list (on a list just
//     opened, it reads on to the end; then from the rows read).
// The baseline, measured in the same run, is a plain QSqlQuery reading what
// the list reads for its first page: the page's products by name, their
// columns and each one's first expiry.
// Each figure is the median of several runs; the goal is under 100 ms to open.
#include "median.h"

#include "data/connection.h"
#include "data/schema.h"
#include "data/sql.h"
#include "data/stock/stocklist.h"
#include "ui/common/appcontext.h"
#include "ui/stock/tfrmestoquevisual.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

constexpr int kRuns = 7;

double timed(const std::function<void()> &work)
{
    work();
    return qvbench::medianMs(kRuns, work);
}

QString productName(int i)
{
    static const char *kinds[] = {"TUBO EDTA", "LUVAS", "REAGENTE", "LAMINA", "PONTEIRA", "SERINGA", "AGULHA", "ALCOOL"};
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(kinds[i % 8])).arg(i, 5, 10, QLatin1Char('0'));
}

// Movements alternate: an entry of 10 into a new batch, then an exit of 3
// from it. Stock and batches agree with the movements, as the service keeps
// them.
void fill(const QSqlDatabase &db, int products, int movements)
{
    data::Transaction tx(db);
    const QDate today = QDate::currentDate();
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into estoque (cod_produto, produto, categoria, estoque, estoque_min, unidade, "
                             "ultimo_preco) values (:c, :n, :cat, :e, :m, 'UN', 1.5)"));
    QSqlQuery in(db);
    in.prepare(QStringLiteral("insert into estoque_entrada (data, cod_produto, produto, fornecedor, lote, validade, "
                              "quant, preco_unit) values (:d, :c, :n, 'DISTRIBUIDORA', :l, :v, :q, 1.5)"));
    QSqlQuery out(db);
    out.prepare(QStringLiteral("insert into saida_est (cod_produto, produto, lote, quant, usuario, data, validade) "
                               "values (:c, :n, :l, 3, 'BENCH', :d, :v)"));
    const int pairs = movements / 2;
    const int perProduct = std::max(1, pairs / std::max(1, products));
    for (int i = 0; i < products; ++i) {
        p.bindValue(QStringLiteral(":c"), i + 1);
        p.bindValue(QStringLiteral(":n"), productName(i));
        p.bindValue(QStringLiteral(":cat"), QStringLiteral("CATEGORIA %1").arg(i % 20));
        p.bindValue(QStringLiteral(":e"), 7.0 * perProduct);
        p.bindValue(QStringLiteral(":m"), i % 10 == 0 ? 1000.0 : 1.0); // one in ten below its minimum
        if (!p.exec())
            throw data::DbError(QStringLiteral("estoque"));
    }
    for (int k = 0; k < pairs; ++k) {
        const int product = k % products;
        const QDate date = today.addDays(-(k % 400));
        const QDate expiry = today.addDays(5 + (k * 37) % 700); // about 4% within 30 days
        const QString lot = QStringLiteral("L%1").arg(k, 6, 10, QLatin1Char('0'));
        in.bindValue(QStringLiteral(":d"), date);
        in.bindValue(QStringLiteral(":c"), product + 1);
        in.bindValue(QStringLiteral(":n"), productName(product));
        in.bindValue(QStringLiteral(":l"), lot);
        in.bindValue(QStringLiteral(":v"), expiry);
        in.bindValue(QStringLiteral(":q"), 7.0);
        if (!in.exec())
            throw data::DbError(QStringLiteral("estoque_entrada"));
        out.bindValue(QStringLiteral(":c"), product + 1);
        out.bindValue(QStringLiteral(":n"), productName(product));
        out.bindValue(QStringLiteral(":l"), lot);
        out.bindValue(QStringLiteral(":d"), date.addDays(1));
        out.bindValue(QStringLiteral(":v"), expiry);
        if (!out.exec())
            throw data::DbError(QStringLiteral("saida_est"));
    }
    data::execDirect(db, QStringLiteral("insert into senhas (usuario, senha, faturamento) values ('BENCH', 'x', 'S')"));
    tx.commit();
}

void readAll(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(sql);
    const int columns = q.record().count();
    qint64 sink = 0;
    while (q.next())
        for (int c = 0; c < columns; ++c)
            sink += q.value(c).isNull() ? 0 : 1;
    if (sink < 0)
        std::puts("");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const int products = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int movements = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 50000;

    try {
        QTemporaryDir dir;
        data::ConnectionSettings settings;
        settings.path = dir.filePath(QStringLiteral("bench.fdb"));
        data::schema::create(settings);
        data::Database database;
        database.open(settings);
        const QSqlDatabase db = database.handle();
        fill(db, products, movements);
        ui::AppContext context(database);
        context.setUser(QStringLiteral("BENCH"));
        const data::Session &session = context.session();

        const double base = timed([&] {
            readAll(db, QStringLiteral("select first %1 e.cod_produto, e.produto, e.categoria, e.estoque, e.unidade, "
                                       "e.estoque_min, (select min(b.validade) from estoque_entrada b where "
                                       "b.cod_produto = e.cod_produto and b.quant > 0) from estoque e "
                                       "order by e.produto, e.cod_produto")
                            .arg(data::stock::StockListModel::kPageSize + 1));
        });
        const double listOpen = timed([&] { data::stock::openStockList(session, {}); });
        const double screenOpen = timed([&] {
            ui::TFrmEstoqueVisual screen(context);
            screen.show();
            QApplication::processEvents();
        });
        auto list = data::stock::openStockList(session, {});
        // Every row a filter keeps, read to the end (not timed).
        auto kept = [&] {
            while (list->canFetchMore())
                list->fetchMore();
            return list->rowCount();
        };
        const double belowMinimum = timed([&] { list->setFilter({true, false, 30}); });
        const int below = kept();
        const double expiring = timed([&] { list->setFilter({false, true, 30}); });
        const int soon = kept();
        list->setFilter({});
        QStringList names;
        for (int i = 0; i < products; ++i)
            names << productName(i);
        names.sort();
        const QString last = names.last(); // the search lands on the last row by name
        ui::TFrmEstoqueVisual screen(context);
        screen.show();
        QApplication::processEvents();
        const double search = timed([&] {
            screen.searchBox()->setText(QStringLiteral("A"));
            screen.searchBox()->setText(last);
        }) / 2;

        // A search that reads on to the last product of a list just opened.
        const double coldSearch = timed([&] {
            auto fresh = data::stock::openStockList(session, {});
            fresh->locate(last);
        }) - listOpen;

        std::printf("bench_stock: %d products, %d movements, median of %d runs\n", products, movements, kRuns);
        std::printf("baseline: plain query of the first page (products, columns, first expiry): %.1f ms\n", base);
        std::printf("filters keep %d products below their minimum, %d with a batch expiring within 30 days\n\n", below,
                    soon);
        std::printf("%-44s %9s %9s %7s  %s\n", "measured", "ms", "ratio", "goal", "");
        struct Line {
            const char *what;
            double ms;
            double goal;
        };
        const Line lines[] = {
            {"open stock list (first page, marks)", listOpen, 100},
            {"open stock screen (TFrmEstoqueVisual)", screenOpen, 100},
            {"filter: below the minimum (first page)", belowMinimum, 100},
            {"filter: expiring within 30 days (first page)", expiring, 100},
            {"prefix search, screen (rows already read)", search, 20},
            {"search to the last product, list just opened", coldSearch, 200},
        };
        bool allMet = true;
        for (const Line &l : lines) {
            const bool met = l.ms <= l.goal;
            allMet = allMet && met;
            std::printf("%-44s %9.2f %8.2fx %5.0fms  %s\n", l.what, l.ms, l.ms / base, l.goal, met ? "ok" : "SLOW");
        }
        std::printf("\nratio: measured time / plain query of the same page\n%s\n",
                    allMet ? "all goals met" : "some goals missed");
        return 0;
    } catch (const data::DbError &e) {
        std::fprintf(stderr, "bench_stock: %s\n", qPrintable(e.text()));
        return 1;
    }
}
