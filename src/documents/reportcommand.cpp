/*
 * Runs the report command. It parses the command line into Arguments, then reads every --data JSON
 * file, loads the template, binds the data sets and variables into the engine and writes the PDF.
 * Bad arguments stop before any file is read and return 64. Report errors and running out of
 * memory print a message to err and return 1.
 */
#include "documents/reportcommand.h"

#include "documents/delivery.h"
#include "documents/jsondataset.h"
#include "report/render.h"
#include "report/reporterror.h"

#include <QFileInfo>

#include <map>
#include <new>

namespace qv::documents {

namespace {

// What parse collects. Data sets are keyed by lower-case name, so names differing only in case
// clash. Variables keep their command-line order and may repeat.
struct Arguments {
    QString templatePath;
    QString output;
    std::map<QString, QString> data;      // lower-case name -> file
    std::vector<std::pair<QString, QString>> variables;
};

// NAME=VALUE with a non-empty name; false when the text is not one.
bool splitPair(const QString &text, QString &name, QString &value)
{
    // An '=' at position 0 or no '=' at all is rejected. The name is trimmed; the value is kept
    // exactly as typed, so "A= b" gives value " b".
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0)
        return false;
    name = text.left(eq).trimmed();
    value = text.mid(eq + 1);
    return !name.isEmpty();
}

// Reads the arguments; a message on err and false when they are wrong.
bool parse(const QStringList &args, Arguments &a, QTextStream &err)
{
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--data" || arg == u"--var") {
            // A flag given as the last argument has no value to take.
            if (i + 1 >= args.size()) {
                err << "falta NOME=VALOR depois de " << arg << '\n';
                return false;
            }
            QString name, value;
            if (!splitPair(args[++i], name, value)) {
                err << "esperado NOME=VALOR depois de " << arg << ", encontrado \"" << args[i] << "\"\n";
                return false;
            }
            if (arg == u"--var") {
                a.variables.emplace_back(name, value);
            } else if (!a.data.emplace(name.toLower(), value).second) {
                err << "conjunto de dados \"" << name << "\" informado duas vezes\n";
                return false;
            }
        } else if (arg.startsWith(u"--")) {
            err << "opção desconhecida: " << arg << '\n';
            return false;
        } else {
            positional << arg;
        }
    }
    // Exactly two plain arguments, the template then the PDF, in that order among the flags.
    if (positional.size() != 2) {
        err << "informe o modelo e o arquivo PDF de saída\n";
        return false;
    }
    a.templatePath = positional[0];
    a.output = positional[1];
    return true;
}

} // namespace

int runReportCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Arguments a;
    if (!parse(args, a, err))
        return kReportUsageError;
    try {
        std::vector<std::pair<QString, std::shared_ptr<report::MemoryDataSet>>> sets;
        // Every data file is read before the template is loaded. The std::map yields the sets in
        // order of their lower-case names.
        for (const auto &[name, file] : a.data)
            sets.emplace_back(name, readJsonDataSet(file));
        const report::Document document =
            makeDocument(report::Template::load(a.templatePath), [&](report::ReportEngine &engine) {
                for (const auto &[name, set] : sets)
                    engine.setDataSet(name, set);
                // Variables are set in the order given on the command line.
                for (const auto &[name, value] : a.variables)
                    engine.setVariable(name, value);
            });
        report::writePdf(document, a.output);
        // Warnings go to err after the PDF is written; they do not change the exit code.
        for (const QString &warning : document.warnings)
            err << warning << '\n';
        out << document.pageCount() << (document.pageCount() == 1 ? " página gravada em " : " páginas gravadas em ")
            << a.output << '\n';
        return 0;
    } catch (const report::ReportError &e) {
        err << e.text() << '\n';
    } catch (const std::bad_alloc &) {
        err << "memória insuficiente para o relatório " << a.templatePath << '\n';
    }
    // Reached only after a caught error.
    return 1;
}

} // namespace qv::documents
