/*
 * Builds the billing and statistics figures for a typed period and an optional filter (plan,
 * veterinarian, post or billed flag). The figures come from paciente and from its resultdia exam
 * lines. Each figure becomes a FigureTable with a totals row, and a chart that is either the same
 * table or a per-day line. The module also lists the named queries that a printed report runs for
 * the same figure. Every query method requires the Faturamento right and, where it uses the
 * filter, runs checkFilter first, so the plan and veterinarian it dereferences are present.
 * figures() is the entry point: it dispatches to billing, planCounts, examCounts or
 * requisitionsPerDay, then to the matching table builder.
 */
#include "data/figures/billing.h"

#include "core/pricing.h"
#include "data/logservice.h"

#include <QSqlRecord>

#include <map>

namespace qv::data::figures {

using core::FigureColumn;
using core::FigureTable;
using Kind = core::FigureColumn::Kind;

namespace {

// The exam lines of a billing print, joined with their requisition.
const QString kPlanLines = QStringLiteral(
    "Select paciente.d_cadastro, paciente.codigo_int, paciente.nome, paciente.d_conv, paciente.no_medico, "
    "paciente.t_exame, paciente.titular, paciente.matricula, paciente.idt, resultdia.descricao, "
    "resultdia.codigo_proc, resultdia.us, resultdia.valor, paciente.desconto, paciente.acresc, paciente.saldo, "
    "paciente.preco, paciente.sinal from paciente join resultdia on resultdia.codigo_int = paciente.codigo_int "
    "where paciente.d_conv = :vconv and d_cadastro >= :idata and d_cadastro <= :fdata "
    "order by d_cadastro, paciente.codigo_int, resultdia.descricao");
// In the order of the other billing prints, so that each requisition's
// lines stay together under its heading.
const QString kGeneralLines = QStringLiteral(
    "Select paciente.codigo_int, paciente.nome, paciente.idt, paciente.titular, paciente.d_cadastro, "
    "paciente.matricula, paciente.c_conv, paciente.d_conv, resultdia.descricao, resultdia.valor, "
    "resultdia.codigo_proc, resultdia.us, paciente.desconto, paciente.acresc, paciente.saldo, paciente.preco, "
    "paciente.sinal from paciente join resultdia on resultdia.codigo_int = paciente.codigo_int "
    "where paciente.d_cadastro >= :idata and paciente.d_cadastro <= :fdata and faturado = :vfat "
    "order by d_cadastro, paciente.codigo_int, resultdia.descricao");
// Has the same columns and order as kPlanLines, but the filter is the requisition's lab (the post)
// instead of the plan name.
const QString kPostLines = QStringLiteral(
    "Select paciente.d_cadastro, paciente.codigo_int, paciente.nome, paciente.d_conv, paciente.no_medico, "
    "paciente.t_exame, paciente.titular, paciente.matricula, paciente.idt, resultdia.descricao, "
    "resultdia.codigo_proc, resultdia.us, resultdia.valor, paciente.desconto, paciente.acresc, paciente.saldo, "
    "paciente.preco, paciente.sinal from paciente join resultdia on resultdia.codigo_int = paciente.codigo_int "
    "where d_cadastro >= :idata and d_cadastro <= :fdata and paciente.lab = :vposto "
    "order by d_cadastro, paciente.codigo_int, resultdia.descricao");

// The requisitions the totals of a billing print count: the lines' filter
// on paciente alone, so a requisition without exam lines counts too.
const QString kRequisitions = QStringLiteral(
    "select d_cadastro, codigo_int, nome, c_conv, d_conv, t_exame, us, preco, desconto, sinal, saldo "
    "from paciente where %1 and d_cadastro >= :idata and d_cadastro <= :fdata order by d_cadastro, codigo_int");

// Every requisition of a group is counted (count(*)), with a plan or not.
const QString kPlanCounts = QStringLiteral(
    "select c_conv, d_conv, count(*) as conv, sum(t_exame) as exame, sum(us) as vus From paciente "
    "where faturado = :vfat and d_cadastro >= :idata and d_cadastro <= :fdata group by d_conv, c_conv");
// %1 is filled by examQuery with an extra condition or with nothing. The period filters
// resultdia.data, a date, which is why these statements take dateBinds rather than stampBinds.
const QString kExamCounts = QStringLiteral(
    "Select c_exame, count(*) as exame, descricao from resultdia where data >= :idata and data <= :fdata%1 "
    "group by descricao, c_exame");
// kPerDay is given to the print unchanged. kPerDayColumns holds only the columns
// requisitionsPerDay reads, in the order its indexes expect.
const QString kPerDay =
    QStringLiteral("Select * from paciente where d_cadastro >= :idata and d_cadastro <= :fdata order by d_cadastro, horario");
const QString kPerDayColumns = QStringLiteral(
    "Select d_cadastro, horario, codigo_int, nome, sexo, d_conv, no_usuario from paciente "
    "where d_cadastro >= :idata and d_cadastro <= :fdata order by d_cadastro, horario");

// Slashes are dropped before the blank test, so an untouched input mask such as "  /  /    "
// counts as blank, not as an invalid date.
bool blankDate(const QString &typed)
{
    return QString(typed).remove(QLatin1Char('/')).trimmed().isEmpty();
}

// A blank field is refused with the usual date message. Text that does not parse as dd/MM/yyyy,
// such as a day 31 in a thirty-day month, becomes InvalidDate and carries the typed text.
QDate typedDate(const QString &typed)
{
    if (blankDate(typed))
        throw Refusal(kTypeValidDate);
    const QDate d = QDate::fromString(typed.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw InvalidDate(typed);
    return d;
}

// The period as the registration stamps hold it (midnight) and as the
// exam lines' dates hold it.
Binds stampBinds(const Period &p)
{
    // Both ends are bound as midnight. The >= and <= conditions therefore take the last day only
    // because the stamps hold midnight too.
    return {{QStringLiteral(":idata"), p.from.startOfDay()}, {QStringLiteral(":fdata"), p.to.startOfDay()}};
}

Binds dateBinds(const Period &p)
{
    return {{QStringLiteral(":idata"), p.from}, {QStringLiteral(":fdata"), p.to}};
}

// Works on a copy and returns it, so the same base binds can be extended differently for each
// query.
Binds plus(Binds binds, const char *name, const QVariant &value)
{
    binds.emplace_back(QLatin1String(name), value);
    return binds;
}

QString text(const QSqlQuery &q, int column)
{
    return q.value(column).toString();
}

// SQL sums can come back as a floating value, so they are rounded to the nearest whole number
// rather than truncated.
qint64 whole(const QVariant &v)
{
    return qRound64(v.toDouble());
}

// Gives "from a to" with both dates as dd/MM/yyyy, followed by " - " and the choice only when a
// choice is given.
QString subtitleOf(const Period &p, const QString &choice = {})
{
    QString s = p.from.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                + p.to.toString(QStringLiteral("dd/MM/yyyy"));
    if (!choice.isEmpty())
        s += QStringLiteral(" - ") + choice;
    return s;
}

// The rows of a table counted per day, for the chart's line.
template <class Row, class Value>
FigureTable perDay(const FigureTable &table, const std::vector<Row> &rows, const FigureColumn &valueColumn,
                   Value valueOf)
{
    // The map keeps the days in ascending order and adds up each day's values. For example, rows
    // on two days with values 1000, 500 and 250 (the last two on the second day) give two points,
    // 1000 and 750. Days without rows get no point.
    FigureTable chart;
    chart.title = table.title;
    chart.subtitle = table.subtitle;
    chart.columns = {{QStringLiteral("Data"), Kind::Date}, valueColumn};
    std::map<QDate, qint64> days;
    for (const Row &r : rows)
        days[r.date] += valueOf(r);
    for (const auto &[day, value] : days)
        chart.rows.push_back({day, value});
    return chart;
}

std::vector<Choice> choices(const QSqlDatabase &db, const QString &sql)
{
    // Column 0 of the query is taken as the code and column 1 as the name.
    QSqlQuery q = exec(db, sql);
    std::vector<Choice> out;
    while (q.next())
        out.push_back({text(q, 0), text(q, 1)});
    return out;
}

} // namespace

FilterKind filterOf(Figure figure)
{
    // Exams and RequisitionsPerDay take no filter. General and PlanStatistics take only the billed
    // flag, which checkFilter does not test.
    switch (figure) {
    case Figure::PerPlan:
    case Figure::ExamsPerPlan:
        return FilterKind::Plan;
    case Figure::PerPost:
        return FilterKind::Post;
    case Figure::ExamsPerVet:
        return FilterKind::Veterinarian;
    case Figure::General:
    case Figure::PlanStatistics:
        return FilterKind::Billed;
    case Figure::Exams:
    case Figure::RequisitionsPerDay:
        break;
    }
    return FilterKind::None;
}

QString figureTitle(Figure figure)
{
    // RequisitionsPerDay breaks out of the switch to take the title after it.
    switch (figure) {
    case Figure::PerPlan:
        return QStringLiteral("FATURAMENTO POR CONVÊNIO");
    case Figure::General:
        return QStringLiteral("FATURAMENTO GERAL");
    case Figure::PerPost:
        return QStringLiteral("FATURAMENTO POR POSTO");
    case Figure::PlanStatistics:
        return QStringLiteral("ESTATÍSTICA POR CONVÊNIOS");
    case Figure::Exams:
        return QStringLiteral("ESTATÍSTICA DE EXAMES REALIZADOS");
    case Figure::ExamsPerPlan:
        return QStringLiteral("ESTATÍSTICA DE EXAMES REALIZADOS POR CONVÊNIO");
    case Figure::ExamsPerVet:
        return QStringLiteral("ESTATÍSTICA DE EXAMES PEDIDOS POR MÉDICOS");
    case Figure::RequisitionsPerDay:
        break;
    }
    return QStringLiteral("ESTATÍSTICA PACIENTE X DIA");
}

Period BillingService::period(const QString &start, const QString &end)
{
    return {typedDate(start), typedDate(end)};
}

void BillingService::checkFilter(Figure figure, const Filter &filter)
{
    // Only the members a figure's filter kind uses are tested: a plan needs a name, a veterinarian
    // needs a code, and a post must be non-empty. Anything missing throws Refusal before any query
    // runs.
    bool chosen = true;
    switch (filterOf(figure)) {
    case FilterKind::Plan:
        chosen = filter.plan && !filter.plan->name.isEmpty();
        break;
    case FilterKind::Veterinarian:
        chosen = filter.veterinarian && !filter.veterinarian->code.isEmpty();
        break;
    case FilterKind::Post:
        chosen = !filter.post.isEmpty();
        break;
    case FilterKind::Billed:
    case FilterKind::None:
        break;
    }
    if (!chosen)
        throw Refusal(kTypeValidDate);
}

// The right is checked here and again in each method, so a service object kept across a session
// change still refuses.
BillingService::BillingService(const Session &session) : m_session(session)
{
    m_session.require(right::Faturamento);
}

std::vector<Choice> BillingService::plans() const
{
    m_session.require(right::Faturamento);
    return choices(m_session.db(), QStringLiteral("select c_conv, nome from convenio order by nome, c_conv"));
}

std::vector<Choice> BillingService::veterinarians() const
{
    m_session.require(right::Faturamento);
    return choices(m_session.db(), QStringLiteral("select c_medi, nome from medico order by nome, c_medi"));
}

std::vector<Choice> BillingService::posts() const
{
    m_session.require(right::Faturamento);
    // Posts are ordered by their code, while plans and veterinarians are ordered by name.
    return choices(m_session.db(), QStringLiteral("select co_posto, no_posto from posto order by co_posto"));
}

// The filter of a billing figure on paciente, with its binds.
static std::pair<QString, Binds> billingFilter(Figure figure, const Period &period, const Filter &filter)
{
    // Only constant conditions go into the text. The chosen values are always bound, and a plan is
    // matched by its name (d_conv), not by its code.
    QString where;
    Binds binds = stampBinds(period);
    switch (figure) {
    case Figure::PerPlan:
        where = QStringLiteral("d_conv = :vconv");
        binds = plus(binds, ":vconv", filter.plan->name);
        break;
    case Figure::General:
        where = QStringLiteral("faturado = :vfat");
        binds = plus(binds, ":vfat", filter.billed);
        break;
    case Figure::PerPost:
        where = QStringLiteral("lab = :vposto");
        binds = plus(binds, ":vposto", filter.post);
        break;
    // Any other figure reaching this switch is an error in the caller, not a user's mistake, so it
    // throws invalid_argument rather than Refusal.
    default:
        throw std::invalid_argument("not a billing figure");
    }
    return {where, binds};
}

Billing BillingService::billing(Figure figure, const Period &period, const Filter &filter) const
{
    m_session.require(right::Faturamento);
    checkFilter(figure, filter);
    const auto [where, binds] = billingFilter(figure, period, filter);
    QSqlQuery q = exec(m_session.db(), kRequisitions.arg(where), binds);
    Billing b;
    // Columns are read by position in kRequisitions' select list, and money is turned into cents
    // per row. The loop sums only requisitions, exams, units and sinal; price, discount and
    // balance are summed later by billingTable.
    while (q.next()) {
        BilledRequisition r;
        r.date = q.value(0).toDate();
        r.codigoInt = text(q, 1);
        r.nome = text(q, 2);
        r.planCode = text(q, 3);
        r.planName = text(q, 4);
        r.exams = whole(q.value(5));
        r.units = q.value(6).toDouble();
        r.price = core::toCents(q.value(7).toDouble());
        r.discount = core::toCents(q.value(8).toDouble());
        r.sinal = core::toCents(q.value(9).toDouble());
        r.balance = core::toCents(q.value(10).toDouble());
        b.totals.requisitions += 1;
        b.totals.exams += r.exams;
        b.totals.units += r.units;
        b.totals.sinal += r.sinal;
        b.requisitions.push_back(std::move(r));
    }
    return b;
}

BillingTotals BillingService::totals(Figure figure, const Period &period, const Filter &filter) const
{
    m_session.require(right::Faturamento);
    checkFilter(figure, filter);
    // Uses the same filter as billing(), so both count the same requisitions.
    const auto [where, binds] = billingFilter(figure, period, filter);
    // a double cast to bigint is rounded to the nearest, halves away from
    // zero, as core::toCents rounds
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select count(*), sum(t_exame), sum(us), sum(cast(sinal * 100 as bigint)) "
                                      "from paciente where %1 and d_cadastro >= :idata and d_cadastro <= :fdata")
                           .arg(where),
                       binds);
    BillingTotals t;
    // The aggregate always returns one row. With no match, count is 0 and the sums are null, which
    // read as 0. Sinal is summed in cents: for example, 0.125 becomes 12.5, which becomes 13.
    if (q.next()) {
        t.requisitions = q.value(0).toLongLong();
        t.exams = whole(q.value(1));
        t.units = q.value(2).toDouble();
        t.sinal = q.value(3).toLongLong();
    }
    return t;
}

