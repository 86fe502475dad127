// quorvane-admin faturamento: a period's billing, in general (the
// requisitions billed to their plans) or of one plan, written as a
// spreadsheet the laboratory sends or keeps: the rows of "Faturamento
// Geral" or "Faturamento por Convênio" with their totals row.
#include "command.h"

#include "data/figures/billing.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include "documents/spreadsheet.h"

#include <QDate>

namespace {

using namespace qv;

// Filled by parse; the dates stay as typed text until runFaturamento checks them, and path with
// xlsx records the single --csv or --xlsx output.
struct BillingArguments {
    QString database;
    QString from, to; // as typed
    QString plan;     // C_CONV; empty: every plan
    QString path;
    bool xlsx = false;
    QString user = QStringLiteral("ADMIN");
};

// False for a missing or unknown argument.
bool parse(const QStringList &args, BillingArguments &a)
{
    QStringList positional;
    // Counts --csv and --xlsx; giving both makes it 2 and the parse fails instead of letting the
    // later one win.
    int outputs = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // Only presence is checked: an option at the end of the list has no value, falls to the
        // dash check and fails the parse.
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--de") && hasValue)
            a.from = args[++i];
        else if (arg == QLatin1String("--ate") && hasValue)
            a.to = args[++i];
        else if (arg == QLatin1String("--convenio") && hasValue)
            a.plan = args[++i];
        else if (arg == QLatin1String("--usuario") && hasValue)
            a.user = args[++i];
        else if ((arg == QLatin1String("--csv") || arg == QLatin1String("--xlsx")) && hasValue) {
            a.xlsx = arg == QLatin1String("--xlsx");
            a.path = args[++i];
            ++outputs;
        } else if (arg.startsWith(QLatin1Char('-')))
            return false;
        else
            positional << arg;
    }
    // One database argument, exactly one output, both dates and a non-empty user are all required.
    if (positional.size() != 1 || outputs != 1 || a.from.isEmpty() || a.to.isEmpty() || a.user.isEmpty())
        return false;
    a.database = positional[0];
    return true;
}

std::optional<QDate> dateOf(const QString &typed)
{
    // Parsing follows the pattern strictly; a day past the month's end gives an invalid date and
    // so nullopt.
    const QDate d = QDate::fromString(typed, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional(d) : std::nullopt;
}

int runFaturamento(const QStringList &args, QTextStream &out, QTextStream &err)
{
    BillingArguments a;
    if (!parse(args, a))
        return admin::kUsageError;
    const std::optional<QDate> from = dateOf(a.from), to = dateOf(a.to);
    // The start date is checked first, so when both are bad only the start one is reported.
    for (const auto &[typed, date] : {std::pair{a.from, from}, std::pair{a.to, to}})
        if (!date) {
            err << "'" << typed << "' não é uma data válida (DD/MM/AAAA)\n";
            return admin::kUsageError;
        }
    // A reversed period would give an empty statement that looks like a
    // month without billing.
    if (*from > *to) {
        err << "A data inicial " << a.from << " é posterior à data final " << a.to << ".\n";
        return admin::kUsageError;
    }
    return admin::reportingErrors(err, [&] {
        data::Database database(QStringLiteral("qv-admin-faturamento"));
        database.open(admin::settingsFromArgument(a.database));
        const QSqlDatabase db = database.handle();
        data::schema::prepareForUse(db, a.database);
        data::Session session(db, a.user);
        session.refreshRights();
        const data::figures::BillingService service(session);
        using data::figures::Figure;
        data::figures::Filter filter;
        Figure figure = Figure::General;
        // With --convenio the code must match a convenio row; a code with no row refuses the run
        // before any figures are computed, and the plan's name travels in the filter beside its
        // code.
        if (!a.plan.isEmpty()) {
            const QVariant name = data::scalar(db, QStringLiteral("select nome from convenio where c_conv = :vconv"),
                                               {{QStringLiteral(":vconv"), a.plan}});
            // The scalar result is tested with isValid, so an invalid QVariant stands for no row
            // found.
            if (!name.isValid())
                throw data::Refusal(QStringLiteral("Convênio %1 não cadastrado.").arg(a.plan));
            filter.plan = data::figures::Choice{a.plan, name.toString()};
            figure = Figure::PerPlan;
        }
        // Both dates form the period; without a plan the filter stays default and the general
        // figure is used.
        const data::figures::Figures figures = service.figures(figure, {*from, *to}, filter);
        if (a.xlsx)
            documents::writeXlsx(figures.table, a.path);
        else
            documents::writeCsv(figures.table, a.path);
        // The printed count is the written table's row count.
        out << figures.table.rows.size() << " requisições gravadas em " << a.path << '\n';
        return 0;
    });
}

} // namespace

QV_ADMIN_COMMAND("faturamento",
                 "BANCO --de DD/MM/AAAA --ate DD/MM/AAAA [--convenio COD] --xlsx|--csv ARQUIVO [--usuario NOME]",
                 "grava o faturamento do período (geral ou de um convênio) em planilha XLSX ou CSV", runFaturamento)
