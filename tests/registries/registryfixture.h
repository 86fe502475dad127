/*
 * Builds a temporary database holding one senhas row for user ANA, with USUARIO and each named
 * right column set to S, then opens a Session for ANA on it; the helpers below run statements
 * against that same connection.
 */
#pragma once
// A fresh database with one user holding the rights a test names.
#include "dbfixture.h"

#include "data/session.h"
#include "data/sql.h"

#include <QStringList>
#include <memory>

namespace qvtest {

class Registries {
    TempDatabase m_db; // first made, last gone: the session holds its connection

public:
    explicit Registries(const QStringList &rights = {"CADASTRO", "EXAMES", "PROFISSIONAIS", "CONVENIO"})
    {
        QStringList columns{"USUARIO"}, values{":vu"};
        qv::data::Binds binds{{":vu", QStringLiteral("ANA")}};
        for (const QString &r : rights) {
            columns << r;
            values << ":v" + r;
            binds.emplace_back(":v" + r, QStringLiteral("S"));
        }
        // With rights {"EXAMES"} this runs insert into senhas (USUARIO,EXAMES) values
        // (:vu,:vEXAMES); the session is made and its rights refreshed only after the row exists.
        qv::data::exec(db(), "insert into senhas (" + columns.join(',') + ") values (" + values.join(',') + ")", binds);
        session = std::make_unique<qv::data::Session>(db(), QStringLiteral("ANA"));
        session->refreshRights();
    }

    QSqlDatabase db() const { return m_db.db(); }
    QVariant value(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds);
    }
    int count(const QString &sql, const qv::data::Binds &binds = {}) const { return value(sql, binds).toInt(); }
    void run(const QString &sql, const qv::data::Binds &binds = {}) const { qv::data::exec(db(), sql, binds); }

    std::unique_ptr<qv::data::Session> session;
};

} // namespace qvtest
