/*
 * Gives each test a database of its own, either on a server named by environment variables or as a
 * local file. A server database is made by creating the schema in a file with a unique name. A
 * local database is a copy of one template file, whose schema is built the first time it is needed
 * and reused for the rest of the run. serverAvailable checks both that the variables are set and
 * that the host accepts a connection. The destructor closes the connection before the file is
 * removed.
 */
#include "dbfixture.h"

#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qvtest {

namespace {

QString uniqueName()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// The template database of this run, made on first use.
QString templateFile()
{
    // Both statics live until the process ends, so the template's folder stays on disk for every
    // later copy; an empty path marks "not built yet".
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString p = dir.filePath(QStringLiteral("template.fdb"));
        qv::data::ConnectionSettings s;
        s.path = p;
        // The schema is built only once, and path is set only after create returns, so a throwing
        // create leaves the path empty and the next call tries again.
        qv::data::schema::create(s);
        path = p;
    }
    return path;
}

} // namespace

bool TempDatabase::serverAvailable()
{
    if (qEnvironmentVariableIsEmpty("QV_FB_SERVER_DIR") || qEnvironmentVariableIsEmpty("ISC_PASSWORD"))
        return false;
    // the server must answer on its port, not only be named
    const QByteArray host = qEnvironmentVariable("QV_FB_SERVER", QStringLiteral("127.0.0.1")).toLatin1();
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // The port is passed as a service string and SOCK_STREAM restricts results to TCP; a failed
    // lookup counts as no server.
    if (getaddrinfo(host.constData(), "3050", &hints, &found) != 0)
        return false;
    bool answered = false;
    // Each resolved address is tried in turn and the loop stops at the first connect that
    // succeeds; every socket is closed whether or not it connected.
    for (addrinfo *a = found; a && !answered; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0)
            continue;
        answered = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        ::close(fd);
    }
    freeaddrinfo(found);
    return answered;
}

bool TempDatabase::serverRequired()
{
    return !qEnvironmentVariableIsEmpty("CI") || !qEnvironmentVariableIsEmpty("QV_FB_SERVER_DIR");
}

qv::data::ConnectionSettings TempDatabase::serverSettings(const QString &fileName)
{
    qv::data::ConnectionSettings s;
    s.host = qEnvironmentVariable("QV_FB_SERVER", QStringLiteral("127.0.0.1"));
    s.path = QDir(qEnvironmentVariable("QV_FB_SERVER_DIR")).filePath(fileName);
    s.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    s.password = qEnvironmentVariable("ISC_PASSWORD");
    return s;
}

TempDatabase::TempDatabase(Where where)
{
    const QString name = QStringLiteral("qv-test-") + uniqueName();
    if (where == Where::Server) {
        // Two separate uniqueName calls are made, so the server file name and the connection name
        // differ but are each unique.
        m_settings = serverSettings(uniqueName() + QStringLiteral(".fdb"));
        qv::data::schema::create(m_settings);
        m_database = std::make_unique<qv::data::Database>(name);
        m_database->open(m_settings);
        return;
    }
    m_settings.path = m_dir.filePath(QStringLiteral("test.fdb"));
    // QFile::copy does not overwrite, and the fresh per-object m_dir makes the target new, so
    // failure here means the template could not be read or written.
    if (!QFile::copy(templateFile(), m_settings.path))
        throw qv::data::DbError(QStringLiteral("não foi possível copiar o banco modelo"));
    QFile::setPermissions(m_settings.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_database = std::make_unique<qv::data::Database>(name);
    m_database->open(m_settings);
}

TempDatabase::~TempDatabase()
{
    // The connection is closed first so the file is no longer in use when it is removed; embedded
    // files go away with m_dir instead.
    m_database.reset();
    if (!m_settings.embedded())
        QFile::remove(m_settings.path); // the server's folder is shared by the run
}

} // namespace qvtest
