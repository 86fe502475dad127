#pragma once
// The price list of one insurance plan: every exam by name with its price in
// the plan. The slot that holds the plan's price table is looked up on the
// first exam by name (the last matching slot when several do) and that slot's
// units, times the plan's unit value, price every exam. Requires the right
// "EXAMES".
#include "data/catalog/layouts.h"
#include "data/session.h"

namespace qv::data::catalog {

struct PlanChoice {
    QString code; // C_CONV
    QString name; // NOME
};

struct PriceList {
    QString planName; // the report's "vconv"
    int slot = 0;     // 1 ... 15: the slot found on the first exam
    Query query;      // the exams with their price VPRE1
};

class PriceListService {
public:
    // Throws AccessDenied without the right "EXAMES".
    explicit PriceListService(const Session &session);

    // The plans offered for printing ("Select * from convenio order by nome").
    std::vector<PlanChoice> plans() const;
    // The query of the plan's price list. Refused with a clear message when
    // the plan does not exist, when there is no exam, or when the plan's
    // price table is in no slot of the first exam.
    PriceList build(const QString &planCode) const;

private:
    const Session &m_session;
};

} // namespace qv::data::catalog
