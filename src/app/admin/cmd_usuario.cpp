// quorvane-admin usuario: creates a user or gives one a new password (and
// rights) without the desktop program, so a new laboratory can have its
// first user before anyone logs in. The password is typed twice on the
// terminal without echo, or read from the first line of standard input.
#include "command.h"

#include "core/installation.h"
#include "data/schema.h"
#include "data/users.h"

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace qv;

struct UsuarioArguments {
    QString database;
    QString name;
    std::optional<QStringList> rights;
    bool fromStdin = false;
};

// "todos" or right columns separated by commas (any case). False, with the
// reason on err, for an empty or unknown one.
bool parseRights(const QString &value, QStringList &rights, QTextStream &err)
{
    if (value.compare(QLatin1String("todos"), Qt::CaseInsensitive) == 0) {
        for (const auto &f : data::rightFields())
            rights << QString::fromLatin1(f.column);
        return true;
    }
    QStringList known;
    for (const auto &f : data::rightFields())
        known << QString::fromLatin1(f.column);
    for (const QString &part : value.split(QLatin1Char(','))) {
        const QString r = part.trimmed().toUpper();
        if (!known.contains(r)) {
            err << "direito desconhecido: '" << part.trimmed() << "' (use todos ou " << known.join(QLatin1Char(','))
                << ")\n";
            return false;
        }
        if (!rights.contains(r))
            rights << r;
    }
    return true;
}

bool parse(const QStringList &args, UsuarioArguments &a, QTextStream &err)
{
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        QString rights;
        if (arg == QLatin1String("--direitos") && i + 1 < args.size())
            rights = args[++i];
        else if (arg.startsWith(QLatin1String("--direitos=")))
            rights = arg.mid(int(qstrlen("--direitos=")));
        else if (arg == QLatin1String("--senha-stdin")) {
            a.fromStdin = true;
            continue;
        } else if (arg.startsWith(QLatin1Char('-')))
            return false;
        else {
            positional << arg;
            continue;
        }
        if (a.rights)
            return false; // given twice
        QStringList list;
        if (!parseRights(rights, list, err))
            return false;
        a.rights = list;
    }
    if (positional.size() != 2 || positional[1].trimmed().isEmpty())
        return false;
    a.database = positional[0];
    a.name = positional[1];
    return true;
}

// ---- The password from the terminal, without echo ------------------------

termios g_saved;
bool g_echoOff = false;

// A signal while the echo is off gives the terminal back as it was before
// the program ends as the signal asks.
void restoreAndRaise(int sig)
{
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// One line from standard input without its line end; false at the end of
// the input with nothing read.
bool readLine(QString &line)
{
    std::string bytes;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        bytes.push_back(char(c));
    if (c == EOF && bytes.empty())
        return false;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = QString::fromLocal8Bit(bytes.data(), qsizetype(bytes.size()));
    return true;
}

QString askHidden(const char *prompt, QTextStream &err)
{
    // The echo goes off (dropping what was typed ahead) before the prompt
    // shows, so nothing typed after it is lost or shown.
    termios quiet = g_saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    quiet.c_lflag |= ECHONL;
    g_echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    err << prompt;
    err.flush();
    QString line;
    const bool got = readLine(line);
    if (g_echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    g_echoOff = false;
    if (!got) {
        err << '\n';
        err.flush();
    }
    return line;
}

// The password typed twice on the terminal. Refusal when they differ.
QString passwordFromTerminal(QTextStream &err)
{
    tcgetattr(STDIN_FILENO, &g_saved);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(sig, restoreAndRaise);
    const QString first = askHidden("Senha: ", err);
    data::requireAcceptablePassword(first);
    const QString second = askHidden("Repita a senha: ", err);
    data::requireSamePassword(first, second);
    return first;
}

QString describe(const QStringList &granted)
{
    if (granted.size() == int(data::rightFields().size()))
        return QStringLiteral("todos");
    return granted.isEmpty() ? QStringLiteral("nenhum") : granted.join(QStringLiteral(", "));
}

int runUsuario(const QStringList &args, QTextStream &out, QTextStream &err)
{
    UsuarioArguments a;
    if (!parse(args, a, err))
        return admin::kUsageError;
    if (!a.fromStdin && !isatty(STDIN_FILENO)) {
        err << "Não há terminal para digitar a senha: use --senha-stdin e passe a senha na primeira linha da "
               "entrada.\n";
        return admin::kUsageError;
    }
    return admin::reportingErrors(err, [&] {
        QString password;
        if (a.fromStdin)
            readLine(password);
        else
            password = passwordFromTerminal(err);
        data::requireAcceptablePassword(password);

        data::Database database(QStringLiteral("qv-admin-usuario"));
        database.open(admin::settingsFromArgument(a.database));
        const QSqlDatabase db = database.handle();
        data::schema::prepareForUse(db, a.database);
        const data::SetupResult r =
            data::setUpUser(db, {a.name, password, a.rights}, core::shippedReportsFolder());
        out << "Usuário " << r.name << (r.created ? " criado" : " atualizado") << ". Direitos: " << describe(r.granted)
            << ".\n";
        return 0;
    });
}

} // namespace

QV_ADMIN_COMMAND("usuario",
                 "BANCO NOME [--direitos todos|CADASTRO,RESULTADO,...] [--senha-stdin]   (BANCO: arquivo local ou "
                 "servidor:caminho, com ISC_USER/ISC_PASSWORD)",
                 "cria um usuário ou lhe dá senha nova (pelo menos 8 caracteres, digitada duas vezes no terminal, ou "
                 "a primeira linha da entrada com --senha-stdin); sem --direitos, um usuário novo recebe todos os "
                 "direitos e um existente mantém os seus",
                 runUsuario)
