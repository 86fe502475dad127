/*
 * Reads the arguments of the formula command into a request, evaluates the formula with the given
 * names and values through evaluateResultFormula, and prints the rounded, formatted result and the
 * unrounded value to out. Argument mistakes are written to err and return kFormulaUsageError
 * before any evaluation; a FormulaError from parsing, reading a value or computing is written to
 * err and gives exit code 1.
 */
#include "core/formula/formulacommand.h"

#include "core/formula/formulaerror.h"
#include "core/formula/resultformula.h"
#include "core/formula/resultvalue.h"

#include <QLocale>

#include <optional>

namespace qv::core {

namespace {

struct FormulaRequest {
    // Used unless --locale names another, so formula and values take a decimal comma by default.
    QLocale locale{QLocale::Portuguese, QLocale::Brazil};
    QString formula;
    QStringList names;
    QStringList values;
};

// "C" (or "POSIX") is the decimal-point locale; any other name must be one
// Qt knows, since an unknown name would silently fall back to "C".
std::optional<QLocale> localeNamed(const QString &name)
{
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QLocale::c();
    const QLocale locale(name);
    if (locale.language() == QLocale::C)
        return std::nullopt;
    return locale;
}

// Reads the arguments; on a mistake writes why to err and returns nothing.
std::optional<FormulaRequest> parseArguments(const QStringList &args, QTextStream &err)
{
    FormulaRequest request;
    bool haveFormula = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--locale")) {
            // "--locale" as the last argument has no name after it to take.
            if (i + 1 == args.size()) {
                err << "falta o nome da localidade depois de --locale\n";
                return std::nullopt;
            }
            const auto locale = localeNamed(args[++i]);
            if (!locale) {
                err << "localidade desconhecida: " << args[i] << '\n';
                return std::nullopt;
            }
            request.locale = *locale;
        } else if (!haveFormula) {
            request.formula = arg;
            haveFormula = true;
        } else {
            const qsizetype eq = arg.indexOf(u'=');
            // Rejects both a missing "=" (indexOf gives -1) and an empty name ("=5" gives 0);
            // "hct=45" gives the name "hct" and the value "45", and only the name is trimmed.
            if (eq <= 0) {
                err << "variável sem a forma NOME=VALOR: " << arg << '\n';
                return std::nullopt;
            }
            // A repeated name keeps both entries, but the parser resolves a name to its first
            // position, so the first value wins.
            request.names << arg.left(eq).trimmed();
            request.values << arg.mid(eq + 1);
        }
    }
    if (!haveFormula) {
        err << "falta a fórmula\n";
        return std::nullopt;
    }
    return request;
}

} // namespace

int runFormulaCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const auto request = parseArguments(args, err);
    if (!request)
        return kFormulaUsageError;
    try {
        const FormulaResult result =
            evaluateResultFormula(request->formula, request->names, request->values, request->locale);
        out << "Resultado: " << result.text << '\n'
            << "Sem arredondamento: " << formatResultValue(result.value, request->locale) << '\n';
        return 0;
    } catch (const FormulaError &e) {
        err << e.message() << '\n';
        return 1;
    }
}

} // namespace qv::core
