#include "data/listmodel.h"

#include "data/schema.h"

#include <QSqlRecord>
#include <algorithm>

namespace qv::data {

QVariant listValue(const QVariant &stored)
{
    return stored.typeId() == QMetaType::QByteArray ? QVariant(text(stored)) : stored;
}

std::unique_ptr<ListModel> openList(const Session &session, const char *right, ListSpec spec)
{
    session.require(right);
    return std::make_unique<ListModel>(session.db(), std::move(spec));
}

ListModel::ListModel(QSqlDatabase db, ListSpec spec, QObject *parent)
    : QAbstractTableModel(parent), m_db(std::move(db)), m_spec(std::move(spec)),
      m_store(m_db, m_spec.table.toLatin1().constData(), m_spec.key.toLatin1().constData())
{
    m_spec.key = m_store.keyColumn();
    for (const QString &c : m_spec.columns)
        m_fields << checked(c);
    m_spec.columns = m_fields;
    if (!m_fields.contains(m_spec.key))
        m_fields << m_spec.key;
    if (!m_spec.searchColumn.isEmpty()) {
        m_spec.searchColumn = checked(m_spec.searchColumn);
        if (!m_fields.contains(m_spec.searchColumn))
            m_fields << m_spec.searchColumn;
    }
    QStringList order;
    for (const QString &c : m_spec.order) {
        order << checked(c);
        if (!m_fields.contains(order.back())) // read too: a page starts after its last row
            m_fields << order.back();
    }
    m_spec.order = order;
    for (auto &[column, value] : m_spec.equal)
        column = m_store.hasColumn(column) ? column.toUpper() : checked(column);
    if (m_spec.range)
        m_spec.range->column = m_store.hasColumn(m_spec.range->column) ? m_spec.range->column.toUpper()
                                                                        : checked(m_spec.range->column);
    restart(std::nullopt);
}

QString ListModel::checked(const QString &column) const
{
    const QString upper = column.toUpper();
    if (upper != m_spec.key && !m_store.hasColumn(upper))
        throw DbError(QStringLiteral("Coluna desconhecida: %1.%2").arg(m_spec.table, column));
    return upper;
}

QString ListModel::selectList() const
{
    return m_fields.join(QStringLiteral(", "));
}

namespace {

// The order columns with the key as the last tie-break.
QStringList sequence(const QStringList &order, const QString &key)
{
    QStringList cols = order;
    cols.removeDuplicates();
    if (!cols.contains(key))
        cols << key;
    return cols;
}

// The first text after every text that begins with the prefix, of the same
// length: the prefix with its last character raised by one. Empty when the
// last character cannot be raised (then no upper bound is used).
QString successor(const QString &prefix)
{
    if (prefix.isEmpty())
        return {};
    const QChar last = prefix.back();
    if (last.isSurrogate() || last.unicode() >= 0xD7FF)
        return {};
    QString next = prefix;
    next.back() = QChar(char16_t(last.unicode() + 1));
    return next;
}

} // namespace

QString ListModel::orderBy(bool ascending) const
{
    // Empty values first going up and last going down, so that walking the
    // list backwards is the same order reversed.
    QStringList parts;
    for (const QString &c : sequence(m_spec.order, m_spec.key))
        parts << c + (ascending ? QStringLiteral(" asc nulls first") : QStringLiteral(" desc nulls last"));
    return parts.join(QStringLiteral(", "));
}

QString ListModel::after(const Row &anchor, bool ascending, bool inclusive, Binds &binds) const
{
    const QStringList cols = sequence(m_spec.order, m_spec.key);
    auto bind = [&](const QVariant &v) {
        const QString name = QStringLiteral(":a%1").arg(binds.size());
        binds.emplace_back(name, v);
        return name;
    };
    // "strictly after" on one column; empty when nothing can be.
    auto greater = [&](const QString &c, const QVariant &v) -> QString {
        if (v.isNull())
            return ascending ? c + QStringLiteral(" is not null") : QString();
        return ascending ? QStringLiteral("%1 > %2").arg(c, bind(v))
                         : QStringLiteral("(%1 < %2 or %1 is null)").arg(c, bind(v));
    };
    auto equal = [&](const QString &c, const QVariant &v) {
        return v.isNull() ? c + QStringLiteral(" is null") : QStringLiteral("%1 = %2").arg(c, bind(v));
    };
    // Built from the last column outwards: c1 > v1 or (c1 = v1 and (...)).
    QString tail;
    for (qsizetype i = cols.size() - 1; i >= 0; --i) {
        const QVariant v = anchor[size_t(m_fields.indexOf(cols[i]))];
        const QString gt = greater(cols[i], v);
        QString rest = i == cols.size() - 1 ? (inclusive ? QStringLiteral("1 = 1") : QString())
                                             : tail;
        QString eqPart = rest.isEmpty() ? QString() : QStringLiteral("(%1 and %2)").arg(equal(cols[i], v), rest);
        if (gt.isEmpty())
            tail = eqPart;
        else if (eqPart.isEmpty())
            tail = gt;
        else
            tail = QStringLiteral("(%1 or %2)").arg(gt, eqPart);
        if (tail.isEmpty())
            tail = QStringLiteral("1 = 0");
    }
    // The same condition again as a plain bound on the first column, which
    // the database can answer from the (column, key) index instead of
    // walking the list from its top to the anchor.
    const QVariant first = anchor[size_t(m_fields.indexOf(cols.first()))];
    if (ascending && !first.isNull())
        tail = QStringLiteral("%1 >= %2 and %3").arg(cols.first(), bind(first), tail);
    return tail;
}

QString ListModel::filter(Binds &binds) const
{
    QStringList parts;
    for (const auto &[column, value] : m_spec.equal) {
        const QString name = QStringLiteral(":f%1").arg(binds.size());
        binds.emplace_back(name, value);
        parts << QStringLiteral("%1 = %2").arg(column, name);
    }
    if (m_spec.range) {
        const QString from = QStringLiteral(":f%1").arg(binds.size());
        binds.emplace_back(from, m_spec.range->from);
        const QString to = QStringLiteral(":f%1").arg(binds.size());
        binds.emplace_back(to, m_spec.range->to);
        parts << QStringLiteral("%1 >= %2 and %1 <= %3").arg(m_spec.range->column, from, to);
    }
    return parts.join(QStringLiteral(" and "));
}

std::vector<ListModel::Row> ListModel::read(const QString &condition, const Binds &conditionBinds, int count,
                                            bool ascending) const
{
    Binds binds = conditionBinds;
    QStringList where;
    const QString f = filter(binds);
    if (!f.isEmpty())
        where << f;
    if (!condition.isEmpty())
        where << condition;
    QString sql = QStringLiteral("select first %1 %2 from %3").arg(count).arg(selectList(), m_spec.table);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by ") + orderBy(ascending);
    QSqlQuery q = exec(m_db, sql, binds);
    std::vector<Row> rows;
    while (q.next()) {
        Row r;
        r.reserve(size_t(m_fields.size()));
        for (int i = 0; i < m_fields.size(); ++i)
            r.push_back(q.value(i));
        rows.push_back(std::move(r));
    }
    return rows;
}

// In (column, key) order, one condition holding "after this row" makes the
// database walk every row of the anchor's value, or the list from its top
// going down. Pages are read instead, each part from the (column, key)
// index: the rows of the anchor's value after its key, then the rows beyond
// that value, then (going down, where they come last) the rows whose column
// is empty.
std::vector<ListModel::Row> ListModel::page(const std::optional<Row> &anchor, bool forward, bool inclusive,
                                            int limit) const
{
    const bool ascending = forward == m_spec.ascending;
    if (!anchor)
        return read(QString(), {}, limit, ascending);

    const QStringList cols = sequence(m_spec.order, m_spec.key);
    const QVariant first = (*anchor)[size_t(m_fields.indexOf(cols.first()))];
    const QVariant key = (*anchor)[size_t(m_fields.indexOf(m_spec.key))];
    if (cols.size() != 2 || first.isNull() || key.isNull()) {
        Binds binds;
        return read(after(*anchor, ascending, inclusive, binds), binds, limit, ascending);
    }
    const QString &column = cols.first();
    const QString keyAfter = ascending ? (inclusive ? QStringLiteral(">=") : QStringLiteral(">"))
                                       : (inclusive ? QStringLiteral("<=") : QStringLiteral("<"));
    std::vector<Row> rows = read(QStringLiteral("%1 = :a0 and %2 %3 :a1").arg(column, m_spec.key, keyAfter),
                                 {{QStringLiteral(":a0"), first}, {QStringLiteral(":a1"), key}}, limit, ascending);
    auto append = [&](const QString &condition, const Binds &binds) {
        if (int(rows.size()) >= limit)
            return;
        std::vector<Row> more = read(condition, binds, limit - int(rows.size()), ascending);
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    if (ascending)
        append(beyond(column, first), {{QStringLiteral(":a0"), textAbove(column, first)}});
    else
        append(under(column, first), {{QStringLiteral(":a0"), textBelow(column, first)}});
    if (!ascending)
        append(column + QStringLiteral(" is null"), {});
    return rows;
}

// "Greater than" walks every row equal to the value before the first
// greater one. For a text the database compares as if padded with blanks,
// nothing lies between the value and the value followed by a blank and
// character 1, so ">=" that text reads from the first greater row at once.
QVariant ListModel::textAbove(const QString &column, const QVariant &value) const
{
    const int width = schema::textWidth(m_spec.table.toLatin1().constData(), column.toLatin1().constData());
    if (width == 0 || value.typeId() != QMetaType::QString || value.toString().size() + 2 > width)
        return value;
    return value.toString() + QStringLiteral(" \u0001");
}

QString ListModel::beyond(const QString &column, const QVariant &value) const
{
    return column + (textAbove(column, value) == value ? QStringLiteral(" > :a0") : QStringLiteral(" >= :a0"));
}

// "Less than", read down the descending index, walks it from its top: the
// database starts a walk down only from a "<=" bound. The greatest text
// below the value is the value with its last character one lower, followed
// by the greatest character as far as the column holds, so "<=" that text
// reads from the first smaller row at once.
QVariant ListModel::textBelow(const QString &column, const QVariant &value) const
{
    const int width = schema::textWidth(m_spec.table.toLatin1().constData(), column.toLatin1().constData());
    if (width == 0 || value.typeId() != QMetaType::QString)
        return value;
    QString text = value.toString();
    if (text.isEmpty() || text.size() > width)
        return value;
    const char16_t last = text.back().unicode();
    const char16_t lower = char16_t(last - 1);
    if (last <= 0x20 || QChar::isSurrogate(last) || QChar::isSurrogate(lower))
        return value;
    text.back() = QChar(lower);
    const QString greatest = QString::fromUcs4(U"\U0010FFFF"); // greatest code point, last in the binary order
    for (qsizetype n = text.size(); n < width; ++n)
        text += greatest;
    return text;
}

QString ListModel::under(const QString &column, const QVariant &value) const
{
    return column + (textBelow(column, value) == value ? QStringLiteral(" < :a0") : QStringLiteral(" <= :a0"));
}

void ListModel::indexKeys(int from)
{
    if (from == 0)
        m_keyRow.clear();
    const int k = int(m_fields.indexOf(m_spec.key));
    for (int r = from; r < int(m_rows.size()); ++r)
        m_keyRow.insert(m_rows[size_t(r)][size_t(k)].toString(), r);
}

// From a row of the list (a search, a reload around the selected row): a
// page from it and the page above it, read together, so the grid can show
// the row with rows above it to scroll to, in one reset.
void ListModel::restart(const std::optional<Row> &anchor)
{
    std::vector<Row> first = page(anchor, true, true, kPageSize + 1);
    std::vector<Row> before = anchor ? page(anchor, false, false, kPageSize + 1) : std::vector<Row>{};
    beginResetModel();
    m_hasMore = int(first.size()) > kPageSize;
    if (m_hasMore)
        first.pop_back();
    m_hasEarlier = int(before.size()) > kPageSize;
    if (m_hasEarlier)
        before.pop_back();
    m_rows.assign(std::make_move_iterator(before.rbegin()), std::make_move_iterator(before.rend()));
    for (Row &r : first)
        m_rows.push_back(std::move(r));
    indexKeys(0);
    endResetModel();
}

int ListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= m_fields.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return listValue(m_rows[size_t(index.row())][size_t(index.column())]);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles.value(section, m_fields[section]);
}

bool ListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0
        || section >= m_fields.size())
        return false;
    m_titles.insert(section, value);
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

