#include "data/intake/payment.h"

#include "core/pricing.h"
#include "core/requisitionrules.h"
#include "data/activitylog.h"
#include "data/intake/cashbook.h"
#include "data/sql.h"

namespace qv::data {

namespace {

const QString kCashed = QStringLiteral("O Caixa já foi lançado. Para completar o valor devido, clique no botão Acerto!");
const QString kNothingToCash =
    QStringLiteral("Não existe nenhum exame cadastrado ou não foi lançado o valor recebido!");
const QString kNoDebt = QStringLiteral("Paciente não tem débito com o laboratório!");

template <typename T>
T accepted(const std::variant<T, core::MoneyRefusal> &outcome)
{
    if (const auto *refusal = std::get_if<core::MoneyRefusal>(&outcome))
        throw Refusal(refusal->message);
    return std::get<T>(outcome);
}

CounterMoney readMoney(const QSqlDatabase &db, const QString &codigoInt)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("select codigo_int, nome, faturado, pago, d_cadastro, obs, preco, desconto, "
                                      "sinal, saldo from paciente where codigo_int = :vcod"),
                       {{QStringLiteral(":vcod"), codigoInt}});
    if (!q.next())
        throw Refusal(QStringLiteral("Requisição não encontrada: %1").arg(codigoInt));
    CounterMoney m;
    m.codigoInt = q.value(0).toString();
    m.nome = q.value(1).toString();
    m.faturado = q.value(2).toString();
    m.pago = q.value(3).toString();
    m.dCadastro = q.value(4).toDateTime();
    m.obs = text(q.value(5));
    m.preco = core::toCents(q.value(6).toDouble());
    m.desconto = core::toCents(q.value(7).toDouble());
    m.sinal = core::toCents(q.value(8).toDouble());
    m.saldo = core::toCents(q.value(9).toDouble());
    return m;
}

// Changes the requisition's money only while PAGO is what the action
// expects; false when another workstation changed it first.
bool updateMoney(const QSqlDatabase &db, const QString &codigoInt, const QString &expectedPago, const Binds &values,
                 const QString &assignments)
{
    Binds binds = values;
    binds.emplace_back(QStringLiteral(":vcod"), codigoInt);
    QString state = QStringLiteral("(pago is null or pago = '')");
    if (!expectedPago.isEmpty()) {
        state = QStringLiteral("pago = :vexpected");
        binds.emplace_back(QStringLiteral(":vexpected"), expectedPago);
    }
    QSqlQuery q = exec(db, QStringLiteral("update paciente set %1 where codigo_int = :vcod and %2").arg(assignments, state),
                       binds);
    return q.numRowsAffected() == 1;
}

void insertEntry(const QSqlDatabase &db, const CashEntry &e)
{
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
}

QVariant money(core::Cents c)
{
    return core::fromCents(c);
}

} // namespace

PaymentService::PaymentService(const Session &session) : m_session(session)
{
    m_session.require(right::Cadastro);
}

CounterMoney PaymentService::read(const QString &codigoInt) const
{
    m_session.require(right::Cadastro);
    return readMoney(m_session.db(), codigoInt);
}

void PaymentService::acceptDiscount(const QString &codigoInt, const core::PercentDiscount &discount) const
{
    m_session.require(right::Cadastro);
    Transaction tr(m_session.db());
    if (!updateMoney(m_session.db(), codigoInt, QString(),
                     {{QStringLiteral(":vdesc"), money(discount.discount)}, {QStringLiteral(":vsinal"), money(discount.net)}},
                     QStringLiteral("desconto = :vdesc, sinal = :vsinal")))
        throw Refusal(QStringLiteral("O Caixa já foi lançado."));
    tr.commit();
}

core::Cashing PaymentService::cashing(const QString &codigoInt, core::Cents desconto, core::Cents received) const
{
    m_session.require(right::Cadastro);
    const CounterMoney m = readMoney(m_session.db(), codigoInt);
    if (!m.pago.isEmpty())
        throw Refusal(kCashed);
    if (m.preco <= 0)
        throw Refusal(kNothingToCash);
    return accepted(core::cash(m.preco, desconto, received));
}

