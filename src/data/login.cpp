#include "data/login.h"

#include "data/activitylog.h"
#include "data/passwords.h"
#include "data/schema.h"
#include "data/sql.h"

#include <algorithm>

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

// The name under which wrong passwords are counted: what was typed, cut to
// the width of the count's key.
QString failureKey(const QString &user)
{
    return user.left(schema::textWidth("QV_LOGIN_FALHAS", "USUARIO"));
}

struct Failures {
    int count = 0;
    qint64 sinceLastMs = 0; // since the last wrong password, by the database's clock
};

Failures failuresOf(const QSqlDatabase &db, const QString &key)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("select falhas, datediff(millisecond from ultima to current_timestamp) "
                                      "from qv_login_falhas where usuario = :vusa"),
                       {{":vusa", key}});
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toLongLong()};
}

// One more wrong password for the name; returns the count now stored.
int countFailure(const QSqlDatabase &db, const QString &key)
{
    const Binds binds{{":vusa", key}};
    for (int attempt = 0;; ++attempt) {
        try {
            QSqlQuery q = exec(db,
                               QStringLiteral("update qv_login_falhas set falhas = falhas + 1, ultima = current_timestamp "
                                              "where usuario = :vusa returning falhas"),
                               binds);
            if (q.next() && !q.value(0).isNull())
                return q.value(0).toInt();
            exec(db,
                 QStringLiteral("insert into qv_login_falhas (usuario, falhas, ultima) "
                                "values (:vusa, 1, current_timestamp)"),
                 binds);
            return 1;
        } catch (const DbError &) {
            // Another workstation counted a wrong password for the same name
            // at the same moment (its row came first): count on top of it.
            if (attempt >= 3)
                throw;
        }
    }
}

} // namespace

int LoginService::waitAfter(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    const int doublings = failures - kFreeFailures;
    return doublings >= 5 ? kLongestWait : std::min(kLongestWait, 1 << doublings);
}

LoginService::Result LoginService::attempt(const QString &user, const QString &password)
{
    if (m_left <= 0)
        return {Outcome::Refused, {}, {}, {}};
    const QString key = failureKey(user);
    const Failures before = failuresOf(m_db, key);
    const qint64 waitMs = qint64(waitAfter(before.count)) * 1000;
    if (before.sinceLastMs < waitMs) {
        const qint64 leftSeconds = (waitMs - std::max<qint64>(before.sinceLastMs, 0) + 999) / 1000;
        return {Outcome::TryAgain, {},
                QStringLiteral("Senha errada várias vezes seguidas para este usuário.\n"
                               "Aguarde %1 segundo(s) e tente de novo.")
                    .arg(leftSeconds),
                {}};
    }
    const QString found = matchingUser(m_db, user, password);
    if (!found.isEmpty()) {
        if (before.count > 0)
            exec(m_db, QStringLiteral("delete from qv_login_falhas where usuario = :vusa"), {{":vusa", key}});
        appendLog(m_db, {Activity::Login, found, {}, {}, {}});
        return {Outcome::Accepted, found, {}, {}};
    }
    const int failures = countFailure(m_db, key);
    if (failures >= kFreeFailures)
        appendLog(m_db, {Activity::LoginWait, user, QStringLiteral("%1;%2").arg(failures).arg(waitAfter(failures)), {}, {}});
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
