#pragma once
// The price of an exam in an insurance plan.
//
// An exam keeps fifteen (price table, units) slots, TAB1/CH1 ... TAB15/CH15.
// A plan names one price table and the money value of one unit of service
// (V_US). The exam's price in the plan is the units of the slot whose table
// is the plan's table times the unit value; when several slots name that
// table the last one wins; when none does, the exam has no price in the plan
// (its line is listed with an empty value, which counts as 0).
//
// Prices are kept as the plain product, unrounded, as the catalog defines
// them; money is compared in whole cents.
#include <QString>

#include <array>
#include <optional>

namespace qv::core {

constexpr int kPriceSlots = 15;

struct PriceSlot {
    QString table;                // TABn: a tabpreco.C_TAB, or empty
    std::optional<double> units;  // CHn: units of service in that table
};

// The fifteen slots of an exam, slot 1 first.
using PriceSlots = std::array<PriceSlot, kPriceSlots>;

struct PlanPricing {
    QString table;         // convenio.C_TAB
    double unitValue = 0;  // convenio.V_US, reais per unit
};

struct ExamPrice {
    int slot = 0;      // 1 ... 15: the slot that priced the exam
    double units = 0;  // that slot's units (an empty CH counts 0)
    double value = 0;  // units × the plan's unit value, in reais
};

// The slot (1 ... 15) whose table is the plan's table, the last one when
// several are; nullopt when none is. Tables are compared exactly; an empty
// table names no table, so it never matches.
std::optional<int> matchingSlot(const PriceSlots &prices, const QString &planTable);

// The exam's price in the plan; nullopt when no slot names the plan's table.
std::optional<ExamPrice> priceExam(const PriceSlots &prices, const PlanPricing &plan);

// Money in whole cents, rounded half away from zero: the unit in which
// amounts are compared and added up.
qint64 toCents(double reais);
double fromCents(qint64 cents);

} // namespace qv::core
