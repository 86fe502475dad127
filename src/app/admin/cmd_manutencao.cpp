// quorvane-admin manutencao: the nightly care of a laboratory database (run
// by quorvane-backup.timer, before the backup): the index statistics the
// queries are planned with, computed again from the data as they are, and
// the requisition count folded into one row.
#include "command.h"

#include "data/schema.h"
#include "data/statistics.h"

#include <QElapsedTimer>
#include <QLocale>

namespace {

using namespace qv;

int runManutencao(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-')))
        return admin::kUsageError;
    return admin::reportingErrors(err, [&] {
        data::Database database(QStringLiteral("qv-admin-manutencao"));
        database.open(admin::settingsFromArgument(args[0]));
        const QSqlDatabase db = database.handle();
        data::schema::prepareForUse(db, args[0]); // brings it up to date and folds the count
        QElapsedTimer clock;
        clock.start();
        const int indexes = data::statistics::refresh(db);
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        out << QStringLiteral("Estatísticas de %1 índices calculadas em %2 s.")
                   .arg(indexes)
                   .arg(brazil.toString(static_cast<double>(clock.elapsed()) / 1000.0, 'f', 1))
            << '\n';
        return 0;
    });
}

} // namespace

QV_ADMIN_COMMAND("manutencao",
                 "BANCO   (BANCO: arquivo local ou servidor:caminho, com ISC_USER/ISC_PASSWORD)",
                 "calcula de novo as estatísticas dos índices (com que o banco escolhe o caminho das consultas) e "
                 "resume a contagem de requisições; quorvane-backup.timer a roda toda noite, antes do backup",
                 runManutencao)
