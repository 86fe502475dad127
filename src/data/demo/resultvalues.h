#pragma once
// Results as a technician would type them: a value near the reference
// limits of each line that takes a number (now and then outside them), one of
// the usual words of a text line, the formula lines computed from the typed
// values the way result entry computes them, and a finished long text for
// exams reported in free text.
#include "data/requisitionwriter.h"

#include <QLocale>
#include <QRandomGenerator>

namespace qv::data::demo {

void typeResults(OrderedExamRows &exam, QRandomGenerator &rng, const QLocale &locale);

} // namespace qv::data::demo
