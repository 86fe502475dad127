#pragma once
// The users form: one user at a time, with a box per right ("S" or "N").
#include "data/users.h"

#include <QDialog>
#include <map>

class QLabel;

namespace qv::ui {

class CaseBox;
class RecordToolbar;

class TFrmSenhas : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied when the session lacks the right "SENHAS".
    explicit TFrmSenhas(const data::Session &session, QWidget *parent = nullptr);

    RecordToolbar *toolbar() const { return m_toolbar; }
    CaseBox *userBox() const { return m_user; }
    CaseBox *passwordBox() const { return m_password; }
    CaseBox *rightBox(const char *column) const;
    int currentIndex() const { return m_index; }
    int userCount() const { return int(m_rows.size()); }

    void previous();
    void next();
    void startNew();
    bool save();
    void cancel();
    void remove();

private:
    void reload(const QVariant &selectRid = QVariant());
    void show(int index);
    data::UserRecord fromBoxes() const;

    data::UsersService m_service;
    std::vector<data::UserRecord> m_rows;
    int m_index = -1;
    bool m_new = false;
    RecordToolbar *m_toolbar;
    CaseBox *m_user;
    CaseBox *m_password;
    std::map<QString, CaseBox *> m_rights;
};

} // namespace qv::ui
