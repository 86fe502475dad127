#pragma once
// The read side shared by every list, grid and picker: a service describes
// what a screen may list (table, key, the columns it may show, sort and
// search by) and hands out a ListModel over it after checking the user's
// right. Screens never see SQL: they ask for a known column to sort by and
// for the first row that begins with a text.
//
// Rows are read a page at a time in the current order, each page a query of
// its own that starts after the last row read (keyset paging), so the first
// rows show at once on a table of millions and no cursor stays open between
// pages. A prefix search asks the database for the first matching row
// (STARTING WITH, answered from the search column's index when the list is in
// that order) and, when that row is not among those already read, re-reads
// the list from there; earlier rows are then read on demand when the grid
// scrolls up (fetchEarlier()).
//
// Only names the schema describes are ever pasted into the SQL; every value
// travels as a parameter.
#include "data/recordstore.h"
#include "data/session.h"
#include "data/sql.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>

namespace qv::data {

struct ListSpec {
    QString table;
    QString key;           // identifies a row; the last tie-break of every order
    QStringList columns;   // what the list may show and sort by
    QString searchColumn;  // what a prefix search matches (among `columns` or the key)
    QStringList order;     // the opening order (columns), key implied last
    bool ascending = true; // the opening direction
    // Rows kept: column = value for each entry (all must hold).
    std::vector<std::pair<QString, QVariant>> equal;
    // Rows kept: column between the two values, both included.
    struct Range {
        QString column;
        QVariant from;
        QVariant to;
    };
    std::optional<Range> range;
};

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Validates every name against the schema (DbError otherwise) and reads
    // the first page. Usually made by a service after its right check.
    ListModel(QSqlDatabase db, ListSpec spec, QObject *parent = nullptr);

    static constexpr int kPageSize = 200;

    const ListSpec &spec() const { return m_spec; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display and edit roles give the stored value (memo columns as text).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // True when rows before the first one read exist (after a search moved
    // the list); fetchEarlier() reads a page of them above the others and
    // returns how many.
    bool canFetchEarlier() const { return m_hasEarlier; }
    int fetchEarlier();

    // Model column of a field (any case), or -1.
    int column(const QString &field) const;
    QString field(int column) const;
    QVariant value(int row, const QString &field) const;
    // Every column of the row by its upper-case name.
    Record record(int row) const;
    QVariant key(int row) const;
    // Row of a key among the rows read, or -1.
    int rowOfKey(const QVariant &key) const;

    // Re-reads from the top in the given order; the column must be one the
    // list may show (Refusal otherwise). Throws DbError.
    void sortBy(const QString &column, bool ascending);
    // Re-reads from the top in the current order. Throws DbError.
    void reload();
    // Re-reads from the row with this key when it is still there (from the
    // top otherwise), with the page above it; returns its row or -1.
    int reloadAt(const QVariant &key);
    // Changes what locate() matches (a column the list may show).
    void setSearchColumn(const QString &column);
    QString searchColumn() const { return m_spec.searchColumn; }
    QString orderColumn() const { return m_spec.order.value(0); }
    bool ascending() const { return m_spec.ascending; }

    // The row of the first row, in the current order, whose search column
    // begins with `prefix` (read with the page above it when it was not
    // read yet); -1 (nothing changes) when none does or the prefix is empty.
    // Throws DbError.
    int locate(const QString &prefix);

private:
    using Row = std::vector<QVariant>;
    QString checked(const QString &column) const;
    QString selectList() const;
    QString orderBy(bool ascending) const;
    // The condition "comes after this row" in the given direction, binds
    // appended; `inclusive` keeps the row itself.
    QString after(const Row &anchor, bool ascending, bool inclusive, Binds &binds) const;
    QString filter(Binds &binds) const;
    std::vector<Row> page(const std::optional<Row> &anchor, bool forward, bool inclusive, int limit) const;
    // Up to `count` rows meeting the condition (and the list's filter), in
    // the given direction of the list's order.
    std::vector<Row> read(const QString &condition, const Binds &binds, int count, bool ascending) const;
    // The bound and condition of "column greater than value", answered from
    // the index without walking the rows equal to the value.
    QVariant textAbove(const QString &column, const QVariant &value) const;
    QString beyond(const QString &column, const QVariant &value) const;
    // The same for "column less than value", read going down.
    QVariant textBelow(const QString &column, const QVariant &value) const;
    QString under(const QString &column, const QVariant &value) const;
    void restart(const std::optional<Row> &anchor);
    void indexKeys(int from);
    std::optional<Row> anchorOfKey(const QVariant &key) const;

    QSqlDatabase m_db;
    ListSpec m_spec;
    RecordStore m_store;
    QStringList m_fields; // selected, upper case: the shown columns, then key and search column
    std::deque<Row> m_rows;
    QHash<QString, int> m_keyRow; // key text -> row
    QHash<int, QVariant> m_titles;
    bool m_hasMore = false;
    bool m_hasEarlier = false;
};

// A stored value as lists hand it out (memo columns as text).
QVariant listValue(const QVariant &stored);

// What services hand to screens: the list, after checking that the session
// holds `right` (AccessDenied otherwise). Throws DbError.
std::unique_ptr<ListModel> openList(const Session &session, const char *right, ListSpec spec);

} // namespace qv::data
