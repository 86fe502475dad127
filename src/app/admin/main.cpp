// quorvane-admin: database set-up, demo and benchmark data, backups and
// checks that a laboratory runs without a window (or from cron).
#include "command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

namespace {

void printUsage(QTextStream &err)
{
    err << "uso: quorvane-admin COMANDO [ARGUMENTOS]\n\nComandos:\n";
    for (const auto &c : qv::admin::commands())
        err << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    // Report commands paint text, which needs a GUI application; the
    // offscreen platform keeps the tool usable without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run from cron or as root there is no session folder; a private one
    // keeps Qt from complaining about it on every run.
    QByteArray runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = QDir::tempPath().toLocal8Bit() + "/quorvane-runtime-" + QByteArray::number(getuid());
        if (QDir().mkpath(QString::fromLocal8Bit(runtime))) {
            QFile::setPermissions(QString::fromLocal8Bit(runtime),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime);
        }
    }
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? qv::admin::kUsageError : 0;
    }
    const QString name = args.takeFirst();
    for (const auto &c : qv::admin::commands()) {
        if (name == QLatin1String(c.name)) {
            int rc = c.run(args, out, err);
            if (rc == qv::admin::kUsageError)
                err << "uso: quorvane-admin " << c.name << ' ' << c.usage << '\n';
            out.flush();
            err.flush();
            return rc;
        }
    }
    err << "comando desconhecido: " << name << "\n\n";
    printUsage(err);
    return qv::admin::kUsageError;
}
