#pragma once
// The database a benchmark measures: the file named by --database (a copy
// of the ten-year database: benchmarks write to it), opened, its schema
// brought up to date as the application does at start, and a user BENCH
// signed in with the one right the measured screens need.
//
//   const QString file = qvbench::databaseArgument(app.arguments());
//   if (file.isEmpty()) { ...say how to run it...; }
//   qvbench::BenchDatabase bench(QStringLiteral("bench-x"), file, "CAIXA");
//   SomeService service(bench.session());
#include "data/connection.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/sql.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace qvbench {

// The file after --database, or empty when none is named or it does not exist.
inline QString databaseArgument(const QStringList &args)
{
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--database"))
            return QFile::exists(args[i + 1]) ? args[i + 1] : QString();
    return QString();
}

class BenchDatabase {
public:
    BenchDatabase(const QString &connection, const QString &file, const char *right) : m_database(connection)
    {
        using namespace qv;
        m_database.open(data::ConnectionSettings::fromTarget(file));
        data::schema::prepareForUse(m_database.handle(), file);
        // the right's column comes from the code, never from outside
        data::exec(m_database.handle(),
                   QStringLiteral("update or insert into senhas (usuario, senha, %1) values ('BENCH', 'x', 'S') "
                                  "matching (usuario)")
                       .arg(QLatin1String(right)));
        m_session = std::make_unique<data::Session>(m_database.handle(), QStringLiteral("BENCH"));
        m_session->refreshRights();
    }

    QSqlDatabase db() const { return m_database.handle(); }
    qv::data::Database &database() { return m_database; } // for a screen's context
    const qv::data::Session &session() const { return *m_session; }

private:
    qv::data::Database m_database;
    std::unique_ptr<qv::data::Session> m_session;
};

} // namespace qvbench
