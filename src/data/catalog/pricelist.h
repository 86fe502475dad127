#pragma once
// The price list of one insurance plan: every exam by name with its price in
// the plan, each exam priced by the same rule as a requisition prices it
// (core::priceExam: the exam's last slot holding the plan's table, its units
// times the plan's unit value), so the printed list and the requisition
// never disagree. Requires the right "EXAMES".
#include "data/catalog/layouts.h"
#include "data/session.h"

namespace qv::data::catalog {

struct PlanChoice {
    QString code; // C_CONV
    QString name; // NOME
};

struct PriceList {
    QString planName;               // the report's "vconv"
    QStringList columns;            // C_EXAME, NOME, C_SECAO, PRAZO, TAB1..15, COD, COD1..4, CH1..15, VPRE1
    std::vector<QVariantList> rows; // one per exam by name; VPRE1 null when the plan does not price it
};

class PriceListService {
public:
    // Throws AccessDenied without the right "EXAMES".
    explicit PriceListService(const Session &session);

    // The plans offered for printing ("Select * from convenio order by nome").
    std::vector<PlanChoice> plans() const;
    // The plan's price list. Refused with a clear message when the plan
    // does not exist or has no price table, when there is no exam, or when
    // no exam keeps the plan's table.
    PriceList build(const QString &planCode) const;

private:
    const Session &m_session;
};

} // namespace qv::data::catalog
