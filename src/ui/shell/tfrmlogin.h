#pragma once
// The login window: the person types user and password; three attempts.
// On a database without users it gives way to "Primeiro acesso"
// (tfrmprimeiroacesso.h), which creates the administrator and logs in.
#include "data/login.h"
#include "ui/shell/startupdialog.h"

class QPushButton;

namespace qv::ui {

class CaseBox;

class TFrmLogin : public StartupDialog {
    Q_OBJECT
public:
    explicit TFrmLogin(QSqlDatabase db, QWidget *parent = nullptr);

    // The user that logged in (v_usuario), empty until then.
    QString v_usuario() const { return m_user; }
    bool refused() const { return m_refused; }

    CaseBox *userBox() const { return m_userBox; }
    CaseBox *passwordBox() const { return m_passwordBox; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *exitButton() const { return m_exit; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *supportButton() const { return m_support; }

    // "OK": checks the pair typed.
    void confirm();

    // Shows "Primeiro acesso" instead when the database has no user yet;
    // the login window itself follows only when another workstation created
    // the first user meanwhile.
    int exec() override;

Q_SIGNALS:
    void activated(); // the window became active (the splash closes)

protected:
    bool event(QEvent *event) override;

private:
    void leave(); // ends the application
    QSqlDatabase m_db;
    data::LoginService m_service;
    CaseBox *m_userBox;
    CaseBox *m_passwordBox;
    QPushButton *m_ok, *m_exit, *m_cancel, *m_support;
    QString m_user;
    bool m_refused = false;
};

// The supplier's support window, opened from the login.
class TFrmSuporte : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSuporte(QWidget *parent = nullptr);
};

} // namespace qv::ui
