/*
 * Runs HTTP and HTTPS requests through a CurlSession created with the web protocols only. Each
 * public function first checks the address with webUrl, refusing anything but an absolute http or
 * https address with a host, and then builds one session for the call. httpGet and httpDownload
 * share prepareGet for redirects, error statuses and the stall timeout. httpGet collects the body
 * in memory, while httpDownload leaves writing the file to detail::performToFile. testConnection
 * only opens the connection.
 */
#include "net/httpclient.h"

#include "net/curlsession.h"

#include <QBuffer>
#include <QUrl>

namespace qv::net {

using detail::CurlSession;

namespace {

constexpr const char *kWebProtocols = "http,https";

// The address as given, if it is a web address; otherwise an invalid QUrl.
QUrl webUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    return url;
}

Result invalidUrl(const QString &text)
{
    return detail::failed(Failure::InvalidInput, QStringLiteral("Endereço inválido: %1").arg(text));
}

QString downloadFailure(const QUrl &url)
{
    return QStringLiteral("Falha ao baixar %1").arg(detail::displayUrl(url));
}

void prepareGet(CurlSession &session, const QUrl &url, std::chrono::seconds timeout,
                const ProgressCallback &progress)
{
    session.setUrl(url.toEncoded());
    session.setStallTimeout(timeout);
    session.setProgress(progress, detail::Direction::Download);
    CURL *curl = session.handle();
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A chain of more than ten redirects fails instead of looping.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""); // any encoding curl can decode
}

} // namespace

Result httpGet(const QString &url, QByteArray &body, std::chrono::seconds timeout,
               const ProgressCallback &progress)
{
    // Cleared first, so data left from an earlier call never stays in front of the new body.
    body.clear();
    const QUrl address = webUrl(url);
    if (address.isEmpty())
        return invalidUrl(url);
    CurlSession session(kWebProtocols);
    prepareGet(session, address, timeout, progress);
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    session.receiveInto(&buffer);
    const Result result = session.perform(downloadFailure(address));
    buffer.close();
    // A failure may come after part of the body arrived; that part is dropped.
    if (!result)
        body.clear();
    return result;
}

Result httpDownload(const QString &url, const QString &localPath, std::chrono::seconds timeout,
                    const ProgressCallback &progress, qint64 maxBytes)
{
    const QUrl address = webUrl(url);
    if (address.isEmpty())
        return invalidUrl(url);
    CurlSession session(kWebProtocols);
    prepareGet(session, address, timeout, progress);
    session.setMaxBytes(maxBytes);
    return detail::performToFile(session, localPath, downloadFailure(address));
}

Result testConnection(const QString &url, std::chrono::seconds timeout)
{
    const QUrl address = webUrl(url);
    if (address.isEmpty())
        return invalidUrl(url);
    CurlSession session(kWebProtocols);
    session.setUrl(address.toEncoded());
    CURL *curl = session.handle();
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    // Both limits are set: the connect timeout covers reaching the host, and the overall timeout
    // bounds the whole attempt.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(timeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeout.count()));
    // The message names only the host, since only a connection was tried.
    return session.perform(QStringLiteral("Não foi possível acessar %1").arg(address.host()));
}

} // namespace qv::net
