#pragma once
// The money of a requisition at the counter: the discount, cashing it into
// the cash book and settling what was left owing. Each action is one
// transaction that begins by locking the requisition's row
// (lockRequisition(), as requisition entry does), reads its exam lines
// again, and writes only when the requisition is still what the cashier was
// shown: an exam added or removed on another workstation meanwhile, or the
// requisition cashed there, refuses the action and writes nothing. A
// transaction refused by another workstation's write is run again whole
// (retryingConflicts()). Requires the right "CADASTRO", as the requisition
// screen does.
//
// What the actions keep true: a requisition paid in full ("SIM") holds
// SINAL = PRECO - DESCONTO and PRECO = the sum of its lines; the cash-book
// entries of a cashed requisition add up to SINAL (what was charged), and an
// open one has none.
#include "core/payment.h"
#include "data/session.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qv::data {

// The refusal of an action whose amounts are no longer the requisition's.
inline const QString kAmountChanged =
    QStringLiteral("O valor da requisição mudou em outra estação; confira e grave de novo.");

// The requisition's money as the counter shows it. PRECO is the sum of the
// exam lines while the requisition is open (what cashing it will charge),
// the stored PRECO once it is cashed.
struct CounterMoney {
    QString codigoInt;
    QString nome;
    QString faturado; // "S": the plan is billed; "N": the client pays
    QString pago;     // empty, "SIM" or "NÃO"
    QDateTime dCadastro;
    QString obs;
    core::Cents preco = 0, desconto = 0, sinal = 0, saldo = 0;
    // What "Acerto" books: PRECO - DESCONTO - SINAL, never below 0.
    core::Cents owed() const;
};

// What the cashier has in front of him when cashing: the subtotal the
// counter showed (CounterMoney::preco as read), and the discount and the
// amount received typed in the boxes (0: the net amount in full).
struct AtCounter {
    core::Cents shownPreco = 0;
    core::Cents desconto = 0;
    core::Cents received = 0;
};

class PaymentService {
public:
    // Throws AccessDenied without the right "CADASTRO".
    explicit PaymentService(const Session &session);

    // Throws Refusal for an unknown requisition.
    CounterMoney read(const QString &codigoInt) const;

    // "Aceitar" of the percentage discount: DESCONTO and SINAL (the client
    // pays the net amount). Refuses a cashed requisition ("O Caixa já foi
    // lançado.") and a discount calculated on a subtotal that is no longer
    // the requisition's (kAmountChanged).
    void acceptDiscount(const QString &codigoInt, const core::PercentDiscount &discount) const;

    // "Caixa" of a client-paid requisition: what the payment panel will
    // record. Writes nothing. Refuses a cashed requisition, one whose entry
    // stands in the cash book, one without exams or value, a subtotal that is
    // no longer the one shown (kAmountChanged), and amounts the counter
    // cannot take.
    core::Cashing cashing(const QString &codigoInt, const AtCounter &amounts) const;

    // "Gravar" of the payment panel: the requisition's PRECO (its lines'
    // sum), DESCONTO, SINAL, SALDO, PAGO and OBS and its cash-book entry, in
    // one transaction, refused as cashing() is. Returns the state written.
    core::Cashing cash(const QString &codigoInt, const AtCounter &amounts, const QString &forma,
                       const std::optional<QDate> &preDate, const QString &obs,
                       const QDate &today = QDate::currentDate()) const;

    // "Caixa" of a plan-billed requisition: paid in full by the plan (SINAL
    // = PRECO - DESCONTO), with one "CV" entry of SINAL in the cash book;
    // refused as cashing() is (the amount received is not read).
    void cashPlanBilled(const QString &codigoInt, const AtCounter &amounts) const;

    // "Acerto": the rest of a requisition paid in part, booked in the cash
    // book ("Acerto PG - " + name), the requisition paid in full, the
    // settlement logged. `shownOwed` is the "Saldo devedor" shown
    // (CounterMoney::owed()). Returns the amount settled. Refuses a
    // requisition that owes nothing ("Paciente não tem débito com o
    // laboratório!") and one that owes another amount now (kAmountChanged).
    core::Cents settle(const QString &codigoInt, core::Cents shownOwed, const QString &forma,
                       const std::optional<QDate> &preDate, const QDate &today = QDate::currentDate()) const;

private:
    const Session &m_session;
};

} // namespace qv::data
