#pragma once
// Maintenance of the users table `senhas` (the users form). Every call
// requires the current user's right "SENHAS".
#include "data/session.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>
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

// ---- Users set up without a logged-in user ------------------------------
// The administration tool (quorvane-admin usuario) and the first access of
// the desktop program write users before anyone can log in. Whoever reaches
// them holds the database itself, so no right is asked; their passwords
// must be longer than the users form asks.

// The shortest password these accept.
constexpr int kMinimumPasswordLength = 8;

// The password as the login window sends it: the window turns letters to
// capitals as they are typed, so a password is stored in that form.
QString asLoginSends(const QString &typed);

// Refusal unless `password` may be set here: not blank, at least
// kMinimumPasswordLength characters.
void requireAcceptablePassword(const QString &password);
// Refusal unless the password typed the second time is the same.
void requireSamePassword(const QString &password, const QString &repeated);

// True when `senhas` holds at least one user.
bool hasUsers(const QSqlDatabase &db);

struct UserSetup {
    QString name;     // stored trimmed, in capitals
    QString password; // stored as the hash of asLoginSends(password)
    // The right columns granted ("S"; every other "N"). Not given: every
    // right for a new user, the rights kept for an existing one.
    std::optional<QStringList> rights;
};

struct SetupResult {
    QString name;       // as stored
    bool created = false;
    QStringList granted; // the right columns that hold "S" now
};

// Creates the user, or gives the first user of that name (the one the
// login takes) a new password and, when given, new rights. Refusal for a
// blank name, a name longer than its column, an unacceptable password or
// an unknown right. When the table had no user, an empty reports folder
// of the laboratory is set to `reportsFolder` (the templates shipped with
// the program), so a new laboratory prints from the first day.
SetupResult setUpUser(const QSqlDatabase &db, const UserSetup &user, const QString &reportsFolder);

// The first access failed because another workstation created the first
// user meanwhile: the person logs in with that one.
class FirstUserExists : public Refusal {
public:
    FirstUserExists()
        : Refusal(QStringLiteral("Outro computador já cadastrou o primeiro usuário. Entre com ele na janela de login."))
    {}
};

// The first access: the administrator, with every right, when `senhas`
// still has no user. Two workstations doing it at once create one user:
// the other gets FirstUserExists. Other refusals as setUpUser, and when
// the repeated password differs.
SetupResult createFirstAdministrator(const QSqlDatabase &db, const QString &name, const QString &password,
                                     const QString &repeated, const QString &reportsFolder);

} // namespace qv::data
