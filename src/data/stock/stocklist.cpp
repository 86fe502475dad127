/*
 * Lists the products of the stock table for a Qt view, one page at a time, using keyset paging:
 * each page asks the database for the rows that come after the last row already held, in the
 * chosen column's order, with the product code breaking ties. page builds the query, and readMore
 * appends its result through fetchMore or a search. setFilter and sortBy discard every row and
 * read the first page again. Each row keeps its sort value, so the next page can continue from it,
 * and carries the below-minimum and expiring marks that the view reads through extra roles.
 */
#include "data/stock/stocklist.h"

namespace qv::data::stock {

namespace {

// Positions in fields() and in each row's values; this order must match the select lists built in
// page.
enum Column { Code, Name, Category, Stock, Unit, Minimum, Expiry };

// Byte-array values are turned into text with text(), so cells and sort keys hold strings; every
// other value passes unchanged.
QVariant listed(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray ? QVariant(text(v)) : v;
}

} // namespace

const QStringList &StockListModel::fields()
{
    // Every row the query returns has one more column after these seven: the sort value.
    static const QStringList f{"COD_PRODUTO", "PRODUTO", "CATEGORIA", "ESTOQUE", "UNIDADE", "ESTOQUE_MIN", "VALIDADE"};
    return f;
}

namespace {

// The expiry shown: the first among the batches that still hold something.
const QString kFirstExpiry = QStringLiteral(
    "(select min(b.validade) from estoque_entrada b where b.cod_produto = e.cod_produto and b.quant > 0)");

// What each column sorts by. The columns sort as stored (a column sorts
// fastest as itself), with the database's place for empty values: first
// going up, last going down; the expiry sorts with products without one
// last.
struct SortKey {
    QString expression;
    bool nullable;
};

// Only the code and the expiry expression never yield null, because the expiry falls back to a far
// date. So only the other columns need afterAnchor's null cases; for example, sorting by UNIDADE
// gives e.unidade, marked nullable.
SortKey sortKey(const QString &field)
{
    if (field == QLatin1String("COD_PRODUTO"))
        return {QStringLiteral("e.cod_produto"), false};
    if (field == QLatin1String("VALIDADE"))
        return {QStringLiteral("coalesce(") + kFirstExpiry + QStringLiteral(", date '9999-12-31')"), false};
    return {QStringLiteral("e.") + field.toLower(), true};
}

// The rows that come after the anchor in the order: its value (:vordem1,
// :vordem2) and then its code (:vcod) decide. An empty value counts as
// smaller than any other, as the database places it.
QString afterAnchor(const SortKey &key, bool ascending, bool anchorIsNull)
{
    const QString k = key.expression;
    const QString cod = QStringLiteral("e.cod_produto");
    const QString gt = ascending ? QStringLiteral(" > ") : QStringLiteral(" < ");
    // When the anchor has a value, a row comes after it if its value is past the anchor's, or
    // equal with a code past it. Going down, every empty value also follows, since empties sit at
    // the end. Example, going up with anchor 'CX' and code 12: a row 'CX' with code 15 qualifies,
    // while an empty one does not.
    if (!key.nullable || !anchorIsNull) {
        QString c = QStringLiteral("(") + k + gt + QStringLiteral(":vordem1 or (") + k
                    + QStringLiteral(" = :vordem2 and ") + cod + gt + QStringLiteral(":vcod)");
        if (key.nullable && !ascending)
            c += QStringLiteral(" or ") + k + QStringLiteral(" is null");
        return c + QStringLiteral(")");
    }
    // Anchor empty, going up: empties come first, so every row with a value follows, plus the
    // empties with a higher code.
    if (ascending)
        return QStringLiteral("(") + k + QStringLiteral(" is not null or ") + cod + gt + QStringLiteral(":vcod)");
    // Anchor empty, going down: empties come last, so only the empties with a lower code remain.
    return QStringLiteral("(") + k + QStringLiteral(" is null and ") + cod + gt + QStringLiteral(":vcod)");
}

} // namespace

StockListModel::StockListModel(QSqlDatabase db, StockFilter filter, QObject *parent)
    : QAbstractTableModel(parent), m_db(std::move(db)), m_filter(filter)
{
    // The first page is read on construction, before any view is attached, so no insert signals
    // are needed.
    m_rows = page(nullptr, kPageSize, &m_hasMore);
}

std::vector<StockListModel::Row> StockListModel::page(const Row *anchor, int limit, bool *more) const
{
    // The page's products are chosen first, so that the first expiry is
    // looked up for those rows only (unless it is the order itself).
    const SortKey key = sortKey(m_order);
    // Asking for limit + 1 rows tells whether another page exists without a count query.
    QString sql = QStringLiteral("select first %1 e.cod_produto, e.produto, e.categoria, e.estoque, e.unidade, "
                                 "e.estoque_min, ")
                      .arg(limit + 1)
                  + key.expression + QStringLiteral(" as ordem from estoque e");
    QStringList where;
    Binds binds;
    // The window ends `days` after today and has no lower bound, so batches already expired also
    // count as expiring.
    const QDate limitDate = QDate::currentDate().addDays(m_filter.days);
    if (m_filter.belowMinimum)
        where << QStringLiteral("e.estoque_min > e.estoque");
    if (m_filter.expiringOnly) {
        where << QStringLiteral("exists (select 1 from estoque_entrada b where b.cod_produto = e.cod_produto "
                                "and b.quant > 0 and b.validade <= :vlimite)");
        binds.emplace_back(":vlimite", limitDate);
    }
    if (anchor) {
        const bool isNull = anchor->sortKey.isNull();
        where << afterAnchor(key, m_ascending, isNull);
        // The value placeholders appear only in the branch that compares values, so they are bound
        // only then; the same value goes under both names.
        if (!key.nullable || !isNull) {
            binds.emplace_back(":vordem1", anchor->sortKey);
            binds.emplace_back(":vordem2", anchor->sortKey);
        }
        binds.emplace_back(":vcod", anchor->values[Code]);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    const QString direction = m_ascending ? QStringLiteral(" asc") : QStringLiteral(" desc");
    QString order = QStringLiteral(" order by ordem") + direction;
    // Sorting by code needs no tie-breaker; any other column adds the code, so equal values keep a
    // fixed order that agrees with the anchor test.
    if (m_order != QLatin1String("COD_PRODUTO"))
        order += QStringLiteral(", cod_produto") + direction;
    sql += order;
    // The outer query looks up the first expiry only for the rows already chosen, rewriting its
    // correlation to the derived table p, and states the order again for the final rows.
    sql = QStringLiteral("select p.cod_produto, p.produto, p.categoria, p.estoque, p.unidade, p.estoque_min, ")
          + QString(kFirstExpiry).replace(QStringLiteral("e.cod_produto"), QStringLiteral("p.cod_produto"))
          + QStringLiteral(" as validade, p.ordem from (") + sql + QStringLiteral(") p") + order;

    std::vector<Row> rows;
    QSqlQuery q = exec(m_db, sql, binds);
    *more = false;
    while (q.next()) {
        // The extra row is only a signal: seeing it sets more and stops the read.
        if (int(rows.size()) == limit) {
            *more = true;
            break;
        }
        Row r;
        r.values.reserve(fields().size());
        for (int c = 0; c < fields().size(); ++c)
            r.values << listed(q.value(c));
        // The sort value sits right after the seven fields and is what the next page compares
        // against.
        r.sortKey = listed(q.value(int(fields().size())));
        const QVariant stock = r.values[Stock], minimum = r.values[Minimum], expiry = r.values[Expiry];
        // Both marks leave rows with empty values unmarked; the minimum must be strictly above the
        // stock, the same test the filter uses.
        r.belowMinimum = !stock.isNull() && !minimum.isNull() && minimum.toDouble() > stock.toDouble();
        r.expiring = !expiry.isNull() && expiry.toDate().isValid() && expiry.toDate() <= limitDate;
        rows.push_back(std::move(r));
    }
    return rows;
}

bool StockListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_hasMore;
}

void StockListModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        readMore(kPageSize);
}

