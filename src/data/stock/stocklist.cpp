#include "data/stock/stocklist.h"

namespace qv::data::stock {

namespace {

enum Column { Code, Name, Category, Stock, Unit, Minimum, Expiry };

QVariant listed(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QByteArray ? QVariant(text(v)) : v;
}

} // namespace

const QStringList &StockListModel::fields()
{
    static const QStringList f{"COD_PRODUTO", "PRODUTO", "CATEGORIA", "ESTOQUE", "UNIDADE", "ESTOQUE_MIN", "VALIDADE"};
    return f;
}

StockListModel::StockListModel(QSqlDatabase db, StockFilter filter, QObject *parent)
    : QAbstractTableModel(parent), m_db(std::move(db)), m_filter(filter)
{
    m_rows = read();
}

std::vector<StockListModel::Row> StockListModel::read() const
{
    // The expiry shown is the first among the batches that still hold
    // something; a product without one has none.
    QString sql = QStringLiteral(
        "select e.cod_produto, e.produto, e.categoria, e.estoque, e.unidade, e.estoque_min, "
        "(select min(b.validade) from estoque_entrada b where b.cod_produto = e.cod_produto and b.quant > 0) "
        "as validade from estoque e");
    QStringList where;
    Binds binds;
    const QDate limit = QDate::currentDate().addDays(m_filter.days);
    if (m_filter.belowMinimum)
        where << QStringLiteral("e.estoque_min > e.estoque");
    if (m_filter.expiringOnly) {
        where << QStringLiteral("exists (select 1 from estoque_entrada b where b.cod_produto = e.cod_produto "
                                "and b.quant > 0 and b.validade <= :vlimite)");
        binds.emplace_back(":vlimite", limit);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    const QString direction = m_ascending ? QStringLiteral(" asc") : QStringLiteral(" desc");
    // The expiry is the seventh column selected; products without one go last.
    if (m_order == QLatin1String("VALIDADE"))
        sql += QStringLiteral(" order by 7") + direction + QStringLiteral(" nulls last");
    else
        sql += QStringLiteral(" order by e.") + m_order.toLower() + direction;
    if (m_order != QLatin1String("COD_PRODUTO"))
        sql += QStringLiteral(", e.cod_produto") + direction;

    std::vector<Row> rows;
    QSqlQuery q = exec(m_db, sql, binds);
    while (q.next()) {
        Row r;
        r.values.reserve(fields().size());
        for (int c = 0; c < fields().size(); ++c)
            r.values << listed(q.value(c));
        const QVariant stock = r.values[Stock], minimum = r.values[Minimum], expiry = r.values[Expiry];
        r.belowMinimum = !stock.isNull() && !minimum.isNull() && minimum.toDouble() > stock.toDouble();
        r.expiring = !expiry.isNull() && expiry.toDate().isValid() && expiry.toDate() <= limit;
        rows.push_back(std::move(r));
    }
    return rows;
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
    const QString f = field.toUpper();
    if (!fields().contains(f))
        throw Refusal(QStringLiteral("A lista de estoque não tem a coluna %1.").arg(field));
    m_order = f;
    m_ascending = ascending;
    reload();
}

void StockListModel::reload()
{
    std::vector<Row> rows = read();
    beginResetModel();
    m_rows = std::move(rows);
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

int StockListModel::locate(const QString &prefix) const
{
    if (prefix.isEmpty())
        return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].values[Name].toString().startsWith(prefix, Qt::CaseSensitive))
            return int(i);
    return -1;
}

std::unique_ptr<StockListModel> openStockList(const Session &session, const StockFilter &filter)
{
    session.require(right::Faturamento);
    return std::make_unique<StockListModel>(session.db(), filter);
}

} // namespace qv::data::stock
