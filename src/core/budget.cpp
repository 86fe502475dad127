#include "core/budget.h"

#include "core/requisitionrules.h"

#include <QRegularExpression>

namespace qv::core {

namespace {

constexpr qint64 kWholePercent = 100 * 100; // 100 % in hundredths

// Digits before the decimal mark: enough for any amount, far from overflow.
constexpr int kMaxWholeDigits = 13;

} // namespace

NewBudget newBudget(qint64 number, const QString &nome, const QString &conv, const QDateTime &now,
                    const QString &user)
{
    NewBudget b;
    b.header.cPaciente = number;
    b.header.nome = nome.simplified().toUpper();
    b.header.conv = conv.trimmed();
    b.header.dCadastro = now;
    b.header.noUsuario = user;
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
    if (const std::optional<ExamPrice> price = priceExam(exam.prices, plan))
        l.valor = toCents(price->value);
    return l;
}

void addLine(BudgetHeader &header, const BudgetLine &line, std::optional<int> prazo)
{
    header.entrega = deliveryDays(header.entrega, prazo);
    header.preco += line.valor.value_or(0);
}

void removeLine(BudgetHeader &header, const BudgetLine &line)
{
    header.preco -= line.valor.value_or(0);
    header.desconto = 0;
    header.saldo = header.preco;
}

TypedHundredths parseHundredths(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // sign, whole part (plain digits or groups of three after the first),
    // decimal mark and up to two decimals
    static const QRegularExpression brazilian(
        QStringLiteral("^([+-]?)(\\d+|\\d{1,3}(?:\\.\\d{3})+)?(?:,(\\d{0,2}))?$"));
    static const QRegularExpression pointDecimal(QStringLiteral("^([+-]?)(\\d+)?(?:\\.(\\d{0,2}))?$"));
    QRegularExpressionMatch m = brazilian.match(t);
    if (!m.hasMatch())
        m = pointDecimal.match(t);
    if (!m.hasMatch())
        return {TypedHundredths::Invalid, 0};
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    const QString decimals = m.captured(3);
    if (whole.isEmpty() && decimals.isEmpty())
        return {TypedHundredths::Invalid, 0}; // a sign or a mark alone
    whole.remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
    if (whole.size() > kMaxWholeDigits)
        return {TypedHundredths::Invalid, 0};
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    if (!decimals.isEmpty())
        value += decimals.leftJustified(2, QLatin1Char('0')).toLongLong();
    if (m.captured(1) == QLatin1String("-"))
        value = -value;
    return {TypedHundredths::Number, value};
}

DiscountOutcome calculateDiscount(qint64 total, const QString &typed, DiscountMode mode)
{
    DiscountOutcome out;
    const TypedHundredths n = parseHundredths(typed);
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
        if (n.value > kWholePercent) {
            out.problem = kDiscountAboveTotal;
            return out;
        }
        // total × percentage ÷ 100, the percentage in hundredths; half a
        // cent rounds up (every factor is positive here)
        discount = (total * n.value + kWholePercent / 2) / kWholePercent;
    }
    if (discount > total) {
        out.problem = kDiscountAboveTotal;
        return out;
    }
    out.desconto = discount;
    out.saldo = total - discount;
    return out;
}

} // namespace qv::core
