#pragma once
// quorvane-admin report TEMPLATE OUTPUT.pdf [--data NAME=FILE.json]... [--var NAME=VALUE]...
// Lays a template out without a window and writes the PDF, for template
// authors and scripts. Each --data binds a data set read from a JSON file
// (documents/jsondataset.h) under NAME; each --var sets a text variable.
// Exit 0 printing the page count; 1 with a message naming the file and line
// for a bad template or data file; 64 for bad arguments.
#include <QStringList>
#include <QTextStream>

namespace qv::documents {

constexpr int kReportUsageError = 64;

int runReportCommand(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace qv::documents