bool ListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_hasMore;
}

void ListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_hasMore || m_rows.empty())
        return;
    std::vector<Row> more = page(m_rows.back(), true, false, kPageSize + 1);
    m_hasMore = int(more.size()) > kPageSize;
    if (m_hasMore)
        more.pop_back();
    if (more.empty())
        return;
    const int from = int(m_rows.size());
    beginInsertRows({}, from, from + int(more.size()) - 1);
    for (Row &r : more)
        m_rows.push_back(std::move(r));
    indexKeys(from);
    endInsertRows();
}

int ListModel::fetchEarlier()
{
    if (!m_hasEarlier || m_rows.empty())
        return 0;
    std::vector<Row> before = page(m_rows.front(), false, false, kPageSize + 1);
    m_hasEarlier = int(before.size()) > kPageSize;
    if (m_hasEarlier)
        before.pop_back();
    if (before.empty())
        return 0;
    beginInsertRows({}, 0, int(before.size()) - 1);
    for (Row &r : before) // read going backwards: each one goes above the last
        m_rows.push_front(std::move(r));
    indexKeys(0);
    endInsertRows();
    return int(before.size());
}

int ListModel::column(const QString &field) const
{
    return int(m_fields.indexOf(field.toUpper()));
}

QString ListModel::field(int column) const
{
    return m_fields.value(column);
}

