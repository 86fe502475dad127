/*
 * Drives one libcurl easy handle. The setters configure it, perform() runs it, and the outcome is
 * mapped to a Result with a Portuguese message. The static callbacks receive the session through
 * the *DATA options and record bytes, local device errors and server replies in its fields.
 * perform() clears those fields first and reads them afterwards. The session frees the handle, its
 * MIME structure and its lists, while the devices it reads and writes belong to the caller and
 * must stay open through perform(). performToFile adds a temporary file that replaces the
 * destination only after a successful transfer.
 */
#include "net/curlsession.h"

#include "core/exchange/ownerfile.h"

#include <QDir>
#include <QIODevice>
#include <QUrl>

#include <new>

namespace qv::net::detail {

namespace {

// The function-local static runs curl_global_init once per process. If that first call failed, the
// stored result stays false, and every later session construction throws again without a retry.
void initialiseCurlOnce()
{
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!initialised)
        throw std::bad_alloc();
}

// `reason` is a Portuguese literal in UTF-8; perform() turns it into the message.
struct Mapping {
    Failure failure;
    const char *reason;
};

// Any code not listed falls to Other with a general reason. perform() may still turn such a code
// into Refused when the server answered with a code of 400 or more.
Mapping mapCode(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return {Failure::InvalidInput, "endereço inválido"};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        // A name that cannot be resolved counts as Connect, so the FTP upload in webpublish.cpp
        // also retries it.
        return {Failure::Connect, "servidor não encontrado"};
    case CURLE_COULDNT_CONNECT:
        return {Failure::Connect, "não foi possível conectar ao servidor"};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_CACERT_BADFILE:
        return {Failure::Connect, "falha na conexão segura (TLS)"};
    case CURLE_PEER_FAILED_VERIFICATION:
        return {Failure::Connect, "o certificado do servidor não foi aceito"};
    case CURLE_USE_SSL_FAILED:
        return {Failure::Connect, "o servidor não aceitou a conexão segura"};
    case CURLE_LOGIN_DENIED:
        return {Failure::Login, "usuário ou senha recusados pelo servidor"};
    case CURLE_OPERATION_TIMEDOUT:
        return {Failure::Timeout, "tempo de espera esgotado"};
    case CURLE_REMOTE_ACCESS_DENIED:
        return {Failure::Refused, "pasta ou arquivo inacessível no servidor"};
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return {Failure::Refused, "arquivo não encontrado no servidor"};
    case CURLE_HTTP_RETURNED_ERROR:
        return {Failure::Refused, "o servidor recusou o pedido"};
    case CURLE_UPLOAD_FAILED:
        return {Failure::Refused, "o servidor recusou o envio"};
    case CURLE_QUOTE_ERROR:
        return {Failure::Refused, "o servidor recusou o comando"};
    case CURLE_REMOTE_DISK_FULL:
        return {Failure::Refused, "o disco do servidor está cheio"};
    // This is the code that onProgress produces when the caller's callback returns false.
    case CURLE_ABORTED_BY_CALLBACK:
        return {Failure::Cancelled, "operação cancelada"};
    case CURLE_TOO_MANY_REDIRECTS:
        return {Failure::Other, "redirecionamentos demais"};
    // A rejected command can surface here as well; perform() tells the two cases apart by the
    // reply code.
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return {Failure::Other, "a conexão foi interrompida"};
    default:
        return {Failure::Other, "erro de comunicação"};
    }
}

} // namespace

// Global initialisation must come before curl_easy_init. If either one fails, the constructor
// throws and no session exists.
CurlSession::CurlSession(const char *protocols)
{
    initialiseCurlOnce();
    curl_ = curl_easy_init();
    if (!curl_)
        throw std::bad_alloc();
    // Stops curl from using signals for its time-outs.
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    // curl writes its own text into this buffer on failure; perform() empties it before each run.
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Setting the same list for redirects keeps a redirect from reaching a scheme the session was
    // not built for.
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl_, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl_, CURLOPT_USERAGENT, "Quorvane");
    // Server replies (FTP and SMTP reply lines, HTTP status lines) arrive as
    // headers; verbose mode stays off, so commands carrying the password are
    // never handed to any callback.
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &CurlSession::onHeader);
    // The session has a deleted copy constructor and declares no move, so it cannot be relocated.
    // The `this` pointer handed to curl therefore stays valid for the session's whole life.
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
}

CurlSession::~CurlSession()
{
    // The handle is cleaned up before the MIME structure and the lists it may still point to.
    curl_easy_cleanup(curl_);
    curl_mime_free(mime_);
    for (curl_slist *list : lists_)
        curl_slist_free_all(list);
}

void CurlSession::setUrl(const QByteArray &encodedUrl)
{
    curl_easy_setopt(curl_, CURLOPT_URL, encodedUrl.constData());
}

void CurlSession::setLogin(const QString &user, const QString &password)
{
    // With an empty user, no credentials are set at all and the password is ignored.
    if (user.isEmpty())
        return;
    // curl copies string options, so the temporary UTF-8 arrays may die at the end of each
    // statement.
    curl_easy_setopt(curl_, CURLOPT_USERNAME, user.toUtf8().constData());
    curl_easy_setopt(curl_, CURLOPT_PASSWORD, password.toUtf8().constData());
}

