// quorvane-admin publicar: the results, veterinarians or companies file
// written and sent to the results web service as the screens send it, for
// laboratories that publish from a scheduled job.
#include "command.h"

#include "data/schema.h"
#include "data/session.h"
#include "documents/webpublish.h"

namespace {

using namespace qv;
using data::exchange::WebKind;

// Only "--usuario" takes a value, and only when a non-empty one follows it. So "--usuario" given
// last, or followed by an empty argument, falls to the next branch and is a usage error, like any
// other argument starting with a dash.
int runPublicar(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList positional;
    QString user = QStringLiteral("ADMIN");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--usuario") && i + 1 < args.size() && !args[i + 1].isEmpty())
            user = args[++i];
        else if (args[i].startsWith(u'-'))
            return admin::kUsageError;
        else
            positional << args[i];
    }
    // The list's order gives the WebKind value: "medicos" is at index 1 and becomes WebKind(1).
    // Exactly two positional arguments are needed: the kind, then the database.
    static const QStringList kinds = {QStringLiteral("resultados"), QStringLiteral("medicos"),
                                      QStringLiteral("empresas")};
    if (positional.size() != 2 || !kinds.contains(positional[0]))
        return admin::kUsageError;
    const auto kind = WebKind(kinds.indexOf(positional[0]));
    // A Refusal or a DbError thrown by any step below is printed on err, and the command exits
    // with 1.
    return admin::reportingErrors(err, [&] {
        data::Database database(QStringLiteral("qv-admin-publicar"));
        database.open(admin::settingsFromArgument(positional[1]));
        // The schema is prepared before the session is built on the same handle. The session's
        // rights are refreshed before the publishing service is made from it.
        data::schema::prepareForUse(database.handle(), positional[1]);
        data::Session session(database.handle(), user);
        session.refreshRights();
        const documents::WebOutcome outcome =
            documents::publishOnWeb(data::exchange::WebPublishService(session), kind);
        // A publication that was not sent puts its message on err and gives exit code 1, with
        // nothing on out.
        if (!outcome.sent) {
            err << outcome.message << '\n';
            return 1;
        }
        out << outcome.message << ": " << outcome.file.remoteName << '\n';
        if (kind == WebKind::Results) {
            // The noun agrees with the count: 1 takes the singular, and 0 or 2 take the plural.
            out << outcome.marked << (outcome.marked == 1 ? " requisição publicada\n" : " requisições publicadas\n");
            // This count is reported only for results, and only when it is positive. Those
            // requisitions changed while the file was sent, so they wait for the next run.
            if (const int left = outcome.leftToPublish(); left > 0)
                out << left
                    << (left == 1 ? " requisição alterada durante o envio fica para a próxima publicação\n"
                                  : " requisições alteradas durante o envio ficam para a próxima publicação\n");
        }
        // The import page's address is printed last, after the file and the counts.
        out << outcome.page.toString() << '\n';
        return 0;
    });
}

} // namespace

QV_ADMIN_COMMAND("publicar", "resultados|medicos|empresas BANCO [--usuario NOME]",
                 "grava o arquivo e o envia por FTP ao serviço de laudos na internet; mostra o endereço da página "
                 "de importação",
                 runPublicar)
