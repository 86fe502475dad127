/*
 * Reads and corrects the cash book (caixa) over periods of whole days. rows, entries and totals
 * share one set of bounds, from the first day's start to the last millisecond of the last day, so
 * the list, the typed entries and the sums cover the same rows. Totals per payment form are summed
 * either in memory by totalsOf or by the database, each amount rounded to the cent first. correct
 * and remove run inside retryingConflicts; each attempt is a transaction that locks the row,
 * writes it, appends an activity log line and commits. firstEntryOf and removeEntriesOf find a
 * requisition's entries by doc, without regard to case, on a database the caller passes.
 */
#include "data/intake/cashbook.h"

#include "core/pricing.h"
#include "data/activitylog.h"
#include "data/sql.h"

#include <QLocale>
#include <QSqlQuery>

namespace qv::data {

namespace {

// A null amount stays absent, distinct from zero.
std::optional<double> optionalDouble(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// entryOf reads these columns by position in this order.
const QString kEntryColumns =
    QStringLiteral("rid, data, doc, historico, forma, credito, debito, data_pre, faturado, saldo");

CashEntry entryOf(const QSqlQuery &q)
{
    CashEntry e;
    // rid is kept as the database gives it and is passed back unchanged to entry, correct and
    // remove.
    e.rid = q.value(0);
    e.data = q.value(1).toDateTime();
    e.doc = q.value(2).toString();
    e.historico = q.value(3).toString();
    e.forma = q.value(4).toString();
    e.credito = optionalDouble(q.value(5));
    e.debito = optionalDouble(q.value(6));
    e.dataPre = q.value(7).toDateTime();
    e.faturado = q.value(8).toString();
    e.saldo = optionalDouble(q.value(9));
    return e;
}

const QString kEmptyDate = QStringLiteral("  /  /    ");

QDate typedDate(const QString &typed, const QString &message)
{
    const QDate d = QDate::fromString(typed.trimmed(), QStringLiteral("dd/MM/yyyy"));
    // The empty mask is compared untrimmed; any other text that is not dd/MM/yyyy, or a day that
    // does not exist, is refused with the caller's message.
    if (typed == kEmptyDate || !d.isValid())
        throw Refusal(message);
    return d;
}

QVariant dateOrNull(const std::optional<QDate> &d)
{
    // An absent date is bound as a null typed as a date-time, so the bind keeps its type.
    return d ? QVariant(d->startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// The amount as the log writes it: "40,00".
QString amountText(const CashEntry &e)
{
    // Only the credit is written, as moneyText8's padded text trimmed; an entry with no credit
    // shows zero.
    return core::moneyText8(core::toCents(e.credito.value_or(0.0))).trimmed();
}

void add(CashTotal &t, const CashEntry &e)
{
    // An absent credit or debit adds zero cents, but the entry is still counted.
    ++t.entries;
    t.credito += core::toCents(e.credito.value_or(0.0));
    t.debito += core::toCents(e.debito.value_or(0.0));
}

} // namespace

// upper() on both sides makes the match ignore case; of several matches the one with the lowest
// rid is returned.
std::optional<CashEntry> firstEntryOf(const QSqlDatabase &db, const QString &codigoInt)
{
    // upper(doc) is indexed (IX_CAIXA_DOC_UPPER).
    QSqlQuery q = exec(db,
                       QStringLiteral("select first 1 %1 from caixa where upper(doc) = :vdoc order by rid").arg(kEntryColumns),
                       {{QStringLiteral(":vdoc"), codigoInt.toUpper()}});
    if (!q.next())
        return std::nullopt;
    return entryOf(q);
}

int removeEntriesOf(const QSqlDatabase &db, const QString &codigoInt)
{
    QSqlQuery q = exec(db, QStringLiteral("delete from caixa where upper(doc) = :vdoc"),
                       {{QStringLiteral(":vdoc"), codigoInt.toUpper()}});
    // The number of rows deleted, 0 when the requisition had none.
    return q.numRowsAffected();
}

QStringList correctableForms()
{
    // The only forms correct() accepts.
    return {paymentForm::Cheque, paymentForm::Dinheiro, paymentForm::ChequePre, paymentForm::Cartao,
            paymentForm::Convenio};
}

CashTotals totalsOf(const std::vector<CashEntry> &entries)
{
    CashTotals t;
    for (const CashEntry &e : entries) {
        // byForm[e.forma] creates the form's slot on first use; each entry is added to its form
        // and to all, so all equals the sum of the forms.
        add(t.byForm[e.forma], e);
        add(t.all, e);
    }
    return t;
}

CashPeriod CashBookService::period(const QString &start, const QString &end, const QString &message)
{
    // Both boxes are checked before their order; equal days make a one-day period.
    const CashPeriod p{typedDate(start, message), typedDate(end, message)};
    if (p.from > p.to)
        throw Refusal(QStringLiteral("A data inicial do período é posterior à data final."));
    return p;
}

CashBookService::CashBookService(const Session &session) : m_session(session)
{
    m_session.require(right::Caixa);
}

bool CashBookService::maySeeDelete() const
{
    // Only tells whether deleting may be offered; remove() requires the right again.
    return m_session.has(right::ExcluirCaixa);
}

namespace {

// The period's bounds as DATA holds them: from the first day's start to the
// last day's end (an entry dated with a time on the last day is in).
QVariant periodStart(const CashPeriod &p)
{
    return p.from.startOfDay();
}

QVariant periodEnd(const CashPeriod &p)
{
    // Without this end, an entry at 18:30 on the last day would fall outside the period.
    return QDateTime(p.to, QTime(23, 59, 59, 999));
}

} // namespace

std::unique_ptr<ListModel> CashBookService::rows(const CashPeriod &period) const
{
    ListSpec spec{"CAIXA",
                  "RID",
                  {"DATA", "DOC", "HISTORICO", "FORMA", "CREDITO", "DEBITO", "DATA_PRE", "FATURADO"},
                  {},
                  {"DATA", "DOC"},
                  true,
                  {},
                  std::nullopt};
    // The list gets the same bounds as entries() and totals(), so its rows agree with the sums.
    spec.range = ListSpec::Range{QStringLiteral("DATA"), periodStart(period), periodEnd(period)};
    return openList(m_session, right::Caixa, std::move(spec));
}

std::vector<CashEntry> CashBookService::entries(const CashPeriod &period) const
{
    m_session.require(right::Caixa);
    // rid breaks ties between entries with the same date and doc.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select %1 from caixa where data >= :vdata and data <= :fdata "
                                      "order by data, doc, rid")
                           .arg(kEntryColumns),
                       {{QStringLiteral(":vdata"), periodStart(period)}, {QStringLiteral(":fdata"), periodEnd(period)}});
    std::vector<CashEntry> out;
    while (q.next())
        out.push_back(entryOf(q));
    return out;
}

CashTotals CashBookService::totals(const CashPeriod &period) const
{
    m_session.require(right::Caixa);
    // Each amount rounded to the cent (half away from zero, as toCents)
    // before it is added.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select coalesce(forma, ''), count(*), "
                                      "sum(cast(round(coalesce(credito, 0) * 100, 0) as bigint)), "
                                      "sum(cast(round(coalesce(debito, 0) * 100, 0) as bigint)) "
                                      "from caixa where data >= :vdata and data <= :fdata group by 1"),
                       {{QStringLiteral(":vdata"), periodStart(period)}, {QStringLiteral(":fdata"), periodEnd(period)}});
    CashTotals t;
    while (q.next()) {
        CashTotal &f = t.byForm[q.value(0).toString()];
        f.entries = q.value(1).toLongLong();
        f.credito = q.value(2).toLongLong();
        f.debito = q.value(3).toLongLong();
        // all is summed from the groups, so it equals the sum of byForm.
        t.all.entries += f.entries;
        t.all.credito += f.credito;
        t.all.debito += f.debito;
    }
    return t;
}

