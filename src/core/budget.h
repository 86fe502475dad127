#pragma once
// Budgets (orçamentos): the price of a set of exams in an insurance plan for
// a prospective client, with no patient and no requisition. The header
// (pacorcam) keeps the total of its lines, the discount and the final amount;
// each line (orcam) is one exam priced through the plan by the same rule as a
// requisition's exam line (priceExam).
//
// Money is kept here in whole cents: a line's price is rounded to cents once,
// when the exam is priced, and every total, discount and comparison is an
// integer sum, so a typed "10,10" is 1010 cents and two amounts that print
// alike are equal.
#include "core/money.h"
#include "core/pricing.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace qv::core {

// The columns of an exam (exame) that a budget reads.
struct BudgetExam {
    QString cExame;
    QString nome;
    std::optional<int> prazo; // delivery term in days
    PriceSlots prices;
};

// The budget's header (pacorcam). Amounts in cents.
struct BudgetHeader {
    qint64 cPaciente = 0; // the budget's number, shown as "Controle"
    QString nome;         // the prospective client
    QString conv;         // the plan's code
    QDateTime dCadastro;  // when it was saved
    qint64 preco = 0;     // "Total (R$)": the sum of the lines
    qint64 desconto = 0;  // the discount, as an amount
    qint64 saldo = 0;     // "Saldo": the final amount
    qint64 sinal = 0;
    QString noUsuario;
    int entrega = 0; // delivery term: the largest PRAZO of its exams
};

// One exam of a budget (orcam).
struct BudgetLine {
    qint64 codigo = 0; // orcam.CODIGO, given by the database
    qint64 cPaciente = 0;
    QString nome;
    QString cExame;
    QString descricao;
    std::optional<qint64> valor; // price in cents; empty when the plan prices nothing (counts 0)
};

struct Budget {
    BudgetHeader header;
    std::vector<BudgetLine> lines; // in the order they were added
};

// Messages of the budget rules.
inline const QString kBudgetIncomplete =
    QStringLiteral("Cadastro inválido, preencha o nome do Paciente e do Convênio ou clique em cancelar!");
inline const QString kUnknownExamCode = QStringLiteral("Código do Exame não cadastrado. Confira o código digitado!");
inline const QString kEmptyDiscount = QStringLiteral("Valor inválido, digite 0(zero)\n       para Desconto ou Sinal");
inline const QString kDiscountNotANumber =
    QStringLiteral("Valor inválido para o desconto: digite só números, com vírgula para os centavos (por exemplo 10,50).");
inline const QString kDiscountNegative = QStringLiteral("O desconto não pode ser negativo.");
inline const QString kDiscountAboveTotal = QStringLiteral("O desconto não pode ser maior que o total do orçamento.");

// A new budget as "Gravar o cadastro de orçamento" writes it: the name
// trimmed and in capitals, the plan's code, when and by whom, money 0.
// Returns the message when the name or the plan is missing.
struct NewBudget {
    BudgetHeader header;
    QString problem; // empty when the budget may be saved
};
NewBudget newBudget(qint64 number, const QString &nome, const QString &conv, const QDateTime &now,
                    const QString &user);

// The line of an exam added to the budget: number and name from the header,
// the exam's code and name, and its price in the plan rounded to cents
// (empty when no price slot names the plan's table).
BudgetLine budgetLine(const BudgetHeader &header, const BudgetExam &exam, const PlanPricing &plan);

// After an exam is added: the total grows by the line's price and the
// delivery term becomes the exam's when that is larger. Discount and final
// amount are left as they are.
void addLine(BudgetHeader &header, const BudgetLine &line, std::optional<int> prazo);

// After a line is removed: the total falls by the line's price and the final
// amount is the new total. The discount given on the old total no longer
// applies and goes back to 0 (until "Calcular" gives it again), so the
// header never shows a discount that its final amount does not take off.
void removeLine(BudgetHeader &header, const BudgetLine &line);


// How "Calcular" reads the "Desconto" box.
enum class DiscountMode { Percent, Value };

// "Calcular": the discount as an amount (the typed amount, or the typed
// percentage of the total rounded to cents) and the final amount, total −
// discount. An empty box, a box that is not a number, a negative discount
// and a discount larger than the total are refused with their message.
struct DiscountOutcome {
    QString problem; // empty when accepted
    qint64 desconto = 0;
    qint64 saldo = 0;
    bool ok() const { return problem.isEmpty(); }
};
DiscountOutcome calculateDiscount(qint64 total, const QString &typed, DiscountMode mode);

} // namespace qv::core