void CurlSession::setStallTimeout(std::chrono::seconds timeout)
{
    // A zero or negative value leaves curl's own defaults. With 30 seconds, connecting or waiting
    // for a reply gives up after 30 s. A transfer moving less than 1 byte per second for 30 s is
    // aborted as a time-out.
    const long seconds = long(timeout.count());
    if (seconds <= 0)
        return;
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, seconds);
}

void CurlSession::setProgress(const ProgressCallback &progress, Direction direction)
{
    // Without a callback, curl's progress meter stays off.
    if (!progress)
        return;
    progress_ = progress;
    direction_ = direction;
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlSession::onProgress);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    // curl calls the progress function only once NOPROGRESS is cleared.
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
}

void CurlSession::receiveInto(QIODevice *device)
{
    // The device is not owned; onWrite writes to it during perform().
    sink_ = device;
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &CurlSession::onWrite);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
}

void CurlSession::setMaxBytes(qint64 bytes)
{
    // The limit is stored even when it is zero or less, because perform() quotes it in its
    // message; only a positive limit is passed to curl.
    maxBytes_ = bytes;
    if (bytes > 0)
        curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(bytes));
}

void CurlSession::sendFrom(QIODevice *device)
{
    source_ = device;
    // Turns the transfer into an upload, read from `source_` through onRead.
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &CurlSession::onRead);
    curl_easy_setopt(curl_, CURLOPT_READDATA, this);
    // A sequential device has no known size, so curl sends without announcing one.
    if (!device->isSequential())
        curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, curl_off_t(device->size()));
}

// On an allocation failure, the part already built is freed and nothing is kept. On success, the
// list stays in `lists_` until the destructor, so an option pointing to it remains valid through
// perform().
curl_slist *CurlSession::keepList(const std::vector<QByteArray> &items)
{
    curl_slist *list = nullptr;
    for (const QByteArray &item : items) {
        curl_slist *grown = curl_slist_append(list, item.constData());
        if (!grown) {
            curl_slist_free_all(list);
            throw std::bad_alloc();
        }
        list = grown;
    }
    lists_.push_back(list);
    return list;
}

curl_mime *CurlSession::newMime()
{
    // Freeing the previous structure means only the most recent one stays valid.
    curl_mime_free(mime_);
    mime_ = curl_mime_init(curl_);
    if (!mime_)
        throw std::bad_alloc();
    return mime_;
}

Result CurlSession::perform(const QString &what)
{
    // Clears everything the callbacks record, so a second perform() on the same session does not
    // report the first run's bytes, errors or replies.
    errorBuffer_[0] = '\0';
    localError_.clear();
    localDetail_.clear();
    received_ = 0;
    tooLarge_ = false;
    lastReply_.clear();
    refusal_.clear();
    refusalContinues_ = false;
    inHttpHeaders_ = false;

    const CURLcode code = curl_easy_perform(curl_);
    Result result;
    // Read even on success. For FTP and SMTP this is the last reply code; on failure it chooses
    // Refused and adds "(código N)".
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &result.responseCode);
    if (code == CURLE_OK)
        return result;

    // Checked first because a failed local read aborts through the read callback, which curl
    // reports like a cancellation. Without this check the failure would read "operação cancelada".
    if (!localError_.isEmpty()) {
        result.failure = Failure::LocalFile;
        result.message = what + QStringLiteral(": ") + localError_;
        result.detail = localDetail_;
        return result;
    }
    // Covers both the streamed overrun caught by onWrite and a size announced above the limit. A
    // limit of 10485760 reads "10 MB", and 1500000 reads "1500000 bytes".
    if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
        constexpr qint64 kMegabyte = 1024 * 1024;
        result.failure = Failure::TooLarge;
        result.message = what + QStringLiteral(": o arquivo é maior do que o aceito (%1)")
                                    .arg(maxBytes_ % kMegabyte == 0 ? QStringLiteral("%1 MB").arg(maxBytes_ / kMegabyte)
                                                                    : QStringLiteral("%1 bytes").arg(maxBytes_));
        result.detail = QStringLiteral("%1 bytes recebidos; limite de %2 bytes [curl %3]")
                            .arg(received_)
                            .arg(maxBytes_)
                            .arg(int(code));
        return result;
    }
    Mapping mapping = mapCode(code);
    // A server that answers a command with a rejection (an SMTP recipient
    // refused, for instance) surfaces in curl as a send error; the reply code
    // tells it apart from a broken connection.
    if (mapping.failure == Failure::Other && result.responseCode >= 400)
        mapping = {Failure::Refused, "o servidor recusou o pedido"};
    // A 550 reply, for example, ends the message with " (código 550)".
    result.failure = mapping.failure;
    result.message = what + QStringLiteral(": ") + QString::fromUtf8(mapping.reason);
    if (result.responseCode >= 400)
        result.message += QStringLiteral(" (código %1)").arg(result.responseCode);
    // A cancellation by the caller carries no detail.
    if (mapping.failure == Failure::Cancelled)
        return result;

    // curl's text and the server's reply are English: they go to the log.
    result.detail = QString::fromUtf8(errorBuffer_).trimmed();
    // When curl left its buffer empty, the generic text for the code is used instead.
    if (result.detail.isEmpty())
        result.detail = QString::fromUtf8(curl_easy_strerror(code));
    result.detail += QStringLiteral(" [curl %1]").arg(int(code));
    // A recorded refusal wins over the last reply, so QUIT's closing line does not hide why the
    // server refused.
    const QByteArray &reply = refusal_.isEmpty() ? lastReply_ : refusal_;
    if (result.responseCode >= 400 && !reply.isEmpty())
        result.detail += QStringLiteral(" Resposta do servidor: %1").arg(QString::fromUtf8(reply));
    return result;
}

