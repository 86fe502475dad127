#pragma once
// FTP client for the results web service and the collection-post server:
// passive mode, binary transfers, one connection per call (logged in, used,
// closed with QUIT).
#include "net/netresult.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace qv::net {

struct FtpSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    // Connecting, a server reply or a stalled transfer gives up after this long.
    std::chrono::seconds timeout{60};
};

// A file on the server. The folder is relative to the folder the login starts
// in ("public_html/webservice/xml_vet/"), or absolute when it starts with "/";
// empty means the login folder itself.
struct RemoteFile {
    QString folder;
    QString name;
};

enum class FolderPolicy { MustExist, CreateMissing };

class FtpClient {
public:
    explicit FtpClient(FtpSettings settings);

    // Stores the local file as `target`, replacing a remote file of that name.
    Result upload(const QString &localPath, const RemoteFile &target,
                  FolderPolicy folders = FolderPolicy::MustExist, const ProgressCallback &progress = {}) const;
    // Fetches `source` into `localPath`; the local file is replaced only when
    // the whole file arrived.
    Result download(const RemoteFile &source, const QString &localPath,
                    const ProgressCallback &progress = {}) const;
    // The names in a remote folder.
    Result list(const QString &folder, QStringList &names) const;
    Result remove(const RemoteFile &file) const;

private:
    FtpSettings settings_;
};

} // namespace qv::net
