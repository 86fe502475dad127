// The cash register on a laboratory's ten years (some 328,000 cash-book
// entries), measured in the same run against plain indexed queries:
//   1. a month listed and totalled as the screen does it (right checked,
//      first page of the grid, totals per payment form in cents), against
//      one query summing the same rows;
//   2. a year's summary print ("frCaixa_res.fr3") read and laid out, against
//      a query reading the same rows (goal: at most 2 s).
//   bench_cashbook --database FILE
// The benchmark adds a user to the database: run it on a copy.
#include "benchdatabase.h"
#include "median.h"

#include "data/connection.h"
#include "data/intake/cashbook.h"
#include "data/listmodel.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include "documents/cashbookprint.h"
#include "documents/delivery.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

using namespace qv;
using qvbench::medianMs;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QString file = qvbench::databaseArgument(app.arguments());
    if (file.isEmpty()) {
        out << "uso: bench_cashbook --database ARQUIVO (uma cópia do banco de dez anos)\n";
        return 64;
    }
    qvbench::BenchDatabase bench(QStringLiteral("bench-cashbook"), file, "CAIXA");
    const QSqlDatabase db = bench.db();
    const data::Session &session = bench.session();
    const data::CashBookService service(session);

    // The last whole month and year of the data (post-dated cheques lie
    // ahead of it).
    const QDate last =
        data::scalar(db, QStringLiteral("select max(data) from caixa where data <= current_timestamp")).toDateTime().date();
    const QDate monthStart = QDate(last.year(), last.month(), 1).addMonths(-1);
    const data::CashPeriod month{monthStart, monthStart.addMonths(1).addDays(-1)};
    const data::CashPeriod year{QDate(last.year() - 1, 1, 1), QDate(last.year() - 1, 12, 31)};
    out << "Lançamentos no caixa: " << data::scalar(db, QStringLiteral("select count(*) from caixa")).toLongLong()
        << "\n\n";

    const data::Binds monthBinds{{QStringLiteral(":vdata"), month.from.startOfDay()},
                                 {QStringLiteral(":fdata"), QDateTime(month.to, QTime(23, 59, 59, 999))}};
    // 1. A month: the grid's first page and the totals per form.
    qint64 monthCents = 0;
    int shown = 0;
    const double listMs = medianMs(9, [&] {
        auto rows = service.rows(month);
        shown = rows->rowCount();
        monthCents = service.totals(month).all.credito;
    });
    const double rowsMs = medianMs(9, [&] { auto rows = service.rows(month); });
    const double totalsMs = medianMs(9, [&] { service.totals(month); });
    double plainSum = 0;
    const double listBase = medianMs(9, [&] {
        plainSum = data::scalar(db,
                                QStringLiteral("select sum(credito) from caixa where data >= :vdata and data <= :fdata"),
                                monthBinds)
                       .toDouble();
    });

    // The same rows summed per payment form by a plain query (no rounding
    // to the cent): what the totals add to the plain sum.
    const double groupBase = medianMs(9, [&] {
        QSqlQuery q = data::exec(db,
                                 QStringLiteral("select forma, count(*), sum(credito), sum(debito) from caixa "
                                                "where data >= :vdata and data <= :fdata group by forma"),
                                 monthBinds);
        while (q.next()) {
        }
    });

    // The same work done plainly: the first page of the month in the grid's
    // order (one row more tells whether more follow) and the sums per form.
    const double equalBase = medianMs(9, [&] {
        QSqlQuery page = data::exec(db,
                                    QStringLiteral("select first %1 rid, data, doc, historico, forma, credito, debito, "
                                                   "data_pre, faturado from caixa where data >= :vdata and "
                                                   "data <= :fdata order by data, doc, rid")
                                        .arg(data::ListModel::kPageSize + 1),
                                    monthBinds);
        while (page.next())
            for (int c = 0; c < 9; ++c)
                page.value(c);
        QSqlQuery q = data::exec(db,
                                 QStringLiteral("select forma, count(*), sum(credito), sum(debito) from caixa "
                                                "where data >= :vdata and data <= :fdata group by forma"),
                                 monthBinds);
        while (q.next()) {
        }
    });

    // 2. A year's summary print.
    int pages = 0;
    QString yearTotal;
    const double printMs = medianMs(3, [&] {
        const documents::CashBookPrint print = documents::readCashBook(service, db, year);
        yearTotal = print.vcredito;
        const report::Document doc = documents::makeDocument(
            QStringLiteral(QV_REPORTS_DIR "/"), documents::kCashSummaryTemplate,
            [&](report::ReportEngine &e) { documents::bindCashBook(e, print); });
        pages = doc.pageCount();
    });
    int yearRows = 0;
    const double printBase = medianMs(3, [&] {
        QSqlQuery q = data::exec(db,
                                 QStringLiteral("select data, doc, historico, credito, debito, forma from caixa "
                                                "where data >= :vdata and data <= :fdata order by data, doc"),
                                 {{QStringLiteral(":vdata"), year.from.startOfDay()},
                                  {QStringLiteral(":fdata"), QDateTime(year.to, QTime(23, 59, 59, 999))}});
        yearRows = 0;
        while (q.next()) {
            for (int c = 0; c < 6; ++c)
                q.value(c);
            ++yearRows;
        }
    });

    out << "mês " << month.from.toString(QStringLiteral("MM/yyyy")) << ": listado e totalizado em "
        << QString::number(listMs, 'f', 2) << " ms; soma indexada simples " << QString::number(listBase, 'f', 2)
        << " ms; razão " << QString::number(listMs / listBase, 'f', 2) << " (meta <= 2)\n";
    out << "  partes: primeira página " << QString::number(rowsMs, 'f', 2) << " ms, totais por forma "
        << QString::number(totalsMs, 'f', 2) << " ms; soma simples agrupada por forma " << QString::number(groupBase, 'f', 2)
        << " ms; razão contra ela " << QString::number(listMs / groupBase, 'f', 2) << '\n';
    out << "  o mesmo trabalho em consultas simples (primeira página na ordem da grade e somas por forma) "
        << QString::number(equalBase, 'f', 2) << " ms; razão " << QString::number(listMs / equalBase, 'f', 2)
        << " (meta <= 2)\n";
    out << "  linhas na primeira página: " << shown << "; total em centavos " << monthCents << ", soma simples "
        << QString::number(plainSum, 'f', 2) << '\n';
    out << "ano " << year.from.year() << ": resumo impresso em " << QString::number(printMs, 'f', 0)
        << " ms (meta <= 2000 ms); leitura simples das " << yearRows << " linhas " << QString::number(printBase, 'f', 0)
        << " ms; razão " << QString::number(printMs / printBase, 'f', 2) << "; páginas " << pages
        << "; créditos R$ " << yearTotal << '\n';
    return 0;
}
