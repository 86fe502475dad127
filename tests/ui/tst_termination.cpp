// The desktop program asked to end by the system (SIGTERM, as at shutdown):
// its windows close, a modal one included, its loop ends, and the database
// connection is still whole until the program lets it go, instead of being
// closed by the database client under the open windows.
#include "dbfixture.h"
#include "testregistry.h"

#include "data/sql.h"
#include "ui/common/termination.h"

#include <QCoreApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace qv;

class TerminationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalClosesTheWindowsAndKeepsTheConnection_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalClosesTheWindowsAndKeepsTheConnection()
    {
        QFETCH(int, signal);
        // an open connection: the database client has set its own handlers
        qvtest::TempDatabase t;
        ui::TerminationWatcher watcher;
        QSignalSpy asked(&watcher, &ui::TerminationWatcher::terminationRequested);
        QWidget main;
        main.show();
        QDialog dialog(&main);
        QTimer::singleShot(0, &dialog, [signal] { ::raise(signal); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected)); // ended by the signal
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(0).toInt(), signal);
        QVERIFY(watcher.requested());
        QVERIFY(!main.isVisible());
        QCOMPARE(data::scalar(t.db(), QStringLiteral("select count(*) from laborato")).toInt(), 1);

        // The watcher told every event loop of the program to end; the next
        // tests of this executable need loops again.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

QV_TEST(TerminationTest)
#include "tst_termination.moc"
