#pragma once
// Outcome of a network operation, shared by the SMTP, FTP and HTTP clients.
// Every call is synchronous: the caller shows a modal progress and waits.
#include <QString>
#include <QtGlobal>

#include <functional>

namespace qv::net {

// Kind of failure, so that a screen can choose its own wording (an upload shows
// "Não conectou : " for Connect and Login failures, for instance).
enum class Failure {
    None,
    InvalidInput, // the caller's data cannot be sent (bad address, bad remote name)
    LocalFile,    // a local file could not be read or written
    Connect,      // host not found, connection refused, TLS handshake failed
    Login,        // user name or password refused
    Timeout,      // connecting, a server reply or the data stalled too long
    Refused,      // the server refused the request (HTTP error status, FTP or SMTP rejection)
    Cancelled,    // the progress callback asked to stop
    TooLarge,     // a download went past the size the caller accepts
    Other,
};

struct Result {
    Failure failure = Failure::None;
    // Portuguese text ready for a message box; empty on success. It names
    // what failed and why in the laboratory's words, with the server's reply
    // code when there is one, never the network library's or the server's
    // own (English) text: that is in `detail`.
    QString message;
    long responseCode = 0; // last reply code of the server: HTTP status, FTP or SMTP reply
    // The technical account of a failure for the activity log: the network
    // library's text, the server's reply, the system's error. Never a password.
    QString detail = {};

    bool ok() const { return failure == Failure::None; }
    explicit operator bool() const { return ok(); }
};

// Called while data moves, with the bytes done so far and the total (0 while
// unknown). Returning false cancels the transfer, which then fails with
// Failure::Cancelled.
using ProgressCallback = std::function<bool(qint64 done, qint64 total)>;

} // namespace qv::net
