#pragma once
// The one database connection of a workstation.
//
// An empty host opens the database file through Firebird's embedded engine
// (no server process); a host name connects to a Firebird server, with the
// database path as that server sees it.
#include <QSqlDatabase>
#include <QString>

#include "data/errors.h"

namespace qv::data {

struct ConnectionSettings {
    QString host;     // empty: embedded engine
    QString path;     // database file
    QString user;
    QString password;

    bool embedded() const { return host.trimmed().isEmpty(); }
    // The user the client library is given: SYSDBA for the embedded engine
    // when none is named.
    QString loginUser() const { return user.isEmpty() && embedded() ? QStringLiteral("SYSDBA") : user; }
    // What the client library is given: "path" or "host:path".
    QString target() const;
    // Parses "path", "host:path" or "host/port:path" as typed on a command
    // line; user and password are left empty.
    static ConnectionSettings fromTarget(const QString &target);
};

class Database {
public:
    // The application's connection name; tests and tools may open others.
    static constexpr const char *kDefaultName = "ZDB";

    explicit Database(QString connectionName = QString::fromLatin1(kDefaultName));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (closing first). Throws DbError with the driver's text, and for
    // a database left in maintenance (a restore that did not finish).
    void open(const ConnectionSettings &settings);
    void close();
    bool isOpen() const;
    QSqlDatabase handle() const;
    const ConnectionSettings &settings() const { return m_settings; }
    QString connectionName() const { return m_name; }

    // Creates an empty database file (UTF-8, 16 KiB pages). Throws DbError.
    static void create(const ConnectionSettings &settings);
    // Whether each page the engine writes is on the disk before it goes on
    // (the default, and what a laboratory keeps); off only for a bulk load
    // that is made again when lost. Throws DbError.
    static void setForcedWrites(const ConnectionSettings &settings, bool on);
    // Drops (deletes) a database nobody else has open. Throws DbError.
    static void drop(const ConnectionSettings &settings);
    // True when the file or server answers a connection.
    static bool exists(const ConnectionSettings &settings);

private:
    QString m_name;
    ConnectionSettings m_settings;
};

} // namespace qv::data
