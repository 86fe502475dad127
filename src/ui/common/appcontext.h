#pragma once
// What the main window keeps for the whole run and hands to every screen:
// the connection, the logged-in user with its rights row, and the
// laboratory's settings row.
#include "data/connection.h"
#include "data/session.h"

#include <QSqlRecord>
#include <memory>

namespace qv::ui {

class AppContext {
public:
    explicit AppContext(data::Database &database) : m_database(database) {}

    data::Database &database() { return m_database; }
    QSqlDatabase db() const { return m_database.handle(); }

    // After the login: the current user; its rights are read at once.
    void setUser(const QString &user);
    bool loggedIn() const { return m_session != nullptr; }
    QString user() const;
    data::Session &session() { return *m_session; }
    const data::Session &session() const { return *m_session; }

    // The laboratory's settings row: read once and kept;
    // reread only where a screen asks for it. Throws DbError.
    const QSqlRecord &settings();
    void rereadSettings();
    bool settingsOpen() const { return m_settingsOpen; }
    // The reports folder (laborato.RELATORIOS) as stored.
    QString reportsFolder();

private:
    data::Database &m_database;
    std::unique_ptr<data::Session> m_session;
    QSqlRecord m_settings;
    bool m_settingsOpen = false;
};

} // namespace qv::ui
