#pragma once
// The reference check run before every store of a result row, whatever
// caused the store (typing, a shortcut key, an abbreviation, a formula, "Todos
// Lançados"). It warns and never refuses: the row is stored in every case.
#include "core/requisitionrules.h"
#include "core/results/referenceverdict.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv::core {

inline const QString kBelowReference = QStringLiteral("Valor Inferior a Referência!");
inline const QString kAboveReference = QStringLiteral("Valor Superior a Referência!");

struct ReferenceLimits {
    double lim = 0; // lower
    double lsm = 0; // upper
};

// The limits the entry check compares with: those of the first line of the
// exam's catalog layout (define) whose reference text (NORMAL) is the row's,
// compared as the database compares texts (trailing blanks do not count).
// An empty limit counts as 0, and so do both when no line matches. The
// requisition's own copy of the limits (ResultRow::lim, lsm) is what the
// reports print; the entry check does not read it.
ReferenceLimits catalogLimits(const std::vector<LayoutLine> &catalog, const QString &normal);

// The value read as a number with the locale's rules (readResultNumber):
// below when lim > value, above unless lsm >= value, so a value equal to a
// limit is within. An empty value or one that is not a number is not checked.
ReferenceVerdict referenceVerdict(const QString &resultado, const ReferenceLimits &limits,
                                  const QLocale &locale);

// The warnings a verdict shows, in order: kBelowReference, kAboveReference.
QStringList referenceMessages(ReferenceVerdict verdict);

// Storing a row: checks RESULTADO against the catalog limits of its NORMAL,
// keeps the verdict in row.verdict and returns the warnings to show.
QStringList checkBeforeStore(ResultRow &row, const std::vector<LayoutLine> &catalog, const QLocale &locale);

} // namespace qv::core
