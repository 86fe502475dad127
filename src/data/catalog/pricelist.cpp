/*
 * PriceListService lists the plans and builds one plan's price list. build reads the plan's table
 * and unit value, refuses a missing plan or an empty table, selects every exam by name with its
 * slot columns, and prices each row with core::priceExam, appending the result as VPRE1. The
 * column list comes from numbered, so its slot count follows core::kPriceSlots. build's positional
 * reads depend on that column order.
 */
#include "data/catalog/pricelist.h"

#include "core/pricing.h"
#include "data/sql.h"

#include <QSqlRecord>

namespace qv::data::catalog {

namespace {

// numbered("tab", 1, 3) gives "tab1, tab2, tab3"; with from greater than to it gives an empty
// string.
QString numbered(const QString &prefix, int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << prefix + QString::number(n);
    return names.join(QStringLiteral(", "));
}

// The columns of the list, before the price.
QString listColumns()
{
    // With kPriceSlots = 2 this is "c_exame, nome, c_secao, prazo, tab1, tab2, cod, cod1, cod2,
    // cod3, cod4, ch1, ch2".
    return QStringLiteral("c_exame, nome, c_secao, prazo, ") + numbered(QStringLiteral("tab"), 1, core::kPriceSlots)
        + QStringLiteral(", cod, ") + numbered(QStringLiteral("cod"), 1, 4) + QStringLiteral(", ")
        + numbered(QStringLiteral("ch"), 1, core::kPriceSlots);
}

} // namespace

PriceListService::PriceListService(const Session &session) : m_session(session)
{
    m_session.require(right::Exames);
}

std::vector<PlanChoice> PriceListService::plans() const
{
    m_session.require(right::Exames);
    QSqlQuery q = exec(m_session.db(), QStringLiteral("Select c_conv, nome from convenio order by nome"));
    std::vector<PlanChoice> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

PriceList PriceListService::build(const QString &planCode) const
{
    m_session.require(right::Exames);
    const QSqlDatabase db = m_session.db();
    QSqlQuery plan = exec(db, QStringLiteral("select nome, c_tab, v_us from convenio where c_conv = :vconv"),
                          {{":vconv", planCode}});
    // A plan code with no convenio row is refused before any exam is read.
    if (!plan.next())
        throw Refusal(QStringLiteral("Convênio não encontrado: %1").arg(planCode));
    const QString planName = plan.value(0).toString();
    const core::PlanPricing pricing{plan.value(1).toString(), plan.value(2).toDouble()};
    // Without a table no exam could match, so the plan is refused here.
    if (pricing.table.isEmpty())
        throw Refusal(QStringLiteral("O convênio %1 não tem tabela de preços.").arg(planName));

    QSqlQuery q = exec(db, QStringLiteral("select ") + listColumns() + QStringLiteral(" from exame order by nome"));
    PriceList list;
    list.planName = planName;
    const QSqlRecord rec = q.record();
    // Field names are upper-cased so the indexOf lookups below find TAB1 and CH1 whatever case the
    // driver reports.
    for (int i = 0; i < rec.count(); ++i)
        list.columns << rec.fieldName(i).toUpper();
    list.columns << QStringLiteral("VPRE1");
    // The slot columns are contiguous in listColumns, so tab1 + n and ch1 + n give slot n + 1. For
    // example, n = 0 reads TAB1 and CH1.
    const int tab1 = int(list.columns.indexOf(QStringLiteral("TAB1")));
    const int ch1 = int(list.columns.indexOf(QStringLiteral("CH1")));
    bool anyPriced = false;
    while (q.next()) {
        QVariantList row;
        row.reserve(list.columns.size());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        core::PriceSlots examSlots;
        for (int n = 0; n < core::kPriceSlots; ++n) {
            examSlots[size_t(n)].table = q.value(tab1 + n).toString();
            // Null units leave the slot's units as PriceSlots initialises them.
            if (!q.value(ch1 + n).isNull())
                examSlots[size_t(n)].units = q.value(ch1 + n).toDouble();
        }
        const std::optional<core::ExamPrice> price = core::priceExam(examSlots, pricing);
        // An unpriced exam keeps its row with a typed null double in VPRE1.
        row << (price ? QVariant(price->value) : QVariant(QMetaType(QMetaType::Double)));
        anyPriced = anyPriced || price.has_value();
        list.rows.push_back(std::move(row));
    }
    // The empty catalog is checked first, so it is the message shown when there are no exams at
    // all.
    if (list.rows.empty())
        throw Refusal(QStringLiteral("Não há exames cadastrados para imprimir a lista."));
    if (!anyPriced)
        throw Refusal(QStringLiteral("Nenhum exame tem preço na tabela \"%1\" do convênio %2; não é possível montar "
                                     "a lista de preços.")
                          .arg(pricing.table, planName));
    return list;
}

} // namespace qv::data::catalog
