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
    static std::unique_ptr<ServiceJob> backup(const ServiceLogin &login, const QString &database,
                                              const QString &backupFile);
    // Restores `backupFile` into the new database file `database`; an
    // existing file is never replaced (the service reports it).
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
    std::unique_ptr<Handle> m_handle;
};

// The backup file named in the settings (laborato.BACKUP), re-read.
QString configuredBackupFile(const QSqlDatabase &db);

} // namespace qv::data
