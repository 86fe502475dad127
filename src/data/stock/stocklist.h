#pragma once
// The stock list: every product (or those a filter keeps) with its stock,
// its minimum and the expiry of its batch that expires first among those
// that still hold something. Two marks ride on each row: below its minimum,
// and a batch expiring within the chosen number of days (already expired
// included).
//
// Rows are read a page at a time in the current order, each page a query of
// its own that starts after the last row read (keyset paging: the order's
// value, then the code), so the first rows show at once and no cursor stays
// open between pages; the grid reads further pages as it scrolls, and a
// search or a product asked for reads on until it is found.
//
// Sorting pastes only the known expressions below; the filter's values and
// the page anchors travel as parameters.
#include "data/stock/stock.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>

namespace qv::data::stock {

class StockListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Data roles beyond the display: a bool for each mark.
    enum Role { BelowMinimumRole = Qt::UserRole + 1, ExpiringRole };
    // The columns, in the grid's order.
    static const QStringList &fields(); // COD_PRODUTO PRODUTO CATEGORIA ESTOQUE UNIDADE ESTOQUE_MIN VALIDADE

    // Reads the list. Throws DbError.
    StockListModel(QSqlDatabase db, StockFilter filter, QObject *parent = nullptr);

    static constexpr int kPageSize = 200;
    // A search that reads on reads this many rows at a time.
    static constexpr int kSearchPageSize = 5000;

    int rowCount(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const StockFilter &filter() const { return m_filter; }
    // Re-reads with another filter, keeping the order. Throws DbError.
    void setFilter(const StockFilter &filter);
    // Re-reads in the order of this column (one of fields(); Refusal
    // otherwise). Throws DbError.
    void sortBy(const QString &field, bool ascending);
    // Re-reads with the same filter and order. Throws DbError.
    void reload();
    QString orderField() const { return m_order; }
    bool ascending() const { return m_ascending; }

    QVariant value(int row, const QString &field) const;
    QVariant key(int row) const { return value(row, QStringLiteral("COD_PRODUTO")); }
    // Row of a product among the rows read, or -1.
    int rowOfKey(const QVariant &key) const;
    // Row of a product, reading further pages until it is found; -1 when
    // the list does not hold it. Throws DbError.
    int findKey(const QVariant &key);
    bool belowMinimum(int row) const;
    bool expiring(int row) const;
    // The first row, in the current order, whose name begins with `prefix`
    // (letter case counts), reading further pages as needed; -1 when none
    // does or the prefix is empty. Throws DbError.
    int locate(const QString &prefix);

private:
    struct Row {
        QVariantList values;
        QVariant sortKey; // the value the order compares
        bool belowMinimum = false;
        bool expiring = false;
    };
    // Up to `limit` rows after `anchor` (from the top without one);
    // m_hasMore tells whether more follow.
    std::vector<Row> page(const Row *anchor, int limit, bool *more) const;
    // Reads the next `limit` rows at the end; false when there are none.
    bool readMore(int limit);
    // The first row that matches, reading further pages as needed; -1.
    int firstWhere(const std::function<bool(const Row &)> &match);

    QSqlDatabase m_db;
    StockFilter m_filter;
    QString m_order = QStringLiteral("PRODUTO");
    bool m_ascending = true;
    std::vector<Row> m_rows;
    bool m_hasMore = false;
};

// The stock screen's list, after checking the right "FATURAMENTO".
std::unique_ptr<StockListModel> openStockList(const Session &session, const StockFilter &filter);

} // namespace qv::data::stock
