#pragma once
// The one error type of the report engine. Every failure that stops a report
// (a template that cannot be read, an unknown data set, field or variable, a bad
// expression, a PDF that cannot be written) is thrown as a ReportError whose
// text names the file, the line and the offending name, in Portuguese, ready to
// be shown to the user as it stands.
#include <QString>

#include <stdexcept>

namespace qv::report {

class ReportError : public std::runtime_error {
public:
    // file: the template file (or the path that was looked for); line: 1-based,
    // 0 when unknown; message: what went wrong, naming the offending name.
    ReportError(QString file, int line, QString message);
    explicit ReportError(QString message);

    const QString &file() const { return m_file; }
    int line() const { return m_line; }
    const QString &message() const { return m_message; }
    // "file, linha N: message" (parts that are unknown are left out).
    QString text() const;

private:
    QString m_file;
    int m_line = 0;
    QString m_message;
};

} // namespace qv::report
