#pragma once
// The rows and totals of a billing or statistics figure, typed by column, as
// the screens draw them, the spreadsheets receive them and the command line
// writes them. One table feeds the print's totals, the chart and the exports,
// so the three never disagree.
//
//   FigureTable t;
//   t.title = QStringLiteral("Faturamento por convênio");
//   t.columns = {{QStringLiteral("Convênio"), FigureColumn::Kind::Text},
//                {QStringLiteral("Requisições"), FigureColumn::Kind::Integer},
//                {QStringLiteral("Valor"), FigureColumn::Kind::Money}};
//   t.rows.push_back({QStringLiteral("PARTICULAR"), qint64(12), qint64(123450)});
//   t.totals = {QStringLiteral("Total"), qint64(12), qint64(123450)};
#include <QString>
#include <QVariant>

#include <vector>

namespace qv::core {

struct FigureColumn {
    enum class Kind {
        Text,    // QString
        Integer, // qint64
        Money,   // qint64 cents; written "1.234,50" in prints and CSV, a number in XLSX
        Number,  // double (a percentage, an average)
        Date,    // QDate
    };
    QString title;
    Kind kind = Kind::Text;
};

struct FigureTable {
    QString title;                           // the sheet's and the chart's title
    QString subtitle;                        // the period and choices, e.g. "01/11/2026 a 30/11/2026"
    std::vector<FigureColumn> columns;
    std::vector<std::vector<QVariant>> rows; // each as wide as columns; a null QVariant is an empty cell
    std::vector<QVariant> totals;            // empty, or as wide as columns: the totals row
};

} // namespace qv::core
