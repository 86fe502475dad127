// The requisition list on a laboratory's ten years (300,000 requisitions):
// the list a screen gets from the service (right checked, first page read)
// and its prefix search, against plain indexed queries of the same rows,
// measured in the same run.
//   bench_lists [--database FILE] [--requisitions N]
// The database is made with "quorvane-admin generate" when the file does not
// exist (tens of minutes); bench/README.md says where to keep it.
#include "median.h"

#include "data/connection.h"
#include "data/listmodel.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace qv;

using qvbench::medianMs;

const QStringList kColumns = {"NOME", "CODIGO_INT", "D_CADASTRO", "RESPONSAVEL", "ESPECIE", "D_CONV"};

data::ListSpec requisitions()
{
    data::ListSpec spec;
    spec.table = QStringLiteral("PACIENTE");
    spec.key = QStringLiteral("CODIGO_INT");
    spec.columns = kColumns;
    spec.searchColumn = QStringLiteral("NOME");
    spec.order = {QStringLiteral("NOME")};
    return spec;
}

// Reads every row a query answers, each column once, as a grid would.
int readAll(QSqlQuery &q)
{
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < kColumns.size(); ++c)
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
    QString file = QStringLiteral("/var/tmp/quorvane-bench/bench-%1.fdb");
    qint64 count = 300000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--database"))
            file = args[i + 1];
        if (args[i] == QLatin1String("--requisitions"))
            count = args[i + 1].toLongLong();
    }
    if (file.contains(QLatin1String("%1")))
        file = file.arg(count);
    if (!QFile::exists(file)) {
        out << "Gerando " << count << " requisições em " << file << " ...\n";
        out.flush();
        QProcess::execute(QStringLiteral(QV_BIN_DIR "/quorvane-admin"),
                          {QStringLiteral("generate"), file, QStringLiteral("--requisitions"), QString::number(count)});
    }

    data::Database database(QStringLiteral("bench-lists"));
    database.open(data::ConnectionSettings::fromTarget(file));
    const QSqlDatabase db = database.handle();
    data::schema::prepareForUse(db, file); // as the application does at start
    data::exec(db, QStringLiteral("update or insert into senhas (usuario, senha, cadastro) values ('BENCH', 'x', 'S') "
                                  "matching (usuario)"));
    data::Session session(db, QStringLiteral("BENCH"));
    session.refreshRights();
    out << "Requisições no banco: "
        << data::scalar(db, QStringLiteral("select count(*) from paciente")).toLongLong() << "\n\n";

    const QString columns = kColumns.join(QStringLiteral(", "));
    const int page = data::ListModel::kPageSize;

    // 1. The list opened: the service checks the right and reads the first page.
    int shown = 0;
    const double listMs = medianMs(9, [&] {
        auto model = data::openList(session, data::right::Cadastro, requisitions());
        shown = model->rowCount();
    });
    const double listBase = medianMs(9, [&] {
        QSqlQuery q = data::exec(db, QStringLiteral("select first %1 %2 from paciente order by nome, codigo_int")
                                         .arg(page)
                                         .arg(columns));
        readAll(q);
    });

    // 2. Prefix searches in a list already open: the first matching row found
    // by the database and the page from there read.
    const QStringList prefixes = {"MEL", "BOB", "THOR", "LUNA", "ZEUS", "FRED", "NINA", "PIPOCA", "REX"};
    auto model = data::openList(session, data::right::Cadastro, requisitions());
    int p = 0;
    int found = 0;
    const double searchMs = medianMs(prefixes.size() * 3, [&] {
        found += model->locate(prefixes[p++ % prefixes.size()]) >= 0;
    });
    p = 0;
    const double searchBase = medianMs(prefixes.size() * 3, [&] {
        QSqlQuery q = data::exec(db, QStringLiteral("select first %1 %2 from paciente where nome >= :vprefixo "
                                                    "order by nome, codigo_int")
                                         .arg(page)
                                         .arg(columns),
                                 {{":vprefixo", prefixes[p++ % prefixes.size()]}});
        readAll(q);
    });

    // 3. The same list sorted by name descending (a second title click): a
    // search, then the page above the row found, as the grid scrolls up.
    model->sortBy(QStringLiteral("NOME"), false);
    p = 0;
    int earlier = 0;
    const double descMs = medianMs(prefixes.size() * 3, [&] {
        model->locate(prefixes[p++ % prefixes.size()]);
        earlier += model->fetchEarlier();
    });
    p = 0;
    // The rows up to the prefix going down, and the page above them.
    const double descBase = medianMs(prefixes.size() * 3, [&] {
        const QString bound = prefixes[p++ % prefixes.size()] + QChar(0xFFFF);
        for (const char *part : {"nome <= :vprefixo order by nome desc, codigo_int desc",
                                 "nome > :vprefixo order by nome, codigo_int"}) {
            QSqlQuery q = data::exec(db, QStringLiteral("select first %1 %2 from paciente where %3")
                                             .arg(page)
                                             .arg(columns, QLatin1String(part)),
                                     {{":vprefixo", bound}});
            readAll(q);
        }
    });

    auto line = [&out](const char *what, double ms, double base, double goalMs) {
        out << what << ": " << QString::number(ms, 'f', 2) << " ms (goal <= " << goalMs << " ms); plain indexed query "
            << QString::number(base, 'f', 2) << " ms; ratio " << QString::number(ms / base, 'f', 2) << '\n';
    };
    line("requisition list, first rows", listMs, listBase, 200);
    out << "  rows shown: " << shown << '\n';
    line("prefix search", searchMs, searchBase, 50);
    out << "  searches that found a row: " << found << " of " << prefixes.size() * 3 << '\n';
    line("descending by name: search and the page above", descMs, descBase, 50);
    out << "  rows read above the rows found: " << earlier << '\n';
    return 0;
}
