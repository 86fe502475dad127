#pragma once
// The users form: one user at a time, with a box per right ("S" or "N").
#include "data/users.h"
#include "ui/common/recordeditor.h"

#include <map>

namespace qv::ui {

class CaseBox;

class TFrmSenhas : public RecordEditor {
    Q_OBJECT
public:
    // Throws AccessDenied when the session lacks the right "SENHAS".
    explicit TFrmSenhas(const data::Session &session, QWidget *parent = nullptr);

    CaseBox *userBox() const { return m_user; }
    CaseBox *passwordBox() const { return m_password; }
    CaseBox *rightBox(const char *column) const;
    int userCount() const { return recordCount(); }

protected:
    QVariantList loadKeys() override;
    void showRecord(const QVariant &key) override;
    QVariant writeRecord(const QVariant &key) override;
    void deleteRecord(const QVariant &key) override;

private:
    const data::UserRecord *find(const QVariant &rid) const;

    data::UsersService m_service;
    std::vector<data::UserRecord> m_rows;
    CaseBox *m_user;
    CaseBox *m_password;
    std::map<QString, CaseBox *> m_rights;
};

} // namespace qv::ui
