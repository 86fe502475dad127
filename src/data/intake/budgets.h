#pragma once
// Budgets: the headers (pacorcam) and lines (orcam) of the budget screen, the
// budget counter (codigos.ORCAM) and the print's data sets. Every call
// requires the right "ORCAMENTO".
//
// Each action is one transaction: a new budget takes its number with its
// header, so a refused or failed save gives the number back and two
// workstations never share one; adding or removing an exam writes the line
// and the header's total together; "Calcular" writes discount and final
// amount together. Amounts are computed in cents by the rules of
// core/budget.h and stored in reais.
#include "core/budget.h"
#include "data/session.h"
#include "data/sql.h"

#include <optional>
#include <vector>

namespace qv::data {

// A plan of the "Convênio" drop-down.
struct BudgetPlan {
    QString code; // convenio.C_CONV
    QString name; // convenio.NOME
};

// A data set of the budget print, for the report engine.
struct BudgetPrintSet {
    QString name; // the name the template uses
    QString sql;
    Binds binds;
};

inline const QString kNoBudgetToPrint = QStringLiteral("Não existe Orçamento para impressão!");
// An exam the budget already holds.
inline QString budgetExamTwice(const QString &descricao)
{
    return QStringLiteral("O exame ") + descricao + QStringLiteral(" já foi cadastrado neste orçamento!");
}

class BudgetService {
public:
    // Throws AccessDenied without the right "ORCAMENTO".
    explicit BudgetService(const Session &session);

    // The plans by name.
    std::vector<BudgetPlan> plans() const;
    // The exam of a typed code (exact code, without regard to case), or
    // nothing.
    std::optional<core::BudgetExam> exam(const QString &code) const;

    // The budget with its lines, or nothing.
    std::optional<core::Budget> read(qint64 number) const;
    // Browsing by number: the highest, the one before and the one after a
    // number; nothing when there is none.
    std::optional<qint64> newest() const;
    std::optional<qint64> previous(qint64 number) const;
    std::optional<qint64> next(qint64 number) const;

    // "Gravar o cadastro de orçamento": a new budget numbered by the counter
    // as it stands (the counter keeps the next number; it is raised by one),
    // dated now, by the logged-in user, with no money yet. Refuses a missing
    // name or plan (core::kBudgetIncomplete), a name longer than its column,
    // a plan that does not exist, and a counter pointing at a budget already
    // saved.
    core::Budget create(const QString &nome, const QString &planCode) const;

    // "Gravar" of the exam panel: the exam's line priced by the budget's
    // plan, with the header's total and delivery term, together. Refuses an
    // unknown code with core::kUnknownExamCode, and an exam the budget
    // already holds with budgetExamTwice() (nothing written).
    core::Budget addExam(qint64 number, const QString &examCode) const;
    // "Excluir": removes the line (orcam.CODIGO) and takes its price off the
    // total, together (core::removeLine).
    core::Budget removeLine(qint64 number, qint64 lineCode) const;
    // "Calcular": discount and final amount from the typed "Desconto"
    // (core::calculateDiscount); a refused discount writes nothing.
    core::Budget calculate(qint64 number, const QString &typedDiscount, core::DiscountMode mode) const;

    // The print's data sets "frxOrcam" (the budget's header joined with each
    // of its lines) and "frxLab" (the laboratory row). Refuses a budget with
    // no line with kNoBudgetToPrint.
    std::vector<BudgetPrintSet> printSets(qint64 number) const;

private:
    // Inside the caller's transaction; `lock` holds the header row until the
    // transaction ends. Refusal when the budget does not exist.
    core::BudgetHeader header(qint64 number, bool lock) const;
    std::vector<core::BudgetLine> lines(qint64 number) const;
    void writeMoney(const core::BudgetHeader &h) const;

    const Session &m_session;
};

} // namespace qv::data
