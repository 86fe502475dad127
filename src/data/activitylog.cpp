#include "data/activitylog.h"

#include "data/sql.h"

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
    case Activity::PardiniBatch: return QStringLiteral("Gravou lote XML Pardini.");
    case Activity::DbBatch: return QStringLiteral("Gravou lote XML DB.");
    case Activity::BackupDone: return QStringLiteral("Backup do banco de dados.");
    case Activity::BackupFailed: return QStringLiteral("Backup do banco de dados falhou.");
    }
    return {};
}

namespace {
QVariant nullIfEmpty(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}
} // namespace

void appendLog(const QSqlDatabase &db, const LogEntry &entry, const QDateTime &when, const QString &obs)
{
    exec(db,
         QStringLiteral("insert into logs (data, hora, usuario, atividade, paciente, codint, obs) "
                        "values (:vdata, :vhora, :vusuario, :vatividade, :vpaciente, :vcodint, :vobs)"),
         {{":vdata", when.date()},
          {":vhora", when.time()},
          {":vusuario", entry.user},
          {":vatividade", activityText(entry.activity, entry.value)},
          {":vpaciente", nullIfEmpty(entry.animal)},
          {":vcodint", nullIfEmpty(entry.requisition)},
          {":vobs", nullIfEmpty(obs)}});
}

} // namespace qv::data
