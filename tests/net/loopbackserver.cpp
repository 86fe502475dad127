/*
 * Runs a helper Python script as a child process on loopback and learns its port from the first
 * line the script prints. start records the port in port_, or a reason in error_ on failure. stop
 * ends the process, first with terminate and then with kill. The destructor calls stop, so a
 * server lives as long as its object. unusedPort separately finds a local port with no listener.
 */
#include "loopbackserver.h"

#include <QFileInfo>
#include <QTcpServer>

namespace {

// Start and stop waits in milliseconds; the lifetime in seconds goes to the script as --lifetime.
constexpr int kStartMs = 15000;
constexpr int kStopMs = 5000;
constexpr int kLifetimeSeconds = 300;

// Debian's interpreter, which has the packaged server modules, ahead of any
// other python3 on the PATH.
QString pythonInterpreter()
{
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(system) ? system : QStringLiteral("python3");
}

} // namespace

LoopbackServer::~LoopbackServer()
{
    stop();
}

bool LoopbackServer::start(const QString &script, const QStringList &arguments)
{
    const QString path = QStringLiteral(QV_SOURCE_DIR "/tests/net/") + script;
    process_.start(pythonInterpreter(), QStringList{path} << arguments
                                            << QStringLiteral("--lifetime") << QString::number(kLifetimeSeconds));
    if (!process_.waitForStarted(kStartMs)) {
        error_ = QStringLiteral("%1 não iniciou: %2").arg(script, process_.errorString());
        return false;
    }
    // Waits until a whole line is buffered or the process exits; a read timeout breaks out,
    // readLine then returns nothing and the port check below fails.
    while (!process_.canReadLine() && process_.state() == QProcess::Running)
        if (!process_.waitForReadyRead(kStartMs))
            break;
    bool ok = false;
    port_ = quint16(process_.readLine().trimmed().toUInt(&ok));
    // A line such as "40123\n" trims and converts to 40123; empty or non-numeric output, or 0,
    // counts as failure and the process is stopped.
    if (!ok || port_ == 0) {
        error_ = QStringLiteral("%1 não informou a porta: %2")
                     .arg(script, QString::fromUtf8(process_.readAllStandardError()));
        stop();
        return false;
    }
    return true;
}

void LoopbackServer::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // If terminate is ignored for kStopMs, kill follows with a second wait of the same length.
    if (!process_.waitForFinished(kStopMs)) {
        process_.kill();
        process_.waitForFinished(kStopMs);
    }
}

quint16 unusedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port on 127.0.0.1.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes away
}
