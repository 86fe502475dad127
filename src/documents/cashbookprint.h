#pragma once
// The cash register's prints of a period: "frCaixa.fr3" (detailed: every
// entry, then the card, plan, cash-and-cheque and post-dated entries each
// on its page) and "frCaixa_res.fr3" (the summary per payment form). Both
// receive the same data sets:
//
//   frxCaixa     every entry of the period (DATA, DOC, HISTORICO, CREDITO,
//                DEBITO, FORMA), by date then document
//   frxCartao    the "CA" entries      frxConv   the "CV" entries
//   frxDinheiro  the "DI" and "CH" entries
//   frxPre       the "PR" entries, with DATA_PRE
//   frxLab       the laboratory row
//   frxTotais    one row per payment form present (FORMA, DESCRICAO,
//                LANCAMENTOS, CREDITO, DEBITO, SALDO), in the legend's order
//
// and the variables vperiodo ("01/12/2026 a 31/12/2026"), vlancamentos,
// vcredito, vdebito and vsaldo (the period's totals, "#,##0.00"). Amounts
// are handed rounded to the cent and every total is added up in cents, so
// the totals printed are the sums of the amounts printed.
#include "data/intake/cashbook.h"
#include "report/dataset.h"
#include "report/reportengine.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

namespace qv::documents {

inline const QString kCashBookTemplate = QStringLiteral("frCaixa.fr3");
inline const QString kCashSummaryTemplate = QStringLiteral("frCaixa_res.fr3");

struct CashBookPrint {
    std::shared_ptr<report::MemoryDataSet> caixa, cartao, conv, dinheiro, pre, totais, lab;
    QString vperiodo, vlancamentos, vcredito, vdebito, vsaldo;
};

// An amount of cents as "#,##0.00" writes it: "1.234,56", "-0,10".
QString groupedMoney(core::Cents cents);

// The prints' data from the period's entries (as CashBookService::entries
// lists them) and the laboratory row.
CashBookPrint cashBookPrint(const std::vector<data::CashEntry> &entries, const data::CashPeriod &period,
                            std::shared_ptr<report::MemoryDataSet> lab);

// Reads the period. Refused (data::Refusal) with "Não existe(m)
// paciente(s) para está data!" when it holds no entry. Throws data::DbError.
CashBookPrint readCashBook(const data::CashBookService &service, const QSqlDatabase &db,
                           const data::CashPeriod &period);

void bindCashBook(report::ReportEngine &engine, const CashBookPrint &print);

} // namespace qv::documents
