#pragma once
// What the application does with the database it has just opened, before
// the login: the checks and upgrade of the schema, the requisition count,
// and sealing the secrets an older installation left in clear.
#include "data/secrets.h"

#include <QSqlDatabase>
#include <QString>

namespace qv::data::startup {

// Throws DbError for a database that is not of this system or cannot be
// brought up to date (nothing written then).
void prepareDatabase(const QSqlDatabase &db, const QString &path, const SecretBox &secrets = SecretBox());

// The settings row's secrets still stored in clear by an older installation
// are sealed with this workstation's key, when it has one (a workstation
// without the key never makes one here: the secrets would then be sealed
// with a key the others do not have). Returns how many were sealed.
int sealClearSecrets(const QSqlDatabase &db, const SecretBox &secrets);

} // namespace qv::data::startup
