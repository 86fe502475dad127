/*
 * Publishes a web file by writing it through the service, uploading it by FTP and, only after the
 * upload succeeds, opening the import page and marking results as published. publishOnWeb and
 * resendResults both check access and read the server account before `send` runs; they differ only
 * in whether the file is written anew or taken as last written. uploadWebFile gives a connection
 * failure one more attempt. hasInternetConnection reads the kernel's IPv4 route table, then the
 * IPv6 one.
 */
#include "documents/webpublish.h"

#include "net/ftpclient.h"

#include <QFile>
#include <QTextStream>

namespace qv::documents {

using data::exchange::WebFile;
using data::exchange::WebKind;
using data::exchange::WebPublishService;

namespace {

// Fills `page` and `marked` only on a successful upload, so a failure marks nothing and the same
// requisitions go out next time. On failure the person sees `r.message`, and the technical
// `r.detail` goes to the activity log.
WebOutcome send(const WebPublishService &service, const data::ServerAccount &account, WebFile file)
{
    WebOutcome outcome;
    const net::Result r = uploadWebFile(account, file);
    outcome.sent = r.ok();
    outcome.message = r.ok() ? data::exchange::kWebTransferred : r.message;
    if (outcome.sent) {
        outcome.page = WebPublishService::importPage(account, file);
        outcome.marked = service.markPublished(file);
    } else {
        service.logFailure(QStringLiteral("envio de ") + file.remoteName, r.detail);
    }
    // Moved only here, after the import page, the marking and the failure log have all read it.
    outcome.file = std::move(file);
    return outcome;
}

// A default route through an interface other than loopback in one of the
// kernel's routing tables: `isDefault` reads a line's cells.
template <typename IsDefault> bool hasDefaultRoute(const QString &table, IsDefault isDefault)
{
    QFile f(table);
    // A table that cannot be opened counts as having no default route.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    // readLine gives a null string only at the end, so blank lines are skipped by the predicate
    // rather than ending the loop.
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine())
        if (isDefault(line.simplified().split(u' ')))
            return true;
    return false;
}

} // namespace

WebOutcome publishOnWeb(const WebPublishService &service, WebKind kind, const QString &order, const QDateTime &now)
{
    // Access is checked before the file is written, because write() is called before send() runs;
    // a refusal therefore throws before anything is written, sent or marked.
    service.checkAccess();
    const data::ServerAccount account = service.account();
    return send(service, account, service.write(kind, order, now));
}

WebOutcome resendResults(const WebPublishService &service)
{
    service.checkAccess();
    const data::ServerAccount account = service.account();
    // The last results file goes out as it is, so resending builds and marks nothing.
    return send(service, account, service.lastResults());
}

net::Result uploadWebFile(const data::ServerAccount &account, const WebFile &file)
{
    // The retry below reuses this client and its settings.
    const net::FtpClient ftp(net::FtpSettings{account.host, account.port, account.user, account.password});
    const net::RemoteFile target{data::exchange::kWebRemoteFolder, file.remoteName};
    net::Result r = ftp.upload(file.path, target);
    // Only a failure to connect is tried again, and only once; a login refusal or a server refusal
    // comes back at once.
    if (r.failure == net::Failure::Connect)
        r = ftp.upload(file.path, target);
    // The prefix is added after the retry, so it describes the final attempt.
    if (r.failure == net::Failure::Connect || r.failure == net::Failure::Login)
        r.message = QStringLiteral("Não conectou : ") + r.message;
    return r;
}

bool hasInternetConnection()
{
    // /proc/net/route: interface, destination, gateway, flags, refcnt, use,
    // metric, mask: a default route has destination and mask 00000000.
    const auto v4 = [](const QStringList &c) {
        // Checking for more than seven cells guarantees that c[7] exists; c[0] is the interface
        // and c[1] the destination.
        return c.size() > 7 && c[0] != QLatin1String("lo") && c[1] == QLatin1String("00000000")
               && c[7] == QLatin1String("00000000");
    };
    // destination, prefix length, ..., interface last
    const auto v6 = [](const QStringList &c) {
        // Needs exactly ten cells: a destination of 32 zero digits with prefix length "00" is the
        // route to every address, and the interface is the last cell.
        return c.size() == 10 && c[0] == QString(32, u'0') && c[1] == QLatin1String("00") && c[9] != QLatin1String("lo");
    };
    // The IPv6 table is read only when no IPv4 default route was found.
    return hasDefaultRoute(QStringLiteral("/proc/net/route"), v4)
           || hasDefaultRoute(QStringLiteral("/proc/net/ipv6_route"), v6);
}

} // namespace qv::documents
