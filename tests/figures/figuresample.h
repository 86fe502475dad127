#pragma once
// A small figure table with every kind of column and the awkward values a
// spreadsheet must carry through: a name with ";", quotes and a line break,
// a text that looks like a formula, a negative amount, an amount past a
// million, an empty cell and a date before 1900.
#include "core/figures/figuretable.h"

#include <QDate>

namespace qvtest {

inline qv::core::FigureTable sampleFigures()
{
    using qv::core::FigureColumn;
    qv::core::FigureTable t;
    t.title = QStringLiteral("Faturamento por convênio");
    t.subtitle = QStringLiteral("01/11/2026 a 30/11/2026");
    t.columns = {{QStringLiteral("Convênio"), FigureColumn::Kind::Text},
                 {QStringLiteral("Requisições"), FigureColumn::Kind::Integer},
                 {QStringLiteral("Valor"), FigureColumn::Kind::Money},
                 {QStringLiteral("Média"), FigureColumn::Kind::Number},
                 {QStringLiteral("Data"), FigureColumn::Kind::Date}};
    t.rows.push_back({QStringLiteral("PARTICULAR"), qint64(12), qint64(123450), 12.5, QDate(2026, 11, 3)});
    t.rows.push_back({QStringLiteral("Plano; \"Ouro\"\nAnual"), qint64(1234567), qint64(-5), QVariant(), QVariant()});
    t.rows.push_back({QStringLiteral("=SOMA(A1)"), qint64(0), qint64(100000000), 0.1, QDate(1899, 12, 31)});
    t.totals = {QStringLiteral("Total"), qint64(1234579), qint64(100123445), QVariant(), QVariant()};
    return t;
}

} // namespace qvtest
