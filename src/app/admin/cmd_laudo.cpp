// quorvane-admin laudo: the lab report of one requisition, as the worklist's
// "Imprimir" makes it, written to a PDF and optionally e-mailed to the
// requisition's address; laboratories run it from scripts to send the day's
// reports.
#include "command.h"

#include "data/activitylog.h"
#include "data/results/labprint.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"
#include "documents/labreports.h"
#include "documents/mailsettings.h"
#include "report/reporterror.h"

#include <optional>

namespace {

using namespace qv;

// Filled by parse; email stays false unless --email appears, and that flag takes no value.
struct LaudoArguments {
    QString database;
    QString codigoInt;
    QString pdf;
    QString user = QStringLiteral("ADMIN");
    bool email = false;
};

// Fails unless there are exactly two positionals, database then CODIGO_INT, plus a non-empty --pdf
// and --usuario; an unknown dash word fails too.
bool parse(const QStringList &args, LaudoArguments &a)
{
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--pdf") && i + 1 < args.size())
            a.pdf = args[++i];
        else if (arg == QLatin1String("--usuario") && i + 1 < args.size())
            a.user = args[++i];
        else if (arg == QLatin1String("--email"))
            a.email = true;
        else if (arg.startsWith(QLatin1Char('-')))
            return false;
        else
            positional << arg;
    }
    if (positional.size() != 2 || a.pdf.isEmpty() || a.user.isEmpty())
        return false;
    a.database = positional[0];
    a.codigoInt = positional[1];
    return true;
}

// The checks of "Imprimir" answered Yes, the report written, sent when asked;
// the log row and the printed mark are written together once the report was
// delivered, so a refused or failed run changes nothing in the database.
int runLaudo(const QStringList &args, QTextStream &out, QTextStream &err)
{
    LaudoArguments a;
    if (!parse(args, a))
        return admin::kUsageError;
    return admin::reportingErrors(err, [&] {
        data::Database database(QStringLiteral("qv-admin-laudo"));
        database.open(admin::settingsFromArgument(a.database));
        const QSqlDatabase db = database.handle();
        data::schema::prepareForUse(db, a.database);
        data::Session session(db, a.user);
        session.refreshRights();
        // The requisition is fetched first: its name and address feed the mail, and it is passed
        // to the log row at the end.
        const data::results::PrintableRequisition requisition = data::results::requirePrintable(session, a.codigoInt);
        const QSqlRecord lab = documents::laboratoryRecord(db);
        std::optional<documents::MailSettings> mail;
        // Both mail checks run before the PDF is written, so a requisition with no address or
        // unreadable mail settings refuses the run with no file made.
        if (a.email) {
            if (requisition.email.trimmed().isEmpty())
                throw data::Refusal(QStringLiteral("A requisição %1 não tem e-mail.").arg(a.codigoInt));
            try {
                mail = documents::readMailSettings(lab);
            } catch (const documents::MailSettingsError &e) {
                // Rethrown as a Refusal so it is reported like the other refusals.
                throw data::Refusal(e.text());
            }
        }
        try {
            const documents::LabReport print = documents::readRequisitionReport(db, a.codigoInt);
            // The template comes from the laboratory row's RELATORIOS value and the report's own
            // template file, and the engine is bound to the report data read just above.
            const report::Document document = documents::makeDocument(
                data::text(lab.value(QStringLiteral("RELATORIOS"))), print.templateFile,
                [&](report::ReportEngine &engine) { documents::bindLabReport(engine, print); });
            documents::writeReportPdf(document, a.pdf);
            // pageCount picks singular wording for one page and plural for any other count.
            out << document.pageCount() << (document.pageCount() == 1 ? " página gravada em " : " páginas gravadas em ")
                << a.pdf << '\n';
            if (mail) {
                const net::Result sent = documents::sendDocument(
                    document, *mail, documents::requisitionMail(lab, requisition.nome, requisition.email, a.codigoInt));
                // On a send failure the PDF already exists; the failure is logged with the
                // requisition code and the run returns 1 before the transaction, so the
                // requisition is not marked printed.
                if (!sent) {
                    err << sent.message << '\n';
                    data::logNetworkFailure(db, session.user(), QStringLiteral("e-mail do laudo"), sent.detail,
                                            a.codigoInt);
                    return 1;
                }
                out << "E-mail enviado para " << requisition.email << ".\n";
            }
        } catch (const report::ReportError &e) {
            // A report failure returns 1 from inside the lambda, also skipping the transaction.
            err << e.text() << '\n';
            return 1;
        }
        // The log row and the printed mark are written under one transaction, committed only after
        // both calls.
        data::Transaction t(db);
        data::results::logPrinted(session, requisition);
        data::results::markPrinted(db, a.codigoInt);
        t.commit();
        return 0;
    });
}

} // namespace

QV_ADMIN_COMMAND("laudo", "BANCO CODIGO_INT --pdf ARQUIVO.pdf [--email] [--usuario NOME]",
                 "grava o laudo de uma requisição liberada e paga em PDF e, com --email, envia ao cliente",
                 runLaudo)
