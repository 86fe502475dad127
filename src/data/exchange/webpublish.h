#pragma once
// Publishing on the results web service, the database and file side: what
// each publication holds, its local file in the data folder's "xml"
// sub-folder (named from the laboratory's `CODNET`), the address of the
// service's import page, and the published mark of results. The FTP upload
// that joins them is in documents/webpublish.h. Every call requires the
// right INTERNET.
//
//   WebPublishService web(session, config, secrets);
//   WebFile file = web.writeResults();        // the file, nothing marked yet
//   ... upload file.path as file.remoteName ...
//   web.markPublished(file);                  // after the upload only
#include "data/configfile.h"
#include "data/exchangesettings.h"
#include "data/listmodel.h"
#include "data/secrets.h"
#include "data/session.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

namespace qv::data::exchange {

enum class WebKind { Results, Veterinarians, Companies };

// The folder of the service's server the files are stored in, after login.
inline const QString kWebRemoteFolder = QStringLiteral("public_html/webservice/xml_vet/");
inline const QString kWebTransferred = QStringLiteral("Transferido");

// A requisition a results file holds, with its `paciente` element as
// written: what the site shows of it once the file is imported.
struct PublishedRequisition {
    QString codigoInt;
    QString xml;
};

struct WebFile {
    WebKind kind = WebKind::Results;
    QString path;       // the local file
    QString remoteName; // its name on the server (the local file's name)
    QString parameter;  // the import page's `arquivo`
    QString xml;        // the text written
    // Results: the requisitions the file holds, marked as published once it
    // reached the server.
    std::vector<PublishedRequisition> requisitions;
};

// An address the import pages may be opened at: http or https with a host.
bool isWebAddress(const QString &address);

class WebPublishService {
public:
    WebPublishService(const Session &session, ConfigFile config = ConfigFile(), SecretBox secrets = SecretBox());

    void checkAccess() const;

    // The requisitions a results publication would take now (results
    // entered and released), by name: CODIGO_INT, NOME, D_CADASTRO, NO_MEDICO.
    std::unique_ptr<ListModel> released() const;

    // Builds the file of `kind` from the database and writes it (through a
    // temporary file renamed over the old one, so a failed write leaves the
    // last file whole). Veterinarians and companies are listed whole, in
    // `order` ("nome", "c_medi desc": one of the columns their list shows,
    // as ListScreen::orderClause() gives it; by name when empty). Changes
    // nothing in the database. Throws Refusal (no CODNET, folder) or DbError.
    WebFile write(WebKind kind, const QString &order = QString(),
                  const QDateTime &now = QDateTime::currentDateTime()) const;
    WebFile writeResults(const QDateTime &now = QDateTime::currentDateTime()) const
    {
        return write(WebKind::Results, QString(), now);
    }
    // The results file as it was last written, to be sent again unchanged;
    // `requisitions` stays empty, so nothing is marked by sending it.
    WebFile lastResults() const;

    // The service's server, refused (Refusal) when it is not set up.
    ServerAccount account() const;
    // The import page of a file sent to `account`: its web address followed
    // by the kind's page and `?arquivo=` + parameter.
    static QUrl importPage(const ServerAccount &account, const WebFile &file);

    // LIBERADO := "N" on the requisitions of `file`, in one transaction, on
    // those only that the site now shows as they are: each requisition's
    // row, exam lines and result rows are locked and read again, and a
    // requisition whose element would now be written otherwise (a result
    // corrected, a long text edited while the file was uploaded), or that
    // was blocked meanwhile, is left released, to go with the next
    // publication. A transaction refused by another workstation's write is
    // run again whole; a row another workstation holds for longer than the
    // lock wait ends the marking with a DbError in Portuguese, nothing
    // marked. Returns how many were marked.
    int markPublished(const WebFile &file) const;

    // Keeps the technical account of a failed upload in the activity log.
    void logFailure(const QString &what, const QString &detail) const;

private:
    QString codnet() const;
    WebFile fileOf(WebKind kind) const;
    const Session &m_session;
    ConfigFile m_config;
    SecretBox m_secrets;
};

} // namespace qv::data::exchange
