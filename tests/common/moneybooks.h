#pragma once
// Whether a requisition's money and its cash book agree, as the counter must
// leave them whatever the order of the actions on one or more workstations:
//   - PRECO is the sum of its exam lines' values (to the cent);
//   - paid in full ("SIM"): SINAL = PRECO - DESCONTO and SALDO 0;
//   - paid in part ("NÃO"): SINAL + SALDO = PRECO - DESCONTO, SINAL short of it;
//   - its cash-book entries add up to SINAL once cashed (what was charged),
//     and there are none while it is open.
// Read inside a transaction that locks the requisition's row, so that no
// workstation writes it meanwhile.
#include "data/intake/requisitionentry.h"
#include "data/sql.h"

#include <QSqlDatabase>
#include <QString>

namespace qvtest {

// Empty when the books agree; otherwise what is wrong.
inline QString moneyBooksError(const QSqlDatabase &db, const QString &codigoInt)
{
    auto cents = [](const QVariant &v) { return qRound64(v.toDouble() * 100); };
    qv::data::Transaction tx(db); // rolled back: only read
    const qv::data::Requisition r = qv::data::lockRequisition(db, codigoInt);
    // each amount to the cent, then added up
    const qint64 lines = qv::data::scalar(db,
                                          "select coalesce(sum(cast(round(coalesce(valor, 0) * 100, 0) as bigint)), 0) "
                                          "from resultdia where codigo_int = :vcod",
                                          {{":vcod", codigoInt}})
                             .toLongLong();
    const qint64 entries = qv::data::scalar(db,
                                            "select coalesce(sum(cast(round(coalesce(credito, 0) * 100, 0) as bigint)), "
                                            "0) from caixa where upper(doc) = :vdoc",
                                            {{":vdoc", codigoInt.toUpper()}})
                               .toLongLong();
    const qint64 preco = cents(r.preco), desconto = cents(r.desconto), sinal = cents(r.sinal), saldo = cents(r.saldo);
    const QString state = QString("%1: PRECO %2, linhas %3, DESCONTO %4, SINAL %5, SALDO %6, PAGO '%7', caixa %8")
                              .arg(codigoInt)
                              .arg(preco)
                              .arg(lines)
                              .arg(desconto)
                              .arg(sinal)
                              .arg(saldo)
                              .arg(r.pago)
                              .arg(entries);
    if (preco != lines)
        return "PRECO is not the lines' sum; " + state;
    if (r.pago == "SIM" && (sinal != preco - desconto || saldo != 0))
        return "paid in full with SINAL != PRECO - DESCONTO; " + state;
    if (r.pago == "NÃO" && (sinal + saldo != preco - desconto || sinal >= preco - desconto))
        return "paid in part with SINAL + SALDO != PRECO - DESCONTO; " + state;
    if (entries != (r.cashed() ? sinal : 0))
        return "cash book does not hold what was charged; " + state;
    return QString();
}

} // namespace qvtest
