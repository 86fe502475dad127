#include "data/login.h"

#include "data/activitylog.h"
#include "data/passwords.h"
#include "data/schema.h"
#include "data/sql.h"

namespace qv::data {

namespace {

// The name of the first row whose password matches, or empty.
QString matchingUser(const QSqlDatabase &db, const QString &user, const QString &password)
{
    // A name longer than the column matches no row (and the server would
    // refuse the parameter rather than compare it).
    if (user.size() > schema::textWidth("SENHAS", "USUARIO"))
        return {};
    QSqlQuery q = exec(db, QStringLiteral("select rid, usuario, senha from senhas where usuario = :vusa order by rid"),
                       {{":vusa", user}});
    while (q.next()) {
        const QString stored = q.value(2).toString();
        if (isPasswordHash(stored)) {
            if (verifyPassword(stored, password))
                return q.value(1).toString();
        } else if (!stored.isNull() && stored == password) {
            exec(db, QStringLiteral("update senhas set senha = :vsenha where rid = :vrid"),
                 {{":vsenha", hashPassword(password)}, {":vrid", q.value(0)}});
            return q.value(1).toString();
        }
    }
    return {};
}

} // namespace

LoginService::Result LoginService::attempt(const QString &user, const QString &password)
{
    if (m_left <= 0)
        return {Outcome::Refused, {}, {}, {}};
    const QString found = matchingUser(m_db, user, password);
    if (!found.isEmpty()) {
        appendLog(m_db, {Activity::Login, found, {}, {}, {}});
        return {Outcome::Accepted, found, {}, {}};
    }
    --m_left;
    const QString message = QStringLiteral("Você não está cadastrado ou sua senha não conferi!!\nVocê tem mais %1 chances!!")
                                .arg(m_left);
    if (m_left > 0)
        return {Outcome::TryAgain, {}, message, {}};
    appendLog(m_db, {Activity::LoginRefused, user, {}, {}, {}});
    return {Outcome::Refused, {}, message,
            QStringLiteral("Usuário não autorizado. Procure o administrador e faça seu cadastro!!!")};
}

} // namespace qv::data
