#include "data/backup.h"

#include "data/connection.h"
#include "data/errors.h"
#include "data/fbstatus.h"
#include "data/schema.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ibase.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::data {

struct ServiceJob::Handle {
    isc_svc_handle value = 0;
};

namespace {

// The service's refusal, in its own words when it gave any.
QString statusText(const ISC_STATUS *status)
{
    const QString text = firebirdStatusText(status);
    return text.isEmpty() ? QStringLiteral("O serviço de backup do Firebird recusou o pedido.") : text;
}

// A parameter block: tags followed by lengths and values.
class ParamBlock {
public:
    void tag(char t) { m_bytes.append(t); }
    // A string with a one-byte length (user names and passwords).
    void shortString(char t, const QString &value)
    {
        const QByteArray v = value.toUtf8();
        if (v.size() > 255)
            throw Refusal(QStringLiteral("Usuário ou senha do serviço de backup longos demais."));
        m_bytes.append(t);
        m_bytes.append(char(v.size()));
        m_bytes.append(v);
    }
    // A string with a two-byte length (file names).
    void longString(char t, const QString &value)
    {
        const QByteArray v = value.toUtf8();
        if (v.size() > 65535)
            throw Refusal(QStringLiteral("Caminho longo demais: %1").arg(value.left(80)));
        m_bytes.append(t);
        m_bytes.append(char(v.size() & 0xff));
        m_bytes.append(char((v.size() >> 8) & 0xff));
        m_bytes.append(v);
    }
    void number(char t, quint32 value)
    {
        m_bytes.append(t);
        for (int i = 0; i < 4; ++i)
            m_bytes.append(char((value >> (8 * i)) & 0xff));
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// True when the service manager runs on this machine, so that the paths
// it is given are paths of this file system.
bool serviceIsLocal(const ServiceLogin &login)
{
    QString host = login.host.trimmed();
    const int port = host.indexOf(QLatin1Char('/'));
    if (port >= 0)
        host = host.left(port);
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || host.startsWith(QLatin1String("127.")) || host == QLatin1String("::1") || host == QLatin1String("[::1]");
}

// A Firebird database begins with its header page: page type 1, and the
// on-disk structure version (with the 0x8000 flag of Firebird's own) at
// byte 18.
bool isDatabaseFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(20);
    if (head.size() < 20 || head.at(0) != 1)
        return false;
    const unsigned ods = quint8(head.at(18)) | (quint8(head.at(19)) << 8);
    return (ods & 0x8000) && (ods & 0x7fff) >= 8 && (ods & 0x7fff) <= 13;
}

QString temporaryBeside(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.%2.parcial")
                                   .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
}

QString defaulted(const ConfigFile &config, const QString &key, const QString &fallback)
{
    const QString value = config.value(key);
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString ServiceLogin::serviceName() const
{
    const QString service = QStringLiteral("service_mgr");
    return host.trimmed().isEmpty() ? service : host.trimmed() + QLatin1Char(':') + service;
}

ServiceLogin ServiceLogin::fromConfig(const ConfigFile &config, const QString &host)
{
    ServiceLogin login;
    login.host = host;
    login.user = defaulted(config, QStringLiteral("backup_usuario"), QStringLiteral("SYSDBA"));
    login.password = defaulted(config, QStringLiteral("backup_senha"), QStringLiteral("quillstar"));
    return login;
}

ServiceJob::ServiceJob(std::unique_ptr<Handle> handle) : m_handle(std::move(handle)) {}

ServiceJob::~ServiceJob()
{
    restoreUmask();
    if (m_handle->value) {
        ISC_STATUS_ARRAY status{};
        isc_service_detach(status, &m_handle->value);
    }
}

std::unique_ptr<ServiceJob> ServiceJob::start(const ServiceLogin &login, const QByteArray &request)
{
    ParamBlock spb;
    spb.tag(isc_spb_version);
    spb.tag(isc_spb_current_version);
    spb.shortString(isc_spb_user_name, login.user);
    spb.shortString(isc_spb_password, login.password);
    // File names in the request are UTF-8.
    spb.tag(isc_spb_utf8_filename);
    spb.tag(0);

    const QByteArray name = login.serviceName().toUtf8();
    auto handle = std::make_unique<Handle>();
    ISC_STATUS_ARRAY status{};
    if (isc_service_attach(status, 0, name.constData(), &handle->value, static_cast<unsigned short>(spb.bytes().size()),
                           spb.bytes().constData()))
        throw DbError(statusText(status));
    std::unique_ptr<ServiceJob> job(new ServiceJob(std::move(handle)));
    if (isc_service_start(status, &job->m_handle->value, nullptr, static_cast<unsigned short>(request.size()),
                          request.constData()))
        throw DbError(statusText(status));
    return job;
}

BackupTarget inspectBackupTarget(const ServiceLogin &login, const QString &backupFile)
{
    if (!serviceIsLocal(login))
        return BackupTarget::Unknown;
    const QFileInfo info(backupFile);
    if (!info.exists() && !info.isSymLink())
        return BackupTarget::Free;
    return isDatabaseFile(backupFile) ? BackupTarget::Database : BackupTarget::EarlierBackup;
}

std::unique_ptr<ServiceJob> ServiceJob::backup(const ServiceLogin &login, const QString &database,
                                               const QString &backupFile, bool replaceEarlier)
{
    if (database.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Informe o local do banco de dados!"));
    if (backupFile.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Informe o caminho do Backup nas configurações!"));
    const BackupTarget target = inspectBackupTarget(login, backupFile);
    if (target == BackupTarget::Database)
        throw Refusal(QStringLiteral("O arquivo %1 é um banco de dados: o backup não será gravado sobre ele.")
                          .arg(backupFile));
    if (target == BackupTarget::EarlierBackup && !replaceEarlier)
        throw Refusal(QStringLiteral("O arquivo de backup %1 já existe.").arg(backupFile));
    if (target == BackupTarget::EarlierBackup && !QFileInfo(backupFile).isFile())
        throw Refusal(QStringLiteral("%1 não é um arquivo de backup.").arg(backupFile));

    // On this machine the server writes a temporary file that takes the
    // backup's name once complete.
    const bool local = target != BackupTarget::Unknown;
    const QString written = local ? temporaryBeside(backupFile) : backupFile;
    ParamBlock request;
    request.tag(isc_action_svc_backup);
    request.longString(isc_spb_dbname, database);
    request.longString(isc_spb_bkp_file, written);
    request.tag(isc_spb_verbose); // progress lines only; the backup itself takes the defaults

    // The embedded engine writes the file from this process: owner only
    // from its first byte. A server's file is restricted when it is done.
    const bool embedded = login.host.trimmed().isEmpty();
    const mode_t previous = embedded ? ::umask(077) : 0;
    std::unique_ptr<ServiceJob> job;
    try {
        job = start(login, request.bytes());
    } catch (const DbError &e) {
        if (embedded)
            ::umask(previous);
        if (local)
            QFile::remove(written);
        throw DbError(QString(e.text()).replace(written, backupFile));
    } catch (...) {
        if (embedded)
            ::umask(previous);
        if (local)
            QFile::remove(written);
        throw;
    }
    job->m_shownAs = {written, backupFile};
    if (embedded)
        job->m_umask = previous;
    if (!local)
        return job;
    job->m_afterSuccess = [=](const std::function<void(const QString &)> &onLine) {
        const QByteArray from = QFile::encodeName(written), to = QFile::encodeName(backupFile);
        if (::chmod(from.constData(), 0600) != 0 && onLine)
            onLine(QStringLiteral("Atenção: não foi possível restringir o acesso ao arquivo de backup (%1).")
                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
        // An earlier backup is replaced in one step; otherwise link()
        // refuses a file that appeared meanwhile.
        const int done = replaceEarlier ? std::rename(from.constData(), to.constData())
                                        : ::link(from.constData(), to.constData());
        const int why = errno;
        if (!replaceEarlier || done != 0)
            ::unlink(from.constData()); // after link() the backup keeps its name only
        if (done != 0)
            throw DbError(QStringLiteral("O backup foi feito, mas não pôde ser gravado como %1: %2")
                              .arg(backupFile, QString::fromLocal8Bit(std::strerror(why))));
    };
    job->m_afterFailure = [=] { QFile::remove(written); };
    return job;
}

std::unique_ptr<ServiceJob> ServiceJob::restore(const ServiceLogin &login, const QString &backupFile,
                                                const QString &database)
{
    if (database.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Informe o local do banco de dados!"));
    ParamBlock request;
    request.tag(isc_action_svc_restore);
    request.longString(isc_spb_bkp_file, backupFile);
    request.longString(isc_spb_dbname, database);
    request.number(isc_spb_options, isc_spb_res_create);
    request.tag(isc_spb_verbose);
    std::unique_ptr<ServiceJob> job = start(login, request.bytes());
    job->m_afterSuccess = [login, database](const std::function<void(const QString &)> &) {
        ConnectionSettings settings;
        settings.host = login.host;
        settings.path = database;
        settings.user = login.user;
        settings.password = login.password;
        bool ours = false;
        {
            Database restored(QStringLiteral("qv-restaurado-") + QUuid::createUuid().toString(QUuid::Id128));
            restored.open(settings);
            ours = schema::markOf(restored.handle()) == schema::Mark::Complete;
        }
        if (!ours) {
            Database::drop(settings);
            throw DbError(QStringLiteral("O arquivo de backup não é de um banco deste sistema; o banco restaurado "
                                         "em %1 foi apagado.")
                              .arg(database));
        }
    };
    return job;
}

void ServiceJob::wait(const std::function<void(const QString &)> &onLine)
{
    try {
        follow([&](const QString &line) {
            if (onLine)
                onLine(m_shownAs.first.isEmpty() ? line : QString(line).replace(m_shownAs.first, m_shownAs.second));
        });
        restoreUmask();
    } catch (const DbError &e) {
        restoreUmask();
        if (m_afterFailure)
            m_afterFailure();
        m_afterFailure = {};
        m_afterSuccess = {};
        if (m_shownAs.first.isEmpty())
            throw;
        throw DbError(QString(e.text()).replace(m_shownAs.first, m_shownAs.second));
    } catch (...) {
        restoreUmask();
        if (m_afterFailure)
            m_afterFailure();
        m_afterFailure = {};
        m_afterSuccess = {};
        throw;
    }
    m_afterFailure = {};
    if (auto after = std::exchange(m_afterSuccess, {}))
        after(onLine);
}

void ServiceJob::restoreUmask()
{
    if (m_umask)
        ::umask(*std::exchange(m_umask, std::nullopt));
}

void ServiceJob::follow(const std::function<void(const QString &)> &onLine)
{
    const char items[] = {isc_info_svc_line};
    char buffer[4096];
    for (;;) {
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &m_handle->value, nullptr, 0, nullptr, sizeof items, items, sizeof buffer,
                              buffer))
            throw DbError(statusText(status));
        // The answer: the line (an empty one when there is none), then flags
        // saying whether the service is still busy, then isc_info_end.
        bool gotLine = false;
        bool busy = false;
        const char *p = buffer;
        const char *end = buffer + sizeof buffer;
        while (p < end && *p != isc_info_end) {
            const char item = *p++;
            if (item == isc_info_svc_line) {
                if (end - p < 2)
                    break;
                const int length = isc_vax_integer(p, 2);
                p += 2;
                if (length > end - p)
                    break;
                if (length > 0) {
                    gotLine = true;
                    if (onLine)
                        onLine(QString::fromUtf8(p, length).trimmed());
                }
                p += length;
            } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready || item == isc_info_truncated) {
                busy = true;
            } else {
                break;
            }
        }
        if (!gotLine && !busy)
            break;
    }
}

QString configuredBackupFile(const QSqlDatabase &db)
{
    return text(scalar(db, QStringLiteral("select backup from laborato")));
}

} // namespace qv::data