bool StockListModel::readMore(int limit)
{
    // Nothing is appended when the last page was already read or there is no row to serve as the
    // anchor.
    if (!m_hasMore || m_rows.empty())
        return false;
    bool more = false;
    std::vector<Row> rows = page(&m_rows.back(), limit, &more);
    if (!rows.empty()) {
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
        for (Row &r : rows)
            m_rows.push_back(std::move(r));
        endInsertRows();
    }
    m_hasMore = more;
    return !rows.empty();
}

int StockListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StockListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fields().size());
}

QVariant StockListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.values.value(index.column());
    case BelowMinimumRole:
        return r.belowMinimum;
    case ExpiringRole:
        return r.expiring;
    default:
        return {};
    }
}

QVariant StockListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{"COD PRODUTO", "PRODUTO", "CATEGORIA", "ESTOQUE", "UNIDADE", "MÍNIMO", "VALIDADE"};
    return titles.value(section);
}

void StockListModel::setFilter(const StockFilter &filter)
{
    m_filter = filter;
    reload();
}

void StockListModel::sortBy(const QString &field, bool ascending)
{
    // Field names match in any case; an unknown one is refused before the order changes.
    const QString f = field.toUpper();
    if (!fields().contains(f))
        throw Refusal(QStringLiteral("A lista de estoque não tem a coluna %1.").arg(field));
    m_order = f;
    m_ascending = ascending;
    reload();
}

