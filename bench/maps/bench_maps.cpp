// The work maps ("RELATÓRIO DO DIA") on a laboratory's ten years: a busy day
// (the day whose requisition count is nearest 250, among the busiest) and,
// for the pending exams, the 30 days ending on it. For every map, measured
// in the same run:
//   - its rows read through the maps service (right checked, the map's query
//     with its joins and order, the laboratory row) against a plain indexed
//     query reading the same rows from the table that holds them (no join
//     for the requisition's columns, no order), and against the map's own
//     query run directly (what the service adds), as ratios;
//   - the whole print without the window: rows read and laid out from the
//     shipped template (goal: at most 1 s).
//   bench_maps --database FILE
// The benchmark adds a user to the database: run it on a copy.
#include "benchdatabase.h"
#include "median.h"

#include "data/connection.h"
#include "data/maps/workmaps.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include "documents/delivery.h"
#include "ui/maps/mapdocument.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

using namespace qv;
using data::maps::MapKind;
using qvbench::medianMs;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString file = qvbench::databaseArgument(app.arguments());
    if (file.isEmpty()) {
        out << "bench_maps: nada medido; informe --database ARQUIVO (uma cópia do banco de dez anos)\n";
        return 0;
    }
    qvbench::BenchDatabase bench(QStringLiteral("bench-maps"), file, "MAPAS");
    const QSqlDatabase db = bench.db();
    const data::Session &session = bench.session();
    const data::maps::MapsService maps(session);

    // A busy day: among the 40 busiest, the one nearest 250 requisitions.
    QDate day;
    int dayCount = 0;
    {
        QSqlQuery q = data::exec(db, QStringLiteral("select first 40 d_cadastro, count(*) from paciente "
                                                    "group by d_cadastro order by 2 desc"));
        while (q.next())
            if (!day.isValid() || qAbs(q.value(1).toInt() - 250) < qAbs(dayCount - 250)) {
                day = q.value(0).toDate();
                dayCount = q.value(1).toInt();
            }
    }
    // The requisition of the day with the most exam lines.
    const QString busiest = data::scalar(db, QStringLiteral("select first 1 codigo_int from resultdia where data = :d "
                                                            "group by codigo_int order by count(*) desc"),
                                         {{QStringLiteral(":d"), day}})
                                .toString();
    const QDate from = day.addDays(-29);
    out << "Requisições: " << data::scalar(db, QStringLiteral("select count(*) from paciente")).toLongLong()
        << "; dia " << day.toString(QStringLiteral("dd/MM/yyyy")) << " com " << dayCount << " requisições; "
        << "requisição " << busiest << "; pendentes de " << from.toString(QStringLiteral("dd/MM/yyyy")) << "\n\n";

    // The same rows read by a plain indexed query with the requisition's
    // columns joined, as the map shows them: no order, nothing computed.
    const QString withRequisition = QStringLiteral(" join paciente p on p.codigo_int = d.codigo_int ");
    const QString dayLines = QStringLiteral("select d.*, p.* from resultdia d") + withRequisition
                             + QStringLiteral("where d.data = :d and coalesce(d.campo4, '') <> '1'");
    const QString reqLines =
        QStringLiteral("select d.*, p.* from resultdia d") + withRequisition + QStringLiteral("where d.codigo_int = :d");
    const QString worksheet = QStringLiteral(
        "select r.*, d.*, p.* from resultdia d join result r on r.codigo_int = d.codigo_int and r.c_exame = d.c_exame")
        + withRequisition + QStringLiteral("where d.campo4 = '1' and r.aparece <> 0 and ");
    const struct {
        MapKind kind;
        QString plain;
        QVariant key;
    } cases[] = {
        {MapKind::PorExame, dayLines, day},
        {MapKind::PorSecao, dayLines, day},
        {MapKind::PacienteDia, dayLines, day},
        {MapKind::PorPaciente, reqLines, busiest},
        {MapKind::EspecialDia, worksheet + QStringLiteral("d.data = :d"), day},
        {MapKind::EspecialPac, worksheet + QStringLiteral("d.codigo_int = :d"), busiest},
        {MapKind::Pendentes,
         QStringLiteral("select d.*, p.* from resultdia d") + withRequisition
             + QStringLiteral("where d.data >= :f and d.data <= :d and (d.dep = 'P' or d.campo1 = 'X')"),
         day},
        {MapKind::CodBarra, QStringLiteral("select * from paciente where d_cadastro = :d"), day},
    };
    bool allWithinGoal = true;
    for (const auto &c : cases) {
        const data::maps::MapRequest request{c.kind, day, busiest, from, day};
        int rows = 0;
        int columns = 0;
        QString refused;
        const double readMs = medianMs(5, [&] {
            try {
                const data::maps::MapPrint p = maps.print(request);
                rows = p.lines.count();
                columns = int(p.lines.columns.size());
            } catch (const data::Refusal &e) {
                refused = e.text();
            }
        });
        data::Binds binds{{QStringLiteral(":d"), c.key}};
        if (c.kind == MapKind::Pendentes)
            binds.push_back({QStringLiteral(":f"), from});
        int plainRows = 0;
        int plainColumns = 0;
        const double plainMs = medianMs(5, [&] {
            QSqlQuery q = data::exec(db, c.plain, binds);
            plainColumns = q.record().count();
            plainRows = 0;
            while (q.next()) {
                for (int i = 0; i < plainColumns; ++i)
                    q.value(i);
                ++plainRows;
            }
        });
        // The map's own query run directly: what the service adds to it.
        const data::maps::MapQuery own = data::maps::MapsService::query(request);
        const double ownMs = medianMs(5, [&] {
            QSqlQuery q = data::exec(db, own.sql, own.binds);
            const int n = q.record().count();
            while (q.next())
                for (int i = 0; i < n; ++i)
                    q.value(i);
        });
        out << data::maps::caption(c.kind) << ": ";
        if (!refused.isEmpty()) {
            out << "recusado (" << refused << ")\n";
            continue;
        }
        int pages = 0;
        const double printMs = medianMs(3, [&] {
            const data::maps::MapPrint p = maps.print(request);
            const report::Document doc = documents::makeDocument(
                QStringLiteral(QV_REPORTS_DIR "/"), p.templateFile, [&](report::ReportEngine &e) { ui::bindMap(e, p); });
            pages = doc.pageCount();
        });
        allWithinGoal = allWithinGoal && printMs <= 1000;
        out << rows << " linhas de " << columns << " colunas lidas em " << QString::number(readMs, 'f', 1)
            << " ms; consulta indexada simples (" << plainRows << " linhas de " << plainColumns << " colunas) "
            << QString::number(plainMs, 'f', 1) << " ms; razão "
            << QString::number(readMs / plainMs, 'f', 2) << "; a mesma consulta direta "
            << QString::number(ownMs, 'f', 1) << " ms, razão " << QString::number(readMs / ownMs, 'f', 2)
            << "; impresso (" << pages << " páginas) em "
            << QString::number(printMs, 'f', 0) << " ms (meta <= 1000 ms)\n";
    }
    out << (allWithinGoal ? "todos os mapas dentro da meta\n" : "ALGUM MAPA ACIMA DA META\n");
    return 0;
}
