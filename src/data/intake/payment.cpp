/*
 * The counter's money actions on a requisition: reading it as the counter shows it, accepting a
 * percentage discount, previewing and recording a client payment, cashing a plan-billed
 * requisition and settling what was left owing. Each writing action runs a Transaction inside
 * retryingConflicts(), locks the requisition row first (directly or through lockCashable()),
 * checks the amounts again against what the cashier was shown, then updates paciente and adds a
 * caixa row through insertEntry() before committing. Amounts stay in core::Cents and become
 * decimal values only when bound to SQL. core::cash() and core::booking() produce the figures, and
 * accepted() turns their refusals into thrown Refusal.
 */
#include "data/intake/payment.h"

#include "core/pricing.h"
#include "core/requisitionrules.h"
#include "data/activitylog.h"
#include "data/intake/cashbook.h"
#include "data/intake/requisitionentry.h"
#include "data/pausepoint.h"
#include "data/sql.h"

namespace qv::data {

namespace {

const QString kCashed = QStringLiteral("O Caixa já foi lançado. Para completar o valor devido, clique no botão Acerto!");
const QString kNothingToCash =
    QStringLiteral("Não existe nenhum exame cadastrado ou não foi lançado o valor recebido!");
const QString kNoDebt = QStringLiteral("Paciente não tem débito com o laboratório!");
// Refusal used by lockCashable() when a caixa row with the requisition's code already exists; the
// user must delete it on the cash screen before cashing again.
const QString kEntryStands = QStringLiteral("Esta requisição já tem lançamento no caixa. Exclua esse lançamento na "
                                            "tela do Caixa antes de lançar de novo.");

// Unwraps a core calculation: a MoneyRefusal becomes a thrown Refusal carrying its message, so no
// figure from a refused calculation is ever written.
template <typename T>
T accepted(const std::variant<T, core::MoneyRefusal> &outcome)
{
    if (const auto *refusal = std::get_if<core::MoneyRefusal>(&outcome))
        throw Refusal(refusal->message);
    return std::get<T>(outcome);
}

// The subtotal the requisition's exam lines add up to now.
core::Cents linesCents(const QSqlDatabase &db, const QString &codigoInt)
{
    // Read again on each call, so inside a transaction it reflects exams added or removed on
    // another workstation up to that moment.
    return core::toCents(lineTotals(db, codigoInt).preco);
}

// The counter's view of a requisition read with its lines: PRECO is
// `lines` while it is open, the stored PRECO once cashed.
CounterMoney moneyOf(const Requisition &r, core::Cents lines)
{
    CounterMoney m;
    m.codigoInt = r.codigoInt;
    m.nome = r.nome;
    m.faturado = r.faturado;
    m.pago = r.pago;
    m.dCadastro = r.dCadastro.startOfDay();
    m.obs = r.obs;
    // Open: the lines' sum, e.g. lines of 30,00 and 45,50 give 7550. Cashed: the stored PRECO,
    // even if the lines changed afterwards.
    m.preco = r.cashed() ? core::toCents(r.preco) : lines;
    m.desconto = core::toCents(r.desconto);
    m.sinal = core::toCents(r.sinal);
    m.saldo = core::toCents(r.saldo);
    return m;
}

// Inside the caller's transaction: the requisition locked, with the amount
// cashing it charges, which must be the one the cashier was shown. Refused
// when it is cashed, when the lines no longer add up to what was shown,
// when there is nothing to charge, and when an entry of it stands in the
// cash book (cashing it again would count its money twice).
CounterMoney lockCashable(const QSqlDatabase &db, const QString &codigoInt, core::Cents shownPreco)
{
    // Locking comes first so the checks below and the caller's writes see a row no other
    // workstation can change until the transaction ends.
    const Requisition r = lockRequisition(db, codigoInt);
    if (r.cashed())
        throw Refusal(kCashed);
    const CounterMoney m = moneyOf(r, linesCents(db, codigoInt));
    // Compared before the zero check, so a shown 7550 against 8000 now is kAmountChanged, not a
    // valid charge of the new amount.
    if (m.preco != shownPreco)
        throw Refusal(kAmountChanged);
    if (m.preco <= 0)
        throw Refusal(kNothingToCash);
    // Even an open requisition is refused if a caixa entry carries its code, e.g. one left behind
    // after PAGO was cleared.
    if (firstEntryOf(db, codigoInt))
        throw Refusal(kEntryStands);
    return m;
}

void insertEntry(const QSqlDatabase &db, const CashEntry &e)
{
    // DEBITO is always bound as 0; a missing credit is stored as 0, and an invalid pre-date as a
    // typed null.
    exec(db,
         QStringLiteral("insert into caixa (data, doc, historico, forma, credito, debito, data_pre, faturado) "
                        "values (:vdata, :vdoc, :vhist, :vforma, :vcred, 0, :vpre, :vfat)"),
         {{QStringLiteral(":vdata"), e.data},
          {QStringLiteral(":vdoc"), e.doc},
          {QStringLiteral(":vhist"), e.historico},
          {QStringLiteral(":vforma"), e.forma},
          {QStringLiteral(":vcred"), e.credito.value_or(0.0)},
          {QStringLiteral(":vpre"), e.dataPre.isValid() ? QVariant(e.dataPre) : QVariant(QMetaType(QMetaType::QDateTime))},
          {QStringLiteral(":vfat"), e.faturado}});
    pausePoint("caixa-lancado");
}

// Converts cents to the decimal value bound to the money columns.
QVariant money(core::Cents c)
{
    return core::fromCents(c);
}

} // namespace

core::Cents CounterMoney::owed() const
{
    return core::owed(preco, desconto, sinal);
}

PaymentService::PaymentService(const Session &session) : m_session(session)
{
    m_session.require(right::Cadastro);
}

CounterMoney PaymentService::read(const QString &codigoInt) const
{
    m_session.require(right::Cadastro);
    const Requisition r = RequisitionEntry(m_session, codigoInt).requisition();
    // A cashed requisition's lines are not read, since moneyOf() uses its stored PRECO instead.
    return moneyOf(r, r.cashed() ? 0 : linesCents(m_session.db(), codigoInt));
}

void PaymentService::acceptDiscount(const QString &codigoInt, const core::PercentDiscount &discount) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    retryingConflicts([&] {
        Transaction tr(db);
        // A discount is only accepted while the requisition is not cashed; the lock keeps it that
        // way until commit.
        if (lockRequisition(db, codigoInt).cashed())
            throw Refusal(QStringLiteral("O Caixa já foi lançado."));
        // calculated on the subtotal shown: discount + net
        if (discount.discount + discount.net != linesCents(db, codigoInt))
            throw Refusal(kAmountChanged);
        exec(db, QStringLiteral("update paciente set desconto = :vdesc, sinal = :vsinal where codigo_int = :vcod"),
             {{QStringLiteral(":vdesc"), money(discount.discount)},
              {QStringLiteral(":vsinal"), money(discount.net)},
              {QStringLiteral(":vcod"), codigoInt}});
        tr.commit();
    });
}

