#pragma once
// "SERVIDOR DOS LAUDOS NA INTERNET": the results web service's FTP server,
// its account and the web address of its import pages, kept in this
// workstation's configuration file with the password sealed. Needs the
// right CONFIGURACAO.
#include "data/configfile.h"
#include "data/exchangesettings.h"
#include "data/secrets.h"
#include "data/session.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace qv::ui {

class WebServerDialog : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right, DbError when the stored
    // password cannot be opened.
    WebServerDialog(const data::Session &session, QWidget *parent = nullptr, data::ConfigFile config = data::ConfigFile(),
                    data::SecretBox secrets = data::SecretBox());

    QLineEdit *hostBox() const { return m_host; }
    QSpinBox *portBox() const { return m_port; }
    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    QLineEdit *webBox() const { return m_web; }

    // "Gravar": checks the boxes (a warning and nothing saved when one is
    // missing or the web address is not http(s)), saves and closes.
    void save();

private:
    data::ConfigFile m_config;
    data::SecretBox m_secrets;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_web;
};

} // namespace qv::ui
