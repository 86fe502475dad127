/*
 * Formats report errors as "file, linha N: message": compose builds that text, and both the
 * constructor and text() call it, so what() and text() read alike.
 */
#include "report/reporterror.h"

namespace qv::report {

namespace {

QString compose(const QString &file, int line, const QString &message)
{
    QString where = file;
    if (line > 0)
        where += (where.isEmpty() ? QStringLiteral("linha %1") : QStringLiteral(", linha %1")).arg(line);
    return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
}

} // namespace

ReportError::ReportError(QString file, int line, QString message)
    : std::runtime_error(compose(file, line, message).toStdString()),
      m_file(std::move(file)), m_line(line), m_message(std::move(message))
{
}

ReportError::ReportError(QString message) : ReportError(QString(), 0, std::move(message)) {}

QString ReportError::text() const
{
    return compose(m_file, m_line, m_message);
}

} // namespace qv::report
