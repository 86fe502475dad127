#pragma once
// Billing and statistics of a period: what each plan owes, what was billed
// in general and per collection post, requisitions and units per plan, exams
// done (overall, per plan, per requesting veterinarian) and the requisitions
// registered per day. Read only; every call requires the right "FATURAMENTO".
//
// Each figure comes back as typed rows and as a core::FigureTable (the rows,
// and a totals row with money summed in cents), the one table the print's
// totals, the chart and the spreadsheets are made from. The prints also get
// the queries of their data sets (printQueries), by the names the templates
// use.
//
// Periods: `from` and `to` are the first and last day, each at midnight, so
// a requisition counts by its registration day (paciente.D_CADASTRO) and an
// exam line by its order day (resultdia.DATA). A period whose first day is
// after its last gives empty figures.
#include "core/figures/figuretable.h"
#include "core/payment.h"
#include "data/session.h"
#include "data/sql.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace qv::data::figures {

enum class Figure {
    PerPlan,          // "Faturamento por Convênio": requisitions of the plan named on them
    General,          // "FATURAMENTO GERAL": requisitions billed or not ("Faturado?")
    PerPost,          // "Faturamento por Posto": requisitions of one collection post
    PlanStatistics,   // "ESTATÍSTICA POR CONVÊNIO": requisitions, exams and units per plan
    Exams,            // "ESTATÍSTICA POR EXAMES": exam lines per exam
    ExamsPerPlan,     // the same for one plan (resultdia.C_CONV)
    ExamsPerVet,      // the same for one requesting veterinarian (resultdia.C_MEDICO)
    RequisitionsPerDay, // "ESTATÍSTICA PACIENTE X DIA"
};

// What a figure is filtered by.
enum class FilterKind { None, Plan, Post, Veterinarian, Billed };
FilterKind filterOf(Figure figure);

// The message of every refused input.
inline const QString kTypeValidDate = QStringLiteral("digite uma data válida!");

struct Period {
    QDate from;
    QDate to; // both days included
};

// A row of a drop-down: a plan, a veterinarian or a collection post.
struct Choice {
    QString code; // C_CONV, C_MEDI, CO_POSTO
    QString name; // NOME, NOME, NO_POSTO
};

struct Filter {
    std::optional<Choice> plan;         // PerPlan, ExamsPerPlan
    std::optional<Choice> veterinarian; // ExamsPerVet
    QString post;                       // PerPost: CO_POSTO
    QString billed = QStringLiteral("S"); // General, PlanStatistics: compared as typed
};

// One requisition of a billing figure.
struct BilledRequisition {
    QDate date;        // D_CADASTRO
    QString codigoInt;
    QString nome;
    QString planCode;  // C_CONV
    QString planName;  // D_CONV
    qint64 exams = 0;  // T_EXAME
    double units = 0;  // US
    core::Cents price = 0, discount = 0, sinal = 0, balance = 0; // PRECO, DESCONTO, SINAL, SALDO
};

// The summary of a billing figure: every requisition that passes the filter.
struct BillingTotals {
    qint64 requisitions = 0;
    qint64 exams = 0;
    double units = 0;
    core::Cents sinal = 0; // "Total em R$": the sum of SINAL, each rounded to the cent
};

struct Billing {
    std::vector<BilledRequisition> requisitions; // by date, then code
    BillingTotals totals;
};

// A line of the statistics per plan.
struct PlanCount {
    QString code, name; // C_CONV, D_CONV
    qint64 requisitions = 0;
    qint64 exams = 0;
    double units = 0;
};

// A line of the exam statistics.
struct ExamCount {
    QString code; // C_EXAME
    QString description;
    qint64 count = 0;
};

// A requisition of the statistics per day.
struct DayRequisition {
    QDate date;
    QString horario, codigoInt, nome, sexo, plan, user; // HORARIO, CODIGO_INT, NOME, SEXO, D_CONV, NO_USUARIO
};

// A query of a print's data set, by the name its template uses.
struct PrintQuery {
    QString dataSet;
    QString sql;
    Binds binds;
};

// A figure ready for the print, the chart and the spreadsheets.
struct Figures {
    core::FigureTable table;  // the rows with their totals row
    core::FigureTable chart;  // what the chart draws: per day for billing and per-day figures
    bool chartPerDay = false; // a line per day (else bars per row)
    int chartLabel = 0;       // the chart table's naming column
    int chartValue = 1;       // and its value column
    std::optional<BillingTotals> totals; // billing figures
};

class BillingService {
public:
    // The two date boxes as typed ("dd/mm/yyyy", "  /  /    " when empty):
    // an empty box is refused with kTypeValidDate, a box holding no real
    // date with the date conversion's message. The dates are not compared.
    static Period period(const QString &start, const QString &end);
    // Refusal kTypeValidDate when the figure's required choice is missing.
    static void checkFilter(Figure figure, const Filter &filter);

    // Throws AccessDenied without the right "FATURAMENTO".
    explicit BillingService(const Session &session);

    // The drop-downs: every plan, veterinarian and post, by name (posts by code).
    std::vector<Choice> plans() const;
    std::vector<Choice> veterinarians() const;
    std::vector<Choice> posts() const;

    // The typed rows (the filter checked first, see checkFilter).
    Billing billing(Figure figure, const Period &period, const Filter &filter) const;
    // The same totals as billing() gives, counted by the database in one
    // aggregate (SINAL rounded to the cent row by row, then summed as whole
    // cents): what the print's summary shows.
    BillingTotals totals(Figure figure, const Period &period, const Filter &filter) const;
    std::vector<PlanCount> planCounts(const Period &period, const QString &billed) const;
    std::vector<ExamCount> examCounts(Figure figure, const Period &period, const Filter &filter) const;
    std::vector<DayRequisition> requisitionsPerDay(const Period &period) const;

    // Any figure as tables.
    Figures figures(Figure figure, const Period &period, const Filter &filter) const;

    // The print's data sets but the totals (made from Figures::totals): the
    // exam lines of billing figures with their plan or post, the counts of
    // the statistics, the whole requisition rows of the per-day figure.
    std::vector<PrintQuery> printQueries(Figure figure, const Period &period, const Filter &filter) const;

private:
    const Session &m_session;
};

// The tables of typed rows, titled with the figure and subtitled with the
// period and the choice ("01/11/2026 a 30/11/2026 - PET SAÚDE").
core::FigureTable billingTable(const QString &title, const QString &subtitle, const Billing &billing);
core::FigureTable planTable(const QString &title, const QString &subtitle, const std::vector<PlanCount> &rows);
core::FigureTable examTable(const QString &title, const QString &subtitle, const std::vector<ExamCount> &rows);
core::FigureTable dayTable(const QString &title, const QString &subtitle, const std::vector<DayRequisition> &rows);

// The title of a figure as its print heads it ("FATURAMENTO POR CONVÊNIO").
QString figureTitle(Figure figure);

} // namespace qv::data::figures
