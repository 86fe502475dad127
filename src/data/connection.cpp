/*
 * ConnectionSettings turns a host and path into the Firebird target string and back. Database owns
 * one named QSqlDatabase on Qt's QIBASE driver and opens it with the UTF8 character set. It
 * refuses an empty path, a missing embedded file and a database in shutdown mode. create,
 * setForcedWrites and drop bypass the driver and call the Firebird client API directly; the last
 * two attach with a hand-built parameter block. exists probes with a throwaway connection that has
 * a unique name.
 */
#include "data/connection.h"

#include "data/fbstatus.h"
#include "data/transactionmode.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <ibase.h>

namespace qv::data {

QString ConnectionSettings::target() const
{
    // Host " srv " and path "/d/lab.fdb" give "srv:/d/lab.fdb"; an empty host gives "/d/lab.fdb".
    return embedded() ? path : host.trimmed() + QLatin1Char(':') + path;
}

ConnectionSettings ConnectionSettings::fromTarget(const QString &target)
{
    ConnectionSettings s;
    // "host:/path" names a server; a path alone (it starts with '/' or '.',
    // or has no colon) is opened by the embedded engine.
    const int colon = target.indexOf(QLatin1Char(':'));
    // "srv/3050:/d/lab.fdb" gives host "srv/3050" and path "/d/lab.fdb". "./x:y", "/a:b" and ":x"
    // are all kept whole as the path.
    if (colon > 0 && !target.startsWith(QLatin1Char('/')) && !target.startsWith(QLatin1Char('.'))) {
        s.host = target.left(colon);
        s.path = target.mid(colon + 1);
    } else {
        s.path = target;
    }
    return s;
}

Database::Database(QString connectionName) : m_name(std::move(connectionName)) {}

Database::~Database()
{
    // The connection is closed before its registration is removed from Qt's list.
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

namespace {

QString errorText(const QSqlError &e)
{
    // The server's text is preferred, then the driver's, then Qt's combined text.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// A value pasted into Firebird DDL, which takes no parameters: quotes doubled.
QString quoted(const QString &value)
{
    QString v = value;
    // "O'Brien" becomes "'O''Brien'".
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

void Database::open(const ConnectionSettings &settings)
{
    close();
    m_settings = settings;
    // Passing false fetches an already registered connection without opening it; otherwise the
    // QIBASE driver is registered under m_name.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    // The handle is invalid when Qt could not load the QIBASE driver.
    if (!db.isValid())
        throw DbError(QStringLiteral("O driver de banco de dados Firebird (QIBASE) não está instalado."));
    db.setDatabaseName(settings.target());
    db.setUserName(settings.loginUser());
    db.setPassword(settings.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    // These checks run after the handle is configured, so a refusal leaves it registered but
    // closed.
    if (settings.path.trimmed().isEmpty())
        throw DbError(QStringLiteral("O caminho do banco de dados não foi informado."));
    if (settings.embedded() && !QFileInfo::exists(settings.path))
        throw DbError(QStringLiteral("O arquivo de banco de dados não existe: %1").arg(settings.path));
    // Every transaction of this connection is read committed with a bounded
    // wait (see transactionmode.h).
    transactionmode::installed();
    if (!db.open())
        throw DbError(errorText(db.lastError()));
    // A database in maintenance is not worked on: a restore cut short leaves
    // one so (single-user, its indexes and keys not yet in force), and
    // anything written into it would be lost or would break its keys.
    QSqlQuery q(db);
    // When the monitoring query fails, the check is skipped and the database is used. Any nonzero
    // shutdown mode closes the connection.
    if (q.exec(QStringLiteral("select mon$shutdown_mode from mon$database")) && q.next() && q.value(0).toInt() != 0) {
        // The query is released before close so no statement is active on the connection.
        q = QSqlQuery();
        db.close();
        throw DbError(QStringLiteral("O banco de dados %1 está fechado para manutenção (como fica uma restauração "
                                     "que não terminou) e não será usado.")
                          .arg(settings.path));
    }
}

void Database::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

void Database::create(const ConnectionSettings &settings)
{
    if (settings.path.trimmed().isEmpty())
        throw DbError(QStringLiteral("O caminho do banco de dados não foi informado."));
    // Both handles start at zero; CREATE DATABASE run through execute_immediate fills the database
    // handle.
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    QString sql = QStringLiteral("CREATE DATABASE %1").arg(quoted(settings.target()));
    const QString user = settings.loginUser();
    if (!user.isEmpty())
        sql += QStringLiteral(" USER %1").arg(quoted(user));
    if (!settings.password.isEmpty())
        sql += QStringLiteral(" PASSWORD %1").arg(quoted(settings.password));
    // Fixes the page size and default character set for every table created later.
    sql += QStringLiteral(" PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8");
    const QByteArray utf8 = sql.toUtf8();
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, utf8.constData(), SQL_DIALECT_V6, nullptr))
        throw DbError(firebirdStatusText(status));
    // The detach result is not checked, so the call does not throw after the file has been
    // created.
    isc_detach_database(status, &db);
}

namespace {

// An attachment of the client library itself, for what the driver does not
// offer; `extra` adds to the parameters. Throws DbError.
isc_db_handle attachRaw(const ConnectionSettings &settings, const QByteArray &extra = {})
{
    const QByteArray target = settings.target().toUtf8();
    const QString userName = settings.loginUser();
    QByteArray dpb;
    // Layout: a version byte, then one tag, one length byte and the value per item. The length is
    // a single byte, so a value longer than 255 bytes is cut to 255.
    dpb.append(char(isc_dpb_version1));
    auto add = [&dpb](char tag, const QByteArray &value) {
        dpb.append(tag);
        dpb.append(char(qMin<qsizetype>(value.size(), 255)));
        dpb.append(value.left(255));
    };
    if (!userName.isEmpty())
        add(isc_dpb_user_name, userName.toUtf8());
    if (!settings.password.isEmpty())
        add(isc_dpb_password, settings.password.toUtf8());
    // extra is appended as is, so it must already hold complete tag, length and value items.
    dpb.append(extra);
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    if (isc_attach_database(status, 0, target.constData(), &db, static_cast<short>(dpb.size()), dpb.constData()))
        throw DbError(firebirdStatusText(status));
    return db;
}

} // namespace

void Database::setForcedWrites(const ConnectionSettings &settings, bool on)
{
    // One item: tag, length 1, then 1 or 0.
    const char extra[] = {char(isc_dpb_force_write), 1, char(on ? 1 : 0)};
    isc_db_handle db = attachRaw(settings, QByteArray(extra, sizeof extra));
    ISC_STATUS_ARRAY status{};
    // The setting takes effect through the attach parameters, so the handle is detached straight
    // away.
    isc_detach_database(status, &db);
}

void Database::drop(const ConnectionSettings &settings)
{
    isc_db_handle db = attachRaw(settings);
    ISC_STATUS_ARRAY status{};
    // On failure the handle is still attached, so it is detached before throwing; a successful
    // drop leaves nothing to detach.
    if (isc_drop_database(status, &db)) {
        const QString why = firebirdStatusText(status);
        ISC_STATUS_ARRAY ignored{};
        isc_detach_database(ignored, &db);
        throw DbError(why);
    }
}

bool Database::exists(const ConnectionSettings &settings)
{
    // The unique name keeps the probe apart from ZDB and other probes; its destructor closes the
    // connection and unregisters it.
    Database probe(QStringLiteral("qv-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    try {
        probe.open(settings);
        return true;
    } catch (const DbError &) {
        // Any DbError counts as absent, including a database in maintenance; other exceptions
        // propagate.
        return false;
    }
}

} // namespace qv::data
