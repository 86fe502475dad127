/*
 * Hashes and checks user passwords in libsodium's crypto_pwhash string format, starting the
 * library once before its first use.
 */
#include "data/passwords.h"

#include "data/connection.h"

#include <sodium.h>

namespace qv::data {

namespace {
void ensureSodium()
{
    // sodium_init runs only once. A failure is remembered, so every later call throws the same
    // error.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("Falha ao iniciar a biblioteca de criptografia."));
}
} // namespace

QString hashPassword(const QString &plain)
{
    ensureSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Hashes the UTF-8 bytes with the interactive cost limits. The output string carries the
    // algorithm, salt and costs, so verification needs nothing else.
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw DbError(QStringLiteral("Memória insuficiente para proteger a senha."));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &plain)
{
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray bytes = plain.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

} // namespace qv::data
