/*
 * Prices an exam by finding the plan's table among its slots and multiplying that slot's units by
 * the plan's unit value, and converts reais to and from whole cents.
 */
#include "core/pricing.h"

#include <cmath>

namespace qv::core {

std::optional<int> matchingSlot(const PriceSlots &prices, const QString &planTable)
{
    if (planTable.isEmpty())
        return std::nullopt;
    // Scanning from slot 15 down returns the last matching slot first.
    for (int k = kPriceSlots; k >= 1; --k) {
        if (prices[k - 1].table == planTable)
            return k;
    }
    return std::nullopt;
}

std::optional<ExamPrice> priceExam(const PriceSlots &prices, const PlanPricing &plan)
{
    const std::optional<int> k = matchingSlot(prices, plan.table);
    if (!k)
        return std::nullopt;
    ExamPrice p;
    p.slot = *k;
    p.units = prices[*k - 1].units.value_or(0.0);
    p.value = p.units * plan.unitValue;
    return p;
}

qint64 toCents(double reais)
{
    return std::llround(reais * 100.0);
}

double fromCents(qint64 cents)
{
    return static_cast<double>(cents) / 100.0;
}

} // namespace qv::core
