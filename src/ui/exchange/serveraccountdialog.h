#pragma once
// The account of an exchange server, kept in this workstation's
// configuration file with the password sealed; needs the right
// CONFIGURACAO:
//  - "SERVIDOR DOS LAUDOS NA INTERNET": the results web service's FTP
//    server and the web address of its import pages;
//  - "SERVIDOR DOS POSTOS DE COLETA": the collection-post server, where the
//    files are uploaded by FTP and fetched over HTTP from the web address.
#include "data/configfile.h"
#include "data/exchangesettings.h"
#include "data/secrets.h"
#include "data/session.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace qv::ui {

class ServerAccountDialog : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right, DbError when the stored
    // password cannot be opened.
    ServerAccountDialog(const data::Session &session, data::ExchangeServer server, QWidget *parent = nullptr,
                        data::ConfigFile config = data::ConfigFile(), data::SecretBox secrets = data::SecretBox());

    QLineEdit *hostBox() const { return m_host; }
    QSpinBox *portBox() const { return m_port; }
    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    QLineEdit *webBox() const { return m_web; }

    // "Gravar": checks the boxes (a warning and nothing saved when one is
    // missing or the web address is not http(s)), saves and closes.
    void save();

private:
    data::ExchangeServer m_server;
    data::ConfigFile m_config;
    data::SecretBox m_secrets;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_web;
};

} // namespace qv::ui
