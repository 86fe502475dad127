// quorvane-admin init: creates a database, or upgrades one made by an older
// version of this system, keeping every row.
#include "command.h"

#include "data/schema.h"

QV_ADMIN_COMMAND("init", "BANCO   (BANCO: arquivo local ou servidor:caminho, com ISC_USER/ISC_PASSWORD)",
                 "cria o banco de dados, ou atualiza um banco de versão anterior sem perder dados",
                 [](const QStringList &args, QTextStream &out, QTextStream &err) -> int {
                     if (args.size() != 1 || args.first().startsWith(QLatin1Char('-')))
                         return qv::admin::kUsageError;
                     return qv::admin::reportingErrors(err, [&] {
                         qv::data::Database database(QStringLiteral("qv-admin-init"));
                         qv::data::schema::openOrCreate(database, qv::admin::settingsFromArgument(args.first()));
                         out << "Banco de dados pronto (versão " << qv::data::schema::kVersion
                             << " do esquema): " << args.first() << '\n';
                         return 0;
                     });
                 })
