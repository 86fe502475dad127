// Intake on a laboratory's ten years (the generated database):
//  1. a requisition registered and ten exams added through the services
//     (registration, then requisition entry: each exam its own transaction
//     with its line, result rows, remark and totals), against the same rows
//     written by plain prepared inserts in one transaction;
//  2. the requisition browser: its list opened and searched by name through
//     the registration service, against plain indexed queries of the rows
//     shown.
//   bench_intake --database FILE
// The requisitions the benchmark writes are deleted at its end (the
// counters keep their new values).
#include "median.h"

#include "data/connection.h"
#include "data/intake/registration.h"
#include "data/intake/requisitionentry.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlRecord>
#include <QTextStream>

#include <vector>

namespace {

using namespace qv;
using qvbench::medianMs;

// The inputs every requisition uses: the first post, the first plan with a price table (c_tab
// set), and up to ten exams that have rows in define. Each is taken in code order, so every run
// picks the same ones.
struct Fixture {
    QString post, plan;
    QStringList exams;
};

Fixture pick(const QSqlDatabase &db)
{
    Fixture f;
    f.post = data::scalar(db, "select first 1 co_posto from posto order by co_posto").toString();
    f.plan = data::scalar(db, "select first 1 c_conv from convenio where c_tab is not null order by c_conv").toString();
    // Fewer than ten exams come back when fewer have a definition, and the requisitions then get
    // fewer exams.
    QSqlQuery q = data::exec(db, "select first 10 e.c_exame from exame e where exists (select 1 from define d "
                                 "where d.c_exame = e.c_exame) order by e.c_exame");
    while (q.next())
        f.exams << q.value(0).toString();
    return f;
}

// Registers one requisition and adds the exams, as the screens do.
QString registerThroughServices(const data::Session &session, const Fixture &f, int n)
{
    data::RegistrationService registration(session);
    data::Registration r = registration.startNewClient();
    r.lab = f.post;
    // The post is set before number() is called. The code used afterwards is r.codigoInt as it
    // stands after save.
    registration.number(r);
    r.nome = QStringLiteral("BENCH %1").arg(n);
    r.sexo = QStringLiteral("F");
    r.especie = QStringLiteral("CANINA");
    r.responsavel = QStringLiteral("PROPRIETÁRIO DE TESTE");
    r.cConv = f.plan;
    r.dataNasc = QDate(2020, 5, 17);
    registration.save(r, data::SaveMode{});
    // Built on the code the saved registration holds, so the exams attach to the requisition just
    // written.
    data::RequisitionEntry entry(session, r.codigoInt);
    for (const QString &exam : f.exams)
        entry.addExam(exam);
    return r.codigoInt;
}

// The rows of one requisition, table by table.
struct Rows {
    QString table;
    // RID is not among these columns. Each entry of rows holds its values in this order, which
    // insertPlain binds by position.
    QStringList columns;
    std::vector<QVariantList> rows;
};

std::vector<Rows> rowsOf(const QSqlDatabase &db, const QString &codigoInt)
{
    std::vector<Rows> out;
    // The four tables a requisition writes rows to, each read by codigo_int.
    for (const char *table : {"paciente", "resultdia", "result", "texto"}) {
        QSqlQuery q = data::exec(db, QStringLiteral("select * from %1 where codigo_int = :c").arg(QLatin1String(table)),
                                 {{":c", codigoInt}});
        Rows r;
        r.table = QLatin1String(table);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            if (rec.fieldName(i).toUpper() != QLatin1String("RID")) // filled by the database
                r.columns << rec.fieldName(i);
        while (q.next()) {
            QVariantList values;
            for (const QString &c : r.columns)
                values << q.value(c);
            r.rows.push_back(values);
        }
        out.push_back(r);
    }
    return out;
}

// The same rows under another requisition code, by plain prepared inserts
// in one transaction.
void insertPlain(const QSqlDatabase &db, const std::vector<Rows> &copy, const QString &codigoInt)
{
    data::Transaction tr(db);
    for (const Rows &r : copy) {
        QStringList marks;
        // One placeholder per kept column; for example, four columns give "?, ?, ?, ?".
        for (int i = 0; i < r.columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(r.table, r.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        // indexOf is case-sensitive, so only a column reported as CODIGO_INT is replaced. A result
        // of -1 leaves every value as copied.
        const int code = int(r.columns.indexOf(QStringLiteral("CODIGO_INT")));
        for (const QVariantList &values : r.rows) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, i == code ? QVariant(codigoInt) : values[i]);
            if (!q.exec())
                throw data::DbError(q.lastError().text());
        }
    }
    // Committed only after every row of the four tables went in; a failed insert throws before
    // this point.
    tr.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Used when no --database is given. The file is not checked to exist here.
    QString file = QStringLiteral("/var/tmp/quorvane-bench/bench-300000.fdb");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--database"))
            file = args[i + 1];

    data::Database database(QStringLiteral("bench-intake"));
    database.open(data::ConnectionSettings::fromTarget(file));
    const QSqlDatabase db = database.handle();
    data::schema::prepareForUse(db, file);
    // BENCH gets the cadastro right, inserted or updated by user name.
    data::exec(db, "update or insert into senhas (usuario, senha, cadastro) values ('BENCH', 'x', 'S') "
                   "matching (usuario)");
    data::Session session(db, QStringLiteral("BENCH"));
    session.refreshRights();
    out << "Requisições no banco: " << data::scalar(db, "select count(*) from paciente").toLongLong() << "\n\n";

    const Fixture f = pick(db);
    QStringList written;
    int n = 0;
    const int runs = 15;
    // 1. Registration and ten exams through the services.
    const double servicesMs = medianMs(runs, [&] { written << registerThroughServices(session, f, ++n); });
    // The first requisition written through the services is the template. The plain inserts write
    // its rows again, so both sides write the same rows.
    const std::vector<Rows> copy = rowsOf(db, written.first());
    int lines = 0;
    for (const Rows &r : copy)
        lines += int(r.rows.size());
    int k = 0;
    const double plainMs = medianMs(runs, [&] {
        // Codes are padded to four digits: k = 1 gives ZZ-BENCH0001.
        const QString code = QStringLiteral("ZZ-BENCH%1").arg(++k, 4, 10, QLatin1Char('0'));
        insertPlain(db, copy, code);
        // Kept so the copies are removed at the end along with the service-written requisitions.
        written << code;
    });

    // 2. The requisition browser.
    int shown = 0;
    // Each sample builds a new service and list, so opening the list is timed, not just reading
    // it.
    const double listMs = medianMs(9, [&] { shown = data::RegistrationService(session).requisitions()->rowCount(); });
    // The first 200 rows ordered by name and code. The loop only steps through them without
    // reading values.
    const double listBase = medianMs(9, [&] {
        QSqlQuery q = data::exec(db, "select first 200 lab, paciente, codigo_int, nome, especie, raca, responsavel, "
                                     "d_cadastro, pago, d_entrega, c_paciente, d_conv from paciente order by nome, "
                                     "codigo_int");
        while (q.next())
            ;
    });
    auto list = data::RegistrationService(session).requisitions();
    const QStringList prefixes = {"MEL", "BOB", "THOR", "LUNA", "ZEUS", "FRED", "NINA", "PIPOCA", "REX"};
    int p = 0;
    // 27 searches: p walks the nine prefixes three times in one list that is already open.
    const double searchMs = medianMs(int(prefixes.size()) * 3, [&] { list->locate(prefixes[p++ % prefixes.size()]); });
    // Reset so the baseline searches the same prefixes in the same order.
    p = 0;
    const double searchBase = medianMs(int(prefixes.size()) * 3, [&] {
        // nome >= :p starts at the first name at or after the prefix, e.g. "MEL" finds "MELISSA"
        // before any later name.
        QSqlQuery q = data::exec(db,
                                 "select first 200 lab, paciente, codigo_int, nome, especie, raca, responsavel, "
                                 "d_cadastro, pago, d_entrega, c_paciente, d_conv from paciente where nome >= :p "
                                 "order by nome, codigo_int",
                                 {{":p", prefixes[p++ % prefixes.size()]}});
        while (q.next())
            ;
    });

    // The requisitions written here go again.
    data::RegistrationService registration(session);
    // Every code in written is removed, from the services and from the plain inserts alike.
    for (const QString &code : written)
        registration.remove(code);

    auto line = [&out](const char *what, double ms, double base, const char *goal) {
        out << what << ": " << QString::number(ms, 'f', 2) << " ms; baseline " << QString::number(base, 'f', 2)
            << " ms; ratio " << QString::number(ms / base, 'f', 2) << " (goal " << goal << ")\n";
    };
    // The goals are only printed; the program returns 0 whatever the figures.
    line("requisition with ten exams through the services", servicesMs, plainMs, "ratio <= 2");
    out << "  rows written per requisition: " << lines << " (paciente, exam lines, result rows, remarks)\n";
    line("requisition browser, first rows", listMs, listBase, "<= 200 ms");
    out << "  rows shown: " << shown << '\n';
    line("requisition browser, prefix search", searchMs, searchBase, "<= 50 ms");
    return 0;
}
