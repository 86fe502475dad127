// The client picker of registration on a laboratory's ten years (300,000
// requisitions): one row per animal, read a page of names at a time. Opening
// it and searching it by name or by patient code through the service, against
// plain indexed queries reading the same number of rows, and against the
// grouped query of the whole table it replaces, measured in the same run.
//   bench_registration --database FILE   (made by "quorvane-admin generate")
#include "median.h"

#include "data/connection.h"
#include "data/intake/registration.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

using namespace qv;
using qvbench::medianMs;

int readAll(QSqlQuery &q, int columns)
{
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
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
    QString file = QStringLiteral("/var/tmp/quorvane-bench/bench-300000.fdb");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--database"))
            file = args[i + 1];
    if (!QFile::exists(file)) {
        out << "Banco não encontrado: " << file << " (bench/README.md diz como gerá-lo)\n";
        return 1;
    }
    data::Database database(QStringLiteral("bench-registration"));
    database.open(data::ConnectionSettings::fromTarget(file));
    const QSqlDatabase db = database.handle();
    data::schema::prepareForUse(db, file);
    data::exec(db, QStringLiteral("update or insert into senhas (usuario, senha, cadastro) values ('BENCH', 'x', 'S') "
                                  "matching (usuario)"));
    data::Session session(db, QStringLiteral("BENCH"));
    session.refreshRights();
    data::RegistrationService service(session);
    out << "Requisições no banco: " << data::scalar(db, QStringLiteral("select count(*) from paciente")).toLongLong()
        << "\n\n";
    const QString columns = QStringLiteral("nome, data_nasc, paciente, especie, raca");

    // 1. The picker opened: the first page of names, grouped.
    int shown = 0;
    const double openMs = medianMs(9, [&] { shown = service.clientPicker()->rowCount(); });
    const double openBase = medianMs(9, [&] {
        QSqlQuery q = data::exec(db, QStringLiteral("select first 200 %1 from paciente order by nome").arg(columns));
        readAll(q, 5);
    });
    // The grouped query of the whole table, as a grid would read its first rows.
    const double wholeMs = medianMs(3, [&] {
        QSqlQuery q = data::exec(db, QStringLiteral("select %1, count(nome) from paciente group by %1").arg(columns));
        for (int i = 0; i < 200 && q.next(); ++i)
            q.value(0);
    });

    // 2. Searches in an open picker, by name and by patient code.
    auto picker = service.clientPicker();
    const QStringList names = {"MEL", "BOB", "THOR", "LUNA", "ZEUS", "FRED", "NINA", "PIPOCA", "REX"};
    QStringList codes;
    // nine animals of the last months (of the middle of a small database)
    const qint64 total = data::scalar(db, QStringLiteral("select count(*) from paciente")).toLongLong();
    QSqlQuery sample = data::exec(db, QStringLiteral("select first 9 skip :vskip paciente from paciente "
                                                     "order by codigo_int desc"),
                                  {{":vskip", std::min<qint64>(1000, total / 2)}});
    while (sample.next())
        codes << sample.value(0).toString();
    if (codes.isEmpty()) {
        out << "O banco não tem requisições: nada a medir.\n";
        return 1;
    }
    int n = 0, found = 0;
    const double nameMs = medianMs(names.size() * 3, [&] { found += picker->locate(names[n++ % names.size()], true) >= 0; });
    n = 0;
    const double nameBase = medianMs(names.size() * 3, [&] {
        QSqlQuery q = data::exec(db, QStringLiteral("select first 200 %1 from paciente where nome >= :v order by nome").arg(columns),
                                 {{":v", names[n++ % names.size()]}});
        readAll(q, 5);
    });
    n = 0;
    const double codeMs = medianMs(codes.size() * 3, [&] { found += picker->locate(codes[n++ % codes.size()], false) >= 0; });
    n = 0;
    const double codeBase = medianMs(codes.size() * 3, [&] {
        const QString name = data::scalar(db, QStringLiteral("select first 1 nome from paciente where paciente = :v"),
                                          {{":v", codes[n++ % codes.size()]}}).toString();
        QSqlQuery q = data::exec(db, QStringLiteral("select first 200 %1 from paciente where nome >= :v order by nome").arg(columns),
                                 {{":v", name}});
        readAll(q, 5);
    });

    auto line = [&out](const char *what, double ms, double base) {
        out << what << ": " << QString::number(ms, 'f', 2) << " ms; plain indexed query "
            << QString::number(base, 'f', 2) << " ms; ratio " << QString::number(ms / base, 'f', 2) << '\n';
    };
    line("client picker, first page", openMs, openBase);
    out << "  rows shown: " << shown << "; the grouped query of the whole table: " << QString::number(wholeMs, 'f', 1)
        << " ms (ratio " << QString::number(wholeMs / openBase, 'f', 1) << ")\n";
    line("search by name", nameMs, nameBase);
    line("search by patient code", codeMs, codeBase);
    out << "  searches that found a row: " << found << " of " << (names.size() + codes.size()) * 3 << '\n';
    return 0;
}
