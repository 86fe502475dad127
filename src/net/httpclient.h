#pragma once
// HTTP(S) downloads and the connection test. Redirects are followed; a status
// of 400 or more is a failure (Failure::Refused with the status in
// responseCode), never a successful download of an error page.
#include "net/netresult.h"

#include <QByteArray>
#include <QString>

#include <chrono>

namespace qv::net {

// Fetches `url` into `body`. `body` is left empty when the download fails.
Result httpGet(const QString &url, QByteArray &body, std::chrono::seconds timeout = std::chrono::seconds(30),
               const ProgressCallback &progress = {});

// Fetches `url` into the file `localPath`, readable by its owner only. The
// file is replaced only when the whole download succeeded: a failed download
// leaves an existing file as it was. A download larger than `maxBytes` (0: no
// limit) stops as soon as it goes past it, failing with Failure::TooLarge.
Result httpDownload(const QString &url, const QString &localPath,
                    std::chrono::seconds timeout = std::chrono::seconds(30),
                    const ProgressCallback &progress = {}, qint64 maxBytes = 0);

// Whether the web host of `url` (http or https; the scheme's port unless the
// address gives one) accepts a connection within `timeout`. Only the
// connection is made (with the TLS handshake for https): nothing is requested.
Result testConnection(const QString &url, std::chrono::seconds timeout = std::chrono::seconds(5));

} // namespace qv::net
