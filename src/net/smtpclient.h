#pragma once
// Sends an e-mail (a lab report as a PDF attachment, for instance) through the
// laboratory's SMTP server: a MIME multipart message with a UTF-8 plain-text
// body and base64 attachments.
#include "net/netresult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

namespace qv::net {

struct SmtpSettings {
    QString server;
    // Port 465 speaks TLS from the start; any other port upgrades the
    // connection with STARTTLS when the server offers it and stays plain when
    // it does not.
    int port = 25;
    QString login; // empty: the server is used without authentication
    QString password;
    // Connecting, a server reply or a stalled transfer gives up after this long.
    std::chrono::seconds timeout{60};
};

struct MailAttachment {
    QString fileName; // the name the recipient sees
    QByteArray data;
    QString mimeType; // taken from the file name's extension when empty
};

struct MailMessage {
    QString fromAddress;
    QString fromName; // may be empty
    QStringList to;   // one address each
    QString subject;
    QString body; // plain text
    QList<MailAttachment> attachments;
};

// Reads the file at `path` and adds it to the message, named `name` or, when
// that is empty, after the file itself.
Result attachFile(MailMessage &message, const QString &path, const QString &name = {});

// Failures read "Falha ao enviar o e-mail: " + the reason, curl's text and the
// server's reply.
Result sendMail(const SmtpSettings &settings, const MailMessage &message, const ProgressCallback &progress = {});

} // namespace qv::net
