#include "data/catalog/pricelist.h"

#include "core/pricing.h"
#include "data/sql.h"

namespace qv::data::catalog {

namespace {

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
    if (!plan.next())
        throw Refusal(QStringLiteral("Convênio não encontrado: %1").arg(planCode));
    const QString planName = plan.value(0).toString();
    const QString planTable = plan.value(1).toString();
    const QVariant unitValue = plan.value(2);
    if (planTable.isEmpty())
        throw Refusal(QStringLiteral("O convênio %1 não tem tabela de preços.").arg(planName));

    QSqlQuery first = exec(db, QStringLiteral("select first 1 nome, ") + numbered(QStringLiteral("tab"), 1, core::kPriceSlots)
                                   + QStringLiteral(" from exame order by nome"));
    if (!first.next())
        throw Refusal(QStringLiteral("Não há exames cadastrados para imprimir a lista."));
    core::PriceSlots prices;
    for (int n = 1; n <= core::kPriceSlots; ++n)
        prices[size_t(n - 1)].table = first.value(n).toString();
    const std::optional<int> slot = core::matchingSlot(prices, planTable);
    if (!slot)
        throw Refusal(QStringLiteral("A tabela de preços \"%1\" do convênio %2 não está em nenhuma tabela do exame %3; "
                                     "não é possível montar a lista de preços.")
                          .arg(planTable, planName, first.value(0).toString()));

    // Only the slot's column name, chosen from CH1 ... CH15, is pasted; the
    // plan's unit value travels as a parameter.
    PriceList list;
    list.planName = planName;
    list.slot = *slot;
    list.query.sql = QStringLiteral("select ") + listColumns() + QStringLiteral(", (ch") + QString::number(*slot)
        + QStringLiteral(" * cast(:vvus as double precision)) as vpre1 from exame order by nome");
    list.query.binds = {{":vvus", unitValue}};
    return list;
}

} // namespace qv::data::catalog
