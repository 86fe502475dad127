#pragma once
// A fresh database for a test: an embedded database file in a temporary
// folder, copied from a template made once per test run (so each fixture
// costs a file copy), or a database on the real Firebird server when the test
// asks for one and the run has a server (scripts/test.sh starts it).
#include "data/connection.h"

#include <QTemporaryDir>
#include <memory>

namespace qvtest {

class TempDatabase {
public:
    enum class Where { Embedded, Server };
    explicit TempDatabase(Where where = Where::Embedded);
    ~TempDatabase();

    qv::data::Database &database() { return *m_database; }
    QSqlDatabase db() const { return m_database->handle(); }
    const qv::data::ConnectionSettings &settings() const { return m_settings; }
    QString folder() const { return m_dir.path(); }

    // True when the run has a Firebird server for tests (QV_FB_SERVER_DIR and
    // ISC_PASSWORD set); server tests QSKIP otherwise.
    static bool serverAvailable();
    // Settings for a new database on the test server (not yet created).
    static qv::data::ConnectionSettings serverSettings(const QString &fileName);

private:
    QTemporaryDir m_dir;
    qv::data::ConnectionSettings m_settings;
    std::unique_ptr<qv::data::Database> m_database;
};

} // namespace qvtest
