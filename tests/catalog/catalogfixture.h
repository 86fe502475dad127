#pragma once
// A small laboratory for the catalog tests: a fresh database with a user
// holding the right "EXAMES" (and one without it), and helpers that write
// exams, plans, layout lines and group members.
#include "dbfixture.h"

#include "data/session.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"

#include <QLocale>
#include <QVariantMap>

namespace qvtest {

class CatalogDb {
public:
    CatalogDb()
        : m_context(m_db.database())
    {
        // numbers are typed and shown as the laboratory's workstations do
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        qv::data::exec(db(), "insert into senhas (usuario, senha, cadastro, exames) values ('CATALOGO', 'x', 'S', 'S')");
        qv::data::exec(db(), "insert into senhas (usuario, senha, cadastro, exames) values ('SEMEXAMES', 'x', 'S', 'N')");
        m_context.setUser(QStringLiteral("CATALOGO"));
    }

    QSqlDatabase db() const { return m_db.db(); }
    qv::ui::AppContext &context() { return m_context; }
    qv::data::Session &session() { return m_context.session(); }

    // An exam; `columns` adds or replaces columns (TAB3, CH3, ...).
    void exam(const QString &code, const QString &name, const QVariantMap &columns = {}) const
    {
        QVariantMap row = columns;
        row.insert("C_EXAME", code);
        row.insert("NOME", name);
        QStringList names, params;
        qv::data::Binds binds;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            names << it.key();
            params << ":v" + it.key();
            binds.emplace_back(params.back(), it.value());
        }
        qv::data::exec(db(), "insert into exame (" + names.join(", ") + ") values (" + params.join(", ") + ")", binds);
    }

    void plan(const QString &code, const QString &name, const QString &table, const QVariant &unitValue) const
    {
        qv::data::exec(db(), "insert into convenio (c_conv, nome, c_tab, v_us) values (:vc, :vn, :vt, :vv)",
                       {{":vc", code}, {":vn", name}, {":vt", table}, {":vv", unitValue}});
    }

    int count(const QString &sql, const qv::data::Binds &binds = {}) const
    {
        return qv::data::scalar(db(), sql, binds).toInt();
    }

private:
    TempDatabase m_db;
    qv::ui::AppContext m_context;
};

} // namespace qvtest
