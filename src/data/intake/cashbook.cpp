#include "data/intake/cashbook.h"

#include "data/sql.h"

#include <QSqlQuery>

namespace qv::data {

namespace {

std::optional<double> optionalDouble(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

std::optional<CashEntry> firstEntryOf(const QSqlDatabase &db, const QString &codigoInt)
{
    // upper(doc) is indexed (IX_CAIXA_DOC_UPPER).
    QSqlQuery q = exec(db,
                       QStringLiteral("select first 1 rid, data, doc, historico, forma, credito, debito, data_pre, "
                                      "faturado, saldo from caixa where upper(doc) = :vdoc order by rid"),
                       {{QStringLiteral(":vdoc"), codigoInt.toUpper()}});
    if (!q.next())
        return std::nullopt;
    CashEntry e;
    e.rid = q.value(0);
    e.data = q.value(1).toDateTime();
    e.doc = q.value(2).toString();
    e.historico = q.value(3).toString();
    e.forma = q.value(4).toString();
    e.credito = optionalDouble(q.value(5));
    e.debito = optionalDouble(q.value(6));
    e.dataPre = q.value(7).toDateTime();
    e.faturado = q.value(8).toString();
    e.saldo = optionalDouble(q.value(9));
    return e;
}

bool removeFirstEntryOf(const QSqlDatabase &db, const QString &codigoInt)
{
    const std::optional<CashEntry> first = firstEntryOf(db, codigoInt);
    if (!first)
        return false;
    exec(db, QStringLiteral("delete from caixa where rid = :vrid"), {{QStringLiteral(":vrid"), first->rid}});
    return true;
}

} // namespace qv::data
