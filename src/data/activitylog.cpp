/*
 * Builds the stored text of each logged activity and inserts it as one row of logs. The date and
 * the time go in separate columns, and an empty patient, requisition or OBS is bound as null.
 * logNetworkFailure wraps appendLog for failures that are already being reported to the person.
 */
#include "data/activitylog.h"

#include "data/schema.h"
#include "data/sql.h"

#include <QStringList>

namespace qv::data {

QString activityText(Activity activity, const QString &value)
{
    switch (activity) {
    case Activity::Login: return QStringLiteral("Usuário logou no sistema.");
    case Activity::LoginRefused: return QStringLiteral("Usuário tentou logar no sistema.");
    case Activity::DebtSettled: return QStringLiteral("Acerto em DB de cliente: ");
    case Activity::Reopened: return QStringLiteral("Reaberta a requisição:");
    case Activity::ExamRemoved: return QStringLiteral("Exclusão do exame: ") + value;
    case Activity::RequisitionDeleted: return QStringLiteral("Exclusão de paciente.");
    case Activity::ScheduleDeleted: return QStringLiteral("Exclusão de agenda.");
    case Activity::ResultEntered: return QStringLiteral("Lançou resultado do exame: ") + value;
    case Activity::ResultsPrinted: return QStringLiteral("Imprimiu resultados do paciente");
    case Activity::CashCorrected: return QStringLiteral("Correção no caixa: ") + value;
    case Activity::CashDeleted: return QStringLiteral("Exclusão no caixa: ") + value;
    case Activity::LoginWait: {
        // A value without ";" leaves the second number empty: "3" yields "Senha errada 3 vezes
        // seguidas; espera de  s".
        const QStringList parts = value.split(QLatin1Char(';'));
        return QStringLiteral("Senha errada %1 vezes seguidas; espera de %2 s")
            .arg(parts.value(0), parts.value(1));
    }
    // ATIVIDADE holds 50 characters; the detail goes to OBS
    case Activity::NetworkFailure: return (QStringLiteral("Falha de comunicação: ") + value).left(50);
    case Activity::PardiniBatch: return QStringLiteral("Gravou lote XML Pardini.");
    case Activity::DbBatch: return QStringLiteral("Gravou lote XML DB.");
    case Activity::BackupDone: return QStringLiteral("Backup do banco de dados.");
    case Activity::BackupFailed: return QStringLiteral("Backup do banco de dados falhou.");
    }
    // Reached only for a value outside the enumerators; the activity is then stored as empty text.
    return {};
}

namespace {
QVariant nullIfEmpty(const QString &s)
{
    // A null QVariant of string type binds SQL NULL rather than an empty string.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
} // namespace

void appendLog(const QSqlDatabase &db, const LogEntry &entry, const QDateTime &when)
{
    exec(db,
         QStringLiteral("insert into logs (data, hora, usuario, atividade, paciente, codint, obs) "
                        "values (:vdata, :vhora, :vusuario, :vatividade, :vpaciente, :vcodint, :vobs)"),
         {{":vdata", when.date()},
          {":vhora", when.time()},
          {":vusuario", entry.user.left(schema::textWidth("LOGS", "USUARIO"))},
          {":vatividade", activityText(entry.activity, entry.value)},
          {":vpaciente", nullIfEmpty(entry.animal)},
          {":vcodint", nullIfEmpty(entry.requisition)},
          {":vobs", nullIfEmpty(entry.obs)}});
}

void logNetworkFailure(const QSqlDatabase &db, const QString &user, const QString &what, const QString &detail,
                       const QString &requisition)
{
    try {
        // The short text goes in as the value and becomes part of ATIVIDADE, the detail goes to
        // OBS, and no patient is given. Only DbError is caught; any other exception passes
        // through.
        appendLog(db, LogEntry{Activity::NetworkFailure, user, what, requisition, {}, detail});
    } catch (const DbError &) {
        // the failure itself is what the person is told
    }
}

} // namespace qv::data