std::vector<PlanCount> BillingService::planCounts(const Period &period, const QString &billed) const
{
    m_session.require(right::Faturamento);
    // The billed flag is bound as given, and no filter check is made because the flag is the only
    // filter.
    QSqlQuery q = exec(m_session.db(), kPlanCounts, plus(stampBinds(period), ":vfat", billed));
    std::vector<PlanCount> out;
    while (q.next())
        out.push_back({text(q, 0), text(q, 1), q.value(2).toLongLong(), whole(q.value(3)), q.value(4).toDouble()});
    return out;
}

namespace {

// The exam statistics' query and binds for the figure.
std::pair<QString, Binds> examQuery(Figure figure, const Period &period, const Filter &filter)
{
    // ExamsPerPlan matches resultdia.c_conv against the plan's code, and ExamsPerVet matches
    // c_medico against the veterinarian's code. Exams gets no extra condition.
    switch (figure) {
    case Figure::ExamsPerPlan:
        return {kExamCounts.arg(QStringLiteral(" and c_conv = :vcod")),
                plus(dateBinds(period), ":vcod", filter.plan->code)};
    case Figure::ExamsPerVet:
        return {kExamCounts.arg(QStringLiteral(" and c_medico = :vcod")),
                plus(dateBinds(period), ":vcod", filter.veterinarian->code)};
    case Figure::Exams:
        return {kExamCounts.arg(QString()), dateBinds(period)};
    default:
        throw std::invalid_argument("not an exam figure");
    }
}

} // namespace

