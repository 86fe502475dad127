#pragma once
// Secrets kept in the shared settings row (the e-mail password, the
// passwords at the support laboratories) are stored encrypted with a key
// that stays on the workstation: a random 32-byte key in a file readable by
// its owner only, beside the configuration file ("quorvane.key"). Another
// workstation that must read them (to send e-mail) needs a copy of that file.
//
// A stored value is "QVS1:" followed by the base64 of nonce and ciphertext
// (libsodium crypto_secretbox). A value without that prefix was written in
// clear by an older installation and is read as it stands.
#include <QString>

namespace qv::data {

class SecretBox {
public:
    // The key beside the configuration file (see ConfigFile::defaultPath()).
    static QString defaultKeyPath();

    explicit SecretBox(QString keyPath = defaultKeyPath());
    QString keyPath() const { return m_keyPath; }

    // The stored form of a secret; an empty secret stays empty. Creates the
    // key file on first use. Throws DbError when the key cannot be read or
    // written.
    QString seal(const QString &plain) const;
    // The secret a stored value holds: clear text as it stands, ours
    // decrypted. Throws DbError when it was sealed with another key (another
    // workstation's, or a key file lost since) or is damaged.
    QString reveal(const QString &stored) const;

    static bool isSealed(const QString &stored);
    // True when the workstation has its key file.
    bool hasKey() const;

private:
    QByteArray key(bool create) const;
    QString m_keyPath;
};

} // namespace qv::data
