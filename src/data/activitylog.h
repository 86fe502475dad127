#pragma once
// The activity log: who did what, when. Every screen appends through here so
// the texts stay exactly as the laboratory reads them in the log viewer.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace qv::data {

enum class Activity {
    Login,             // "Usuário logou no sistema."
    LoginRefused,      // "Usuário tentou logar no sistema."
    DebtSettled,       // "Acerto em DB de cliente: "
    Reopened,          // "Reaberta a requisição:"
    ExamRemoved,       // "Exclusão do exame: " + exam code
    RequisitionDeleted,// "Exclusão de paciente."
    ScheduleDeleted,   // "Exclusão de agenda."
    ResultEntered,     // "Lançou resultado do exame: " + exam code
    ResultsPrinted,    // "Imprimiu resultados do paciente"
    CashCorrected,     // "Correção no caixa: " + what changed
    CashDeleted,       // "Exclusão no caixa: " + form and amount
    LoginWait,         // "Senha errada N vezes seguidas; espera de S s" (value "N;S")
    NetworkFailure,    // "Falha de comunicação: " + what failed; the technical account in OBS
    PardiniBatch,      // "Gravou lote XML Pardini."  (OBS: the file's name)
    DbBatch,           // "Gravou lote XML DB."       (OBS: the file's name)
    BackupDone,        // "Backup do banco de dados." (OBS: database, file, the service's report)
    BackupFailed,      // "Backup do banco de dados falhou." (OBS: the same, with the error)
};

// The stored text of an activity, with its value where it takes one.
QString activityText(Activity activity, const QString &value = QString());

struct LogEntry {
    Activity activity;
    QString user;        // who acted (the typed name for a refused login)
    QString value;       // exam code, where the activity takes one
    QString requisition; // CODINT, or empty for null
    QString animal;      // PACIENTE, or empty for null
    QString obs = {};    // OBS: details for whoever looks into a failure, or empty for null
};

// Appends one row dated now, entry.obs kept in OBS (the technical detail of
// an action, for the record). Throws DbError.
void appendLog(const QSqlDatabase &db, const LogEntry &entry, const QDateTime &when = QDateTime::currentDateTime());

// Appends a NetworkFailure row for a failure the person is being told about
// in Portuguese: `what` names it in a few words ("envio de QV02PC.xml"; the
// activity holds 50 characters), `detail` is the technical account (the
// network library's text, the server's reply), `requisition` the CODINT it
// concerns, if any. A database that cannot take the row does not replace
// that report: the row is then left out. Never give it a password.
void logNetworkFailure(const QSqlDatabase &db, const QString &user, const QString &what, const QString &detail,
                       const QString &requisition = QString());

} // namespace qv::data
