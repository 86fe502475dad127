// Billing and statistics on a laboratory's ten years, measured in the same
// run against plain aggregate queries of the same rows:
//   1. the last whole month billed for every plan ("Faturamento por
//      Convênio", one plan after the other: the totals in cents its summary
//      prints), against one aggregate query per plan over the same
//      requisitions (count, exams, units, SINAL); and the figure table of
//      each plan (a line per requisition, for the chart and the
//      spreadsheet) against a plain read of the same requisitions;
//   2. each billing print's lines for that month ("Faturamento Geral", "por
//      Convênio", "por Posto": an exam line per row), as the print reads
//      them, against the same query with its plan given (the period's
//      requisitions from their date's index);
//   3. the last whole year's statistics per exam ("ESTATÍSTICA POR
//      EXAMES"), against a plain count per exam of the same exam lines.
// Goal: at most 2 x the plain query and 1 s each.
//   bench_billing --database FILE [--indice]
// With --indice the run is repeated with an index on paciente (D_CONV,
// D_CADASTRO), made for the run and dropped after it. The benchmark adds a
// user (and, with --indice, an index for a moment) to the database: run it
// on a copy.
#include "benchdatabase.h"
#include "median.h"

#include "data/connection.h"
#include "data/figures/billing.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <functional>

using namespace qv;
using data::figures::Figure;
using qvbench::medianMs;

