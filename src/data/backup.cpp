#include "data/backup.h"

#include "data/errors.h"
#include "data/fbstatus.h"
#include "data/sql.h"

#include <ibase.h>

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

std::unique_ptr<ServiceJob> ServiceJob::backup(const ServiceLogin &login, const QString &database,
                                               const QString &backupFile)
{
    if (database.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Informe o local do banco de dados!"));
    ParamBlock request;
    request.tag(isc_action_svc_backup);
    request.longString(isc_spb_dbname, database);
    request.longString(isc_spb_bkp_file, backupFile);
    request.tag(isc_spb_verbose); // progress lines only; the backup itself takes the defaults
    return start(login, request.bytes());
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
    return start(login, request.bytes());
}

void ServiceJob::wait(const std::function<void(const QString &)> &onLine)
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
            return;
    }
}

QString configuredBackupFile(const QSqlDatabase &db)
{
    return text(scalar(db, QStringLiteral("select backup from laborato")));
}

} // namespace qv::data
