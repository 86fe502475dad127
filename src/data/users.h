#pragma once
// Maintenance of the users table `senhas` (the users form). Every call
// requires the current user's right "SENHAS".
#include "data/session.h"

#include <QHash>
#include <QVariant>
#include <vector>

namespace qv::data {

struct RightField {
    const char *column;
    const char *caption; // the users form's label
};

// The right boxes of the users form, in its order.
const std::vector<RightField> &rightFields();

struct UserRecord {
    QVariant rid;                   // null for a new user
    QString name;                   // USUARIO
    QString newPassword;            // typed; empty keeps the stored one
    bool hasPassword = false;       // a password is stored already
    QHash<QString, QString> rights; // column -> "S"/"N"/""
};

class UsersService {
public:
    explicit UsersService(const Session &session);

    // Every user, in the order they were registered.
    std::vector<UserRecord> list() const;
    // Validates and writes; gives back the row's id. A user, a password and
    // the "Cadastro de requisições" box must be filled, else Refusal with
    // "Não posso gravar um cadastro incompleto!". The password is stored as
    // a hash.
    QVariant save(const UserRecord &user) const;
    void remove(const QVariant &rid) const;

private:
    const Session &m_session;
};

} // namespace qv::data
