/*
 * Keeps MemoryDataSet's rows as one flat row-major vector: row r, column c is at r times the
 * column count plus c.
 */
#include "report/dataset.h"

#include <stdexcept>

namespace qv::report {

MemoryDataSet::MemoryDataSet(QStringList columns) : m_columns(std::move(columns)) {}

void MemoryDataSet::addRow(QVariantList values)
{
    // The count is checked before anything is appended, so a rejected row leaves the data
    // unchanged.
    if (values.size() != m_columns.size())
        throw std::invalid_argument("MemoryDataSet::addRow: wrong number of values");
    for (QVariant &v : values)
        m_values.push_back(std::move(v));
}

void MemoryDataSet::reserve(int rows)
{
    m_values.reserve(size_t(rows) * size_t(m_columns.size()));
}

int MemoryDataSet::rowCount() const
{
    return m_columns.isEmpty() ? 0 : int(m_values.size() / size_t(m_columns.size()));
}

QVariant MemoryDataSet::value(int row, int column) const
{
    // Out-of-range indices give a null QVariant, the same as an SQL NULL.
    if (row < 0 || column < 0 || column >= m_columns.size() || row >= rowCount())
        return {};
    // With 3 columns, row 2, column 1 is element 7.
    return m_values[size_t(row) * size_t(m_columns.size()) + size_t(column)];
}

} // namespace qv::report