// Bytes are counted before they are written. With a limit of 100 and two chunks of 60, the second
// chunk brings the count to 120, so nothing of it is written. Returning 0 makes curl abort, and
// perform() then reports TooLarge or the local error.
size_t CurlSession::onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *session = static_cast<CurlSession *>(self);
    const qint64 bytes = qint64(size * count);
    session->received_ += bytes;
    if (session->maxBytes_ > 0 && session->received_ > session->maxBytes_) {
        session->tooLarge_ = true;
        return 0;
    }
    if (session->sink_->write(data, bytes) != bytes) {
        session->localError_ = QStringLiteral("não foi possível gravar o arquivo local");
        session->localDetail_ = session->sink_->errorString();
        return 0;
    }
    return size_t(bytes);
}

size_t CurlSession::onRead(char *data, size_t size, size_t count, void *self)
{
    auto *session = static_cast<CurlSession *>(self);
    // A result of 0 means end of data and finishes the upload; −1 means a read error, which aborts
    // the transfer.
    const qint64 got = session->source_->read(data, qint64(size * count));
    if (got < 0) {
        session->localError_ = QStringLiteral("não foi possível ler o arquivo local");
        session->localDetail_ = session->source_->errorString();
        return CURL_READFUNC_ABORT;
    }
    return size_t(got);
}

// Each call gets one reply or header line. Once an HTTP status line has been seen, the other
// header lines are ignored, but later status lines, for example after a redirect, still replace
// `lastReply_`.
size_t CurlSession::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *session = static_cast<CurlSession *>(self);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        session->lastReply_ = line;
        session->inHttpHeaders_ = true;
    } else if (!line.isEmpty() && !session->inHttpHeaders_) {
        session->lastReply_ = line;
        // FTP and SMTP lines begin with a three-digit code. "550-first" followed by "550 last"
        // becomes "550-first 550 last". A refusal that did not end in "-" is replaced by the next
        // refusal.
        const int code = line.size() >= 3 ? line.left(3).toInt() : 0;
        if (code >= 400) {
            if (session->refusalContinues_)
                session->refusal_ += ' ' + line;
            else
                session->refusal_ = line;
            session->refusalContinues_ = line.size() > 3 && line.at(3) == '-';
        }
    }
    // Returning anything other than the full byte count would make curl abort the transfer.
    return bytes;
}

int CurlSession::onProgress(void *self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                            curl_off_t ulNow)
{
    auto *session = static_cast<CurlSession *>(self);
    const bool upload = session->direction_ == Direction::Upload;
    // Only the totals of the chosen direction reach the callback; a total of 0 means curl does not
    // know the size yet.
    const bool goOn = upload ? session->progress_(qint64(ulNow), qint64(ulTotal))
                             : session->progress_(qint64(dlNow), qint64(dlTotal));
    // A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which is mapped to
    // Cancelled.
    return goOn ? 0 : 1;
}

Result failed(Failure failure, const QString &message, const QString &detail)
{
    // No response code is set.
    Result result;
    result.failure = failure;
    result.message = message;
    result.detail = detail;
    return result;
}

QString displayUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

// The temporary file is created through OwnerOnlyFile, and commit() is what replaces the
// destination at `path`.
Result performToFile(CurlSession &session, const QString &path, const QString &what)
{
    const auto cannotWrite = [&](const QString &why) {
        return failed(Failure::LocalFile, QStringLiteral("%1: não foi possível gravar o arquivo %2 (%3)")
                                              .arg(what, QDir::toNativeSeparators(path), why));
    };
    // Downloads hold personal data: readable by the owner only from the start.
    core::exchange::OwnerOnlyFile file(path);
    if (!file.open())
        return cannotWrite(file.errorString());
    session.receiveInto(&file.device());
    Result result = session.perform(what);
    if (!result)
        return result; // the temporary file is discarded; the destination is untouched
    if (!file.commit()) {
        const long code = result.responseCode;
        // If the commit fails, the transfer still succeeded; the server's response code is carried
        // over into the local-file failure.
        result = cannotWrite(file.errorString());
        result.responseCode = code;
    }
    return result;
}

} // namespace qv::net::detail