core::Cashing PaymentService::cash(const QString &codigoInt, core::Cents desconto, core::Cents received,
                                   const QString &forma, const std::optional<QDate> &preDate, const QString &obs,
                                   const QDate &today) const
{
    const core::Cashing c = cashing(codigoInt, desconto, received);
    const core::Booking b = accepted(core::booking(forma, preDate, today, false));
    const QSqlDatabase db = m_session.db();
    Transaction tr(db);
    const CounterMoney m = readMoney(db, codigoInt);
    if (!updateMoney(db, codigoInt, QString(),
                     {{QStringLiteral(":vdesc"), money(desconto)},
                      {QStringLiteral(":vsinal"), money(c.sinal)},
                      {QStringLiteral(":vsaldo"), money(c.saldo)},
                      {QStringLiteral(":vpago"), c.pago},
                      {QStringLiteral(":vobs"), obs}},
                     QStringLiteral("desconto = :vdesc, sinal = :vsinal, saldo = :vsaldo, pago = :vpago, obs = :vobs")))
        throw Refusal(kCashed);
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
    return c;
}

void PaymentService::cashPlanBilled(const QString &codigoInt, core::Cents desconto) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    Transaction tr(db);
    const CounterMoney m = readMoney(db, codigoInt);
    if (!m.pago.isEmpty())
        throw Refusal(kCashed);
    if (m.preco <= 0)
        throw Refusal(kNothingToCash);
    if (desconto < 0 || desconto > m.preco)
        throw Refusal(QStringLiteral("O desconto não pode ser maior que o subtotal."));
    if (!updateMoney(db, codigoInt, QString(),
                     {{QStringLiteral(":vpreco"), money(m.preco)},
                      {QStringLiteral(":vdesc"), money(desconto)},
                      {QStringLiteral(":vpago"), core::kPaidInFull},
                      {QStringLiteral(":vsinal"), money(m.preco)}},
                     QStringLiteral("preco = :vpreco, desconto = :vdesc, pago = :vpago, sinal = :vsinal, saldo = 0")))
        throw Refusal(kCashed);
    if (!firstEntryOf(db, codigoInt)) {
        CashEntry e;
        e.data = m.dCadastro;
        e.doc = m.codigoInt;
        e.historico = m.nome;
        e.forma = paymentForm::Convenio;
        e.credito = core::fromCents(m.preco);
        e.faturado = QStringLiteral("S");
        insertEntry(db, e);
    }
    tr.commit();
}

core::Cents PaymentService::settle(const QString &codigoInt, const QString &forma, const std::optional<QDate> &preDate,
                                   const QDate &today) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    const CounterMoney before = readMoney(db, codigoInt);
    if (before.pago != core::kPaidInPart)
        throw Refusal(kNoDebt);
    const core::Booking b = accepted(core::booking(forma, preDate, today, true));
    Transaction tr(db);
    const CounterMoney m = readMoney(db, codigoInt);
    const core::Cents rest = core::owed(m.preco, m.desconto, m.sinal);
    if (!updateMoney(db, codigoInt, core::kPaidInPart,
                     {{QStringLiteral(":vpago"), core::kPaidInFull}, {QStringLiteral(":vsinal"), money(m.preco - m.desconto)}},
                     QStringLiteral("pago = :vpago, sinal = :vsinal, saldo = 0")))
        throw Refusal(kNoDebt);
    CashEntry e;
    e.data = b.data.startOfDay();
    e.doc = m.codigoInt;
    e.historico = QStringLiteral("Acerto PG - ") + m.nome;
    e.forma = b.forma;
    e.credito = core::fromCents(rest);
    e.dataPre = b.preDate ? b.preDate->startOfDay() : QDateTime();
    e.faturado = m.faturado;
    insertEntry(db, e);
    appendLog(db, LogEntry{Activity::DebtSettled, m_session.user(), QString(), m.codigoInt, m.nome});
    tr.commit();
    return rest;
}

} // namespace qv::data
