#pragma once
// Files and databases made under a temporary name beside their final one,
// and given the final name only when complete: a process killed midway
// leaves the final name absent or whole, never half written.
//
// The temporary name carries what is being made and the id of the process
// making it (".lab.fbk.backup-4711"), so that a later run can tell a
// leftover of a process that is gone, and remove it, from the work of one
// still running.
//
//   TemporaryName temp(backupFile, QStringLiteral("backup"));
//   ... write temp.path() ...
//   temp.publish();          // or nothing: the destructor removes it
#include "core/exchange/ownerfile.h"

#include <QString>
#include <QStringList>

namespace qv::data::tempfiles {

// ".NAME.<kind>-<pid>" in the folder of `path` (a NAME that begins with a
// dot keeps its one dot).
QString beside(const QString &path, const QString &kind, qint64 pid);

// True while a process of this id exists on this machine.
bool processAlive(qint64 pid);

// Removes the leftovers of `kind` in `folder` whose process is gone.
// Returns what was removed.
QStringList sweep(const QString &folder, const QString &kind);

// Gives the file `from` the name `to` and flushes the folder to the disk.
// Without `replace` an existing `to` is kept and the call fails. Returns 0
// or the errno of the failure.
int publish(const QString &from, const QString &to, bool replace);

// Flushes a folder's entries (names made, renamed, removed) to the disk.
void syncFolder(const QString &folder);

// A system error in Portuguese, for messages people read.
using core::exchange::systemErrorText;

class TemporaryName {
public:
    // Sweeps the leftovers of `kind` beside `finalPath` and names this
    // process's temporary file there (removing one an earlier process of
    // the same id left).
    TemporaryName(QString finalPath, const QString &kind);
    // Removes the temporary file unless it was published.
    ~TemporaryName();
    TemporaryName(const TemporaryName &) = delete;
    TemporaryName &operator=(const TemporaryName &) = delete;

    const QString &path() const { return m_temp; }
    const QString &finalPath() const { return m_final; }

    // The temporary file takes the final name. Throws DbError (in
    // Portuguese, naming the final path) when it cannot, the final name
    // already taken included unless `replace`.
    void publish(bool replace = false);

private:
    QString m_final;
    QString m_temp;
    bool m_published = false;
};

} // namespace qv::data::tempfiles
