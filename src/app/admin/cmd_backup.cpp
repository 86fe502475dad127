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

int follow(const std::function<std::unique_ptr<ServiceJob>()> &request, const QString &done, QTextStream &out,
           QTextStream &err)
{
    return qv::admin::reportingErrors(err, [&] {
        std::unique_ptr<ServiceJob> job = request();
        job->wait([&out](const QString &line) {
            out << line << '\n';
            out.flush();
        });
        out << done << '\n';
        return 0;
    });
}

int runBackup(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList paths;
    bool replace = false;
    if (!qv::admin::splitArguments(args, {{"--substituir", &replace}}, paths) || paths.size() != 2)
        return qv::admin::kUsageError;
    const ConnectionSettings database = ConnectionSettings::fromTarget(paths[0]);
    const QString file = paths[1];
    return follow([&] { return ServiceJob::backup(loginFor(database), database.path, file, replace); },
                  QStringLiteral("Backup concluído: %1").arg(file), out, err);
}

int runRestore(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 2)
        return qv::admin::kUsageError;
    const QString file = args[0];
    const ConnectionSettings database = ConnectionSettings::fromTarget(args[1]);
    return follow([&] { return ServiceJob::restore(loginFor(database), file, database.path); },
                  QStringLiteral("Restauração concluída: %1").arg(args[1]), out, err);
}

} // namespace

QV_ADMIN_COMMAND("backup",
                 "BANCO ARQUIVO [--substituir]   (BANCO: arquivo local ou servidor:caminho; ARQUIVO como o servidor o vê)",
                 "faz o backup do banco pelo serviço do Firebird, com a conta backup_usuario/backup_senha da "
                 "configuração (ou ISC_USER/ISC_PASSWORD); um backup anterior no mesmo arquivo só é substituído com "
                 "--substituir, e um banco de dados nunca",
                 runBackup)
QV_ADMIN_COMMAND("restore", "ARQUIVO BANCO   (BANCO: novo arquivo local ou servidor:caminho; nunca substitui um banco)",
                 "restaura um arquivo de backup num banco novo pelo serviço do Firebird", runRestore)