core::Cashing PaymentService::cashing(const QString &codigoInt, const AtCounter &amounts) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    return retryingConflicts([&] {
        // Never committed: the lock is taken only so the figures are computed from a requisition
        // no one else is changing.
        Transaction tr(db); // rolled back: nothing is written
        const CounterMoney m = lockCashable(db, codigoInt, amounts.shownPreco);
        return accepted(core::cash(m.preco, amounts.desconto, amounts.received));
    });
}

core::Cashing PaymentService::cash(const QString &codigoInt, const AtCounter &amounts, const QString &forma,
                                   const std::optional<QDate> &preDate, const QString &obs, const QDate &today) const
{
    m_session.require(right::Cadastro);
    // The form and pre-date are validated before any transaction, so a bad choice is refused
    // without touching the database; settle() passes true as the fourth argument.
    const core::Booking b = accepted(core::booking(forma, preDate, today, false));
    const QSqlDatabase db = m_session.db();
    return retryingConflicts([&] {
        Transaction tr(db);
        const CounterMoney m = lockCashable(db, codigoInt, amounts.shownPreco);
        pausePoint("caixa-travado");
        // The charged SINAL here is both the requisition's SINAL and the entry's credit, which
        // keeps the cash-book entries of a cashed requisition adding up to SINAL.
        const core::Cashing c = accepted(core::cash(m.preco, amounts.desconto, amounts.received));
        // PRECO is stored as the lines' sum checked above; from then on moneyOf() reads this
        // stored value instead of the lines.
        exec(db,
             QStringLiteral("update paciente set preco = :vpreco, desconto = :vdesc, sinal = :vsinal, saldo = :vsaldo, "
                            "pago = :vpago, obs = :vobs where codigo_int = :vcod"),
             {{QStringLiteral(":vpreco"), money(m.preco)},
              {QStringLiteral(":vdesc"), money(amounts.desconto)},
              {QStringLiteral(":vsinal"), money(c.sinal)},
              {QStringLiteral(":vsaldo"), money(c.saldo)},
              {QStringLiteral(":vpago"), c.pago},
              {QStringLiteral(":vobs"), obs},
              {QStringLiteral(":vcod"), codigoInt}});
        CashEntry e;
        e.data = b.data.startOfDay();
        e.doc = m.codigoInt;
        e.historico = m.nome;
        e.forma = b.forma;
        e.credito = core::fromCents(c.sinal);
        e.dataPre = b.preDate ? b.preDate->startOfDay() : QDateTime();
        e.faturado = m.faturado;
        insertEntry(db, e);
        tr.commit();
        pausePoint("caixa-confirmado");
        return c;
    });
}

