/*
 * Performs the reference check on a result row. catalogLimits finds the limits of the layout line
 * whose NORMAL matches the row's, referenceVerdict places the value against them, and
 * referenceMessages turns the verdict into warnings. checkBeforeStore chains the three and leaves
 * the verdict on the row.
 */
#include "core/results/referencecheck.h"

#include "core/formula/resultvalue.h"

namespace qv::core {

namespace {

QStringView withoutTrailingBlanks(const QString &text)
{
    QStringView view(text);
    // Only trailing spaces are chopped, so a tab or a leading blank still makes two texts differ.
    while (!view.isEmpty() && view.back() == u' ')
        view.chop(1);
    return view;
}

} // namespace

ReferenceLimits catalogLimits(const std::vector<LayoutLine> &catalog, const QString &normal)
{
    const QStringView key = withoutTrailingBlanks(normal);
    for (const LayoutLine &line : catalog) {
        if (withoutTrailingBlanks(line.normal) == key)
            return {line.lim.value_or(0), line.lsm.value_or(0)};
    }
    // With no match both limits are 0, so a value of 5 reads Above and -1 reads Below.
    return {};
}

ReferenceVerdict referenceVerdict(const QString &resultado, const ReferenceLimits &limits,
                                  const QLocale &locale)
{
    if (resultado.isEmpty())
        return ReferenceVerdict::NotChecked;
    const auto value = readResultNumber(resultado, locale);
    if (!value)
        return ReferenceVerdict::NotChecked;
    const bool below = limits.lim > *value;
    // Example: with lim 10 and lsm 20, a value of 20 gives below false and above false, so Within.
    // With limits upside down, lim 20 and lsm 10, a value of 15 makes both true.
    const bool above = !(limits.lsm >= *value);
    if (below && above)
        return ReferenceVerdict::BelowAndAbove;
    if (below)
        return ReferenceVerdict::Below;
    if (above)
        return ReferenceVerdict::Above;
    return ReferenceVerdict::Within;
}

QStringList referenceMessages(ReferenceVerdict verdict)
{
    QStringList messages;
    if (verdict == ReferenceVerdict::Below || verdict == ReferenceVerdict::BelowAndAbove)
        messages << kBelowReference;
    if (verdict == ReferenceVerdict::Above || verdict == ReferenceVerdict::BelowAndAbove)
        messages << kAboveReference;
    return messages;
}

QStringList checkBeforeStore(ResultRow &row, const std::vector<LayoutLine> &catalog, const QLocale &locale)
{
    row.verdict = referenceVerdict(row.resultado, catalogLimits(catalog, row.normal), locale);
    return referenceMessages(row.verdict);
}

} // namespace qv::core
