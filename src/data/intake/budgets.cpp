/*
 * Reads and writes budgets: headers in pacorcam, lines in orcam, each budget keyed by a number
 * held in a float column, with money converted between whole cents and reais at the column
 * boundary. Every public method checks right::Orcamento, while the private header(), lines() and
 * writeMoney() check nothing and run inside the caller's transaction. Each changing action
 * (create, addExam, removeLine, calculate) opens a Transaction, takes the header with its row
 * lock, lets the core rules compute the new header, writes line and header, and commits last.
 * Browsing works on max and min of c_paciente.
 */
#include "data/intake/budgets.h"

#include "data/counters.h"
#include "data/recordstore.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace qv::data {

namespace {

// Budget numbers are stored in a float column.
QVariant numberValue(qint64 number)
{
    // The number is bound as a double so it compares against the float column, e.g. 1234 is sent
    // as 1234.0.
    return QVariant(double(number));
}

qint64 numberOf(const QVariant &v)
{
    // Rounded to the nearest whole number, so a stored value read back as 1233.9999 gives 1234
    // instead of being cut to 1233.
    return std::llround(v.toDouble());
}

QVariant money(qint64 cents)
{
    return QVariant(core::fromCents(cents));
}

qint64 cents(const QVariant &v)
{
    // A null amount counts as zero cents; lines() tests for null itself first, so a line with no
    // valor stays without one.
    return v.isNull() ? 0 : core::toCents(v.toDouble());
}

std::optional<qint64> optionalNumber(const QVariant &v)
{
    // max or min over no rows yields null, which becomes "nothing" for newest, previous and next.
    return v.isNull() ? std::nullopt : std::optional<qint64>(numberOf(v));
}

// The order of these columns is the order headerOf reads by index 0 to 9; changing one means
// changing the other.
const QString kHeaderColumns =
    QStringLiteral("c_paciente, nome, conv, d_cadastro, preco, desconto, saldo, sinal, no_usuario, entrega");

core::BudgetHeader headerOf(const QSqlQuery &q)
{
    core::BudgetHeader h;
    h.cPaciente = numberOf(q.value(0));
    h.nome = q.value(1).toString();
    h.conv = q.value(2).toString();
    h.dCadastro = q.value(3).toDateTime();
    h.preco = cents(q.value(4));
    h.desconto = cents(q.value(5));
    h.saldo = cents(q.value(6));
    h.sinal = cents(q.value(7));
    h.noUsuario = q.value(8).toString();
    // entrega is stored as a number too and is rounded to an int.
    h.entrega = int(std::llround(q.value(9).toDouble()));
    return h;
}

// Builds one ", tabK, chK" pair per price slot, e.g. ", tab1, ch1" for slot 1; exam() reads slot k
// at columns 3 + 2k and 4 + 2k, so the pairs must stay in this order.
QString priceColumns()
{
    QString columns;
    for (int k = 1; k <= core::kPriceSlots; ++k)
        columns += QStringLiteral(", tab%1, ch%1").arg(k);
    return columns;
}

} // namespace

BudgetService::BudgetService(const Session &session) : m_session(session)
{
    // Refused here already, before any call; each public method checks the right again.
    m_session.require(right::Orcamento);
}

std::vector<BudgetPlan> BudgetService::plans() const
{
    m_session.require(right::Orcamento);
    // c_conv breaks ties between plans of the same name, so the list order is stable.
    QSqlQuery q = exec(m_session.db(), QStringLiteral("Select c_conv, nome From convenio order by nome, c_conv"));
    std::vector<BudgetPlan> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    return out;
}

