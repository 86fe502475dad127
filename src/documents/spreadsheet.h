#pragma once
// A figure table taken into a spreadsheet, as the laboratory's staff open it
// in Brazil:
//  - CSV: UTF-8 starting with a byte-order mark (a spreadsheet opened by a
//    double click reads accented names right only with it), lines ending in
//    CR LF, ";" between fields, decimal comma, dates "dd/MM/yyyy",
//    money "1234,50" (no thousands separator), a title line is NOT written:
//    the first line holds the column titles, then the rows, then the totals
//    row when the table has one; fields quoted (quotes doubled) when they
//    hold ";", '"' or a line break. A text cell starting with "=", "+", "-"
//    or "@" gets a leading "'" so that no spreadsheet runs it as a formula.
//  - XLSX: one sheet named after the title; the column titles in the first
//    row, in bold; numbers and money as numbers (money formatted
//    "#,##0.00"), dates as dates ("dd/mm/yyyy"; a date before 1900 as its
//    text), the totals row in bold as values.
// A file is written under a temporary name in the same folder and renamed
// over the target only when complete, readable by its owner only from the
// start (core/exchange/ownerfile.h): an unwritable path or a failed write
// throws data::Refusal with a Portuguese message naming the file and leaves
// no file, half or whole.
#include "core/figures/figuretable.h"

#include <QString>

namespace qv::documents {

void writeCsv(const core::FigureTable &table, const QString &path);
void writeXlsx(const core::FigureTable &table, const QString &path);

// The text of the CSV file (what writeCsv writes), for tests and previews.
QByteArray csvText(const core::FigureTable &table);

} // namespace qv::documents
