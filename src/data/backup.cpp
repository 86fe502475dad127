/*
 * Runs database backups and restores through the Firebird service manager. backup() or restore()
 * checks the paths, builds a service request with ParamBlock and starts it. wait() then drives
 * follow(), which polls the service until an answer carries nothing more, and finally runs the
 * m_afterSuccess step the factory prepared. When the service is on this machine, the backup bytes
 * pass through this process: writeChunk writes them into a temporary file, or they are read from
 * the backup file and sent on request, and the final name is given only after success. Every
 * service failure goes through fail(), which throws a ServiceError with a Portuguese message and
 * the service's lines as the technical report.
 */
#include "data/backup.h"

#include "data/activitylog.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/fbstatus.h"
#include "data/pausepoint.h"
#include "data/schema.h"
#include "data/statistics.h"
#include "data/sql.h"
#include "data/tempfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <ibase.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::data {

// A value of 0 means not attached. The destructor detaches only a nonzero handle, so a job whose
// attach failed is torn down without a service call.
struct ServiceJob::Handle {
    isc_svc_handle value = 0;
};

namespace {

// A parameter block: tags followed by lengths and values.
class ParamBlock {
public:
    // Writes a bare tag with no length or value, as the version tags and action codes are written.
    void tag(char t) { m_bytes.append(t); }
    // A string with a one-byte length (user names and passwords).
    void shortString(char t, const QString &value)
    {
        // The limit is on UTF-8 bytes, not characters: 200 accented letters make more than 255
        // bytes and are refused.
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
        // The low byte comes first: a 300-byte path is written as 0x2C then 0x01, followed by its
        // bytes.
        m_bytes.append(char(v.size() & 0xff));
        m_bytes.append(char((v.size() >> 8) & 0xff));
        m_bytes.append(v);
    }
    void number(char t, quint32 value)
    {
        m_bytes.append(t);
        // Four bytes, low byte first: the value 1 is written as 01 00 00 00.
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
    // A port written after a slash is dropped, so "localhost/3050" counts as local and "srv/3050"
    // does not. An empty host is local. The machine's own name written out is not recognised as
    // local.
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
    // A file that cannot be read, or is shorter than 20 bytes, is not a database. Example: bytes
    // 18 and 19 of 0x0C and 0x80 make 0x800C, with the flag set and 12 in range, so the file
    // counts as a database.
    if (head.size() < 20 || head.at(0) != 1)
        return false;
    const unsigned ods = quint8(head.at(18)) | (quint8(head.at(19)) << 8);
    return (ods & 0x8000) && (ods & 0x7fff) >= 8 && (ods & 0x7fff) <= 13;
}

QString defaulted(const ConfigFile &config, const QString &key, const QString &fallback)
{
    const QString value = config.value(key);
    // An empty setting falls back too, not only a missing one.
    return value.isEmpty() ? fallback : value;
}


// The service's own words for a status vector, never empty.
QString statusText(const ISC_STATUS *status)
{
    const QString text = firebirdStatusText(status);
    return text.isEmpty() ? QStringLiteral("(o serviço não deu detalhes)") : text;
}

// What a status vector says, walked item by item.
struct StatusFacts {
    std::vector<ISC_STATUS> codes;
    QStringList strings;
    int systemError = 0;
    // Codes are compared exactly against the values gathered from gds and warning items.
    bool has(ISC_STATUS code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
    // A message of gbak, the backup and restore utility the service runs.
    bool fromGbak() const
    {
        // Compares the five bits starting at bit 16 of each code with 12.
        return std::any_of(codes.begin(), codes.end(), [](ISC_STATUS c) { return ((c >> 16) & 0x1f) == 12; });
    }
};

StatusFacts factsOf(const ISC_STATUS *status)
{
    StatusFacts f;
    // Each item takes two slots, a kind and a value, except a counted string, which holds its
    // length before its pointer. Kinds not listed are stepped over as two slots. Only the first
    // system error number is kept.
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        switch (*p) {
        case isc_arg_gds:
        case isc_arg_warning: f.codes.push_back(p[1]); p += 2; break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            f.strings << QString::fromUtf8(reinterpret_cast<const char *>(p[1]));
            p += 2;
            break;
        case isc_arg_cstring:
            f.strings << QString::fromUtf8(reinterpret_cast<const char *>(p[2]), int(p[1]));
            p += 3;
            break;
        case isc_arg_unix:
            if (!f.systemError)
                f.systemError = int(p[1]);
            p += 2;
            break;
        default: p += 2; break;
        }
    }
    return f;
}

// Sizes in the laboratory's way of writing numbers: "12,5 MB".
QString megabytes(qint64 bytes)
{
    // Divides by 1024², then writes one decimal with a comma and dots between thousands: 13107200
    // bytes is "12,5 MB".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(bytes) / (1024.0 * 1024.0), 'f', 1)
        + QStringLiteral(" MB");
}

// A progress line is given each time the bytes moved pass another 16 MiB.
constexpr qint64 kReportEvery = 16 * 1024 * 1024;

// True when this process may make and rename files in the folder of `path`.
bool folderWritable(const QString &path)
{
    // access() answers for the folder that holds the path. It needs both write and search rights
    // there, which making and renaming a file in that folder require.
    return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK | X_OK) == 0;
}

} // namespace

