#pragma once
// Where the program finds what is shipped with it. Installed (the executable
// in PREFIX/bin, with PREFIX/share/quorvane beside it: the Debian package puts
// it under /usr) the shared files come from PREFIX/share/quorvane; run from a
// build tree they come from the sources the build was made from.
#include <QString>

namespace qv::core {

// A folder as the reports folder is written: ending in "/" (an empty one
// stays empty).
QString withSlash(QString folder);

// PREFIX/share/quorvane for an executable in `exeDir` when that folder
// exists, else empty (a build tree).
QString installedShareFolder(const QString &exeDir);
// The same for the running program.
QString installedShareFolder();
// True when the running program is an installed one: it must then keep its
// files in the user's folders, never beside the executable.
bool runsInstalled();

// The report templates shipped with the system, ending in "/":
// PREFIX/share/quorvane/reports/ when installed, else the reports folder of
// the sources this build was made from.
QString shippedReportsFolder(const QString &exeDir);
QString shippedReportsFolder();

} // namespace qv::core