void PaymentService::cashPlanBilled(const QString &codigoInt, const AtCounter &amounts) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    retryingConflicts([&] {
        Transaction tr(db);
        const CounterMoney m = lockCashable(db, codigoInt, amounts.shownPreco);
        // core::cash() is not called on this path, so the discount's range is checked here: below
        // 0 or above the subtotal is refused.
        if (amounts.desconto < 0 || amounts.desconto > m.preco)
            throw Refusal(QStringLiteral("O desconto não pode ser maior que o subtotal."));
        // the plan pays the net amount, all of it
        const core::Cents sinal = m.preco - amounts.desconto;
        exec(db,
             QStringLiteral("update paciente set preco = :vpreco, desconto = :vdesc, pago = :vpago, sinal = :vsinal, "
                            "saldo = 0 where codigo_int = :vcod"),
             {{QStringLiteral(":vpreco"), money(m.preco)},
              {QStringLiteral(":vdesc"), money(amounts.desconto)},
              {QStringLiteral(":vpago"), core::kPaidInFull},
              {QStringLiteral(":vsinal"), money(sinal)},
              {QStringLiteral(":vcod"), codigoInt}});
        CashEntry e;
        // The entry is dated on the requisition's registration day rather than today, with no
        // pre-date; e.g. PRECO 20000 and DESCONTO 2000 book a "CV" credit of 180,00, billed "S".
        e.data = m.dCadastro;
        e.doc = m.codigoInt;
        e.historico = m.nome;
        e.forma = paymentForm::Convenio;
        e.credito = core::fromCents(sinal);
        e.faturado = QStringLiteral("S");
        insertEntry(db, e);
        tr.commit();
    });
}

core::Cents PaymentService::settle(const QString &codigoInt, core::Cents shownOwed, const QString &forma,
                                   const std::optional<QDate> &preDate, const QDate &today) const
{
    m_session.require(right::Cadastro);
    // An early check outside the transaction so a requisition without debt is refused before the
    // form is validated; it is checked again under the lock because another workstation may settle
    // it meanwhile.
    if (read(codigoInt).pago != core::kPaidInPart)
        throw Refusal(kNoDebt);
    const core::Booking b = accepted(core::booking(forma, preDate, today, true));
    const QSqlDatabase db = m_session.db();
    return retryingConflicts([&] {
        Transaction tr(db);
        const Requisition r = lockRequisition(db, codigoInt);
        if (r.pago != core::kPaidInPart)
            throw Refusal(kNoDebt);
        const CounterMoney m = moneyOf(r, 0);
        // E.g. PRECO 10000, DESCONTO 1000, SINAL 5000 owe 4000, which must equal the "Saldo
        // devedor" shown.
        const core::Cents rest = m.owed();
        if (rest != shownOwed)
            throw Refusal(kAmountChanged);
        // SINAL becomes PRECO - DESCONTO (9000 in the example), so the entries of 5000 and 4000
        // add up to it and the paid-in-full rule holds.
        exec(db, QStringLiteral("update paciente set pago = :vpago, sinal = :vsinal, saldo = 0 where codigo_int = :vcod"),
             {{QStringLiteral(":vpago"), core::kPaidInFull},
              {QStringLiteral(":vsinal"), money(m.preco - m.desconto)},
              {QStringLiteral(":vcod"), codigoInt}});
        CashEntry e;
        e.data = b.data.startOfDay();
        e.doc = m.codigoInt;
        e.historico = QStringLiteral("Acerto PG - ") + m.nome;
        e.forma = b.forma;
        e.credito = core::fromCents(rest);
        e.dataPre = b.preDate ? b.preDate->startOfDay() : QDateTime();
        e.faturado = m.faturado;
        insertEntry(db, e);
        // The log row is in the same transaction, so it is stored only with the settlement.
        appendLog(db, LogEntry{Activity::DebtSettled, m_session.user(), QString(), m.codigoInt, m.nome});
        tr.commit();
        return rest;
    });
}

} // namespace qv::data