// The file this process writes a backup into or reads a restore from, and
// the temporary name a local backup or restored database is made under.
struct ServiceJob::Transfer {
    // fd is -1 when no file is open, and the destructor closes any other, so dropping the Transfer
    // on failure releases the file. nextReport is the byte count at which the next progress line
    // is due.
    int fd = -1;
    qint64 bytes = 0;
    qint64 nextReport = kReportEvery;
    std::unique_ptr<tempfiles::TemporaryName> temporary;
    ~Transfer()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QString ServiceLogin::serviceName() const
{
    const QString service = QStringLiteral("service_mgr");
    // Example: host "srv" gives "srv:service_mgr", and an empty or blank host gives plain
    // "service_mgr".
    return host.trimmed().isEmpty() ? service : host.trimmed() + QLatin1Char(':') + service;
}

ServiceLogin ServiceLogin::fromConfig(const ConfigFile &config, const QString &host)
{
    ServiceLogin login;
    login.host = host;
    // Each key falls back to a fixed default when the configuration leaves it empty. The host is
    // kept as given and trimmed only where it is used.
    login.user = defaulted(config, QStringLiteral("backup_usuario"), QStringLiteral("SYSDBA"));
    login.password = defaulted(config, QStringLiteral("backup_senha"), QStringLiteral("quillstar"));
    return login;
}

// The handle is always allocated, so the destructor can read it without a null check.
ServiceJob::ServiceJob() : m_handle(std::make_unique<Handle>()) {}

ServiceJob::~ServiceJob()
{
    if (m_handle->value) {
        ISC_STATUS_ARRAY status{};
        // The status of the detach is discarded.
        isc_service_detach(status, &m_handle->value);
    }
}

QString ServiceJob::technicalReport() const
{
    return m_report.join(QLatin1Char('\n'));
}

// Always throws. The tests run in order, so a status holding both a login refusal and a network
// error is reported as the login refusal. The gbak test applies only to restores. Anything
// unmatched gets the generic message, which names the database for a backup and the backup file
// for a restore.
void ServiceJob::fail(const ISC_STATUS *status)
{
    const StatusFacts f = factsOf(status);
    QString raw = statusText(status);
    // the temporary names are this program's business: the person gave the final ones
    QString shownFile = m_file;
    // Before the raw text enters the report, the temporary path is replaced by the final one
    // wherever it appears.
    if (m_transfer && m_transfer->temporary)
        raw.replace(m_transfer->temporary->path(), m_transfer->temporary->finalPath());
    m_report << raw;
    const QString what = m_isBackup ? QStringLiteral("O backup") : QStringLiteral("A restauração");
    QString message;
    if (f.has(isc_login) || f.has(isc_no_priv)) {
        message = QStringLiteral("O servidor do banco de dados recusou o usuário ou a senha do serviço de backup "
                                 "(chaves backup_usuario e backup_senha da configuração).");
    } else if (f.has(isc_network_error) || f.has(isc_net_connect_err) || f.has(isc_conn_lost)) {
        // For a restore, %2 adds "a" so the participle agrees: "A restauração não foi feita".
        message = QStringLiteral("O servidor do banco de dados não respondeu. %1 não foi feito%2.")
                      .arg(what, m_isBackup ? QString() : QStringLiteral("a"));
    } else if (f.has(isc_io_error)) {
        // the file the engine could not use: the second text of the error
        QString file = f.strings.size() > 1 ? f.strings.at(1) : QString();
        if (m_transfer && m_transfer->temporary)
            file.replace(m_transfer->temporary->path(), m_transfer->temporary->finalPath());
        const QString why = f.systemError ? tempfiles::systemErrorText(f.systemError)
                                          : QStringLiteral("erro de leitura ou gravação");
        // When the file named is the database itself, or no file is named, the message blames the
        // database. Otherwise it names the file, after the same temporary-to-final substitution.
        if (file == m_database || file.isEmpty())
            message = QStringLiteral("O banco de dados %1 não pôde ser usado: %2.").arg(m_database, why);
        else
            message = QStringLiteral("O arquivo %1 não pôde ser usado: %2.").arg(file, why);
    } else if (f.has(isc_bad_db_format)) {
        message = QStringLiteral("O arquivo %1 não é um banco de dados.").arg(m_database);
    } else if (f.has(isc_shutdown)) {
        message = QStringLiteral("O banco de dados %1 está fechado para manutenção.").arg(m_database);
    } else if (f.has(isc_unavailable)) {
        message = QStringLiteral("O serviço de backup do Firebird não está disponível neste computador.");
    } else if (!m_isBackup && f.fromGbak()) {
        message = QStringLiteral("O arquivo %1 não é um backup válido ou está danificado.").arg(shownFile);
    } else {
        message = QStringLiteral("%1 de %2 falhou no serviço do Firebird.")
                      .arg(what, m_isBackup ? m_database : shownFile);
    }
    throw ServiceError(message, technicalReport());
}

// Attach comes first and start second. Each failure goes to fail(), which throws, so start is
// never tried without an attached handle. Once the attach succeeds the handle sits in m_handle,
// and the destructor detaches it even if the start then fails.
void ServiceJob::start(const ServiceLogin &login, const QByteArray &request)
{
    ParamBlock spb;
    spb.tag(isc_spb_version);
    spb.tag(isc_spb_current_version);
    spb.shortString(isc_spb_user_name, login.user);
    spb.shortString(isc_spb_password, login.password);
    // File names in the request are UTF-8.
    spb.tag(isc_spb_utf8_filename);
    spb.tag(0);

    // The service name is sent as UTF-8, like the file names.
    const QByteArray name = login.serviceName().toUtf8();
    ISC_STATUS_ARRAY status{};
    if (isc_service_attach(status, 0, name.constData(), &m_handle->value, static_cast<unsigned short>(spb.bytes().size()),
                           spb.bytes().constData()))
        fail(status);
    if (isc_service_start(status, &m_handle->value, nullptr, static_cast<unsigned short>(request.size()),
                          request.constData()))
        fail(status);
}

BackupTarget inspectBackupTarget(const ServiceLogin &login, const QString &backupFile)
{
    // The files of a remote service cannot be inspected from here, so nothing is said about them
    // and no local transfer is set up.
    if (!serviceIsLocal(login))
        return BackupTarget::Unknown;
    const QFileInfo info(backupFile);
    // A dangling symlink counts as present, so it is not Free. isDatabaseFile cannot open it, and
    // it becomes EarlierBackup.
    if (!info.exists() && !info.isSymLink())
        return BackupTarget::Free;
    return isDatabaseFile(backupFile) ? BackupTarget::Database : BackupTarget::EarlierBackup;
}

std::unique_ptr<ServiceJob> ServiceJob::backup(const ServiceLogin &login, const QString &database,
                                               const QString &backupFile, bool replaceEarlier)
{
    // All these checks run before any service call. They refuse empty paths, a database as the
    // target, an existing backup without replaceEarlier, and a target that is not a regular file,
    // such as a folder or a dangling link.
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

    std::unique_ptr<ServiceJob> job(new ServiceJob);
    job->m_isBackup = true;
    job->m_database = database;
    job->m_file = backupFile;
    ParamBlock request;
    request.tag(isc_action_svc_backup);
    request.longString(isc_spb_dbname, database);
    // Unknown means the service is remote. The job then has no transfer and no after-success step,
    // and wait() ends with the generic success line.
    if (target == BackupTarget::Unknown) {
        // a server elsewhere writes the file where it sees it
        request.longString(isc_spb_bkp_file, backupFile);
        request.tag(isc_spb_verbose); // its progress, for the report
        job->start(login, request.bytes());
        return job;
    }
    // On this machine the service hands the backup over and this process
    // writes it: a new file, owner-only from the start, under a temporary
    // name.
    job->m_transfer = std::make_unique<Transfer>();
    job->m_transfer->temporary = std::make_unique<tempfiles::TemporaryName>(backupFile, QStringLiteral("backup"));
    const QString written = job->m_transfer->temporary->path();
    // O_EXCL refuses a name that already exists, and mode 0600 gives access only to the owner from
    // creation on. A failed open throws before the service is attached.
    job->m_transfer->fd = ::open(QFile::encodeName(written).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (job->m_transfer->fd < 0)
        throw ServiceError(QStringLiteral("Não foi possível gravar o backup em %1: %2.")
                               .arg(backupFile, tempfiles::systemErrorText(errno)),
                           QStringLiteral("open(%1): errno %2").arg(written).arg(errno));
    // With "stdout", follow() asks for the backup through isc_info_svc_to_eof, and writeChunk
    // stores each piece in the temporary file.
    request.longString(isc_spb_bkp_file, QStringLiteral("stdout"));
    job->start(login, request.bytes());
    // The lambda holds a raw pointer to the job that owns it, and it runs only from that job's
    // wait().
    job->m_afterSuccess = [job = job.get(), replaceEarlier](const std::function<void(const QString &)> &onLine) {
        Transfer &t = *job->m_transfer;
        // Both errors are taken before either is reported. When both fail, the sync error wins. fd
        // becomes -1 so that Transfer's destructor does not close it a second time.
        const int synced = ::fsync(t.fd) == 0 ? 0 : errno;
        const int closed = ::close(t.fd) == 0 ? 0 : errno;
        t.fd = -1;
        if (synced || closed)
            throw ServiceError(QStringLiteral("Não foi possível gravar o backup em %1: %2.")
                                   .arg(job->m_file, tempfiles::systemErrorText(synced ? synced : closed)),
                               job->technicalReport());
        pausePoint("backup-gravado");
        // an earlier backup is replaced in one step; otherwise a file that
        // appeared meanwhile is kept
        t.temporary->publish(replaceEarlier);
        if (onLine)
            onLine(QStringLiteral("Backup gravado em %1 (%2).").arg(job->m_file, megabytes(t.bytes)));
    };
    return job;
}

std::unique_ptr<ServiceJob> ServiceJob::restore(const ServiceLogin &login, const QString &backupFile,
                                                const QString &database)
{
    if (database.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Informe o local do banco de dados!"));
    std::unique_ptr<ServiceJob> job(new ServiceJob);
    job->m_isBackup = false;
    job->m_database = database;
    job->m_file = backupFile;
    ParamBlock request;
    request.tag(isc_action_svc_restore);
    QString made = database;
    // The database path decides locality: a local service creates the database on this machine's
    // file system.
    const bool local = inspectBackupTarget(login, database) != BackupTarget::Unknown;
    if (local) {
        // A file or dangling link already at the database path throws before any service call.
        if (QFileInfo::exists(database) || QFileInfo(database).isSymLink())
            throw ServiceError(QStringLiteral("O arquivo %1 já existe: a restauração nunca substitui um banco.")
                                   .arg(database),
                               QString());
        job->m_transfer = std::make_unique<Transfer>();
        // Made under a temporary name when this process can give it its
        // name; otherwise the engine's own refusal of a half-restored
        // database (left in maintenance) is what stands guard.
        if (folderWritable(database)) {
            job->m_transfer->temporary =
                std::make_unique<tempfiles::TemporaryName>(database, QStringLiteral("restaurando"));
            // made is the path the service creates. It stays the database path itself when the
            // folder is not writable.
            made = job->m_transfer->temporary->path();
        }
        // The backup file is opened here, before start(), so an unreadable file fails without a
        // service call.
        job->m_transfer->fd = ::open(QFile::encodeName(backupFile).constData(), O_RDONLY | O_CLOEXEC);
        if (job->m_transfer->fd < 0)
            throw ServiceError(QStringLiteral("Não foi possível ler o arquivo de backup %1: %2.")
                                   .arg(backupFile, tempfiles::systemErrorText(errno)),
                               QStringLiteral("open(%1): errno %2").arg(backupFile).arg(errno));
        // With "stdin", the service asks for the backup's bytes through isc_info_svc_stdin, and
        // follow() reads them from fd.
        request.longString(isc_spb_bkp_file, QStringLiteral("stdin"));
    } else {
        request.longString(isc_spb_bkp_file, backupFile);
    }
    request.longString(isc_spb_dbname, made);
    request.number(isc_spb_options, isc_spb_res_create);
    request.tag(isc_spb_verbose); // its progress, for the report
    job->start(login, request.bytes());
    // login and made are captured by value, so the connection settings are rebuilt from the job's
    // own copies when wait() runs.
    job->m_afterSuccess = [job = job.get(), login, made](const std::function<void(const QString &)> &onLine) {
        ConnectionSettings settings;
        settings.host = login.host;
        settings.path = made;
        settings.user = login.user;
        settings.password = login.password;
        pausePoint("restauracao-concluida");
        bool ours = false;
        {
            // A fresh UUID makes the connection name unique, so it cannot clash with a connection
            // already open. The inner block ends this Database object's life before the file is
            // removed, dropped or renamed.
            Database restored(QStringLiteral("qv-restaurado-") + QUuid::createUuid().toString(QUuid::Id128));
            restored.open(settings);
            // A database counts as this system's only when its schema mark reads Complete. An
            // older stored version skips the statistics, and a failure in them is reported as a
            // line without undoing the restore.
            ours = schema::markOf(restored.handle()) == schema::Mark::Complete;
            if (ours && schema::storedVersion(restored.handle()) >= schema::kVersion) {
                // The figures the queries are planned with are those of the
                // data restored (an older database gets them when it is
                // brought up to date at its first opening).
                try {
                    statistics::refresh(restored.handle());
                } catch (const DbError &e) {
                    if (onLine)
                        onLine(QStringLiteral("Estatísticas dos índices não calculadas: %1").arg(e.text()));
                }
            }
        }
        // For a database that is not this system's, a temporary file is removed by its path. A
        // database restored straight under its final name is dropped through the engine with the
        // same settings. Either way the job then throws.
        if (!ours) {
            if (job->m_transfer && job->m_transfer->temporary)
                QFile::remove(made); // the temporary name goes with the job
            else
                Database::drop(settings);
            throw ServiceError(QStringLiteral("O arquivo de backup não é de um banco deste sistema; o banco "
                                              "restaurado em %1 foi apagado.")
                                   .arg(job->m_database),
                               job->technicalReport());
        }
        pausePoint("restauracao-verificada");
        // Publishing with false does not replace a file that appeared at the final path meanwhile.
        if (job->m_transfer && job->m_transfer->temporary)
            job->m_transfer->temporary->publish(false);
        if (onLine)
            onLine(QStringLiteral("Banco restaurado em %1.").arg(job->m_database));
    };
    return job;
}

void ServiceJob::wait(const std::function<void(const QString &)> &onLine)
{
    // The restore line names the backup file first and the database second; the backup line has
    // them the other way round.
    if (onLine)
        onLine(m_isBackup ? QStringLiteral("Backup de %1 em %2: em andamento.").arg(m_database, m_file)
                          : QStringLiteral("Restauração de %1 em %2: em andamento.").arg(m_file, m_database));
    try {
        follow(onLine);
        // std::exchange empties m_afterSuccess before it runs, so the step runs at most once. A
        // job without a step, which is a remote one, reports the generic success line instead.
        if (auto after = std::exchange(m_afterSuccess, {}))
            after(onLine);
        else if (onLine)
            onLine(m_isBackup ? QStringLiteral("Backup concluído pelo servidor.")
                              : QStringLiteral("Banco restaurado em %1.").arg(m_database));
    } catch (...) {
        // On any failure, whether from follow(), the after-success step or a callback, the pending
        // step is dropped and the transfer is reset, closing its file, before the exception
        // continues.
        m_afterSuccess = {};
        m_transfer.reset(); // what was written under a temporary name goes
        throw;
    }
}

void ServiceJob::follow(const std::function<void(const QString &)> &onLine)
{
    // What is asked of the service each time: the backup's bytes it hands
    // over, or its lines and how much of the backup file it wants next.
    const bool toFile = m_transfer && m_isBackup;
    const bool fromFile = m_transfer && !m_isBackup;
    QByteArray items;
    if (toFile)
        items.append(char(isc_info_svc_to_eof));
    else
        items.append(char(isc_info_svc_line));
    if (fromFile)
        items.append(char(isc_info_svc_stdin));

    constexpr int kChunk = 32 * 1024;
    // The answer buffer holds a full chunk plus 64 bytes for the tags and lengths around it.
    std::vector<char> buffer(kChunk + 64);
    std::vector<char> input(kChunk);
    unsigned wanted = 0;
    for (;;) {
        QByteArray send;
        // Bytes are sent only when the previous answer asked for them, so the first query carries
        // none.
        if (fromFile && wanted > 0) {
            // Example: if the service wants 100000 bytes, at most 32768 go out now, and the next
            // answer decides the following round.
            const size_t size = std::min<size_t>(wanted, input.size());
            ssize_t n;
            do
                n = ::read(m_transfer->fd, input.data(), size);
            while (n < 0 && errno == EINTR);
            if (n < 0)
                throw ServiceError(QStringLiteral("Não foi possível ler o arquivo de backup %1: %2.")
                                       .arg(m_file, tempfiles::systemErrorText(errno)),
                                   technicalReport());
            // an empty line tells the service the file ended
            send.append(char(isc_info_svc_line));
            // The length is written in two bytes, low byte first: 32768 bytes go out as 0x00,
            // 0x80.
            send.append(char(n & 0xff));
            send.append(char((n >> 8) & 0xff));
            send.append(input.data(), n);
            m_transfer->bytes += n;
            pausePoint("restauracao-bloco");
        }
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &m_handle->value, nullptr, static_cast<unsigned short>(send.size()),
                              send.constData(), static_cast<unsigned short>(items.size()), items.constData(),
                              static_cast<unsigned short>(buffer.size()), buffer.data()))
            fail(status);
        // The answer: items with their lengths, then isc_info_end.
        bool more = false;
        // This is reset on every answer, so an answer without a stdin item means no bytes are sent
        // next time.
        wanted = 0;
        const char *p = buffer.data();
        const char *end = p + buffer.size();
        // A cut-off length, a length past the buffer, or an unknown item ends the parse of this
        // answer.
        while (p < end && *p != isc_info_end) {
            const char item = *p++;
            if (item == isc_info_svc_to_eof || item == isc_info_svc_line) {
                if (end - p < 2)
                    break;
                // unsigned: a chunk may pass 32 KiB
                const int length = quint8(p[0]) | (quint8(p[1]) << 8);
                p += 2;
                if (length > end - p)
                    break;
                // An empty item does not set more. The loop ends after an answer that carries no
                // data, no request for input, and no timeout, not-ready or truncated flag.
                if (length > 0) {
                    more = true;
                    if (item == isc_info_svc_to_eof)
                        writeChunk(p, length, onLine);
                    else
                        m_report << QString::fromUtf8(p, length).trimmed();
                }
                p += length;
            } else if (item == isc_info_svc_stdin) {
                if (end - p < 4)
                    break;
                // isc_vax_integer reads the four bytes low byte first, whatever the byte order of
                // this machine.
                wanted = unsigned(isc_vax_integer(p, 4));
                p += 4;
                if (wanted > 0)
                    more = true;
            } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready || item == isc_info_truncated) {
                more = true;
            } else {
                break;
            }
        }
        // Restore progress is reported here, once per 16 MiB of backup sent; backup progress is
        // reported in writeChunk.
        if (fromFile && m_transfer->bytes >= m_transfer->nextReport && onLine) {
            onLine(QStringLiteral("%1 do backup lidos.").arg(megabytes(m_transfer->bytes)));
            m_transfer->nextReport += kReportEvery;
        }
        // a long report keeps its end, where the failures are
        if (m_report.size() > 400)
            m_report.erase(m_report.begin(), m_report.begin() + (m_report.size() - 300));
        // Example of the trim above: at 401 lines the first 101 are erased, leaving the last 300.
        if (!more)
            break;
    }
}

