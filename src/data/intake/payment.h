#pragma once
// The money of a requisition at the counter: the discount, cashing it into
// the cash book and settling what was left owing. Each action writes the
// requisition and its cash-book entry in one transaction, and takes effect
// only when the requisition is still in the state the action expects (so
// two workstations cannot cash the same requisition twice). Requires the
// right "CADASTRO", as the requisition screen does.
#include "core/payment.h"
#include "data/session.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qv::data {

// The requisition's money as the counter shows it.
struct CounterMoney {
    QString codigoInt;
    QString nome;
    QString faturado; // "S": the plan is billed; "N": the client pays
    QString pago;     // empty, "SIM" or "NÃO"
    QDateTime dCadastro;
    QString obs;
    core::Cents preco = 0, desconto = 0, sinal = 0, saldo = 0;
};

class PaymentService {
public:
    // Throws AccessDenied without the right "CADASTRO".
    explicit PaymentService(const Session &session);

    // Throws Refusal for an unknown requisition.
    CounterMoney read(const QString &codigoInt) const;

    // "Aceitar" of the percentage discount: DESCONTO and SINAL (the client
    // pays the net amount). Refuses a cashed requisition ("O Caixa já foi
    // lançado.").
    void acceptDiscount(const QString &codigoInt, const core::PercentDiscount &discount) const;

    // "Caixa" of a client-paid requisition: what the payment panel will
    // record, from the discount and the amount received typed in the box
    // (0 when nothing was received: the net amount in full). Writes nothing.
    // Refuses a cashed requisition, one without exams or value, and amounts
    // the counter cannot take.
    core::Cashing cashing(const QString &codigoInt, core::Cents desconto, core::Cents received) const;

    // "Gravar" of the payment panel: the requisition's DESCONTO, SINAL,
    // SALDO, PAGO and OBS and its cash-book entry, in one transaction.
    // Returns the state written.
    core::Cashing cash(const QString &codigoInt, core::Cents desconto, core::Cents received, const QString &forma,
                       const std::optional<QDate> &preDate, const QString &obs,
                       const QDate &today = QDate::currentDate()) const;

    // "Caixa" of a plan-billed requisition: paid in full by the plan, with
    // one "CV" entry in the cash book (none added when the requisition has
    // one already).
    void cashPlanBilled(const QString &codigoInt, core::Cents desconto) const;

    // "Acerto": the rest of a requisition paid in part, booked in the cash
    // book ("Acerto PG - " + name), the requisition paid in full, the
    // settlement logged. Returns the amount settled. Refuses a requisition
    // that owes nothing ("Paciente não tem débito com o laboratório!").
    core::Cents settle(const QString &codigoInt, const QString &forma, const std::optional<QDate> &preDate,
                       const QDate &today = QDate::currentDate()) const;

private:
    const Session &m_session;
};

} // namespace qv::data