QVariant ListModel::value(int row, const QString &field) const
{
    const int c = column(field);
    if (row < 0 || row >= int(m_rows.size()) || c < 0)
        return {};
    return listValue(m_rows[size_t(row)][size_t(c)]);
}

Record ListModel::record(int row) const
{
    Record r;
    if (row < 0 || row >= int(m_rows.size()))
        return r;
    for (int c = 0; c < m_fields.size(); ++c)
        r.insert(m_fields[c], listValue(m_rows[size_t(row)][size_t(c)]));
    return r;
}

QVariant ListModel::key(int row) const
{
    return value(row, m_spec.key);
}

int ListModel::rowOfKey(const QVariant &key) const
{
    return key.isValid() ? m_keyRow.value(key.toString(), -1) : -1;
}

void ListModel::sortBy(const QString &column, bool ascending)
{
    const QString c = column.toUpper();
    if (!m_spec.columns.contains(c) && c != m_spec.key)
        throw Refusal(QStringLiteral("Esta lista não pode ser ordenada por %1.").arg(column));
    m_spec.order = QStringList{c};
    m_spec.ascending = ascending;
    restart(std::nullopt);
}

void ListModel::reload()
{
    restart(std::nullopt);
}

std::optional<ListModel::Row> ListModel::anchorOfKey(const QVariant &key) const
{
    Binds binds;
    QString where = filter(binds);
    binds.emplace_back(QStringLiteral(":vkey"), key);
    where = (where.isEmpty() ? QString() : where + QStringLiteral(" and ")) + m_spec.key + QStringLiteral(" = :vkey");
    QSqlQuery q = exec(m_db, QStringLiteral("select %1 from %2 where %3").arg(selectList(), m_spec.table, where), binds);
    if (!q.next())
        return std::nullopt;
    Row r;
    for (int i = 0; i < m_fields.size(); ++i)
        r.push_back(q.value(i));
    return r;
}

