// quorvane-admin posto: the collection-post exchange without a window, as
// the collection-post screen runs it, for laboratories that exchange on a
// schedule. The server and the data folder come from the configuration file
// (QUORVANE_CONFIG names another one). "importar" reads a file brought by
// hand instead of downloading it.
#include "command.h"

#include "data/configfile.h"
#include "data/schema.h"
#include "data/secrets.h"
#include "data/session.h"
#include "documents/posttransfer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using namespace qv;
using documents::PostDirection;

// Maps the first word to a direction; importar is absent here and checked apart.
const std::array<std::pair<const char *, PostDirection>, 4> kDirections = {{
    {"enviar-central", PostDirection::SendToCentral},
    {"receber-central", PostDirection::ReceiveAtCentral},
    {"enviar-posto", PostDirection::SendToPost},
    {"receber-posto", PostDirection::ReceiveAtPost},
}};

int runPosto(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The three positionals are the action, the database and a third value: the post for a
    // direction, the file for importar.
    QStringList positional;
    QString user = QStringLiteral("ADMIN");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--usuario") && i + 1 < args.size())
            user = args[++i];
        else if (args[i].startsWith(QLatin1Char('-')))
            return admin::kUsageError;
        else
            positional << args[i];
    }
    // An empty --usuario value leaves user empty and fails here.
    if (positional.size() != 3 || user.isEmpty())
        return admin::kUsageError;
    const bool byHand = positional[0] == QLatin1String("importar");
    // For importar the search ends at end(); direction is dereferenced only when byHand is false,
    // where the check below has ensured a match.
    const auto direction = std::find_if(kDirections.begin(), kDirections.end(),
                                        [&](const auto &d) { return positional[0] == QLatin1String(d.first); });
    if (direction == kDirections.end() && !byHand)
        return admin::kUsageError;
    return admin::reportingErrors(err, [&] {
        data::Database database(QStringLiteral("qv-admin-posto"));
        database.open(admin::settingsFromArgument(positional[1]));
        const QSqlDatabase db = database.handle();
        data::schema::prepareForUse(db, positional[1]);
        data::Session session(db, user);
        session.refreshRights();
        // importar reads the given file; otherwise the transfer takes the configuration file and
        // the secret box and runs in the chosen direction for the named post.
        const documents::PostTransferOutcome outcome =
            byHand ? documents::importPostFile(session, positional[2])
                   : documents::runPostTransfer(session, data::ConfigFile(), data::SecretBox(), direction->second,
                                                positional[2]);
        // A failed outcome sends its message to err with exit 1; a success sends it to out with 0.
        if (!outcome.ok) {
            err << outcome.message << '\n';
            return 1;
        }
        out << outcome.message << '\n';
        return 0;
    });
}

} // namespace

QV_ADMIN_COMMAND("posto",
                 "enviar-central|receber-central|enviar-posto|receber-posto BANCO POSTO [--usuario NOME]\n"
                 "  posto importar BANCO ARQUIVO [--usuario NOME]",
                 "troca os arquivos de requisições e resultados com um posto de coleta pelo servidor dos postos; "
                 "importar lê um arquivo trazido à mão (CODNET + posto + PC.xml na central, CP.xml no posto)",
                 runPosto)
