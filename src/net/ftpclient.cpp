/*
 * Runs FTP uploads, downloads, listings and deletions, each on a fresh FtpCall. FtpCall validates
 * the server address and logs the session in with the settings. check() refuses a bad server,
 * folder or name before anything reaches the network. target() then builds the URL, and perform()
 * runs the transfer. Remote folders become URL paths that curl enters one level at a time; an
 * absolute folder starts with an encoded slash.
 */
#include "net/ftpclient.h"

#include "net/curlsession.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace qv::net {

using detail::CurlSession;
using detail::Direction;

namespace {

// Only the ftp scheme is allowed, redirects included.
constexpr const char *kFtpProtocols = "ftp";

// CR and LF would end an FTP command early and start another one.
bool hasControlCharacters(const QString &text)
{
    // Covers the C0 control characters and DEL.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool isValidName(const QString &name)
{
    // A name must be exactly one path component.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !hasControlCharacters(name);
}

// A remote folder in the two forms curl needs: inside the URL (each folder
// entered with its own change of directory, so that missing ones can be
// created) and on a command line.
struct RemoteFolder {
    // "a/b" becomes "/a/b/" with command path "a/b/", and "/srv/x" becomes "/%2Fsrv/x/" with
    // command path "/srv/x/".
    QByteArray urlPath; // "/a/b/" or "/%2Fa/b/" for an absolute folder
    QString commandPath; // "a/b/", "/a/b/" or empty
};

RemoteFolder remoteFolder(const QString &folder)
{
    const bool absolute = folder.startsWith(u'/');
    // Empty parts are dropped, so "a//b/" gives the same folder as "a/b", and an empty folder
    // means the login folder.
    const QStringList segments = folder.split(u'/', Qt::SkipEmptyParts);
    RemoteFolder result{absolute ? QByteArray("/%2F") : QByteArray("/"), absolute ? QStringLiteral("/") : QString()};
    for (const QString &segment : segments) {
        // Each segment is encoded on its own, so "my docs" becomes "my%20docs" while the slashes
        // between segments stay.
        result.urlPath += QUrl::toPercentEncoding(segment) + '/';
        result.commandPath += segment + u'/';
    }
    return result;
}

QString describe(const RemoteFile &file)
{
    // Used both in messages and in the DELE command.
    return remoteFolder(file.folder).commandPath + file.name;
}

// Everything a call needs to start: the validated server address and the
// session logged in with the settings.
class FtpCall {
public:
    // The session is created even when the address turns out invalid; check() reports that case
    // before any transfer starts.
    FtpCall(const FtpSettings &settings, QString what)
        : what_(std::move(what))
        , session_(kFtpProtocols)
    {
        QUrl server;
        server.setScheme(QStringLiteral("ftp"));
        server.setHost(settings.host.trimmed());
        server.setPort(settings.port);
        // `server_` stays empty unless the host is non-empty and the port lies between 1 and
        // 65535.
        if (server.isValid() && !server.host().isEmpty() && settings.port > 0 && settings.port < 65536)
            server_ = server.toEncoded();
        session_.setLogin(settings.user, settings.password);
        session_.setStallTimeout(settings.timeout);
    }

    // A failure when the call cannot start; a successful Result when it can.
    Result check(const QString &folder, const QString *name = nullptr) const
    {
        // The server is checked first, then the folder, then the name; the name check applies only
        // when one is passed.
        if (server_.isEmpty())
            return detail::failed(Failure::InvalidInput, what_ + QStringLiteral(": servidor FTP inválido"));
        if (hasControlCharacters(folder))
            return detail::failed(Failure::InvalidInput, what_ + QStringLiteral(": pasta remota inválida"));
        if (name && !isValidName(*name))
            return detail::failed(Failure::InvalidInput, what_ + QStringLiteral(": nome de arquivo remoto inválido"));
        return {};
    }

    void target(const QString &folder, const QString &name = {})
    {
        // An empty name leaves the URL ending in "/", which curl treats as a folder rather than a
        // file.
        session_.setUrl(server_ + remoteFolder(folder).urlPath + QUrl::toPercentEncoding(name));
    }

    CurlSession &session() { return session_; }
    const QString &what() const { return what_; }
    Result perform() { return session_.perform(what_); }

private:
    QString what_;
    QByteArray server_;
    CurlSession session_;
};

} // namespace

FtpClient::FtpClient(FtpSettings settings)
    : settings_(std::move(settings))
{
}

Result FtpClient::upload(const QString &localPath, const RemoteFile &target, FolderPolicy folders,
                         const ProgressCallback &progress) const
{
    // The message is built first, so every failure of this call, including the checks, starts with
    // it.
    FtpCall call(settings_, QStringLiteral("Falha ao enviar o arquivo %1 para %2").arg(target.name, settings_.host));
    if (Result checked = call.check(target.folder, &target.name); !checked)
        return checked;
    QFile file(localPath);
    // The file is opened before any network work and stays open through perform(); it closes when
    // `file` goes out of scope.
    if (!file.open(QIODevice::ReadOnly))
        return detail::failed(Failure::LocalFile,
                              QStringLiteral("%1: não foi possível ler o arquivo %2")
                                  .arg(call.what(), QDir::toNativeSeparators(localPath)),
                              file.errorString());
    call.target(target.folder, target.name);
    call.session().sendFrom(&file);
    call.session().setProgress(progress, Direction::Upload);
    // curl creates each missing folder and, if creating fails, tries to enter the folder again.
    if (folders == FolderPolicy::CreateMissing)
        curl_easy_setopt(call.session().handle(), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    return call.perform();
}

Result FtpClient::download(const RemoteFile &source, const QString &localPath, const ProgressCallback &progress) const
{
    FtpCall call(settings_, QStringLiteral("Falha ao receber o arquivo %1 de %2").arg(describe(source), settings_.host));
    if (Result checked = call.check(source.folder, &source.name); !checked)
        return checked;
    call.target(source.folder, source.name);
    call.session().setProgress(progress, Direction::Download);
    // A failed download leaves any existing local file untouched.
    return detail::performToFile(call.session(), localPath, call.what());
}

Result FtpClient::list(const QString &folder, QStringList &names) const
{
    // Cleared first, so a failed call leaves `names` empty.
    names.clear();
    FtpCall call(settings_, QStringLiteral("Falha ao listar a pasta %1 em %2").arg(folder, settings_.host));
    if (Result checked = call.check(folder); !checked)
        return checked;
    call.target(folder);
    // Asks for names only, without sizes or dates.
    curl_easy_setopt(call.session().handle(), CURLOPT_DIRLISTONLY, 1L);
    QByteArray listing;
    QBuffer buffer(&listing);
    buffer.open(QIODevice::WriteOnly);
    call.session().receiveInto(&buffer);
    const Result result = call.perform();
    if (!result)
        return result;
    // trimmed() also drops the carriage return of CRLF line ends, and empty lines are skipped.
    for (const QByteArray &line : listing.split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (!name.isEmpty())
            names << QFileInfo(name).fileName(); // some servers list "folder/name"
    }
    return result;
}

Result FtpClient::remove(const RemoteFile &file) const
{
    FtpCall call(settings_, QStringLiteral("Falha ao excluir o arquivo %1 em %2").arg(describe(file), settings_.host));
    if (Result checked = call.check(file.folder, &file.name); !checked)
        return checked;
    // The command runs right after the login, so it names the file by its
    // path from the login folder.
    call.target(QString());
    // With no body, no transfer takes place; only the quoted command runs after the login.
    curl_easy_setopt(call.session().handle(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(call.session().handle(), CURLOPT_QUOTE,
                     call.session().keepList({"DELE " + describe(file).toUtf8()}));
    return call.perform();
}

} // namespace qv::net