std::optional<core::BudgetExam> BudgetService::exam(const QString &code) const
{
    m_session.require(right::Orcamento);
    // A blank code returns nothing without querying.
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    const QString select = QStringLiteral("Select c_exame, nome, prazo") + priceColumns() + QStringLiteral(" From exame ");
    // the code as typed (the key's index), then without regard to case
    QSqlQuery q = exec(m_session.db(), select + QStringLiteral("where c_exame = :vexame"), {{":vexame", typed}});
    if (!q.next()) {
        // The fallback compares upper-cased; ordering by c_exame picks the same row each time when
        // several codes differ only by case.
        q = exec(m_session.db(), select + QStringLiteral("where upper(c_exame) = :vexame order by c_exame"),
                 {{":vexame", typed.toUpper()}});
        if (!q.next())
            return std::nullopt;
    }
    core::BudgetExam e;
    e.cExame = q.value(0).toString();
    e.nome = q.value(1).toString();
    // A null prazo leaves the exam's default term.
    if (!q.value(2).isNull())
        e.prazo = q.value(2).toInt();
    for (int k = 0; k < core::kPriceSlots; ++k) {
        e.prices[size_t(k)].table = q.value(3 + 2 * k).toString();
        // The table name is always taken (empty when null), the units only when present.
        if (!q.value(4 + 2 * k).isNull())
            e.prices[size_t(k)].units = q.value(4 + 2 * k).toDouble();
    }
    return e;
}

core::BudgetHeader BudgetService::header(qint64 number, bool lock) const
{
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("Select ") + kHeaderColumns
                           + QStringLiteral(" From pacorcam where c_paciente = :vpac")
                           + (lock ? QStringLiteral(" with lock") : QString()),
                       {{":vpac", numberValue(number)}});
    // A missing header throws, which leaves the caller's transaction without a commit.
    if (!nextRow(q))
        throw Refusal(QStringLiteral("O orçamento %1 não existe mais.").arg(number));
    return headerOf(q);
}

// Lines come ordered by their codigo, the key removeLine uses.
std::vector<core::BudgetLine> BudgetService::lines(qint64 number) const
{
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("Select codigo, c_paciente, nome, c_exame, descricao, valor From orcam "
                                      "where c_paciente = :vpac order by codigo"),
                       {{":vpac", numberValue(number)}});
    std::vector<core::BudgetLine> out;
    while (q.next()) {
        core::BudgetLine l;
        l.codigo = q.value(0).toLongLong();
        l.cPaciente = numberOf(q.value(1));
        l.nome = q.value(2).toString();
        l.cExame = q.value(3).toString();
        l.descricao = q.value(4).toString();
        // A null valor leaves l.valor unset, which is not the same as a zero price.
        if (!q.value(5).isNull())
            l.valor = cents(q.value(5));
        out.push_back(std::move(l));
    }
    return out;
}

// Read without a transaction or lock: header and lines are two separate queries.
std::optional<core::Budget> BudgetService::read(qint64 number) const
{
    m_session.require(right::Orcamento);
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("Select ") + kHeaderColumns + QStringLiteral(" From pacorcam where c_paciente = :vpac"),
                       {{":vpac", numberValue(number)}});
    if (!q.next())
        return std::nullopt;
    core::Budget b{headerOf(q), {}};
    b.lines = lines(number);
    return b;
}

std::optional<qint64> BudgetService::newest() const
{
    m_session.require(right::Orcamento);
    return optionalNumber(scalar(m_session.db(), QStringLiteral("Select max(c_paciente) From pacorcam")));
}

std::optional<qint64> BudgetService::previous(qint64 number) const
{
    m_session.require(right::Orcamento);
    // With budgets 3, 7 and 9, previous(7) is 3, next(7) is 9 and previous(3) is nothing.
    return optionalNumber(scalar(m_session.db(),
                                 QStringLiteral("Select max(c_paciente) From pacorcam where c_paciente < :vpac"),
                                 {{":vpac", numberValue(number)}}));
}

std::optional<qint64> BudgetService::next(qint64 number) const
{
    m_session.require(right::Orcamento);
    return optionalNumber(scalar(m_session.db(),
                                 QStringLiteral("Select min(c_paciente) From pacorcam where c_paciente > :vpac"),
                                 {{":vpac", numberValue(number)}}));
}

