#pragma once
// The login: three attempts against `senhas`, with the log rows of a login
// and of a refused one.
#include <QSqlDatabase>
#include <QString>

namespace qv::data {

class LoginService {
public:
    enum class Outcome { Accepted, TryAgain, Refused };

    struct Result {
        Outcome outcome;
        QString user;    // the row's USUARIO, when accepted
        QString message; // what to show for TryAgain and Refused
        QString finalMessage; // shown after `message` when refused
    };

    explicit LoginService(QSqlDatabase db) : m_db(std::move(db)) {}

    // Checks the pair exactly as typed (case and spaces count). The first row
    // whose name and password match is taken; a row still holding a clear
    // password (from an older installation) is accepted once and rewritten
    // as a hash. Throws DbError on a database failure.
    Result attempt(const QString &user, const QString &password);

    int attemptsLeft() const { return m_left; }

private:
    QSqlDatabase m_db;
    int m_left = 3;
};

} // namespace qv::data
