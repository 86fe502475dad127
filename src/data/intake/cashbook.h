#pragma once
// The cash book (caixa): one row per movement of money, the requisition's
// entries carrying its code in DOC.
#include "core/payment.h"
#include "data/listmodel.h"
#include "data/session.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qv::data {

// Payment forms of the cash book (caixa.FORMA).
namespace paymentForm {
inline const QString Dinheiro = QStringLiteral("DI");
inline const QString Cheque = QStringLiteral("CH");
inline const QString ChequePre = QStringLiteral("PR");
inline const QString Cartao = QStringLiteral("CA");
inline const QString Nota = QStringLiteral("NP");
inline const QString Pendente = QStringLiteral("PD");
inline const QString Convenio = QStringLiteral("CV");
} // namespace paymentForm

// One cash-book row.
struct CashEntry {
    QVariant rid;
    QDateTime data;
    QString doc;       // the requisition's CODIGO_INT, or another document
    QString historico;
    QString forma;     // one of paymentForm
    std::optional<double> credito, debito;
    QDateTime dataPre; // date of a post-dated cheque
    QString faturado;
    std::optional<double> saldo;
};

// The requisition's first cash-book entry (its code in DOC, without regard
// to case, the oldest first), if any. Throws DbError.
std::optional<CashEntry> firstEntryOf(const QSqlDatabase &db, const QString &codigoInt);

// Deletes every cash-book entry of the requisition (its payment and its
// settlement), inside the caller's transaction; returns how many there
// were. Throws DbError.
int removeEntriesOf(const QSqlDatabase &db, const QString &codigoInt);

// The cash register (TFrmCaixa): the entries of a period, their totals per
// payment form in cents, the corrections of a row's payment form and
// pre-date, and the deletion of a row. Requires the right "CAIXA"; deleting
// also "EXCLUIR_CAIXA". Each change is one transaction with its log row.
struct CashPeriod {
    QDate from;
    QDate to; // both days included
};

// The forms a row can be corrected to (the grid's pick list of "TIPO PG").
QStringList correctableForms();

// Totals of one payment form (or of the whole period), in cents: each
// amount rounded to the cent, then added up.
struct CashTotal {
    qint64 entries = 0;
    core::Cents credito = 0;
    core::Cents debito = 0;
    core::Cents saldo() const { return credito - debito; }
};

struct CashTotals {
    std::map<QString, CashTotal> byForm; // by FORMA ("" for a row without one)
    CashTotal all;
};

// The totals of these rows, as CashBookService::totals() adds them.
CashTotals totalsOf(const std::vector<CashEntry> &entries);

class CashBookService {
public:
    // The period of the two date boxes as typed ("dd/mm/yyyy"; "  /  /    "
    // when empty): a box empty or not holding a real date is refused with
    // `message`; a start after the end with its own message.
    static CashPeriod period(const QString &start, const QString &end, const QString &message);

    // Throws AccessDenied without the right "CAIXA".
    explicit CashBookService(const Session &session);

    // Whether "Excluir Item" is offered: the right "EXCLUIR_CAIXA".
    bool maySeeDelete() const;

    // The grid: DATA, DOC, HISTORICO, FORMA, CREDITO, DEBITO, DATA_PRE,
    // FATURADO of the period by date then document, a page at a time.
    std::unique_ptr<ListModel> rows(const CashPeriod &period) const;
    // Every entry of the period, by date then document (the prints).
    std::vector<CashEntry> entries(const CashPeriod &period) const;
    // The period's totals per payment form, added up by the database.
    CashTotals totals(const CashPeriod &period) const;

    // Corrects a row's payment form and pre-date ("TIPO PG", "PRÉ-DATADO");
    // logged with what changed. A post-dated cheque ("PR") needs its pre-date,
    // which may not come before the entry's day; only the grid's forms are
    // taken. Refused (nothing written) otherwise, and for a row no longer
    // there. Returns the row as stored.
    CashEntry correct(const QVariant &rid, const QString &forma, const std::optional<QDate> &dataPre) const;

    // Deletes one row, logged. Throws AccessDenied without "EXCLUIR_CAIXA",
    // Refusal for a row no longer there. The requisition is not touched.
    void remove(const QVariant &rid) const;

    // The row by its key, or nothing.
    std::optional<CashEntry> entry(const QVariant &rid) const;

private:
    const Session &m_session;
};

} // namespace qv::data