namespace {

QString ms(double v)
{
    return QString::number(v, 'f', v < 10 ? 2 : 0);
}

QString ratio(double v)
{
    return QString::number(v, 'f', 2);
}

// Runs the measured work and its baselines in turn, `runs` times, so that
// the load of the machine weighs on all alike: the median time of each and
// the median of each run's ratio of the work to each baseline.
struct Interleaved {
    std::vector<double> medians; // work first, then the baselines
    std::vector<double> ratios;  // work / each baseline
};

Interleaved interleaved(int runs, const std::vector<std::function<void()>> &work)
{
    std::vector<std::vector<double>> times(work.size()), ratios(work.size() - 1);
    for (int r = 0; r < runs; ++r) {
        std::vector<double> t;
        for (const auto &w : work)
            t.push_back(medianMs(1, w));
        for (std::size_t i = 0; i < work.size(); ++i)
            times[i].push_back(t[i]);
        for (std::size_t i = 1; i < work.size(); ++i)
            ratios[i - 1].push_back(t[0] / t[i]);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Interleaved out;
    for (auto &t : times)
        out.medians.push_back(median(t));
    for (auto &q : ratios)
        out.ratios.push_back(median(q));
    return out;
}

void measure(QTextStream &out, const QSqlDatabase &db, const data::figures::BillingService &service,
             const data::figures::Period &month, const data::figures::Period &year)
{
    const std::vector<data::figures::Choice> plans = service.plans();
    auto monthOf = [&](const data::figures::Choice &plan) {
        return data::Binds{{QStringLiteral(":idata"), month.from.startOfDay()},
                           {QStringLiteral(":fdata"), month.to.startOfDay()},
                           {QStringLiteral(":vconv"), plan.name}};
    };

    // 1. A month billed for every plan, against one aggregate per plan and
    // against reading the same requisitions row by row (the figures need a
    // line for each).
    qint64 requisitions = 0, cents = 0, plainCount = 0, readRows = 0;
    double plainSum = 0;
    const Interleaved billing = interleaved(
        9, {[&] {
                requisitions = cents = 0;
                for (const data::figures::Choice &plan : plans) {
                    data::figures::Filter f;
                    f.plan = plan;
                    const data::figures::BillingTotals t = service.totals(Figure::PerPlan, month, f);
                    requisitions += t.requisitions;
                    cents += t.sinal;
                }
            },
            [&] {
                plainCount = 0;
                plainSum = 0;
                for (const data::figures::Choice &plan : plans) {
                    QSqlQuery q = data::exec(db,
                                             QStringLiteral("select count(*), sum(t_exame), sum(us), sum(sinal) "
                                                            "from paciente where d_conv = :vconv and "
                                                            "d_cadastro >= :idata and d_cadastro <= :fdata"),
                                             monthOf(plan));
                    q.next();
                    plainCount += q.value(0).toLongLong();
                    plainSum += q.value(3).toDouble();
                }
            },
            [&] {
                readRows = 0;
                for (const data::figures::Choice &plan : plans) {
                    QSqlQuery q = data::exec(db,
                                             QStringLiteral("select d_cadastro, codigo_int, nome, c_conv, d_conv, "
                                                            "t_exame, us, preco, desconto, sinal, saldo from paciente "
                                                            "where d_conv = :vconv and d_cadastro >= :idata and "
                                                            "d_cadastro <= :fdata"),
                                             monthOf(plan));
                    while (q.next()) {
                        for (int c = 0; c < 11; ++c)
                            q.value(c);
                        ++readRows;
                    }
                }
            },
            [&] {
                // the figure table of each plan, one line per requisition,
                // as the chart and the spreadsheet take it
                for (const data::figures::Choice &plan : plans) {
                    data::figures::Filter f;
                    f.plan = plan;
                    service.figures(Figure::PerPlan, month, f);
                }
            }});
    out << "mês " << month.from.toString(QStringLiteral("MM/yyyy")) << ", " << plans.size()
        << " convênios: faturamento em " << ms(billing.medians[0]) << " ms (meta <= 1000 ms); agregação simples "
        << ms(billing.medians[1]) << " ms; razão " << ratio(billing.ratios[0]) << " (meta <= 2)\n";
    out << "  tabela de figuras (gráfico e planilha, uma linha por requisição) em " << ms(billing.medians[3])
        << " ms; leitura simples das mesmas " << readRows << " requisições " << ms(billing.medians[2])
        << " ms; razão " << ratio(billing.medians[3] / billing.medians[2]) << " (meta <= 2)\n";
    out << "  requisições " << requisitions << " (agregação: " << plainCount << "); sinal R$ "
        << QString::number(cents / 100.0, 'f', 2) << " (agregação em ponto flutuante: " << QString::number(plainSum, 'f', 2)
        << ")\n";

    // 2. Each billing print's lines (an exam line per row with its
    // requisition) for the month, as the print reads them, against the same
    // query told its plan: the requisitions of the period from their date's
    // index, their exam lines from the requisition's.
    const std::vector<data::figures::Choice> posts = service.posts();
    struct PrintCase {
        const char *name;
        Figure figure;
        data::figures::Filter filter;
    };
    std::vector<PrintCase> prints{{"Faturamento Geral", Figure::General, {}}};
    if (!plans.empty()) {
        prints.push_back({"Faturamento por Convênio", Figure::PerPlan, {}});
        prints.back().filter.plan = plans.front();
    }
    if (!posts.empty()) {
        prints.push_back({"Faturamento por Posto", Figure::PerPost, {}});
        prints.back().filter.post = posts.front().code;
    }
    for (const PrintCase &c : prints) {
        const data::figures::PrintQuery lines = service.printQueries(c.figure, month, c.filter).front();
        qint64 rows = 0, plainRows = 0;
        const auto readAll = [&db](const QString &sql, const data::Binds &binds) {
            QSqlQuery q = data::exec(db, sql, binds);
            const int columns = q.record().count();
            qint64 n = 0;
            while (q.next()) {
                for (int i = 0; i < columns; ++i)
                    q.value(i);
                ++n;
            }
            return n;
        };
        const QString planned =
            QString(lines.sql).replace(QStringLiteral(" order by "), QStringLiteral(
                " PLAN SORT (JOIN (PACIENTE INDEX (IX_PACIENTE_D_CADASTRO), RESULTDIA INDEX (IX_RESULTDIA_REQ_EXAME))) "
                "order by "));
        const Interleaved t = interleaved(5, {[&] { rows = readAll(lines.sql, lines.binds); },
                                              [&] { plainRows = readAll(planned, lines.binds); }});
        out << c.name << ", linhas do mês: " << rows << " em " << ms(t.medians[0])
            << " ms (meta <= 1000 ms); a mesma consulta com o plano dado (" << plainRows << " linhas) "
            << ms(t.medians[1]) << " ms; razão " << ratio(t.ratios[0]) << " (meta <= 2)\n";
    }

    // 3. A year's statistics per exam, against a plain count per exam.
    qint64 lines = 0, plainLines = 0;
    std::size_t exams = 0;
    const Interleaved statistics = interleaved(
        5, {[&] {
                const data::figures::Figures figures = service.figures(Figure::Exams, year, {});
                exams = figures.table.rows.size();
                lines = figures.table.totals[2].toLongLong();
            },
            [&] {
                plainLines = 0;
                QSqlQuery q = data::exec(db,
                                         QStringLiteral("select c_exame, count(*) from resultdia where data >= :idata "
                                                        "and data <= :fdata group by c_exame"),
                                         {{QStringLiteral(":idata"), year.from}, {QStringLiteral(":fdata"), year.to}});
                while (q.next())
                    plainLines += q.value(1).toLongLong();
            }});
    out << "ano " << year.from.year() << ": estatística por exames em " << ms(statistics.medians[0])
        << " ms (meta <= 1000 ms); contagem simples " << ms(statistics.medians[1]) << " ms; razão "
        << ratio(statistics.ratios[0]) << " (meta <= 2)\n";
    out << "  exames " << exams << ", linhas " << lines << " (contagem simples: " << plainLines << ")\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString file = qvbench::databaseArgument(app.arguments());
    const bool withIndex = app.arguments().contains(QStringLiteral("--indice"));
    if (file.isEmpty()) {
        out << "bench_billing pulado: informe --database ARQUIVO (uma cópia do banco de dez anos) [--indice]\n";
        return 0;
    }
    qvbench::BenchDatabase bench(QStringLiteral("bench-billing"), file, "FATURAMENTO");
    const QSqlDatabase db = bench.db();
    const data::figures::BillingService service(bench.session());

    const QDate last = data::scalar(db, QStringLiteral("select max(d_cadastro) from paciente")).toDateTime().date();
    const QDate monthStart = QDate(last.year(), last.month(), 1).addMonths(-1);
    const data::figures::Period month{monthStart, monthStart.addMonths(1).addDays(-1)};
    const data::figures::Period year{QDate(last.year() - 1, 1, 1), QDate(last.year() - 1, 12, 31)};
    out << "Requisições: " << data::scalar(db, QStringLiteral("select count(*) from paciente")).toLongLong()
        << "; linhas de exame: " << data::scalar(db, QStringLiteral("select count(*) from resultdia")).toLongLong()
        << "\n\n";

    measure(out, db, service, month, year);
    if (withIndex) {
        data::execDirect(db, QStringLiteral("create index ix_bench_paciente_conv_cad on paciente (d_conv, d_cadastro)"));
        out << "\ncom o índice paciente (D_CONV, D_CADASTRO):\n";
        measure(out, db, service, month, year);
        data::execDirect(db, QStringLiteral("drop index ix_bench_paciente_conv_cad"));
    }
    return 0;
}
