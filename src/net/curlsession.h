#pragma once
// Internal to the network library: one libcurl easy handle with the set-up the
// SMTP, FTP and HTTP clients share (protocols, credentials, time-outs, progress,
// data in and out through a QIODevice) and the mapping of curl's outcome to a
// Result with a Portuguese message.
#include "net/netresult.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <vector>

#include <curl/curl.h>

class QIODevice;
class QUrl;

namespace qv::net::detail {

enum class Direction { Download, Upload };

class CurlSession {
public:
    // protocols: the only schemes this session may speak, also after a
    // redirect, as curl's comma-separated list ("http,https").
    explicit CurlSession(const char *protocols);
    ~CurlSession();
    CurlSession(const CurlSession &) = delete;
    CurlSession &operator=(const CurlSession &) = delete;

    CURL *handle() const { return curl_; }

    void setUrl(const QByteArray &encodedUrl);
    // Credentials go to curl apart from the URL, so that no address shown in a
    // message carries them.
    void setLogin(const QString &user, const QString &password);
    // Connecting, waiting for a server reply and a stalled transfer each give up
    // after this long.
    void setStallTimeout(std::chrono::seconds timeout);
    void setProgress(const ProgressCallback &progress, Direction direction);
    void receiveInto(QIODevice *device);
    // A download that goes past `bytes` stops as it streams (Failure::TooLarge);
    // a server that announces a larger size is refused before the first byte.
    void setMaxBytes(qint64 bytes);
    void sendFrom(QIODevice *device);
    // A list handed to curl that lives as long as the session.
    curl_slist *keepList(const std::vector<QByteArray> &items);
    // A MIME structure for this handle, freed after the handle itself.
    curl_mime *newMime();

    // Runs the transfer. On failure the message starts with `what`
    // ("Falha ao enviar o e-mail") followed by the reason in Portuguese and
    // the server's reply code; curl's own text and the server's last reply
    // go to the result's detail.
    Result perform(const QString &what);

private:
    static size_t onWrite(char *data, size_t size, size_t count, void *self);
    static size_t onRead(char *data, size_t size, size_t count, void *self);
    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static int onProgress(void *self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                          curl_off_t ulNow);

    CURL *curl_ = nullptr;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    std::vector<curl_slist *> lists_;
    curl_mime *mime_ = nullptr;
    QIODevice *sink_ = nullptr;
    QIODevice *source_ = nullptr;
    ProgressCallback progress_;
    Direction direction_ = Direction::Download;
    QString localError_;  // set when reading or writing the local device failed
    QString localDetail_; // the device's own account of it
    qint64 maxBytes_ = 0; // 0: no limit
    qint64 received_ = 0;
    bool tooLarge_ = false;
    QByteArray lastReply_; // the server's last reply line (FTP, SMTP) or HTTP status line
    // The last refusal (a 4xx or 5xx reply, all its lines) of an FTP or SMTP
    // exchange: the replies that follow it (QUIT's "221 Bye") do not replace it.
    QByteArray refusal_;
    bool refusalContinues_ = false; // its last line ended in "NNN-": more lines follow
    bool inHttpHeaders_ = false;
};

// A failed Result that never reached the network.
Result failed(Failure failure, const QString &message, const QString &detail = {});

// The address as shown to a person: without user name or password.
QString displayUrl(const QUrl &url);

// Runs the transfer into `path` through a temporary file that replaces the
// destination only when the transfer succeeded: a failed download leaves an
// existing file of that name as it was.
Result performToFile(CurlSession &session, const QString &path, const QString &what);

} // namespace qv::net::detail