std::vector<ExamCount> BillingService::examCounts(Figure figure, const Period &period, const Filter &filter) const
{
    m_session.require(right::Faturamento);
    checkFilter(figure, filter);
    const auto [sql, binds] = examQuery(figure, period, filter);
    QSqlQuery q = exec(m_session.db(), sql, binds);
    std::vector<ExamCount> out;
    // The query selects code, count and description, so the values are reordered here into code,
    // description and count.
    while (q.next())
        out.push_back({text(q, 0), text(q, 2), q.value(1).toLongLong()});
    return out;
}

std::vector<DayRequisition> BillingService::requisitionsPerDay(const Period &period) const
{
    m_session.require(right::Faturamento);
    // The values are read by position in kPerDayColumns: date, time, code, name, sex, plan and
    // user.
    QSqlQuery q = exec(m_session.db(), kPerDayColumns, stampBinds(period));
    std::vector<DayRequisition> out;
    while (q.next())
        out.push_back({q.value(0).toDate(), text(q, 1), text(q, 2), text(q, 3), text(q, 4), text(q, 5), text(q, 6)});
    return out;
}

Figures BillingService::figures(Figure figure, const Period &period, const Filter &filter) const
{
    // The check comes first, so the choice texts below can dereference filter.plan and
    // filter.veterinarian. The right is checked by each query method this one calls.
    checkFilter(figure, filter);
    const QString title = figureTitle(figure);
    Figures f;
    switch (figure) {
    case Figure::PerPlan:
    case Figure::General:
    case Figure::PerPost: {
        const Billing b = billing(figure, period, filter);
        const QString choice = figure == Figure::PerPlan   ? filter.plan->name
                               : figure == Figure::PerPost ? filter.post
                                                           : QStringLiteral("Faturado: ") + filter.billed;
        f.table = billingTable(title, subtitleOf(period, choice), b);
        // The billing chart adds up the sinal of each day's requisitions, in cents.
        f.chart = perDay(f.table, b.requisitions, {QStringLiteral("Total em R$"), Kind::Money},
                         [](const BilledRequisition &r) { return r.sinal; });
        f.chartPerDay = true;
        f.totals = b.totals;
        break;
    }
    case Figure::PlanStatistics:
        f.table = planTable(title, subtitleOf(period, QStringLiteral("Faturado: ") + filter.billed),
                            planCounts(period, filter.billed));
        f.chart = f.table;
        // The chart is the table itself. Its labels come from column 1 (the description) and its
        // values from column 2 (the requisition count).
        f.chartLabel = 1;
        f.chartValue = 2;
        break;
    case Figure::Exams:
    case Figure::ExamsPerPlan:
    case Figure::ExamsPerVet: {
        const QString choice = figure == Figure::ExamsPerPlan  ? filter.plan->name
                               : figure == Figure::ExamsPerVet ? filter.veterinarian->name
                                                               : QString();
        f.table = examTable(title, subtitleOf(period, choice), examCounts(figure, period, filter));
        f.chart = f.table;
        // Here column 2 holds the quantity of each exam.
        f.chartLabel = 1;
        f.chartValue = 2;
        break;
    }
    case Figure::RequisitionsPerDay: {
        const std::vector<DayRequisition> rows = requisitionsPerDay(period);
        f.table = dayTable(title, subtitleOf(period), rows);
        // Each row counts as one, so each point is the number of requisitions registered that day.
        f.chart = perDay(f.table, rows, {QStringLiteral("Requisições"), Kind::Integer},
                         [](const DayRequisition &) { return qint64(1); });
        f.chartPerDay = true;
        break;
    }
    }
    return f;
}

