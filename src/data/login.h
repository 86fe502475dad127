#pragma once
// The login: three attempts against `senhas`, with the log rows of a login
// and of a refused one.
//
// Wrong passwords are counted per typed name in the database (so restarting
// the program does not reset the count, and every workstation sees it).
// After three wrong passwords in a row each further try waits longer,
// doubling from one second up to thirty; a try made before its wait is over
// is answered with the time left and its password is not even checked. A
// right password clears the count.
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

    // Wrong passwords allowed in a row before the waits begin.
    static constexpr int kFreeFailures = 3;
    // The longest wait, in seconds.
    static constexpr int kLongestWait = 30;
    // The wait, in seconds, before the next try after `failures` wrong
    // passwords in a row: 0 up to kFreeFailures - 1, then 1, 2, 4, ... up to
    // kLongestWait.
    static int waitAfter(int failures);

private:
    QSqlDatabase m_db;
    int m_left = 3;
};

} // namespace qv::data