void ServiceJob::writeChunk(const char *data, int length, const std::function<void(const QString &)> &onLine)
{
    Transfer &t = *m_transfer;
    // The loop runs until every byte is written, since write() may take only part of them. A
    // signal retries the call, and a write of zero bytes is reported as a full disk (ENOSPC).
    for (int done = 0; done < length;) {
        const ssize_t n = ::write(t.fd, data + done, size_t(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ServiceError(QStringLiteral("Não foi possível gravar o backup em %1: %2.")
                                   .arg(m_file, tempfiles::systemErrorText(n < 0 ? errno : ENOSPC)),
                               technicalReport());
        done += int(n);
    }
    t.bytes += length;
    pausePoint("backup-bloco");
    // Example: the chunk that brings the count to 16777216 or more gives one line, and the
    // threshold moves to 33554432.
    if (t.bytes >= t.nextReport && onLine) {
        onLine(QStringLiteral("%1 gravados.").arg(megabytes(t.bytes)));
        t.nextReport += kReportEvery;
    }
}

void recordBackup(const Session &session, bool done, const QString &database, const QString &file,
                  const QString &report)
{
    // The outcome picks BackupDone or BackupFailed. OBS holds the database, the file and the
    // report, trimmed so that an empty report leaves no trailing line break. Errors from appendLog
    // pass to the caller.
    appendLog(session.db(), LogEntry{done ? Activity::BackupDone : Activity::BackupFailed, session.user(), {}, {}, {},
                                     QStringLiteral("Banco: %1\nArquivo: %2\n%3").arg(database, file, report).trimmed()});
}

QString configuredBackupFile(const QSqlDatabase &db)
{
    // The configured path is the backup column of laborato, read through scalar() and converted by
    // text().
    return text(scalar(db, QStringLiteral("select backup from laborato")));
}

} // namespace qv::data