std::vector<PrintQuery> BillingService::printQueries(Figure figure, const Period &period, const Filter &filter) const
{
    m_session.require(right::Faturamento);
    checkFilter(figure, filter);
    switch (figure) {
    case Figure::PerPlan:
        // The lines query binds the plan's name, while the Conv query for the report heading binds
        // its code.
        return {{QStringLiteral("FatConv"), kPlanLines, plus(stampBinds(period), ":vconv", filter.plan->name)},
                {QStringLiteral("Conv"), QStringLiteral("Select * From Convenio where c_conv = :vconv"),
                 {{QStringLiteral(":vconv"), filter.plan->code}}}};
    case Figure::General:
        return {{QStringLiteral("fatgeral_fatura"), kGeneralLines, plus(stampBinds(period), ":vfat", filter.billed)}};
    case Figure::PerPost:
        return {{QStringLiteral("FatPosto"), kPostLines, plus(stampBinds(period), ":vposto", filter.post)},
                {QStringLiteral("Posto"), QStringLiteral("Select * From posto where co_posto = :vposto"),
                 {{QStringLiteral(":vposto"), filter.post}}}};
    case Figure::PlanStatistics:
        return {{QStringLiteral("Estatconv"), kPlanCounts, plus(stampBinds(period), ":vfat", filter.billed)}};
    case Figure::Exams:
    case Figure::ExamsPerPlan:
    case Figure::ExamsPerVet: {
        const auto [sql, binds] = examQuery(figure, period, filter);
        return {{QStringLiteral("exames"), sql, binds}};
    }
    case Figure::RequisitionsPerDay:
        break;
    }
    // RequisitionsPerDay falls through to here and prints the select-all query, not the reduced
    // column list.
    return {{QStringLiteral("Estatdia"), kPerDay, stampBinds(period)}};
}

