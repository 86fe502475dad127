// quorvane-admin demo / generate: a demonstration laboratory, and benchmark
// data shaped like a busy laboratory over ten years.
#include "command.h"

#include "core/installation.h"
#include "data/demo/catalog.h"
#include "data/demo/demo.h"
#include "data/pausepoint.h"
#include "data/schema.h"
#include "data/tempfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <optional>

namespace {

using namespace qv::data;

// The reports folder shipped with the program.
QString shippedReportsDir()
{
    return qv::core::shippedReportsFolder();
}

// Shared by demo and generate; each count comes from the LoadSummary the load returned.
void printSummary(QTextStream &out, const demo::LoadSummary &s)
{
    out << "Requisições: " << s.requisitions << "\nExames: " << s.examLines << "\nResultados: " << s.resultRows
        << "\nLançamentos de caixa: " << s.cashEntries << '\n';
}

// Reads --reports PASTA, --requisicoes N and one database argument in any order; a second database
// argument, an option without its value, or any other word beginning with "--" is a usage error.
int runDemo(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString target;
    QString reports = shippedReportsDir();
    // Without --requisicoes the count is DemoOptions' own default.
    qint64 count = demo::DemoOptions().requisitions;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reports") && i + 1 < args.size()) {
            reports = args[++i];
        } else if (args[i] == QLatin1String("--requisicoes") && i + 1 < args.size()) {
            bool ok = false;
            count = args[++i].toLongLong(&ok);
            // Non-numbers, zero, negatives and counts above 100000 are refused: "--requisicoes
            // 500" passes, "--requisicoes 200000" does not.
            if (!ok || count <= 0 || count > 100000)
                return qv::admin::kUsageError;
        } else if (target.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            target = args[i];
        } else {
            return qv::admin::kUsageError;
        }
    }
    if (target.isEmpty())
        return qv::admin::kUsageError;
    return qv::admin::reportingErrors(err, [&] {
        const ConnectionSettings settings = qv::admin::settingsFromArgument(target);
        demo::DemoOptions options;
        // A relative reports folder is resolved against the current directory and cleaned, so the
        // options carry an absolute path.
        options.reportsDir = QDir::cleanPath(QDir(reports).absolutePath());
        options.requisitions = count;
        // A new database file is made whole under a temporary name and takes
        // its name at the end: a demo killed midway leaves no file of that
        // name, and its leftover goes with the next run.
        const bool whole = settings.embedded() && !QFileInfo::exists(settings.path);
        std::optional<tempfiles::TemporaryName> temp;
        ConnectionSettings made = settings;
        if (whole) {
            // The temporary name is derived from the target path with the tag demo, and only the
            // copy of the settings points at it.
            temp.emplace(settings.path, QStringLiteral("demo"));
            made.path = temp->path();
        }
        demo::LoadSummary s;
        {
            // The Database lives in this inner scope so its connection is closed before the file
            // is published under its final name.
            Database database(QStringLiteral("qv-admin-demo"));
            schema::openOrCreate(database, made);
            s = demo::writeDemo(database.handle(), options);
        }
        pausePoint("demo-gravado");
        // temp is set only on the whole-file path, so in-place runs have nothing to publish.
        if (temp)
            temp->publish();
        out << "Laboratório de demonstração gravado em " << target << ".\n";
        printSummary(out, s);
        out << "Usuários (senha igual ao nome):\n";
        for (const demo::DemoUser &u : demo::kDemoUsers)
            out << "  " << u.name << " - " << QString::fromUtf8(u.description) << '\n';
        return 0;
    });
}

// Unlike demo, --requisitions has no upper bound and no default: count starts at -1 so a missing
// option fails the check after the loop.
int runGenerate(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString target;
    qint64 count = -1;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--requisitions") && i + 1 < args.size()) {
            bool ok = false;
            count = args[++i].toLongLong(&ok);
            if (!ok || count <= 0)
                return qv::admin::kUsageError;
        } else if (target.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            target = args[i];
        } else {
            return qv::admin::kUsageError;
        }
    }
    if (target.isEmpty() || count <= 0)
        return qv::admin::kUsageError;
    // Its own try stands in for reportingErrors so each failure message starts with a newline,
    // ending the percentage line on err.
    try {
        const ConnectionSettings settings = qv::admin::settingsFromArgument(target);
        Database database(QStringLiteral("qv-admin-generate"));
        schema::openOrCreate(database, settings);
        // Synthetic data are made again when lost: the pages go to the disk
        // as the system sees fit while they are written, each one forced
        // again from the end on, as a laboratory's database always is.
        Database::setForcedWrites(settings, false);
        // Its destructor turns forced writes back on whenever the block is left, by a throw from
        // generate as well; a DbError there is swallowed, so the load's own failure is the one
        // reported.
        struct ForcedAgain { // when the load fails
            const ConnectionSettings &settings;
            ~ForcedAgain()
            {
                try {
                    Database::setForcedWrites(settings, true);
                } catch (const DbError &) {
                }
            }
        } forcedAgain{settings};
        demo::GenerateOptions options;
        options.requisitions = count;
        options.reportsDir = QDir::cleanPath(QDir(shippedReportsDir()).absolutePath());
        // '\r' returns to the start of the line, so each percentage overwrites the one before.
        options.progress = [&err](int percent) {
            err << '\r' << percent << '%';
            err.flush();
        };
        const demo::LoadSummary s = demo::generate(database.handle(), options);
        // On success forced writes are set twice: a failure here reaches the catch below, while
        // the destructor's later call is silent.
        Database::setForcedWrites(settings, true); // a failure here is reported
        err << '\n';
        printSummary(out, s);
        return 0;
    } catch (const Refusal &e) {
        err << '\n' << e.text() << '\n';
    } catch (const DbError &e) {
        err << '\n' << qv::admin::failureText(e) << '\n';
    }
    // Reached only after one of the catches has printed its message.
    return 1;
}

} // namespace

QV_ADMIN_COMMAND("demo",
                 "BANCO [--reports PASTA] [--requisicoes N]   (BANCO: arquivo local ou servidor:caminho, com "
                 "ISC_USER/ISC_PASSWORD)",
                 "cria (se preciso) e preenche um laboratório de demonstração com requisições dos últimos meses "
                 "(320, ou N); um arquivo novo só recebe seu nome quando completo",
                 runDemo)
QV_ADMIN_COMMAND("generate",
                 "BANCO --requisitions N   (BANCO: arquivo local ou servidor:caminho, com ISC_USER/ISC_PASSWORD)",
                 "gera dados sintéticos de dez anos de um laboratório movimentado, para medições de desempenho",
                 runGenerate)
