#pragma once
// The four directions of the collection-post exchange, as the collection-post
// screen and quorvane-admin run them: the file made by the service
// (data/exchange/postexchange.h) is written in the exchange folder "postos"
// and uploaded by FTP to the collection-post server, or downloaded from its
// web address and imported.
//
// The server's folder is "public_html/webservice/postos/" + CODNET + "/"
// over FTP, the same folder as "/webservice/postos/" + CODNET + "/" under
// the server's web address. Nothing is built in: a server not set up in the
// configuration file is refused with a message saying where to set it.
//
// A file is written under a temporary name and renamed when complete, and
// is readable by its owner only (it carries the clients' data). A download
// is capped at the largest file the import reads and stops as soon as it
// goes past it. A download that fails (a missing file, a server down, a
// file too large) imports nothing and changes nothing in the database.
// Sending changes nothing in the database. A failed transfer is told in
// Portuguese; its technical account goes to the activity log.
#include "data/configfile.h"
#include "data/secrets.h"
#include "data/session.h"

#include <QString>

#include <functional>

namespace qv::documents {

enum class PostDirection {
    SendToCentral,    // at the post: its requisitions, CODNET + post + "PC.xml"
    ReceiveAtCentral, // at the central: imports that file
    SendToPost,       // at the central: the post's results, CODNET + post + "CP.xml"
    ReceiveAtPost,    // at the post: imports that file
};

struct PostTransferOutcome {
    bool ok = false;
    QString message; // what to tell the person, success or failure
    QString text;    // for the text area: the XML sent, or the lines of the import
};

// Called with the work done so far, 0 to 100.
using PostProgress = std::function<void(int percent)>;

// Runs one direction for `post`. A transfer that fails returns ok = false
// with its message; a refusal (right, settings, a file refused by the import)
// throws data::Refusal, a database failure data::DbError.
PostTransferOutcome runPostTransfer(data::Session &session, const data::ConfigFile &config,
                                    const data::SecretBox &secrets, PostDirection direction, const QString &post,
                                    const PostProgress &progress = {});

// Imports a file brought by hand (a post without a connection): a post's
// requisitions, CODNET + post + "PC.xml", at the central, or a post's
// results, CODNET + post + "CP.xml", at the post; the name tells which and
// for which post. The same checks as a download, all or nothing: a file
// refused, by its name or by the import, throws data::Refusal and changes
// nothing.
PostTransferOutcome importPostFile(data::Session &session, const QString &path);

} // namespace qv::documents
