#pragma once
// Publishing on the results web service, whole: the file written (see
// data/exchange/webpublish.h), uploaded by FTP in passive mode to the
// service's folder under its own name, and the import page to open. The
// screens and quorvane-admin publish through these calls.
//
// Results are marked as published (LIBERADO "N") only after the file reached
// the server, all together, and only those whose results did not change
// while the file was built and sent (see WebPublishService::markPublished);
// a failed upload marks nothing, so the same requisitions go out with the
// next publication. The local file stays written either way (readable by
// its owner only) and "Somente Envio" can send it again. A failed upload is
// told in Portuguese; its technical account goes to the activity log.
#include "data/exchange/webpublish.h"
#include "net/netresult.h"

#include <QUrl>

namespace qv::documents {

struct WebOutcome {
    data::exchange::WebFile file;
    bool sent = false;
    QString message; // "Transferido", or why the upload failed
    QUrl page;       // the import page, when sent
    int marked = 0;  // requisitions marked as published
    // Requisitions the file holds but changed meanwhile: left to publish.
    int leftToPublish() const { return sent ? int(file.requisitions.size()) - marked : 0; }
};

// Writes the file of `kind` and uploads it. Refusals (no right, server not
// set up, no CODNET) and write failures are thrown before anything is sent
// or marked; an upload failure comes back in the outcome.
WebOutcome publishOnWeb(const data::exchange::WebPublishService &service, data::exchange::WebKind kind,
                        const QString &order = QString(), const QDateTime &now = QDateTime::currentDateTime());
// "Somente Envio": uploads the last results file unchanged; marks nothing.
WebOutcome resendResults(const data::exchange::WebPublishService &service);

// The FTP steps: connect (a second attempt when the first cannot connect),
// enter the service's folder, store the file replacing the remote one, quit.
// A connection or login failure reads "Não conectou : " + the reason.
net::Result uploadWebFile(const data::ServerAccount &account, const data::exchange::WebFile &file);

// True when the workstation has a network route out (a default route).
bool hasInternetConnection();

} // namespace qv::documents
