/*
 * Finds shipped files by looking for a share folder beside the executable's parent folder, falling
 * back to the source tree's reports folder fixed at build time; the overloads without an argument
 * pass the running program's folder.
 */
#include "core/installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qv::core {

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

namespace {

QString runningExeDir()
{
    // Without an application object the folder is empty, and every lookup then answers as a build
    // tree.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

} // namespace

QString installedShareFolder(const QString &exeDir)
{
    if (exeDir.isEmpty())
        return {};
    const QString share = QDir::cleanPath(exeDir + QStringLiteral("/../share/quorvane"));
    return QFileInfo(share).isDir() ? share : QString();
}

QString installedShareFolder()
{
    return installedShareFolder(runningExeDir());
}

bool runsInstalled()
{
    return !installedShareFolder().isEmpty();
}

QString shippedReportsFolder(const QString &exeDir)
{
    const QString share = installedShareFolder(exeDir);
    // An install that lacks the reports subfolder also falls back to the build tree's folder.
    if (!share.isEmpty() && QFileInfo(share + QStringLiteral("/reports")).isDir())
        return withSlash(share + QStringLiteral("/reports"));
    return withSlash(QStringLiteral(QV_BUILD_REPORTS_DIR));
}

QString shippedReportsFolder()
{
    return shippedReportsFolder(runningExeDir());
}

} // namespace qv::core
