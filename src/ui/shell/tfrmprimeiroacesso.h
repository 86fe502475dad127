#pragma once
// "Primeiro acesso": shown in place of the login when the database has no
// user yet. The person creates the laboratory's administrator (every right)
// with a password typed twice, and is logged in with it.
#include "ui/shell/startupdialog.h"

#include <QSqlDatabase>

class QPushButton;

namespace qv::ui {

class CaseBox;

class TFrmPrimeiroAcesso : public StartupDialog {
    Q_OBJECT
public:
    explicit TFrmPrimeiroAcesso(QSqlDatabase db, QWidget *parent = nullptr);

    // The administrator created and logged in, empty until then.
    QString v_usuario() const { return m_user; }
    // Another workstation created the first user meanwhile: the login
    // window is to be shown instead.
    bool loginInstead() const { return m_loginInstead; }

    CaseBox *userBox() const { return m_userBox; }
    CaseBox *passwordBox() const { return m_passwordBox; }
    CaseBox *repeatBox() const { return m_repeatBox; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *exitButton() const { return m_exit; }

    // "Criar": creates the administrator and logs in.
    void create();

private:
    void finish(int result);
    QSqlDatabase m_db;
    CaseBox *m_userBox, *m_passwordBox, *m_repeatBox;
    QPushButton *m_create, *m_exit;
    QString m_user;
    bool m_loginInstead = false;
};

} // namespace qv::ui
