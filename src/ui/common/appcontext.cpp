/*
 * Holds the run's session and the laboratory's settings row. setUser replaces any earlier session
 * and reads its rights at once; settings() reads the row on first use and then serves the kept
 * copy until rereadSettings is called.
 */
#include "ui/common/appcontext.h"

#include "data/settingsservice.h"
#include "data/sql.h"

namespace qv::ui {

void AppContext::setUser(const QString &user)
{
    m_session = std::make_unique<data::Session>(db(), user);
    m_session->refreshRights();
}

QString AppContext::user() const
{
    return m_session ? m_session->user() : QString();
}

const QSqlRecord &AppContext::settings()
{
    if (!m_settingsOpen)
        rereadSettings();
    return m_settings;
}

void AppContext::rereadSettings()
{
    m_settings = data::laboratoryRow(db());
    m_settingsOpen = true;
}

QString AppContext::reportsFolder()
{
    return data::text(settings().value(QStringLiteral("RELATORIOS")));
}

} // namespace qv::ui
