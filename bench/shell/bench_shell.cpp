// Start-up benchmarks, each printed as a ratio against a baseline measured in
// the same run:
//  1. launch to login window on screen, against an empty Qt window launched
//     the same way (goal: the login within 0.5 s), and against the same
//     window opening the same database first (goal: within 2x);
//  2. the requisition count on a large database (made by
//     "quorvane-admin generate"), against the same count on an empty one,
//     and against a plain count(*) (goal: under 20 ms);
//  3. the start-up work on the database (open, checks, count, settings and
//     rights), large against empty (goal: no slower).
//
//   bench_shell [--requisitions N] [--database FILE]
// N defaults to 300000 (ten years; generating it takes several minutes the
// first time; the file is kept in the build folder and reused).
#include "median.h"

#include "data/connection.h"
#include "data/schema.h"
#include "data/startup.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

using qvbench::medianMs;

double launchMs(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    return medianMs(7, [&] {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(60000);
    });
}

void report(const char *what, double measured, double baseline, const char *goal)
{
    out << qSetFieldWidth(0) << what << ": " << QString::number(measured, 'f', 2) << " ms against "
        << QString::number(baseline, 'f', 2) << " ms, ratio " << QString::number(measured / baseline, 'f', 2) << "  ("
        << goal << ")\n";
    out.flush();
}

// What the main window does with the database when it starts.
void startupWork(const qv::data::ConnectionSettings &s)
{
    qv::data::Database db(QStringLiteral("bench-startup"));
    db.open(s);
    qv::data::startup::prepareDatabase(db.handle(), s.path);
    qv::data::schema::patientCount(db.handle());
    qv::data::exec(db.handle(), QStringLiteral("Select * from laborato")).next();
    qv::data::Session session(db.handle(), QStringLiteral("ADMIN"));
    session.refreshRights();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    qint64 requisitions = 300000;
    QString bigFile = QStringLiteral(QV_BENCH_DIR "/bench-%1.fdb");
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--requisitions"))
            requisitions = args[i + 1].toLongLong();
        if (args[i] == QLatin1String("--database"))
            bigFile = args[i + 1];
    }
    if (bigFile.contains(QLatin1String("%1")))
        bigFile = bigFile.arg(requisitions);
    const QString bin = QStringLiteral(QV_BIN_DIR);
    QTemporaryDir dir;

    // Databases: an empty one, and a large one made once and kept.
    const QString emptyFile = dir.filePath(QStringLiteral("empty.fdb"));
    QProcess::execute(bin + QStringLiteral("/quorvane-admin"), {QStringLiteral("init"), emptyFile});
    if (!QFile::exists(bigFile)) {
        out << "Gerando " << requisitions << " requisições em " << bigFile << " ...\n";
        out.flush();
        QProcess::execute(bin + QStringLiteral("/quorvane-admin"),
                          {QStringLiteral("generate"), bigFile, QStringLiteral("--requisitions"), QString::number(requisitions)});
    }

    // 1. Launch to the login window.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString ini = dir.filePath(QStringLiteral("quorvane.ini"));
    {
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[config]\ncomputador=\nbanco=%1\nusuario=SYSDBA\nsenha=\n").arg(bigFile).toUtf8());
    }
    env.insert(QStringLiteral("QUORVANE_CONFIG"), ini);
    env.insert(QStringLiteral("QUORVANE_EXIT_AT_LOGIN"), QStringLiteral("1"));
    const QString emptyWindow = bin + QStringLiteral("/../bench/shell/bench_emptywindow");
    const double empty = launchMs(emptyWindow, {}, env);
    const double opening = launchMs(emptyWindow, {QStringLiteral("--database"), bigFile}, env);
    const double login = launchMs(bin + QStringLiteral("/quorvane"), {}, env);
    report("Login window on screen (large database)", login, empty, "goal: within 500 ms");
    report("Login window on screen, against a window opening the same database", login, opening, "goal: within 2x");

    // 2. The requisition count.
    qv::data::ConnectionSettings big, small;
    big.path = bigFile;
    small.path = emptyFile;
    qv::data::Database bigDb(QStringLiteral("bench-big")), smallDb(QStringLiteral("bench-small"));
    bigDb.open(big);
    smallDb.open(small);
    qv::data::schema::foldPatientCount(bigDb.handle());
    const double countBig = medianMs(21, [&] { qv::data::schema::patientCount(bigDb.handle()); });
    const double countSmall = medianMs(21, [&] { qv::data::schema::patientCount(smallDb.handle()); });
    const double countStar = medianMs(5, [&] {
        qv::data::scalar(bigDb.handle(), QStringLiteral("select count(*) from paciente"));
    });
    out << "Requisitions in the large database: " << qv::data::schema::patientCount(bigDb.handle()) << '\n';
    report("Requisition count, large against empty database", countBig, countSmall, "goal: under 20 ms");
    report("Requisition count, large database, against count(*)", countBig, countStar, "lower is better");
    bigDb.close();
    smallDb.close();

    // 3. Start-up work on the database.
    const double startBig = medianMs(7, [&] { startupWork(big); });
    const double startSmall = medianMs(7, [&] { startupWork(small); });
    report("Start-up database work, large against empty", startBig, startSmall, "goal: ratio about 1");
    return 0;
}
