#pragma once
// Files that hold personal data or secrets (the exchange files, downloads
// from the collection-post server, report PDFs, spreadsheet exports) are
// readable and writable by their owner only (0600) from the moment they
// exist: a file is created under a temporary name beside its destination
// with those permissions, written, flushed to the disk and renamed over the
// destination. Until the rename the destination stays as it was; a file
// replaced this way loses the wider permissions an older copy may have had.
//
//   OwnerOnlyFile file(path);
//   if (!file.open()) ... file.errorString()
//   file.device().write(...);
//   if (!file.commit()) ... file.errorString()
#include <QByteArray>
#include <QFile>
#include <QString>

namespace qv::core::exchange {

class OwnerOnlyFile {
public:
    explicit OwnerOnlyFile(const QString &path);
    // Removes the temporary file unless commit() renamed it.
    ~OwnerOnlyFile();
    OwnerOnlyFile(const OwnerOnlyFile &) = delete;
    OwnerOnlyFile &operator=(const OwnerOnlyFile &) = delete;

    // Creates the temporary file. False with errorString() when it cannot.
    bool open();
    // Where the content goes, once open() succeeded.
    QIODevice &device() { return m_file; }
    // Flushes the content to the disk and renames it over the destination.
    // False with errorString() when any step fails; the destination is then
    // as it was and the temporary file is gone.
    bool commit();
    // Leaves the destination as it was and removes the temporary file.
    void discard();

    // Why the last step failed, in Portuguese ("sem permissão de acesso").
    QString errorString() const { return m_error; }
    const QString &path() const { return m_path; }

private:
    bool fail(int error);

    QString m_path;
    QString m_temporary; // while it exists
    QFile m_file;
    QString m_error;
};

// Writes `bytes` as the file `path` through OwnerOnlyFile. False, with the
// reason in `why`, when it could not; the destination is then unchanged.
bool writeOwnerOnly(const QString &path, const QByteArray &bytes, QString *why = nullptr);

// A system error number (errno) as a person reads it: "sem permissão de
// acesso", "o disco está cheio", "a pasta ou o arquivo não existe"...
QString systemErrorText(int error);

} // namespace qv::core::exchange
