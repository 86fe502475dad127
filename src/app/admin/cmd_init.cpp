// quorvane-admin init: creates a database, or upgrades one made by an older
// version of this system, keeping every row. With --adotar, takes as ours a
// database of an earlier installation made before databases carried the
// mark of this system.
#include "command.h"

#include "data/schema.h"

namespace {

int runInit(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList positional;
    bool adopt = false;
    if (!qv::admin::splitArguments(args, {{"--adotar", &adopt}}, positional) || positional.size() != 1)
        return qv::admin::kUsageError;
    const QString target = positional.first();
    return qv::admin::reportingErrors(err, [&] {
        const qv::data::ConnectionSettings settings = qv::admin::settingsFromArgument(target);
        qv::data::Database database(QStringLiteral("qv-admin-init"));
        if (adopt) {
            database.open(settings);
            qv::data::schema::adopt(database.handle());
        } else {
            qv::data::schema::openOrCreate(database, settings);
        }
        out << "Banco de dados pronto (versão " << qv::data::schema::kVersion << " do esquema): " << target << '\n';
        return 0;
    });
}

} // namespace

QV_ADMIN_COMMAND("init",
                 "BANCO [--adotar]   (BANCO: arquivo local ou servidor:caminho, com ISC_USER/ISC_PASSWORD)",
                 "cria o banco de dados, ou atualiza um banco de versão anterior sem perder dados; --adotar aceita "
                 "o banco de uma instalação anterior sem a marca deste sistema",
                 runInit)
