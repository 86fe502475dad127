/*
 * Works out which report folders the settings may offer, and fills a chosen folder with the
 * shipped templates. sets() builds the four paths from the base folder given at construction.
 * choices() checks each of them against the shipped folder through templatesIn() and
 * missingTemplates(), and both compare names without regard to case by way of lowered().
 * complete() copies only the missing names, each under a temporary name that is then published to
 * its real name without overwriting. The static helpers keep no state and take both folders as
 * arguments, and an empty folder path counts as holding no templates.
 */
#include "data/reportfolders.h"

#include "core/installation.h"
#include "data/configfile.h"
#include "data/errors.h"
#include "data/exchangesettings.h"
#include "data/tempfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>

namespace qv::data {

namespace {

// Names that differ only in case fall into one entry, so a lookup in the result ignores case.
QSet<QString> lowered(const QStringList &names)
{
    QSet<QString> out;
    for (const QString &n : names)
        out.insert(n.toLower());
    return out;
}

// The folder exists and is writable, or the nearest one above it that
// exists is.
bool canBeFilled(const QString &folder)
{
    QFileInfo info(folder);
    // Climbs through the parents until one exists. For "/data/RELMONO/FULL/" when only "/data/"
    // exists, the test ends on "/data/".
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        // At the root the parent is the path itself, so the loop ends here when no folder above
        // exists.
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    // If the nearest existing path is a file and not a folder, the answer is false even when that
    // file is writable.
    return info.isDir() && info.isWritable();
}

} // namespace

// Both paths end in "/", so sets() can append subfolder names directly and isSet() compares whole
// strings.
ReportFolders::ReportFolders(QString dataFolder, QString shipped)
    : m_base(core::withSlash(std::move(dataFolder))), m_shipped(core::withSlash(std::move(shipped)))
{
}

ReportFolders ReportFolders::standard()
{
    return ReportFolders(dataFolder(ConfigFile()), core::shippedReportsFolder());
}

QStringList ReportFolders::sets() const
{
    QStringList out;
    for (const char *set : {"RELMONO/FULL/", "RELMONO/SIMPLE/", "RELCOLOR/FULL/", "RELCOLOR/SIMPLE/"})
        out << m_base + QLatin1String(set);
    return out;
}

QStringList ReportFolders::choices() const
{
    // When the shipped folder has templates, a set qualifies if it lacks none of them or can be
    // filled. Without shipped templates, a set qualifies only if it already holds at least one
    // template.
    const bool shippedSet = !templatesIn(m_shipped).isEmpty();
    QStringList out;
    for (const QString &folder : sets()) {
        const bool whole = shippedSet ? missingTemplates(folder, m_shipped).isEmpty() : !templatesIn(folder).isEmpty();
        if (whole || (shippedSet && canBeFilled(folder)))
            out << folder;
    }
    out << QString();
    return out;
}

bool ReportFolders::isSet(const QString &folder) const
{
    return sets().contains(folder);
}

QStringList ReportFolders::templatesIn(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // Only readable plain files are listed, and a folder that does not exist gives an empty list.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Readable);
    // "Laudo.FR3" is kept and "laudo.txt" is dropped.
    names.removeIf([](const QString &n) { return !n.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive); });
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QStringList ReportFolders::missingTemplates(const QString &folder, const QString &shipped)
{
    // If the folder holds "LAUDO.fr3" and the shipped folder holds "laudo.fr3", that template is
    // not reported as missing.
    const QSet<QString> present = lowered(templatesIn(folder));
    QStringList missing;
    for (const QString &name : templatesIn(shipped))
        if (!present.contains(name.toLower()))
            missing << name;
    return missing;
}

QStringList ReportFolders::complete(const QString &folder, const QString &shipped)
{
    const QStringList shippedNames = templatesIn(shipped);
    // This is checked before anything is made, so a missing shipped set never leaves behind a new,
    // empty folder.
    if (shippedNames.isEmpty())
        throw Refusal(QStringLiteral("Os modelos de relatório do sistema não foram encontrados em \"%1\": "
                                     "a pasta de relatórios \"%2\" não pode ser preparada.")
                          .arg(shipped, folder));
    const QStringList missing = missingTemplates(folder, shipped);
    // With nothing missing, the folder is neither created nor written.
    if (missing.isEmpty())
        return {};
    if (!QDir().mkpath(folder))
        throw Refusal(QStringLiteral("Não foi possível criar a pasta de relatórios \"%1\".").arg(folder));
    QStringList copied;
    for (const QString &name : missing) {
        const QString target = QDir(folder).filePath(name);
        // The temporary file lies beside the target, so publishing it stays within one folder.
        tempfiles::TemporaryName temp(target, QStringLiteral("modelo"));
        QFile source(QDir(shipped).filePath(name));
        if (!source.copy(temp.path()))
            throw Refusal(QStringLiteral("Não foi possível copiar o modelo \"%1\" para a pasta de relatórios "
                                         "\"%2\": %3")
                              .arg(name, folder, source.errorString()));
        // the laboratory edits its copies, whatever the shipped files allow
        QFile::setPermissions(temp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther);
        // The third argument is false, and an EEXIST result is handled below as the target already
        // being present.
        const int error = tempfiles::publish(temp.path(), target, false);
        if (error == EEXIST)
            continue; // another workstation put it there meanwhile: theirs stays
        // Any other error stops the loop. Templates published earlier in the loop stay in the
        // folder, but their names are not returned because of the throw.
        if (error)
            throw Refusal(QStringLiteral("Não foi possível copiar o modelo \"%1\" para a pasta de relatórios "
                                         "\"%2\": %3")
                              .arg(name, folder, tempfiles::systemErrorText(error)));
        // Only names this call published are listed, so a name skipped at EEXIST is left out.
        copied << name;
    }
    return copied;
}

} // namespace qv::data