// ---- tables -----------------------------------------------------------------

namespace {

FigureTable titled(const QString &title, const QString &subtitle, std::vector<FigureColumn> columns)
{
    FigureTable t;
    t.title = title;
    t.subtitle = subtitle;
    t.columns = std::move(columns);
    return t;
}

} // namespace

FigureTable billingTable(const QString &title, const QString &subtitle, const Billing &billing)
{
    FigureTable t = titled(title, subtitle,
                           {{QStringLiteral("Data"), Kind::Date},
                            {QStringLiteral("Código"), Kind::Text},
                            {QStringLiteral("Paciente"), Kind::Text},
                            {QStringLiteral("Convênio"), Kind::Text},
                            {QStringLiteral("Exames"), Kind::Integer},
                            {QStringLiteral("US"), Kind::Number},
                            {QStringLiteral("Valor"), Kind::Money},
                            {QStringLiteral("Desconto"), Kind::Money},
                            {QStringLiteral("Sinal"), Kind::Money},
                            {QStringLiteral("Saldo"), Kind::Money}});
    // Price, discount and balance are summed from the rows here, because Billing's totals do not
    // carry them. For example, prices of 5000 and 3000 cents give a Valor total of 8000.
    core::Cents price = 0, discount = 0, balance = 0;
    for (const BilledRequisition &r : billing.requisitions) {
        t.rows.push_back({r.date, r.codigoInt, r.nome, r.planName, r.exams, r.units, r.price, r.discount, r.sinal,
                          r.balance});
        price += r.price;
        discount += r.discount;
        balance += r.balance;
    }
    const BillingTotals &s = billing.totals;
    // Each entry lines up with a column. The date and plan columns are left blank, and the patient
    // column shows the requisition count.
    t.totals = {QVariant(), QStringLiteral("Total"), QStringLiteral("%1 requisições").arg(s.requisitions), QVariant(),
                s.exams, s.units, price, discount, s.sinal, balance};
    return t;
}

