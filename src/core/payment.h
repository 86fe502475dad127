#pragma once
// The money of a requisition at the counter: the discount, cashing it (the
// amount received against the net amount) and settling what is left. Every
// amount is whole cents; what the client owes is the subtotal less the
// discount less what was received, compared to the cent.
#include <QDate>
#include <QString>

#include <optional>
#include <variant>

namespace qv::core {

using Cents = qint64;

// An amount typed in a box: digits with a decimal comma (or point) and at
// most two decimals, points between thousands allowed ("1.234,56"), "R$"
// and blanks ignored. "10,10" is exactly 1010. Nothing for an empty box, letters,
// a negative amount or more than two decimals.
std::optional<Cents> parseMoney(const QString &typed);
// "%8.2f" with a decimal comma: eight characters, right-aligned ("   60,00").
QString moneyText8(Cents amount);

// The percentage discount of the "Desconto" panel: the discount is the
// subtotal times the percentage, rounded to the cent; the net is the rest.
struct PercentDiscount {
    Cents discount = 0;
    Cents net = 0;
};
// Refuses (nullopt) a percentage that is not a number from 0 to 100.
std::optional<PercentDiscount> percentDiscount(Cents subtotal, const QString &typedPercent);

// A refusal of the counter, with the message the operator reads.
struct MoneyRefusal {
    QString message;
};

// Cashing a client-paid requisition. With nothing received typed (0,00) the
// client pays the net amount in full.
struct Cashing {
    Cents sinal = 0; // received
    Cents saldo = 0; // still owed
    QString pago;    // "SIM" paid in full, "NÃO" in part
};
// Refuses a discount larger than the subtotal and an amount received larger
// than the net amount (the counter gives change; the cash book records what
// the laboratory keeps).
std::variant<Cashing, MoneyRefusal> cash(Cents preco, Cents desconto, Cents received);

// The payment form of a cash-book entry and the day it is booked: a
// post-dated cheque ("PR") is booked on its date, which must be given and
// not before today; any other form on `today`. Refuses an empty form and a
// form the panel does not offer.
struct Booking {
    QString forma;
    QDate data;                  // the entry's DATA
    std::optional<QDate> preDate; // DATA_PRE, when one was typed
};
std::variant<Booking, MoneyRefusal> booking(const QString &forma, const std::optional<QDate> &preDate,
                                            const QDate &today, bool settlement);

// What the client still owes after cashing in part: subtotal − discount −
// received, never below zero.
Cents owed(Cents preco, Cents desconto, Cents sinal);

} // namespace qv::core
