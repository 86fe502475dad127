#pragma once
// quorvane-admin sub-commands. Each .cpp file in this folder registers its
// commands with QV_ADMIN_COMMAND; main.cpp dispatches on the first argument.
#include "data/connection.h"
#include "data/sql.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qv::admin {

struct Command {
    const char *name;
    const char *usage;   // one line: the arguments after the name
    const char *summary; // one line: what it does
    std::function<int(const QStringList &args, QTextStream &out, QTextStream &err)> run;
};

inline std::vector<Command> &commands()
{
    static std::vector<Command> list;
    return list;
}

struct Registrar {
    explicit Registrar(Command c) { commands().push_back(std::move(c)); }
};

// Exit code for bad arguments; the dispatcher prints the usage line.
constexpr int kUsageError = 64;

// A database failure as the command line prints it: in Portuguese, the
// engine's own words only as a detail after it.
inline QString failureText(const data::DbError &e)
{
    return data::dbFailureText(e.text());
}

// Runs a command's work: a refusal or a database failure is printed on err
// and gives exit code 1.
template <class Work> int reportingErrors(QTextStream &err, Work &&work)
{
    try {
        return work();
    } catch (const data::Refusal &e) {
        err << e.text() << '\n';
    } catch (const data::DbError &e) {
        err << failureText(e) << '\n';
    }
    return 1;
}

// Splits a command's arguments into its positional ones and the switches it
// knows (each set to true when given). False for an unknown switch.
inline bool splitArguments(const QStringList &args, std::initializer_list<std::pair<const char *, bool *>> switches,
                           QStringList &positional)
{
    for (const QString &a : args) {
        if (!a.startsWith(QLatin1Char('-'))) {
            positional << a;
            continue;
        }
        bool known = false;
        for (const auto &[name, flag] : switches)
            if (a == QLatin1String(name))
                known = *flag = true;
        if (!known)
            return false;
    }
    return true;
}

// The database named on the command line: a local file (embedded engine) or
// "host:path" on a server, whose user and password come from ISC_USER and
// ISC_PASSWORD.
inline data::ConnectionSettings settingsFromArgument(const QString &target)
{
    data::ConnectionSettings s = data::ConnectionSettings::fromTarget(target);
    if (!s.embedded()) {
        s.user = qEnvironmentVariable("ISC_USER");
        s.password = qEnvironmentVariable("ISC_PASSWORD");
    }
    return s;
}

} // namespace qv::admin

#define QV_ADMIN_COMMAND_CAT2(a, b) a##b
#define QV_ADMIN_COMMAND_CAT(a, b) QV_ADMIN_COMMAND_CAT2(a, b)
#define QV_ADMIN_COMMAND(...) \
    static ::qv::admin::Registrar QV_ADMIN_COMMAND_CAT(qv_admin_cmd_, __LINE__)(::qv::admin::Command{__VA_ARGS__});
