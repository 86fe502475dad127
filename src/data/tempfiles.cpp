/*
 * Makes files under a temporary name beside their final one and gives them the final name only
 * once they are complete. beside() builds the hidden name from the final name, the kind and a
 * process id. sweep() reads that id back to remove leftovers whose process has exited.
 * TemporaryName ties these steps together: its constructor sweeps and names, publish() renames
 * through publish() and syncs the folder, and its destructor removes a temporary file that was
 * never published.
 */
#include "data/tempfiles.h"

#include "data/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::data::tempfiles {

// Example: path "/x/lab.fbk", kind "backup", pid 4711 gives "/x/.lab.fbk.backup-4711"; the pattern
// in sweep() reads the pid back from exactly this shape.
QString beside(const QString &path, const QString &kind, qint64 pid)
{
    const QFileInfo info(path);
    // One dot in front, never two: Firebird reads a name that begins with
    // ".." as the folder above.
    const QString hidden = info.fileName().startsWith(QLatin1Char('.')) ? info.fileName()
                                                                        : QLatin1Char('.') + info.fileName();
    return info.dir().filePath(QStringLiteral("%1.%2-%3").arg(hidden, kind).arg(pid));
}

bool processAlive(qint64 pid)
{
    // kill() with 0 or a negative id addresses a process group or every process, so such ids are
    // answered here and never reach it.
    if (pid <= 0)
        return false;
    // Signal 0 only checks that the process exists; EPERM means it exists but belongs to another
    // user, so it still counts as alive.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QStringList sweep(const QString &folder, const QString &kind)
{
    // A leading dot, at least one character, then ".<kind>-<digits>"; the kind is escaped so a
    // kind holding regex characters matches literally.
    const QRegularExpression pattern(QStringLiteral("^\\..+\\.%1-(\\d+)$").arg(QRegularExpression::escape(kind)));
    const qint64 self = QCoreApplication::applicationPid();
    QStringList removed;
    const QDir dir(folder);
    // QDir::Hidden is needed because every temporary name begins with a dot.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        // A leftover whose id now belongs to another running process is kept; it is removed by a
        // later sweep once that process is gone.
        if (pid == self || processAlive(pid))
            continue;
        if (QFile::remove(dir.filePath(name)))
            removed << dir.filePath(name);
    }
    // The folder is flushed only when an entry actually went away.
    if (!removed.isEmpty())
        syncFolder(folder);
    return removed;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

int publish(const QString &from, const QString &to, bool replace)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    int error = 0;
    if (replace) {
        // rename() replaces an existing target in one step, so the final name is never seen
        // missing.
        if (std::rename(source.constData(), target.constData()) != 0)
            error = errno;
    } else if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
        error = errno;
        // a file system that cannot refuse in the rename itself: link()
        // refuses a name that exists, and the temporary name goes after
        if (error == EINVAL || error == ENOSYS) {
            // Between link() and unlink() the file briefly has both names; a crash there leaves a
            // temporary name that a later sweep removes.
            error = ::link(source.constData(), target.constData()) == 0 ? 0 : errno;
            if (error == 0)
                ::unlink(source.constData());
        }
    }
    // The target's folder is synced so that the new name survives a power loss, not just the
    // file's data.
    if (error == 0)
        syncFolder(QFileInfo(to).absolutePath());
    return error;
}

TemporaryName::TemporaryName(QString finalPath, const QString &kind) : m_final(std::move(finalPath))
{
    // The sweep runs first, so leftovers of exited processes are gone before this process adds its
    // own temporary file.
    sweep(QFileInfo(m_final).absolutePath(), kind);
    m_temp = beside(m_final, kind, QCoreApplication::applicationPid());
    // a leftover of an earlier process that had this id
    QFile::remove(m_temp);
}

TemporaryName::~TemporaryName()
{
    if (!m_published)
        QFile::remove(m_temp);
}

void TemporaryName::publish(bool replace)
{
    if (const int error = tempfiles::publish(m_temp, m_final, replace))
        throw DbError(QStringLiteral("Não foi possível dar ao arquivo o nome %1: %2").arg(m_final, systemErrorText(error)));
    m_published = true;
}

} // namespace qv::data::tempfiles