FigureTable planTable(const QString &title, const QString &subtitle, const std::vector<PlanCount> &rows)
{
    FigureTable t = titled(title, subtitle,
                           {{QStringLiteral("Código"), Kind::Text},
                            {QStringLiteral("Descrição"), Kind::Text},
                            {QStringLiteral("Pacientes"), Kind::Integer},
                            {QStringLiteral("Exames"), Kind::Integer},
                            {QStringLiteral("US"), Kind::Number}});
    // The totals are summed from the rows, so they cover only the groups returned.
    qint64 requisitions = 0, exams = 0;
    double units = 0;
    for (const PlanCount &r : rows) {
        t.rows.push_back({r.code, r.name, r.requisitions, r.exams, r.units});
        requisitions += r.requisitions;
        exams += r.exams;
        units += r.units;
    }
    t.totals = {QStringLiteral("Total"), QVariant(), requisitions, exams, units};
    return t;
}

FigureTable examTable(const QString &title, const QString &subtitle, const std::vector<ExamCount> &rows)
{
    FigureTable t = titled(title, subtitle,
                           {{QStringLiteral("Cód."), Kind::Text},
                            {QStringLiteral("Descrição"), Kind::Text},
                            {QStringLiteral("Quantidade"), Kind::Integer}});
    qint64 count = 0;
    for (const ExamCount &r : rows) {
        t.rows.push_back({r.code, r.description, r.count});
        count += r.count;
    }
    t.totals = {QStringLiteral("Total"), QVariant(), count};
    return t;
}

FigureTable dayTable(const QString &title, const QString &subtitle, const std::vector<DayRequisition> &rows)
{
    FigureTable t = titled(title, subtitle,
                           {{QStringLiteral("Data"), Kind::Date},
                            {QStringLiteral("Hora"), Kind::Text},
                            {QStringLiteral("Código"), Kind::Text},
                            {QStringLiteral("Nome"), Kind::Text},
                            {QStringLiteral("Sexo"), Kind::Text},
                            {QStringLiteral("Convênio"), Kind::Text},
                            {QStringLiteral("Atendente"), Kind::Text}});
    for (const DayRequisition &r : rows)
        t.rows.push_back({r.date, r.horario, r.codigoInt, r.nome, r.sexo, r.plan, r.user});
    // The count is the number of rows listed, shown in the patient column like billingTable's
    // total.
    t.totals = {QVariant(), QStringLiteral("Total"), QStringLiteral("%1 requisições").arg(rows.size()), QVariant(),
                QVariant(), QVariant(), QVariant()};
    return t;
}

} // namespace qv::data::figures
