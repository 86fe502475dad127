#pragma once
// The report folders a laboratory chooses in its settings, and the template
// set each must hold. A folder offered by the settings gets the templates
// shipped with the system the first time it is chosen; a template the
// laboratory already keeps there (under any spelling of its name, as
// templates are looked up without regard to case) is never replaced.
#include <QString>
#include <QStringList>

namespace qv::data {

class ReportFolders {
public:
    // The four sets under the data folder (RELMONO/FULL, RELMONO/SIMPLE,
    // RELCOLOR/FULL, RELCOLOR/SIMPLE), filled from `shipped`; both paths
    // end in "/" or get one.
    ReportFolders(QString dataFolder, QString shipped);
    // The data folder of this workstation's configuration file and the
    // templates shipped with the running program.
    static ReportFolders standard();

    // Every set, each ending in "/".
    QStringList sets() const;
    // The sets that hold the whole template set or can be given it (the
    // folder, or the nearest folder above it that exists, is writable), and
    // an empty line last.
    QStringList choices() const;
    // True for one of sets(), as written there.
    bool isSet(const QString &folder) const;
    const QString &shipped() const { return m_shipped; }

    // The template files (".fr3", any case) of a folder, sorted without
    // regard to case; empty when the folder is missing.
    static QStringList templatesIn(const QString &folder);
    // The shipped templates that `folder` lacks under every spelling.
    static QStringList missingTemplates(const QString &folder, const QString &shipped);
    // Makes `folder` when missing and copies into it every shipped template
    // it lacks, each under a temporary name first so that a template is
    // whole or absent. Returns the names copied. Throws Refusal, naming the
    // folder, when the shipped set is missing or the folder cannot take it.
    static QStringList complete(const QString &folder, const QString &shipped);

private:
    QString m_base;
    QString m_shipped;
};

} // namespace qv::data
