#pragma once
// A laboratory for the administration tests: a fresh database with a user
// "ADMIN" holding the rights under test and a user "CAIXA" holding none of
// them, the application context logged in as ADMIN, and a private folder
// for the configuration file and the workstation key.
#include "dbfixture.h"

#include "data/sql.h"
#include "ui/common/appcontext.h"

#include <QDir>
#include <QTemporaryDir>

namespace qvtest {

struct AdminLab {
    explicit AdminLab(TempDatabase::Where where = TempDatabase::Where::Embedded) : t(where), context(t.database())
    {
        const QString user =
            QStringLiteral("insert into senhas (usuario, senha, logs, configuracao) values (:vu, 'x', :vr, :vr)");
        qv::data::exec(db(), user, {{":vu", QStringLiteral("ADMIN")}, {":vr", QStringLiteral("S")}});
        qv::data::exec(db(), user, {{":vu", QStringLiteral("CAIXA")}, {":vr", QStringLiteral("N")}});
        context.setUser(QStringLiteral("ADMIN"));
    }

    QSqlDatabase db() const { return t.db(); }
    QString file(const QString &name) const { return QDir(home.path()).filePath(name); }
    QString keyPath() const { return file(QStringLiteral("quorvane.key")); }

    TempDatabase t;
    qv::ui::AppContext context;
    QTemporaryDir home;
};

} // namespace qvtest
