#pragma once
// Backup and restore of a laboratory database by Firebird's service manager
// (the backup form, and "quorvane-admin backup" / "restore" for scheduled
// use). The server reads the database and writes the file itself, so both
// paths are as the server sees them, and the backup file's folder must be
// writable by the server's user; with no host, this process's embedded
// engine does the work.
//
// The service manager is asked with the administrator account kept in the
// configuration file, keys "backup_usuario" and "backup_senha" of section
// "config" (an owner-only file), "SYSDBA" and "quillstar" when they are
// missing or empty.
#include "data/configfile.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qv::data {

struct ServiceLogin {
    QString host; // empty: the embedded engine
    QString user;
    QString password;

    // "service_mgr" for the embedded engine, "host:service_mgr" for a server.
    QString serviceName() const;
    // The configuration file's backup account, for the service manager of
    // `host` (empty: embedded).
    static ServiceLogin fromConfig(const ConfigFile &config, const QString &host);
};

// What stands at the path a backup would be written to, when that path is
// on this machine (the embedded engine, or a server on this machine).
enum class BackupTarget { Free, EarlierBackup, Database, Unknown };
BackupTarget inspectBackupTarget(const ServiceLogin &login, const QString &backupFile);

// One backup or restore running in the service manager. The request is
// made when the job is created; wait() follows it to its end.
class ServiceJob {
public:
    ~ServiceJob();
    ServiceJob(const ServiceJob &) = delete;
    ServiceJob &operator=(const ServiceJob &) = delete;

    // Backs `database` up into `backupFile` with the service's default
    // options. An empty database path: Refusal "Informe o local do banco de
    // dados!". A request the service refuses (server down, wrong
    // credentials): DbError with the service's text.
    //
    // When the backup file is on this machine it is written under a
    // temporary name beside it, readable by its owner only, and takes its
    // name only when the server finished well, so a failed backup never
    // spoils the previous one. A database file there is never written over
    // (Refusal); an earlier backup is replaced only with `replaceEarlier`
    // (Refusal otherwise). A server elsewhere writes the file itself, where
    // it sees it: this machine cannot look there.
    static std::unique_ptr<ServiceJob> backup(const ServiceLogin &login, const QString &database,
                                              const QString &backupFile, bool replaceEarlier = false);
    // Restores `backupFile` into the new database file `database`; an
    // existing file is never replaced (the service reports it). A backup of
    // a database that is not of this system is refused when the restore
    // ends, and the database it made is dropped again.
    static std::unique_ptr<ServiceJob> restore(const ServiceLogin &login, const QString &backupFile,
                                               const QString &database);

    // Follows the job to its end, handing each line of the service's
    // progress output to `onLine`. Returns when the service finished well;
    // throws DbError with the service's error when it failed (a file that
    // cannot be written, a database that cannot be read). May run on
    // another thread than the one that created the job.
    void wait(const std::function<void(const QString &line)> &onLine = {});

    struct Handle;

private:
    explicit ServiceJob(std::unique_ptr<Handle> handle);
    static std::unique_ptr<ServiceJob> start(const ServiceLogin &login, const QByteArray &request);
    void follow(const std::function<void(const QString &line)> &onLine);
    void restoreUmask();
    std::unique_ptr<Handle> m_handle;
    // Run when the service finished well / failed.
    std::function<void(const std::function<void(const QString &)> &onLine)> m_afterSuccess;
    std::function<void()> m_afterFailure;
    std::optional<unsigned> m_umask;
    // The temporary file written, and the name the person gave: messages
    // and progress lines name the latter.
    std::pair<QString, QString> m_shownAs; // the process's umask while an embedded backup writes
};

// The backup file named in the settings (laborato.BACKUP), re-read.
QString configuredBackupFile(const QSqlDatabase &db);

} // namespace qv::data
