#pragma once
// The stock list: every product (or those a filter keeps) with its stock,
// its minimum and the expiry of its batch that expires first among those
// that still hold something. Two marks ride on each row: below its minimum,
// and a batch expiring within the chosen number of days (already expired
// included). The whole list is one query: the database picks each product's
// first expiry through the entries' product index, so a list of thousands of
// products opens in one round trip.
//
// Sorting pastes only the known column names below; the filter's values
// travel as parameters.
#include "data/stock/stock.h"

#include <QAbstractTableModel>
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

    int rowCount(const QModelIndex &parent = {}) const override;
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
    int rowOfKey(const QVariant &key) const;
    bool belowMinimum(int row) const;
    bool expiring(int row) const;
    // The first row, in the current order, whose name begins with `prefix`
    // (letter case counts); -1 when none does or the prefix is empty.
    int locate(const QString &prefix) const;

private:
    struct Row {
        QVariantList values;
        bool belowMinimum = false;
        bool expiring = false;
    };
    std::vector<Row> read() const;

    QSqlDatabase m_db;
    StockFilter m_filter;
    QString m_order = QStringLiteral("PRODUTO");
    bool m_ascending = true;
    std::vector<Row> m_rows;
};

// The stock screen's list, after checking the right "FATURAMENTO".
std::unique_ptr<StockListModel> openStockList(const Session &session, const StockFilter &filter);

} // namespace qv::data::stock
