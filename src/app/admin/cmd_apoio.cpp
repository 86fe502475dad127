// quorvane-admin apoio: the order batch of a support laboratory, as the
// screen's "Criar Novo XML Pardini" / "Criar Novo XML DB" makes it, for
// laboratories that send their batches from a scheduled script. Prints the
// path of the file written.
#include "command.h"

#include "data/configfile.h"
#include "data/exchange/supportbatch.h"
#include "data/exchangesettings.h"
#include "data/schema.h"
#include "data/session.h"

#include <QDir>

namespace {

using namespace qv;
using data::exchange::SupportLab;

// Filled by parse; the defaults stand for any option left out.
struct ApoioArguments {
    SupportLab lab = SupportLab::Pardini;
    QString database;
    QString folder; // empty: the laboratory's exchange folder
    QString user = QStringLiteral("ADMIN");
};

// False for an unknown option, an option with no value or an empty one, a positional count other
// than two, or a first word other than pardini or db; "db banco.fdb --pasta saida" gives lab Db,
// database banco.fdb and folder saida.
bool parse(const QStringList &args, ApoioArguments &a)
{
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--pasta") && i + 1 < args.size() && !args[i + 1].isEmpty())
            a.folder = args[++i];
        else if (arg == QLatin1String("--usuario") && i + 1 < args.size() && !args[i + 1].isEmpty())
            a.user = args[++i];
        else if (arg.startsWith(QLatin1Char('-')))
            return false;
        else
            positional << arg;
    }
    // The laboratory word comes first and the database second; swapping them fails the word check
    // below.
    if (positional.size() != 2)
        return false;
    if (positional[0] == QLatin1String("pardini"))
        a.lab = SupportLab::Pardini;
    else if (positional[0] == QLatin1String("db"))
        a.lab = SupportLab::Db;
    else
        return false;
    a.database = positional[1];
    return true;
}

int runApoio(const QStringList &args, QTextStream &out, QTextStream &err)
{
    ApoioArguments a;
    if (!parse(args, a))
        return admin::kUsageError;
    return admin::reportingErrors(err, [&] {
        QString folder = a.folder;
        // Without --pasta the folder comes from the configuration file for the chosen laboratory;
        // a folder given by hand is created with its parents, and a failure refuses the run before
        // any database is opened.
        if (folder.isEmpty())
            folder = data::exchangeFolder(data::ConfigFile(), a.lab == SupportLab::Pardini
                                                                  ? data::ExchangeFolder::Pardini
                                                                  : data::ExchangeFolder::Db);
        else if (!QDir().mkpath(folder))
            throw data::Refusal(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
        data::Database database(QStringLiteral("qv-admin-apoio"));
        database.open(admin::settingsFromArgument(a.database));
        const QSqlDatabase db = database.handle();
        // The schema is made ready before the session reads its user and rights from it.
        data::schema::prepareForUse(db, a.database);
        data::Session session(db, a.user);
        session.refreshRights();
        // The service writes the batch into folder; by the command's help text it also marks those
        // orders as sent.
        const data::exchange::SupportBatch batch = data::exchange::SupportBatchService(session).write(a.lab, folder);
        // Only the path goes to out, so a script can take it as the command's whole output.
        out << batch.path << '\n';
        return 0;
    });
}

} // namespace

QV_ADMIN_COMMAND("apoio", "pardini|db BANCO [--pasta PASTA] [--usuario NOME]",
                 "grava o lote XML dos pedidos pendentes do laboratório de apoio e os marca como enviados; "
                 "imprime o caminho do arquivo",
                 runApoio)
