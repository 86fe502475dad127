// quorvane-admin backup / restore: the database backup of the backup form,
// for scheduled use (cron), and the way back from a backup file.
#include "command.h"

#include "data/backup.h"

#include <QProcessEnvironment>

namespace {

using namespace qv::data;

// Where the service manager runs and who asks it: the host of a
// "host:path" argument (none: the embedded engine), the account of
// ISC_USER/ISC_PASSWORD when set, else the configuration file's backup
// account. The path is as that server sees it.
ServiceLogin loginFor(const ConnectionSettings &target)
{
    ServiceLogin login = ServiceLogin::fromConfig(ConfigFile(), target.host);
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(QStringLiteral("ISC_USER")))
        login.user = env.value(QStringLiteral("ISC_USER"));
    if (env.contains(QStringLiteral("ISC_PASSWORD")))
        login.password = env.value(QStringLiteral("ISC_PASSWORD"));
    return login;
}

// Runs the job, printing its progress; with `details`, a failure is
// followed by the service's own report.
int follow(const std::function<std::unique_ptr<ServiceJob>()> &request, const QString &done, bool details,
           QTextStream &out, QTextStream &err)
{
    return qv::admin::reportingErrors(err, [&] {
        try {
            std::unique_ptr<ServiceJob> job = request();
            job->wait([&out](const QString &line) {
                out << line << '\n';
                out.flush();
            });
        } catch (const ServiceError &e) {
            if (details && !e.detail().isEmpty())
                err << e.text() << "\nRelato do serviço do Firebird:\n" << e.detail() << '\n';
            else
                err << e.text() << '\n';
            return 1;
        }
        out << done << '\n';
        return 0;
    });
}

int runBackup(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList paths;
    bool replace = false;
    bool details = false;
    if (!qv::admin::splitArguments(args, {{"--substituir", &replace}, {"--detalhes", &details}}, paths)
        || paths.size() != 2)
        return qv::admin::kUsageError;
    const ConnectionSettings database = ConnectionSettings::fromTarget(paths[0]);
    const QString file = paths[1];
    return follow([&] { return ServiceJob::backup(loginFor(database), database.path, file, replace); },
                  QStringLiteral("Backup concluído: %1").arg(file), details, out, err);
}

int runRestore(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList paths;
    bool details = false;
    if (!qv::admin::splitArguments(args, {{"--detalhes", &details}}, paths) || paths.size() != 2)
        return qv::admin::kUsageError;
    const QString file = paths[0];
    const ConnectionSettings database = ConnectionSettings::fromTarget(paths[1]);
    return follow([&] { return ServiceJob::restore(loginFor(database), file, database.path); },
                  QStringLiteral("Restauração concluída: %1").arg(paths[1]), details, out, err);
}

} // namespace

QV_ADMIN_COMMAND("backup",
                 "BANCO ARQUIVO [--substituir] [--detalhes]   (BANCO: arquivo local ou servidor:caminho; ARQUIVO como o "
                 "servidor o vê)",
                 "faz o backup do banco pelo serviço do Firebird, com a conta backup_usuario/backup_senha da "
                 "configuração (ou ISC_USER/ISC_PASSWORD); um backup anterior no mesmo arquivo só é substituído com "
                 "--substituir, e um banco de dados nunca; --detalhes mostra o relato do serviço numa falha",
                 runBackup)
QV_ADMIN_COMMAND("restore",
                 "ARQUIVO BANCO [--detalhes]   (BANCO: novo arquivo local ou servidor:caminho; nunca substitui um banco)",
                 "restaura um arquivo de backup num banco novo pelo serviço do Firebird; o banco só recebe seu nome "
                 "quando completo; --detalhes mostra o relato do serviço numa falha",
                 runRestore)
