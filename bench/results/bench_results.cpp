// The technician's day on a laboratory's ten years (300,000 requisitions):
//  1. the day's worklist opened (the service's grouped query of a busy day)
//     against a plain indexed query of the same rows;
//  2. an exam chosen in result entry: its result rows, its layout, the log
//     row and the animal's earlier results of the exam, against the plain
//     indexed queries reading the same rows.
//   bench_results --database FILE
// The database is changed (log rows, the schema brought up to date): run it
// on a copy of the generated database, never on the one kept for all.
#include "benchdatabase.h"
#include "median.h"

#include "data/connection.h"
#include "data/results/resultentry.h"
#include "data/results/worklist.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QTextStream>

namespace {

using namespace qv;
using qvbench::medianMs;

int readAll(QSqlQuery &q)
{
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < q.record().count(); ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString file = qvbench::databaseArgument(app.arguments());
    if (file.isEmpty()) {
        out << "uso: bench_results --database CÓPIA_DO_BANCO_DE_DEZ_ANOS.fdb (o banco é alterado)\n";
        return 64;
    }
    QElapsedTimer upgrade;
    upgrade.start();
    qvbench::BenchDatabase bench(QStringLiteral("bench-results"), file, "RESULTADO");
    out << "Banco pronto em " << upgrade.elapsed() << " ms (atualização do esquema incluída)\n";
    const QSqlDatabase db = bench.db();
    const data::Session &session = bench.session();

    // the busiest day of the ten years
    QSqlQuery busiest = data::exec(db, QStringLiteral("select first 1 d_cadastro, count(*) from paciente "
                                                      "group by d_cadastro order by 2 desc"));
    busiest.next();
    const QDate day = busiest.value(0).toDate();
    out << "Dia mais movimentado: " << day.toString(QStringLiteral("dd/MM/yyyy")) << ", "
        << busiest.value(1).toInt() << " requisições\n\n";

    // 1. the worklist of that day
    data::results::WorklistService worklist(session);
    int listed = 0;
    const double listMs = medianMs(9, [&] { listed = int(worklist.day(day).size()); });
    const double listBase = medianMs(9, [&] {
        QSqlQuery q = data::exec(db,
                                 QStringLiteral("select codigo_int, nome, responsavel, especie, d_cadastro, lancado, "
                                                "impresso, pago, prioridade, liberado, email from paciente "
                                                "where d_cadastro = :d"),
                                 {{QStringLiteral(":d"), day}});
        readAll(q);
    });

    // 2. choosing an exam: each of the day's requisitions with its first exam
    std::vector<std::pair<QString, QString>> exams;
    {
        QSqlQuery q = data::exec(db,
                                 QStringLiteral("select r.codigo_int, min(r.c_exame) from resultdia r join paciente p "
                                                "on p.codigo_int = r.codigo_int where p.d_cadastro = :d "
                                                "group by r.codigo_int"),
                                 {{QStringLiteral(":d"), day}});
        while (q.next())
            exams.emplace_back(q.value(0).toString(), q.value(1).toString());
    }
    data::results::ResultEntryService entry(session);
    std::size_t at = 0;
    std::size_t rowsShown = 0, previousShown = 0;
    const int runs = int(std::min<std::size_t>(exams.size(), 60));
    const double chooseMs = medianMs(runs, [&] {
        const auto &[code, exam] = exams[at++ % exams.size()];
        const data::results::EntryHeader header = entry.header(code);
        const data::results::ChosenExam chosen = entry.chooseExam(header, exam);
        rowsShown += chosen.rows.size();
        previousShown += chosen.previous.size();
    });
    at = 0;
    const double chooseBase = medianMs(runs, [&] {
        const auto &[code, exam] = exams[at++ % exams.size()];
        QSqlQuery h = data::exec(db, QStringLiteral("select codigo_int, nome, idade, sexo, especie, paciente, email, "
                                                    "liberado, lancado from paciente where codigo_int = :v"),
                                 {{QStringLiteral(":v"), code}});
        h.next();
        const QString animal = h.value(5).toString();
        QSqlQuery r = data::exec(db, QStringLiteral("select * from result where codigo_int = :v and c_exame = :e "
                                                    "order by controle"),
                                 {{QStringLiteral(":v"), code}, {QStringLiteral(":e"), exam}});
        readAll(r);
        QSqlQuery d = data::exec(db, QStringLiteral("select * from define where c_exame = :e order by controle"),
                                 {{QStringLiteral(":e"), exam}});
        readAll(d);
        QSqlQuery p = data::exec(db, QStringLiteral("select * from result where resultado is not null and "
                                                    "paciente = :a and c_exame = :e order by data desc"),
                                 {{QStringLiteral(":a"), animal}, {QStringLiteral(":e"), exam}});
        readAll(p);
    });

    auto line = [&out](const char *what, double ms, double base, double goalMs) {
        out << what << ": " << QString::number(ms, 'f', 2) << " ms (meta <= " << goalMs << " ms); consultas "
            << "indexadas simples " << QString::number(base, 'f', 2) << " ms; razão "
            << QString::number(ms / base, 'f', 2) << '\n';
    };
    line("lista do dia (LANÇAMENTO DE RESULTADOS)", listMs, listBase, 100);
    out << "  requisições listadas: " << listed << '\n';
    line("exame escolhido: linhas, modelo, log e resultados anteriores", chooseMs, chooseBase, 100);
    out << "  escolhas: " << runs << ", linhas mostradas em média: "
        << QString::number(double(rowsShown) / std::max(runs, 1), 'f', 1)
        << ", resultados anteriores em média: " << QString::number(double(previousShown) / std::max(runs, 1), 'f', 1)
        << '\n';
    return 0;
}