std::optional<CashEntry> CashBookService::entry(const QVariant &rid) const
{
    m_session.require(right::Caixa);
    QSqlQuery q = exec(m_session.db(), QStringLiteral("select %1 from caixa where rid = :vrid").arg(kEntryColumns),
                       {{QStringLiteral(":vrid"), rid}});
    if (!q.next())
        return std::nullopt;
    return entryOf(q);
}

namespace {

// The row, locked until the transaction ends, so two workstations changing
// it change it one after the other. Refused when it is no longer there.
CashEntry lockedEntry(const QSqlDatabase &db, const QVariant &rid)
{
    QSqlQuery q = exec(db, QStringLiteral("select %1 from caixa where rid = :vrid with lock").arg(kEntryColumns),
                       {{QStringLiteral(":vrid"), rid}});
    if (!nextRow(q))
        throw Refusal(QStringLiteral("Este item não está mais no caixa."));
    return entryOf(q);
}

} // namespace

CashEntry CashBookService::correct(const QVariant &rid, const QString &forma, const std::optional<QDate> &dataPre) const
{
    m_session.require(right::Caixa);
    // The typed form is trimmed and upper-cased before the check, so lowercase input is accepted.
    const QString f = forma.trimmed().toUpper();
    if (!correctableForms().contains(f))
        throw Refusal(QStringLiteral("Tipo de pagamento inválido. Use CH, DI, PR, CA ou CV."));
    const QSqlDatabase db = m_session.db();
    // Each retry repeats the whole transaction, so every check below runs again against the row as
    // it is locked then.
    return retryingConflicts([&] {
        Transaction tr(db);
        const CashEntry before = lockedEntry(db, rid);
        // An invalid date counts as no date.
        const std::optional<QDate> pre = dataPre && dataPre->isValid() ? dataPre : std::nullopt;
        if (f == paymentForm::ChequePre && !pre)
            throw Refusal(QStringLiteral("Informe a data do pré-datado."));
        // A pre-dated day may equal the entry's day but not come before it; there is no such check
        // when the entry has no date.
        if (pre && before.data.isValid() && *pre < before.data.date())
            throw Refusal(QStringLiteral("A data do pré-datado não pode ser anterior à data do lançamento (%1).")
                              .arg(dayText(before.data.date())));
        const QDate oldPre = before.dataPre.date(); // invalid when there was none
        QStringList changes;
        if (f != before.forma)
            changes << QStringLiteral("%1 > %2").arg(before.forma.isEmpty() ? QStringLiteral("-") : before.forma, f);
        // Both sides are invalid QDate when there is no pre-dated day, so no date before and none
        // after is no change.
        if (pre.value_or(QDate()) != oldPre)
            changes << QStringLiteral("pré %1").arg(pre ? dayText(*pre) : QStringLiteral("-"));
        // With nothing changed there is no update and no log, and the transaction ends without
        // commit.
        if (changes.isEmpty())
            return before;
        exec(db, QStringLiteral("update caixa set forma = :vforma, data_pre = :vpre where rid = :vrid"),
             {{QStringLiteral(":vforma"), f}, {QStringLiteral(":vpre"), dateOrNull(pre)}, {QStringLiteral(":vrid"), rid}});
        // The log text joins the changes with a space, e.g. an entry with no form set to f logs "-
        // > f"; doc and historico are cut to 20 and 200 characters.
        appendLog(db, LogEntry{Activity::CashCorrected, m_session.user(), changes.join(QLatin1Char(' ')),
                               before.doc.left(20), before.historico.left(200)});
        tr.commit();
        // The result is built from the locked row with the two new values, not read again.
        CashEntry after = before;
        after.forma = f;
        after.dataPre = pre ? pre->startOfDay() : QDateTime();
        return after;
    });
}

void CashBookService::remove(const QVariant &rid) const
{
    m_session.require(right::Caixa);
    // Both the cash right and the delete right are required.
    m_session.require(right::ExcluirCaixa);
    const QSqlDatabase db = m_session.db();
    retryingConflicts([&] {
        Transaction tr(db);
        const CashEntry e = lockedEntry(db, rid);
        // The row is deleted and the log line appended in one transaction, so neither stays
        // without the other once committed.
        exec(db, QStringLiteral("delete from caixa where rid = :vrid"), {{QStringLiteral(":vrid"), rid}});
        appendLog(db, LogEntry{Activity::CashDeleted, m_session.user(),
                               QStringLiteral("%1 %2").arg(e.forma, amountText(e)), e.doc.left(20),
                               e.historico.left(200)});
        tr.commit();
    });
}

} // namespace qv::data
