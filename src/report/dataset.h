#pragma once
// Data handed to a report by the calling screen. A template refers to a data
// set by the name the caller binds it under (ReportEngine::setDataSet) and to
// its columns by name; both are matched without regard to case.
//
// The engine reads a data set through three calls only. It asks columns() and
// rowCount() once per layout, then reads values row by row in ascending order;
// a master band looks one row ahead to see where a group ends, and a detail
// band reads its data set once to index the rows by key. Nothing is written.
// A source behind a forward-only cursor (a database query) is best read once
// into a MemoryDataSet, which keeps the rows it is given in that order.
#include <QStringList>
#include <QVariant>

#include <vector>

namespace qv::report {

class DataSet {
public:
    virtual ~DataSet() = default;
    virtual QStringList columns() const = 0;
    virtual int rowCount() const = 0;
    // The value of a column in a row; a null QVariant for an SQL NULL.
    virtual QVariant value(int row, int column) const = 0;
};

// Rows kept in memory, in the order they were added.
class MemoryDataSet : public DataSet {
public:
    explicit MemoryDataSet(QStringList columns);

    // Appends one row; values are given in column order. A row with another
    // number of values than there are columns throws std::invalid_argument.
    void addRow(QVariantList values);
    void reserve(int rows);

    QStringList columns() const override { return m_columns; }
    int rowCount() const override;
    QVariant value(int row, int column) const override;

private:
    QStringList m_columns;
    std::vector<QVariant> m_values; // row-major
};

} // namespace qv::report
