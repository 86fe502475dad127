#pragma once
// Users' passwords are kept as salted slow hashes (Argon2id through libsodium).
#include <QString>

namespace qv::data {

QString hashPassword(const QString &plain);
// True when plain matches the stored hash.
bool verifyPassword(const QString &hash, const QString &plain);
// True when the stored value is a hash of ours, false for a clear password
// left by an older installation.
bool isPasswordHash(const QString &stored);

} // namespace qv::data
