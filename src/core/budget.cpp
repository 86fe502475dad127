/*
 * Builds a budget's header and lines and keeps the header's cent totals consistent. newBudget
 * makes the header, budgetLine prices one exam through the plan, and addLine or removeLine then
 * update that same header. calculateDiscount takes the header's total and returns the discount and
 * final amount for the caller to store.
 */
#include "core/budget.h"

#include "core/money.h"
#include "core/requisitionrules.h"

namespace qv::core {

NewBudget newBudget(qint64 number, const QString &nome, const QString &conv, const QDateTime &now,
                    const QString &user)
{
    NewBudget b;
    b.header.cPaciente = number;
    // simplified() also collapses inner runs of spaces, so "  joão   silva " becomes "JOÃO SILVA".
    // The plan's code is only trimmed.
    b.header.nome = nome.simplified().toUpper();
    b.header.conv = conv.trimmed();
    b.header.dCadastro = now;
    b.header.noUsuario = user;
    // The header is filled even when refused, so the caller gets the problem along with the values
    // typed.
    if (b.header.nome.isEmpty() || b.header.conv.isEmpty())
        b.problem = kBudgetIncomplete;
    return b;
}

BudgetLine budgetLine(const BudgetHeader &header, const BudgetExam &exam, const PlanPricing &plan)
{
    BudgetLine l;
    l.cPaciente = header.cPaciente;
    l.nome = header.nome;
    l.cExame = exam.cExame;
    l.descricao = exam.nome;
    // A plan with no price for the exam leaves valor empty, not 0.
    if (const std::optional<ExamPrice> price = priceExam(exam.prices, plan))
        l.valor = toCents(price->value);
    return l;
}

void addLine(BudgetHeader &header, const BudgetLine &line, std::optional<int> prazo)
{
    header.entrega = deliveryDays(header.entrega, prazo);
    // An unpriced line adds 0 to the total, and removeLine takes off the same 0, so the sum stays
    // balanced.
    header.preco += line.valor.value_or(0);
}

void removeLine(BudgetHeader &header, const BudgetLine &line)
{
    header.preco -= line.valor.value_or(0);
    // Any earlier discount is dropped, so after removing a 1000-cent line from a 5000 total, saldo
    // is 4000.
    header.desconto = 0;
    header.saldo = header.preco;
}

DiscountOutcome calculateDiscount(qint64 total, const QString &typed, DiscountMode mode)
{
    DiscountOutcome out;
    const TypedHundredths n = parseHundredths(typed);
    // The checks run in order: empty, not a number, negative. In percent mode the percentage limit
    // comes next, and the amount over the total comes last.
    if (n.kind == TypedHundredths::Empty) {
        out.problem = kEmptyDiscount;
        return out;
    }
    if (n.kind == TypedHundredths::Invalid) {
        out.problem = kDiscountNotANumber;
        return out;
    }
    if (n.value < 0) {
        out.problem = kDiscountNegative;
        return out;
    }
    qint64 discount = n.value;
    if (mode == DiscountMode::Percent) {
        // A percentage above kWholePercent is refused with the same message as a discount over the
        // total.
        if (n.value > kWholePercent) {
            out.problem = kDiscountAboveTotal;
            return out;
        }
        discount = percentOf(total, n.value);
    }
    // An amount of "10,10" on a 5000-cent total gives desconto 1010 and saldo 3990. An amount
    // equal to the total is accepted and leaves saldo 0.
    if (discount > total) {
        out.problem = kDiscountAboveTotal;
        return out;
    }
    out.desconto = discount;
    out.saldo = total - discount;
    return out;
}

} // namespace qv::core
