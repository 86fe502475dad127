#pragma once
// A report data set read from a JSON file, for laying templates out without
// a database (quorvane-admin report):
//
//   {"columns": ["CODIGO_INT", "D_CADASTRO", "VALOR"],
//    "types": {"D_CADASTRO": "date", "VALOR": "number"},
//    "rows": [["01-0000000001", "2024-03-05", 12.5], ["01-0000000002", null, "7,25"]]}
//
// Values are JSON strings or numbers (true/false too); null is an empty
// value. A column typed "date", "time" or "datetime" takes ISO texts
// ("2024-03-05", "14:30:00", "2024-03-05T14:30:00"); "number" takes numbers
// or texts such as "7,25". Untyped columns keep the JSON value as it is.
// The file is outside input: its size, the number of columns and rows are
// limited, and every fault names the file with its line, or the row and
// column of the value.
#include "report/dataset.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace qv::documents {

constexpr qint64 kMaxDataFileSize = 64 << 20; // bytes
constexpr int kMaxDataColumns = 1000;
constexpr int kMaxDataRows = 1000000;

// Throws report::ReportError.
std::shared_ptr<report::MemoryDataSet> readJsonDataSet(const QString &path);
std::shared_ptr<report::MemoryDataSet> jsonDataSet(const QByteArray &json, const QString &fileName);

} // namespace qv::documents
