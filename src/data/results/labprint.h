#pragma once
// The rules of printing a requisition's lab report: who may print or release
// it, whether it may be printed now (released and paid), the printed mark
// IMPRESSO and the log row of a print. The worklist and quorvane-admin laudo
// go through here.
//
//   Session s(db, user); s.refreshRights();
//   PrintableRequisition r = requirePrintable(s, code); // Refusal with the message shown
//   ... make and show or write the report ...
//   markPrinted(db, code);
#include "data/session.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace qv::data::results {

inline const QString kNotReleased = QStringLiteral(
    "Requisição não liberada para impressão, entre em contato com o Resp. Técnico do Laboratório!");
inline const QString kNotPaid = QStringLiteral("Favor verificar o financeiro do paciente!");
inline const QString kNoRequisition = QStringLiteral("Nenhum paciente selecionado!");
inline const QString kNotAllowedToRelease = QStringLiteral("Usuário não autorizado para liberar requisição!");
inline const QString kNothingReleased = QStringLiteral("A data selecionada não possui exames liberados!");

// What the print and its e-mail need of the requisition (paciente).
struct PrintableRequisition {
    QString codigoInt;
    QString nome;
    QString email;
};

// The checks of "Imprimir" for one requisition, in the worklist's order:
// the user's right RESULTADO (AccessDenied), released (LIBERADO "S", else
// kNotReleased), a requisition that exists (kNoRequisition), paid (PAGO
// "SIM", else kNotPaid). Throws Refusal with the message; nothing written.
PrintableRequisition requirePrintable(const Session &session, const QString &codigoInt);

// The log row of a printed requisition ("Imprimiu resultados do paciente").
void logPrinted(const Session &session, const PrintableRequisition &requisition);

// IMPRESSO := "S" for one requisition.
void markPrinted(const QSqlDatabase &db, const QString &codigoInt);

// IMPRESSO := "S" for every requisition of the day that the whole-day print
// selects (LANCADO "X", LIBERADO "S", IMPRESSO null or blank); the count.
int markDayPrinted(const QSqlDatabase &db, const QDate &day);

// "Liberar Requisição" (true) and "Bloquear Requisição" (false): LIBERADO
// "S" or "N". Needs LIB_RESULTADO, else AccessDenied(kNotAllowedToRelease).
void setReleased(const Session &session, const QString &codigoInt, bool released);

} // namespace qv::data::results
