#pragma once
// The cash book (caixa): one row per movement of money, the requisition's
// entries carrying its code in DOC.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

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

// Deletes the requisition's first cash-book entry, inside the caller's
// transaction; true when there was one. Throws DbError.
bool removeFirstEntryOf(const QSqlDatabase &db, const QString &codigoInt);

} // namespace qv::data
