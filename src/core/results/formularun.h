#pragma once
// "Lançar Fórmulas": the formula run over the result rows of one exam of a
// requisition. Rows in; rows, the stores made and the messages to show out.
//
// Pass 1 collects the variables: every row with a variable name (VARIAVEL)
// and a value (RESULTADO) is stored again, so its reference check runs, and
// its name and value join two lists that move in step.
//
// Pass 2 computes, row by row in CONTROLE order:
//   "C", no variable              RESULTADO  := the formula's value
//   "F" with a variable           RESULTADO  := the value; the lists stay
//   "H" with a variable and value RESULTADO1 := the value
//   "C" with a variable and value RESULTADO  := the value, which replaces
//                                 the value collected for this line, so later
//                                 formulas read the new one under its name
//                                 (the other variables stay as collected)
// Each is the formula parsed against the names collected, every collected
// value read as a number with the locale's rules, the value calculated,
// rounded to one decimal (halves away from zero) and written as the plain
// number in the locale's formatting ("7,3", "12", "-7,3"); each computed row
// is stored, so its reference check runs too.
//
// What a line that cannot be computed does:
//  - a formula that does not parse: "Error in formula." is shown, the line is
//    skipped (keeps its value) and the run goes on with the next line;
//  - a formula naming a variable that has no value among those collected
//    (not typed yet, or not in the layout): a message names the variable, the
//    line is skipped and the run goes on; nothing is ever read for it, and a
//    missing value is never taken for 0;
//  - a collected value that is not a number ("NEGATIVO" on a variable line):
//    the run stops at the first line it computes, with a message naming the
//    value and its variable;
//  - an arithmetic fault (division by zero, the square root or logarithm of a
//    negative number, overflow ...): the run stops with a message naming it;
//  - more than kFormulaArguments variables collected: the run stops after
//    pass 1 with a message, computing nothing.
// A run that stops keeps every row it stored before: `stored` lists them.
// Nothing here throws on any content of the rows.
#include "core/requisitionrules.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <vector>

namespace qv::core {

// The number of values a formula run can pass to a formula.
constexpr int kFormulaArguments = 101;

struct ResultMessage {
    enum class Kind {
        Warning, // the reference check: the value was stored anyway
        Error,   // a formula line could not be computed
    };
    int controle = 0; // the row it is about; 0 for the whole run
    Kind kind = Kind::Warning;
    QString text;
};

struct FormulaRun {
    std::vector<ResultRow> rows;         // in CONTROLE order, computed values in
    std::vector<std::size_t> stored;     // positions in rows of the rows stored, each once
    std::vector<ResultMessage> messages; // in the order they are shown
    bool stopped = false;                // an error ended the run early
};

// rows are one exam's result rows of a requisition, in any order; catalog is
// that exam's layout (define) lines, whose limits the reference check reads.
FormulaRun runFormulas(std::vector<ResultRow> rows, const std::vector<LayoutLine> &catalog,
                       const QLocale &locale);

} // namespace qv::core
