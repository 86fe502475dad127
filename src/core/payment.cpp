/*
 * Turns typed money into cents through parseHundredths and decides the counter's discount, cashing
 * and booking; each answers with a result or a MoneyRefusal that carries the operator's message.
 * The functions keep no state, and owed recomputes the balance from the stored amounts.
 */
#include "core/payment.h"

#include "core/money.h"
#include "core/requisitionrules.h"

#include <QStringList>

namespace qv::core {

std::optional<Cents> parseMoney(const QString &typed)
{
    QString t = typed;
    t.remove(QStringLiteral("R$"));
    t.remove(QLatin1Char(' '));
    const TypedHundredths n = parseHundredths(t);
    // The parser accepts a sign, so a negative amount is refused here.
    if (n.kind != TypedHundredths::Number || n.value < 0)
        return std::nullopt;
    return n.value;
}

QString moneyText8(Cents amount)
{
    // Sign and magnitude are split so the cents keep two digits: -5 gives "-0,05", padded to "
    // -0,05".
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    const Cents a = amount < 0 ? -amount : amount;
    return QStringLiteral("%1%2,%3")
        .arg(sign)
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'))
        .rightJustified(8, QLatin1Char(' '));
}

std::optional<PercentDiscount> percentDiscount(Cents subtotal, const QString &typedPercent)
{
    const TypedHundredths percent = parseHundredths(typedPercent);
    // The percentage is in hundredths, so 0 to 10000 means 0 % to 100 %. A subtotal of 1999 cents
    // at 12,5 % (1250) gives a discount of 250 (249.875 rounded) and a net of 1749.
    if (percent.kind != TypedHundredths::Number || percent.value < 0 || percent.value > kWholePercent)
        return std::nullopt;
    PercentDiscount d;
    d.discount = percentOf(subtotal, percent.value);
    d.net = subtotal - d.discount;
    return d;
}

std::variant<Cashing, MoneyRefusal> cash(Cents preco, Cents desconto, Cents received)
{
    if (desconto < 0 || desconto > preco)
        return MoneyRefusal{QStringLiteral("O desconto não pode ser maior que o subtotal.")};
    const Cents net = preco - desconto;
    if (received < 0)
        return MoneyRefusal{QStringLiteral("Valor recebido inválido.")};
    if (received > net)
        return MoneyRefusal{QStringLiteral("O valor recebido é maior que o valor devido (R$ %1).")
                                .arg(moneyText8(net).trimmed())};
    Cashing c;
    // With price 10000, discount 1000 and received 4000, sinal is 4000, saldo is 5000 and the
    // part-paid mark is set; with received 0, sinal is 9000 and saldo is 0.
    c.sinal = received == 0 ? net : received;
    c.saldo = net - c.sinal;
    c.pago = c.saldo == 0 ? kPaidInFull : kPaidInPart;
    return c;
}

std::variant<Booking, MoneyRefusal> booking(const QString &forma, const std::optional<QDate> &preDate,
                                            const QDate &today, bool settlement)
{
    static const QStringList payment = {QStringLiteral("NP"), QStringLiteral("DI"), QStringLiteral("CH"),
                                        QStringLiteral("CA"), QStringLiteral("PR"), QStringLiteral("CV"),
                                        QStringLiteral("PD")};
    static const QStringList settling = {QStringLiteral("DI"), QStringLiteral("CH"), QStringLiteral("CA"),
                                         QStringLiteral("PR"), QStringLiteral("CV")};
    const QString f = forma.trimmed().toUpper();
    // Settlement offers fewer forms than a payment, so the same code may pass one and be refused
    // by the other.
    if (f.isEmpty() || !(settlement ? settling : payment).contains(f))
        return MoneyRefusal{settlement ? QStringLiteral("Dados incompletos!") : QStringLiteral("Cadastro incompleto!")};
    Booking b;
    b.forma = f;
    // An invalid date counts as none, so a post-dated cheque with an invalid date is refused
    // below.
    b.preDate = preDate && preDate->isValid() ? preDate : std::nullopt;
    if (f == QLatin1String("PR")) {
        if (!b.preDate)
            return MoneyRefusal{QStringLiteral("Informe a data do pré-datado.")};
        if (*b.preDate < today)
            return MoneyRefusal{QStringLiteral("A data do pré-datado não pode ser anterior a hoje.")};
        b.data = *b.preDate;
    } else {
        b.data = today;
    }
    return b;
}

Cents owed(Cents preco, Cents desconto, Cents sinal)
{
    const Cents rest = preco - desconto - sinal;
    return rest > 0 ? rest : 0;
}

} // namespace qv::core