void StockListModel::reload()
{
    bool more = false;
    // The page is read before beginResetModel, so if reading does not return, the view keeps the
    // old rows and no reset is left open.
    std::vector<Row> rows = page(nullptr, kPageSize, &more);
    beginResetModel();
    m_rows = std::move(rows);
    m_hasMore = more;
    endResetModel();
}

QVariant StockListModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_rows[size_t(row)].values.value(int(fields().indexOf(field.toUpper())));
}

int StockListModel::rowOfKey(const QVariant &key) const
{
    // Looks only at rows already loaded; findKey also loads further pages.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].values[Code].toLongLong() == key.toLongLong() && !m_rows[i].values[Code].isNull())
            return int(i);
    return -1;
}

bool StockListModel::belowMinimum(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[size_t(row)].belowMinimum;
}

bool StockListModel::expiring(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[size_t(row)].expiring;
}

int StockListModel::firstWhere(const std::function<bool(const Row &)> &match)
{
    // Each pass scans only the rows added since the previous pass, then loads a search-sized page,
    // and ends with -1 when no page is left. Every page loaded here stays in the model and reaches
    // the view.
    size_t from = 0;
    do {
        for (size_t i = from; i < m_rows.size(); ++i)
            if (match(m_rows[i]))
                return int(i);
        from = m_rows.size();
    } while (readMore(kSearchPageSize));
    return -1;
}

int StockListModel::findKey(const QVariant &key)
{
    if (!key.isValid())
        return -1;
    return firstWhere([&](const Row &r) { return r.values[Code].toLongLong() == key.toLongLong(); });
}

int StockListModel::locate(const QString &prefix)
{
    if (prefix.isEmpty())
        return -1;
    // Returns the first loaded row, in the current order, whose name starts with the prefix,
    // case-sensitively. When the list is sorted by another column, this need not be the
    // alphabetically first match.
    return firstWhere([&](const Row &r) { return r.values[Name].toString().startsWith(prefix, Qt::CaseSensitive); });
}

std::unique_ptr<StockListModel> openStockList(const Session &session, const StockFilter &filter)
{
    // Refused without the FATURAMENTO right before any query runs; the constructor then reads the
    // first page.
    session.require(right::Faturamento);
    return std::make_unique<StockListModel>(session.db(), filter);
}

} // namespace qv::data::stock
