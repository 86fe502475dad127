/*
 * Reads the laboratory row into MailSettings. Each column is read as trimmed text, and the port
 * and time-out become whole numbers that fall back to defaults when empty. The sealed password is
 * revealed through the SecretBox.
 */
#include "documents/mailsettings.h"

#include "data/errors.h"
#include "data/sql.h"

namespace qv::documents {

namespace {

constexpr int kDefaultPort = 25;
constexpr int kDefaultTimeoutSeconds = 60;

QString column(const QSqlRecord &record, const char *name)
{
    return data::text(record.value(QLatin1String(name))).trimmed();
}

// The stored text as a whole number; empty gives the fallback.
int wholeNumber(const QString &text, int fallback)
{
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    // A value such as " 587 " is trimmed by column() and gives 587. A value such as "25a" fails
    // toInt and throws, rather than being read as 25.
    if (!ok)
        throw MailSettingsError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return value;
}

} // namespace

MailSettings readMailSettings(const QSqlRecord &laborato, const data::SecretBox &secrets)
{
    MailSettings m;
    m.smtp.server = column(laborato, "SMTP");
    m.smtp.port = wholeNumber(column(laborato, "SMTPPORTA"), kDefaultPort);
    m.smtp.timeout = std::chrono::seconds(wholeNumber(column(laborato, "TIMEOUT"), kDefaultTimeoutSeconds));
    m.smtp.login = column(laborato, "EMAILLOGIN");
    m.fromAddress = column(laborato, "EMAIL");
    // A password that cannot be revealed does not stop the read: the DbError's text is kept in
    // passwordProblem and the other settings are still returned.
    try {
        // Unlike the other columns, the sealed password is passed on untrimmed.
        m.smtp.password = secrets.reveal(data::text(laborato.value(QStringLiteral("EMAILSENHA"))));
    } catch (const data::DbError &e) {
        m.passwordProblem = e.text();
    }
    return m;
}

} // namespace qv::documents
