#pragma once
// The laboratory's e-mail settings (the `laborato` row: SMTP, SMTPPORTA,
// EMAIL, EMAILLOGIN, EMAILSENHA, TIMEOUT), read in one place for every
// report that is e-mailed from its preview.
#include "data/secrets.h"
#include "net/smtpclient.h"

#include <QSqlRecord>
#include <QString>
#include <stdexcept>

namespace qv::documents {

struct MailSettings {
    net::SmtpSettings smtp; // the password revealed, never shown or logged
    QString fromAddress;    // EMAIL
    // Why the stored password cannot be read on this workstation (sealed with
    // another workstation's key); empty when it was read. Sending shows it
    // instead of trying without the password.
    QString passwordProblem;
};

// A port or time-out that is not a whole number. Result prints stop with
// it before anything is shown.
class MailSettingsError : public std::runtime_error {
public:
    explicit MailSettingsError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Reads the mail settings from the laboratory row. An empty port means the
// SMTP default (25) and an empty time-out 60 seconds; any other value that
// is not a whole number throws MailSettingsError naming it.
MailSettings readMailSettings(const QSqlRecord &laborato, const data::SecretBox &secrets = data::SecretBox());

} // namespace qv::documents
