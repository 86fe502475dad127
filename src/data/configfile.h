#pragma once
// The workstation's configuration file: section "config" with the database
// server ("computador"), file ("banco"), user ("usuario") and password
// ("senha"). It lives beside the executable when that folder is writable
// and the program runs from its build tree, else in the user's
// configuration folder. It holds a password, so it is
// written readable by its owner only.
#include "data/connection.h"

#include <QString>

namespace qv::data {

class ConfigFile {
public:
    // quorvane.ini beside the executable if that folder is writable and the
    // program is not an installed one (core/installation.h), else
    // ~/.config/quorvane/quorvane.ini. QUORVANE_CONFIG overrides both.
    static QString defaultPath();
    // The same for an executable in `exeDir`.
    static QString defaultPathFor(const QString &exeDir);

    explicit ConfigFile(QString path = defaultPath());
    QString path() const { return m_path; }

    // The connection as the application opens it: a missing "computador"
    // means "localhost"; present but empty means the embedded engine. Other
    // missing keys read as empty. A missing or unreadable file gives the
    // same defaults. For the embedded engine a relative "banco" with a
    // folder in it ("dados/lab.fdb") is taken from this file's folder.
    ConnectionSettings connection() const;
    // A key as stored, empty when missing (the path dialog shows these).
    QString value(const QString &key) const;
    // Writes all four keys. Throws DbError when the file cannot be written.
    void write(const ConnectionSettings &settings) const;

private:
    QString m_path;
};

} // namespace qv::data
