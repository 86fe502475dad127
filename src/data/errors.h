#pragma once
// The two ways a service says no. A screen shows a Refusal's text in a
// warning box (the action was refused by a rule: incomplete record, denied
// right, bad date) and a DbError's text in the error box (the database or
// the system failed). Either way nothing was written.
#include <QString>
#include <stdexcept>

namespace qv::data {

class Refusal : public std::runtime_error {
public:
    explicit Refusal(const QString &message) : std::runtime_error(message.toStdString()), m_text(message) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_text(message) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace qv::data