int ListModel::reloadAt(const QVariant &key)
{
    restart(std::nullopt);
    if (!key.isValid())
        return -1;
    const int row = rowOfKey(key);
    if (row >= 0)
        return row;
    const std::optional<Row> anchor = anchorOfKey(key);
    if (!anchor)
        return -1;
    restart(anchor);
    return rowOfKey(key);
}

void ListModel::setSearchColumn(const QString &column)
{
    const QString c = column.toUpper();
    if (!m_spec.columns.contains(c) && c != m_spec.key)
        throw Refusal(QStringLiteral("Esta lista não pode ser pesquisada por %1.").arg(column));
    m_spec.searchColumn = c;
}

int ListModel::locate(const QString &prefix)
{
    if (prefix.isEmpty() || m_spec.searchColumn.isEmpty())
        return -1;
    Binds binds;
    QString where = filter(binds);
    binds.emplace_back(QStringLiteral(":vprefix"), prefix);
    // ">=" repeats the prefix as a plain bound the database can start an
    // index walk from going up, "<" its successor going down; "starting
    // with" alone, with a parameter, does not. (Both bounds at once make
    // the database walk up from the top of the index.)
    where = (where.isEmpty() ? QString() : where + QStringLiteral(" and ")) + m_spec.searchColumn
          + QStringLiteral(" >= :vprefix and ") + m_spec.searchColumn + QStringLiteral(" starting with :vprefix");
    const QString next = m_spec.ascending ? QString() : successor(prefix);
    if (!next.isEmpty()) {
        binds.emplace_back(QStringLiteral(":vnext"), next);
        where += QStringLiteral(" and ") + m_spec.searchColumn + QStringLiteral(" < :vnext");
    }
    QSqlQuery q = exec(m_db,
                       QStringLiteral("select first 1 %1 from %2 where %3 order by %4")
                           .arg(selectList(), m_spec.table, where, orderBy(m_spec.ascending)),
                       binds);
    if (!q.next())
        return -1;
    Row found;
    for (int i = 0; i < m_fields.size(); ++i)
        found.push_back(q.value(i));
    const QVariant k = found[size_t(m_fields.indexOf(m_spec.key))];
    const int row = rowOfKey(k);
    if (row >= 0)
        return row;
    restart(found);
    return rowOfKey(k);
}

} // namespace qv::data
