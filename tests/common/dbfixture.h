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
    // ISC_PASSWORD set, and the server answers).
    static bool serverAvailable();
    // True when the run must have one: in CI, or when scripts/test.sh named
    // one. Server tests then fail instead of skipping (QV_NEED_SERVER).
    static bool serverRequired();
    // Settings for a new database on the test server (not yet created).
    static qv::data::ConnectionSettings serverSettings(const QString &fileName);

private:
    QTemporaryDir m_dir;
    qv::data::ConnectionSettings m_settings;
    std::unique_ptr<qv::data::Database> m_database;
};

} // namespace qvtest

// First line of a test that needs the Firebird server: skips on a developer's
// run without one, fails where the run must have one.
#define QV_NEED_SERVER()                                                                                   \
    do {                                                                                                   \
        if (!::qvtest::TempDatabase::serverAvailable()) {                                                  \
            if (::qvtest::TempDatabase::serverRequired())                                                  \
                QFAIL("the Firebird server of this run does not answer (scripts/test.sh starts it)");      \
            QSKIP("no Firebird server for this run (scripts/test.sh starts one)");                         \
        }                                                                                                  \
    } while (false)
