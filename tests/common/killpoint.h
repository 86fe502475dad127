#pragma once
// Kills a program (kill -9) at a named moment of its work: the program is
// started with QV_PAUSAR_EM set to the point, stops there after writing
// "pausa: POINT" on its error output, and is killed then. Each run keeps
// Firebird's lock files in a folder of its own, so that a process killed
// holding a lock never stops another.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace qvtest {

struct KilledRun {
    bool reached = false; // stopped at the point and killed there
    int exitCode = -1;    // when it ended before reaching it
    QString err;          // its error output
    qint64 pid = 0;       // its process id (temporary names carry it)
};

inline KilledRun killAt(const QString &program, const QStringList &args, const QString &point,
                        QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    QTemporaryDir locks;
    env.insert(QStringLiteral("FIREBIRD_LOCK"), locks.path());
    env.insert(QStringLiteral("QV_PAUSAR_EM"), point);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    KilledRun run;
    if (!p.waitForStarted())
        return run;
    run.pid = p.processId();
    const QByteArray mark = "pausa: " + point.section(QLatin1Char('#'), 0, 0).toUtf8();
    QByteArray err;
    while (p.state() == QProcess::Running && !err.contains(mark)) {
        p.waitForReadyRead(1000);
        err += p.readAllStandardError();
    }
    if (err.contains(mark) && p.state() == QProcess::Running) {
        run.reached = true;
        ::kill(pid_t(p.processId()), SIGKILL);
    }
    p.waitForFinished(120000);
    run.err = QString::fromUtf8(err + p.readAllStandardError());
    run.exitCode = run.reached ? -1 : p.exitCode();
    return run;
}

// Runs a program to its end, with its own Firebird lock folder; returns the
// exit code, and its output and error output when asked.
inline int runToEnd(const QString &program, const QStringList &args,
                    QProcessEnvironment env = QProcessEnvironment::systemEnvironment(), QString *out = nullptr,
                    QString *err = nullptr)
{
    QTemporaryDir locks;
    env.insert(QStringLiteral("FIREBIRD_LOCK"), locks.path());
    env.remove(QStringLiteral("QV_PAUSAR_EM"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(600000);
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace qvtest
