#pragma once
// One evaluation of a result line's formula, as result entry makes it: the
// formula parsed against the names of the variables collected so far, their
// values (the texts of the results) read with the locale, the value
// calculated, rounded to one decimal and written as the result's text.
#include <QLocale>
#include <QString>
#include <QStringList>

namespace qv::core {

struct FormulaResult {
    long double value = 0;   // as calculated
    long double rounded = 0; // to one decimal
    QString text;            // the rounded value as a result stores it
};

// names[i] and values[i] belong together (the two lists move in step).
// Throws FormulaError: Kind::Parse when the formula does not parse,
// Kind::BadValue when a value is not a number, and the faults of calc().
FormulaResult evaluateResultFormula(const QString &formula, const QStringList &names,
                                    const QStringList &values, const QLocale &locale);

} // namespace qv::core
