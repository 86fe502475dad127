#include "data/startup.h"

#include "data/schema.h"
#include "data/settingsservice.h"
#include "data/sql.h"

namespace qv::data::startup {

void prepareDatabase(const QSqlDatabase &db, const QString &path, const SecretBox &secrets)
{
    schema::prepareForUse(db, path);
    sealClearSecrets(db, secrets);
}

int sealClearSecrets(const QSqlDatabase &db, const SecretBox &secrets)
{
    if (!secrets.hasKey())
        return 0;
    const QStringList &columns = SettingsService::secretColumns();
    QStringList stored;
    {
        QSqlQuery q = exec(db, QStringLiteral("select %1 from laborato").arg(columns.join(QStringLiteral(", "))));
        if (!q.next())
            return 0;
        for (int i = 0; i < columns.size(); ++i)
            stored << text(q.value(i));
    }
    Transaction tx(db);
    int sealed = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (stored[i].isEmpty() || SecretBox::isSealed(stored[i]))
            continue;
        // Only the known column name is pasted. The update matches only
        // while the clear value is still there: a value retyped meanwhile on
        // another workstation is kept.
        exec(db, QStringLiteral("update laborato set %1 = :vsealed where %1 = :vclear").arg(columns[i]),
             {{":vsealed", secrets.seal(stored[i])}, {":vclear", stored[i]}});
        ++sealed;
    }
    tx.commit();
    return sealed;
}

} // namespace qv::data::startup
