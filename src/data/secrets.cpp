/*
 * Encrypts and decrypts the secrets of the settings with a libsodium secretbox key kept in a file.
 * seal() and reveal() both get the key through key(), which starts libsodium once and reads the
 * file. Only seal() may create that file, so reveal() on a workstation without it throws the
 * message asking for a copy, instead of making a key that could never open the stored values. A
 * sealed value is kPrefix plus the base64 of nonce, tag and ciphertext, and isSealed() tells it
 * apart from clear text.
 */
#include "data/secrets.h"

#include "data/configfile.h"
#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sodium.h>

namespace qv::data {

namespace {

const QLatin1String kPrefix("QVS1:");

void ensureSodium()
{
    // The static runs sodium_init() once per process and keeps its result, so a failed start
    // throws on every later call as well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("Falha ao iniciar a biblioteca de criptografia."));
}

QString unreadable(const QString &path)
{
    return QStringLiteral("A senha gravada nas configurações foi protegida com outra chave e não pode ser lida "
                          "nesta estação. Copie o arquivo de chave da estação que a gravou para %1 ou digite a "
                          "senha novamente nas configurações.")
        .arg(path);
}

QByteArray readKeyFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível ler o arquivo de chave %1: %2").arg(path, f.errorString()));
    const QByteArray key = f.readAll();
    // Only a file of exactly crypto_secretbox_KEYBYTES (32) bytes is accepted; a truncated or
    // edited file is refused here instead of reaching libsodium.
    if (key.size() != int(crypto_secretbox_KEYBYTES))
        throw DbError(QStringLiteral("O arquivo de chave %1 está danificado.").arg(path));
    return key;
}

// A new random key, written owner-only under a temporary name and moved in
// place only when no key exists yet: two programs starting together end up
// with the same key.
void createKeyFile(const QString &path)
{
    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    QTemporaryFile tmp(QDir(dir).filePath(QStringLiteral("quorvane.key.XXXXXX")));
    if (!tmp.open())
        throw DbError(
            QStringLiteral("Não foi possível criar o arquivo de chave em %1: %2").arg(dir, tmp.errorString()));
    // Permissions are narrowed before any key byte is written, so the bytes go into a file already
    // limited to its owner.
    tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray key(int(crypto_secretbox_KEYBYTES), '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    const bool written = tmp.write(key) == key.size() && tmp.flush();
    // The local copy is wiped whether or not the write succeeded; key() reads the key back from
    // the file afterwards.
    sodium_memzero(key.data(), size_t(key.size()));
    if (!written)
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo de chave %1.").arg(path));
    tmp.close();
    // rename() refuses an existing destination: a key made meanwhile wins.
    if (tmp.rename(path))
        tmp.setAutoRemove(false);
}

} // namespace

QString SecretBox::defaultKeyPath()
{
    return QFileInfo(ConfigFile::defaultPath()).absoluteDir().filePath(QStringLiteral("quorvane.key"));
}

SecretBox::SecretBox(QString keyPath) : m_keyPath(std::move(keyPath)) {}

bool SecretBox::hasKey() const
{
    return QFileInfo::exists(m_keyPath);
}

bool SecretBox::isSealed(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

QByteArray SecretBox::key(bool create) const
{
    ensureSodium();
    // Only seal() passes create=true; reveal() must not invent a new key, because values sealed
    // with the missing one would still fail to open.
    if (!QFileInfo::exists(m_keyPath)) {
        if (!create)
            throw DbError(unreadable(m_keyPath));
        createKeyFile(m_keyPath);
    }
    return readKeyFile(m_keyPath);
}

QString SecretBox::seal(const QString &plain) const
{
    if (plain.isEmpty())
        return {};
    const QByteArray k = key(true);
    const QByteArray message = plain.toUtf8();
    // The nonce comes first, then the tag and ciphertext. For "abc" the buffer is 24 + 16 + 3 = 43
    // bytes, its base64 is 60 characters, and the result is 65 with the prefix.
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(
        nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(message.constData()),
        static_cast<unsigned long long>(message.size()), nonce, reinterpret_cast<const unsigned char *>(k.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretBox::reveal(const QString &stored) const
{
    if (!isSealed(stored))
        return stored;
    const QByteArray k = key(false);
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Fewer than 40 decoded bytes cannot hold the nonce and tag, so the value is reported as
    // unreadable before libsodium is called.
    if (box.size() < overhead)
        throw DbError(unreadable(m_keyPath));
    QByteArray plain(box.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The tag check fails alike for another key and for altered bytes, so both raise the same
    // message naming the key file path.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(k.constData()))
        != 0)
        throw DbError(unreadable(m_keyPath));
    return QString::fromUtf8(plain);
}

} // namespace qv::data
