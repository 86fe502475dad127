#pragma once
// Backup and restore of a laboratory database by Firebird's service manager
// (the backup form, and "quorvane-admin backup" / "restore" for scheduled
// use). Both paths are as the server sees them; with no host, this
// process's embedded engine does the work. When the server runs on this
// machine, the backup file is written and read by this process (the
// service streams it), so that it is this user's, owner-only, and the
// folders of the backup and of a restored database must be writable here;
// a server elsewhere reads and writes its files itself.
//
// The service manager is asked with the administrator account kept in the
// configuration file, keys "backup_usuario" and "backup_senha" of section
// "config" (an owner-only file), "SYSDBA" and "quillstar" when they are
// missing or empty.
#include "data/configfile.h"
#include "data/session.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <ibase.h>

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

// What stands at the path a backup would be written to, when that path is
// on this machine (the embedded engine, or a server on this machine).
enum class BackupTarget { Free, EarlierBackup, Database, Unknown };
BackupTarget inspectBackupTarget(const ServiceLogin &login, const QString &backupFile);

// A failure of the service manager told in Portuguese; `detail` keeps the
// service's own words (and the progress it reported) for the activity log.
class ServiceError : public DbError {
public:
    ServiceError(const QString &message, QString detail) : DbError(message), m_detail(std::move(detail)) {}
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

// One backup or restore running in the service manager. The request is
// made when the job is created; wait() follows it to its end.
//
// Whatever a person reads (progress lines, errors) is Portuguese; the
// service's own report, in its words, is kept in technicalReport() and in
// ServiceError::detail().
class ServiceJob {
public:
    ~ServiceJob();
    ServiceJob(const ServiceJob &) = delete;
    ServiceJob &operator=(const ServiceJob &) = delete;

    // Backs `database` up into `backupFile` with the service's default
    // options. An empty database path: Refusal "Informe o local do banco de
    // dados!". A request the service refuses (server down, wrong
    // credentials): ServiceError.
    //
    // When the backup file is on this machine, the service hands the backup
    // over to this process, which writes it under a temporary name beside
    // the file (".NAME.backup-PID"), readable by its owner only from its
    // creation, flushes it to the disk and gives it its name only when the
    // service finished well: a failed or killed backup never spoils the
    // previous one, and a killed one's leftover is removed by the next
    // backup into that folder. A database file there is never written over
    // (Refusal); an earlier backup is replaced only with `replaceEarlier`
    // (Refusal otherwise). A server elsewhere writes the file itself, where
    // it sees it: this machine cannot look there.
    static std::unique_ptr<ServiceJob> backup(const ServiceLogin &login, const QString &database,
                                              const QString &backupFile, bool replaceEarlier = false);
    // Restores `backupFile` into the new database file `database`; an
    // existing file is never replaced. When the database is on this machine
    // and its folder is writable here, this process hands the backup file
    // to the service and the database is made under a temporary name beside
    // it (".NAME.restaurando-PID"), taking its name only when complete and
    // found to be of this system: a restore cut short never leaves a half
    // database under the name (its leftover is removed by the next restore
    // into that folder). A backup of a database that is not of this system
    // is refused when the restore ends, and what it made is removed.
    static std::unique_ptr<ServiceJob> restore(const ServiceLogin &login, const QString &backupFile,
                                               const QString &database);

    // Follows the job to its end, handing each progress line to `onLine`.
    // Returns when the service finished well; throws ServiceError when it
    // failed (a file that cannot be written, a database that cannot be
    // read). May run on another thread than the one that created the job.
    void wait(const std::function<void(const QString &line)> &onLine = {});

    // The service's own report so far: its lines and errors as it wrote
    // them.
    QString technicalReport() const;

    struct Handle;
    struct Transfer;

private:
    ServiceJob();
    void start(const ServiceLogin &login, const QByteArray &request);
    void follow(const std::function<void(const QString &line)> &onLine);
    void writeChunk(const char *data, int length, const std::function<void(const QString &line)> &onLine);
    [[noreturn]] void fail(const ISC_STATUS *status);
    std::unique_ptr<Handle> m_handle;
    std::unique_ptr<Transfer> m_transfer; // the file this process writes or reads, if any
    // Run when the service finished well.
    std::function<void(const std::function<void(const QString &)> &onLine)> m_afterSuccess;
    // What the job is, for messages: "backup" or "restore", database, file.
    bool m_isBackup = true;
    QString m_database;
    QString m_file;
    QStringList m_report;
};

// Records a backup made from the backup form in the activity log: done or
// failed, with the database, the file and the service's report in OBS.
void recordBackup(const Session &session, bool done, const QString &database, const QString &file,
                  const QString &report);

// The backup file named in the settings (laborato.BACKUP), re-read.
QString configuredBackupFile(const QSqlDatabase &db);

} // namespace qv::data
