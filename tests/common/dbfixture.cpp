#include "dbfixture.h"

#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace qvtest {

namespace {

QString uniqueName()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// The template database of this run, made on first use.
QString templateFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString p = dir.filePath(QStringLiteral("template.fdb"));
        qv::data::ConnectionSettings s;
        s.path = p;
        qv::data::Database::create(s);
        {
            qv::data::Database db(QStringLiteral("qv-template"));
            db.open(s);
            qv::data::schema::upgrade(db.handle());
        }
        path = p;
    }
    return path;
}

} // namespace

bool TempDatabase::serverAvailable()
{
    return !qEnvironmentVariableIsEmpty("QV_FB_SERVER_DIR") && !qEnvironmentVariableIsEmpty("ISC_PASSWORD");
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
        m_settings = serverSettings(uniqueName() + QStringLiteral(".fdb"));
        qv::data::Database::create(m_settings);
        m_database = std::make_unique<qv::data::Database>(name);
        m_database->open(m_settings);
        qv::data::schema::upgrade(m_database->handle());
        return;
    }
    m_settings.path = m_dir.filePath(QStringLiteral("test.fdb"));
    if (!QFile::copy(templateFile(), m_settings.path))
        throw qv::data::DbError(QStringLiteral("não foi possível copiar o banco modelo"));
    QFile::setPermissions(m_settings.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_database = std::make_unique<qv::data::Database>(name);
    m_database->open(m_settings);
}

TempDatabase::~TempDatabase()
{
    m_database.reset();
    if (!m_settings.embedded())
        QFile::remove(m_settings.path); // the server's folder is shared by the run
}

} // namespace qvtest
