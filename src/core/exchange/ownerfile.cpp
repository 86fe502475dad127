/*
 * Creates files that only their owner can read: the content goes under a hidden temporary name in
 * the destination folder and is then renamed into place. It also turns errno values into
 * Portuguese messages. OwnerOnlyFile holds the temporary name and a QFile on its descriptor, and
 * the calls go open(), then writes to device(), then commit(). Every failure passes through
 * fail(), which records the message and removes the temporary file. writeOwnerOnly runs that whole
 * sequence for one byte array.
 */
#include "core/exchange/ownerfile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace qv::core::exchange {

QString systemErrorText(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("a pasta ou o arquivo não existe");
    case ENOTDIR: return QStringLiteral("o caminho passa por um arquivo que não é pasta");
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão de acesso");
    case EEXIST: return QStringLiteral("já existe um arquivo com esse nome");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("o disco está cheio");
    case EROFS: return QStringLiteral("o disco só permite leitura");
    case EISDIR: return QStringLiteral("já existe uma pasta com esse nome");
    case ENAMETOOLONG: return QStringLiteral("o caminho é longo demais");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case EXDEV: return QStringLiteral("os dois nomes estão em discos diferentes");
    // Any errno not listed is reported by its number.
    default: return QStringLiteral("erro do sistema número %1").arg(error);
    }
}

OwnerOnlyFile::OwnerOnlyFile(const QString &path) : m_path(path) {}

OwnerOnlyFile::~OwnerOnlyFile()
{
    // Removes a temporary file that was never committed; after commit() the name is empty and
    // nothing is unlinked.
    discard();
}

bool OwnerOnlyFile::fail(int error)
{
    m_error = systemErrorText(error);
    discard();
    return false;
}

bool OwnerOnlyFile::open()
{
    // A second open() drops any earlier temporary file first.
    discard();
    m_error.clear();
    const QFileInfo target(m_path);
    // A path ending in a separator has no file name and is reported as EISDIR.
    if (target.fileName().isEmpty())
        return fail(EISDIR);
    // mkostemp creates the file with 0600 (less under a stricter umask), so
    // at no moment can anyone else open it.
    QByteArray name = QFile::encodeName(
        QDir(target.absolutePath()).filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
    // mkostemp replaces the six X characters in place, so the created name is read back from the
    // buffer afterwards. Keeping the file in the destination's folder keeps the rename on one
    // disk, avoiding EXDEV.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    m_temporary = QFile::decodeName(name);
    // AutoCloseHandle makes m_file.close() close the descriptor; if QFile refuses it, the
    // descriptor is closed here by hand.
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(EIO);
    }
    return true;
}

bool OwnerOnlyFile::commit()
{
    // commit() without a successful open() fails as EBADF.
    if (m_temporary.isEmpty())
        return fail(EBADF);
    // Cleared so that a leftover errno is not blamed when QFile fails without setting one; EIO is
    // reported then.
    errno = 0;
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(errno ? errno : EIO);
    // The data reaches the disk before the rename, so the destination never names a partly written
    // file.
    if (::fsync(m_file.handle()) != 0)
        return fail(errno);
    m_file.close();
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0)
        return fail(errno);
    // After the rename the temporary name no longer exists, and clearing it keeps discard() and
    // the destructor from unlinking anything.
    m_temporary.clear();
    return true;
}

void OwnerOnlyFile::discard()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

bool writeOwnerOnly(const QString &path, const QByteArray &bytes, QString *why)
{
    OwnerOnlyFile file(path);
    bool ok = file.open();
    if (ok) {
        errno = 0;
        if (file.device().write(bytes) != bytes.size()) {
            // errno is read before discard(), whose close and unlink may change it.
            const int error = errno ? errno : EIO;
            file.discard();
            if (why)
                *why = systemErrorText(error);
            return false;
        }
        ok = file.commit();
    }
    // Failures in open() or commit() carry their message in errorString().
    if (!ok && why)
        *why = file.errorString();
    return ok;
}

} // namespace qv::core::exchange