core::Budget BudgetService::create(const QString &nome, const QString &planCode) const
{
    m_session.require(right::Orcamento);
    // Built with number 0; the real number is set only after the counter is taken inside the
    // transaction.
    core::NewBudget b = core::newBudget(0, nome, planCode, QDateTime::currentDateTime(), m_session.user());
    // Incomplete input is refused before the transaction opens.
    if (!b.problem.isEmpty())
        throw Refusal(b.problem);
    checkTextWidth(QStringLiteral("PACORCAM"), QStringLiteral("NOME"), QStringLiteral("Nome"), b.header.nome);
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    // scalar gives an invalid value when no plan row matches.
    if (!scalar(db, QStringLiteral("Select c_conv From convenio where c_conv = :vcod"), {{":vcod", b.header.conv}})
             .isValid())
        throw Refusal(QStringLiteral("Convênio não cadastrado: %1").arg(b.header.conv));
    // the counter holds the number of the next budget; taking it raises it
    const qint64 number = counters::takeBudgetNumber(db) - 1;
    // Throwing here happens before commit, so the insert never runs and the raised counter is not
    // kept.
    if (scalar(db, QStringLiteral("Select count(*) From pacorcam where c_paciente = :vpac"),
               {{":vpac", numberValue(number)}})
            .toInt()
        > 0)
        throw Refusal(QStringLiteral("O contador de orçamentos (ORCAM da tabela codigos) aponta para o orçamento %1, "
                                     "que já existe. Nada foi gravado; corrija o contador.")
                          .arg(number));
    b.header.cPaciente = number;
    // The money columns and entrega start at 0; addExam and calculate fill them later.
    exec(db,
         QStringLiteral("insert into pacorcam (c_paciente, nome, conv, d_cadastro, preco, desconto, saldo, sinal, "
                        "no_usuario, entrega) values (:vpac, :vnome, :vconv, :vdata, 0, 0, 0, 0, :vusuario, 0)"),
         {{":vpac", numberValue(number)},
          {":vnome", b.header.nome},
          {":vconv", b.header.conv},
          {":vdata", b.header.dCadastro},
          {":vusuario", b.header.noUsuario}});
    tx.commit();
    // A new budget is returned with no lines.
    return core::Budget{b.header, {}};
}

void BudgetService::writeMoney(const core::BudgetHeader &h) const
{
    // Only preco, desconto, saldo and entrega are written; sinal and the other header columns are
    // left as they are.
    exec(m_session.db(),
         QStringLiteral("update pacorcam set preco = :vpreco, desconto = :vdesconto, saldo = :vsaldo, "
                        "entrega = :ventrega where c_paciente = :vpac"),
         {{":vpreco", money(h.preco)},
          {":vdesconto", money(h.desconto)},
          {":vsaldo", money(h.saldo)},
          {":ventrega", h.entrega},
          {":vpac", numberValue(h.cPaciente)}});
}

core::Budget BudgetService::addExam(qint64 number, const QString &examCode) const
{
    m_session.require(right::Orcamento);
    // Looked up before the transaction; from here on the stored e->cExame is used, not the typed
    // code.
    const std::optional<core::BudgetExam> e = exam(examCode);
    if (!e)
        throw Refusal(core::kUnknownExamCode);
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    // The header is locked before the duplicate check, so the check and the insert of a second
    // workstation wait for this transaction.
    core::BudgetHeader h = header(number, true);
    // read under the header's lock: two workstations adding the same exam
    // to one budget take their turns, and the second is refused
    if (scalar(db, QStringLiteral("Select count(*) From orcam where c_paciente = :vpac and c_exame = :vexame"),
               {{":vpac", numberValue(number)}, {":vexame", e->cExame}})
            .toInt()
        > 0)
        throw Refusal(budgetExamTwice(e->nome));
    // The plan is the one on the budget now, and its c_tab and v_us give the line its price.
    QSqlQuery plan = exec(db, QStringLiteral("Select c_tab, v_us From convenio where c_conv = :vcod"),
                          {{":vcod", h.conv}});
    if (!plan.next())
        throw Refusal(QStringLiteral("Convênio não cadastrado: %1").arg(h.conv));
    const core::PlanPricing pricing{plan.value(0).toString(), plan.value(1).toDouble()};
    const core::BudgetLine line = core::budgetLine(h, *e, pricing);
    // core::addLine updates the header's total and delivery term in memory; writeMoney stores them
    // below.
    core::addLine(h, line, e->prazo);
    exec(db,
         QStringLiteral("insert into orcam (c_paciente, nome, c_exame, descricao, valor) "
                        "values (:vpac, :vnome, :vexame, :vdescricao, :vvalor)"),
         {{":vpac", numberValue(line.cPaciente)},
          {":vnome", line.nome},
          {":vexame", line.cExame},
          {":vdescricao", line.descricao},
          {":vvalor", line.valor ? money(*line.valor) : QVariant(QMetaType(QMetaType::Double))}});
    writeMoney(h);
    // Lines are read again before commit so the result holds the new line with the codigo the
    // database gave it.
    core::Budget out{h, lines(number)};
    tx.commit();
    return out;
}

core::Budget BudgetService::removeLine(qint64 number, qint64 lineCode) const
{
    m_session.require(right::Orcamento);
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    core::BudgetHeader h = header(number, true);
    // Looked up among this budget's own lines, so a line code of another budget is refused instead
    // of deleted.
    std::vector<core::BudgetLine> all = lines(number);
    const auto found = std::find_if(all.begin(), all.end(), [&](const core::BudgetLine &l) { return l.codigo == lineCode; });
    if (found == all.end())
        throw Refusal(QStringLiteral("Este exame não está mais no orçamento %1.").arg(number));
    // The header's total is reduced from the found line's own values, not from anything the caller
    // passed.
    core::removeLine(h, *found);
    writeMoney(h);
    exec(db, QStringLiteral("delete from orcam where codigo = :vcodigo"), {{":vcodigo", lineCode}});
    // The returned lines come from memory, without a second query.
    all.erase(found);
    tx.commit();
    return core::Budget{h, std::move(all)};
}

core::Budget BudgetService::calculate(qint64 number, const QString &typedDiscount, core::DiscountMode mode) const
{
    m_session.require(right::Orcamento);
    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    core::BudgetHeader h = header(number, true);
    // The discount works on the locked header's preco; a refusal throws before writeMoney, so
    // nothing is written.
    const core::DiscountOutcome d = core::calculateDiscount(h.preco, typedDiscount, mode);
    if (!d.ok())
        throw Refusal(d.problem);
    h.desconto = d.desconto;
    h.saldo = d.saldo;
    writeMoney(h);
    core::Budget out{h, lines(number)};
    tx.commit();
    return out;
}

std::vector<BudgetPrintSet> BudgetService::printSets(qint64 number) const
{
    m_session.require(right::Orcamento);
    const Binds binds{{":vpac", numberValue(number)}};
    const QString join = QStringLiteral("From pacorcam join orcam on orcam.c_paciente = pacorcam.c_paciente "
                                        "where pacorcam.c_paciente = :vpac");
    // The join gives zero rows both for a budget with no line and for a number that does not
    // exist, and both are refused.
    if (scalar(m_session.db(), QStringLiteral("Select count(*) ") + join, binds).toInt() == 0)
        throw Refusal(kNoBudgetToPrint);
    // "frxOrcam" repeats the header on every line row in line order; "frxLab" has no binds and
    // selects every laborato row.
    return {{QStringLiteral("frxOrcam"), QStringLiteral("Select * ") + join + QStringLiteral(" order by orcam.codigo"),
             binds},
            {QStringLiteral("frxLab"), QStringLiteral("Select * from laborato"), {}}};
}

} // namespace qv::data
