// Shared main of every test executable: runs each registered test class.
// Arguments after the first are passed to each class, so "-v2" and function
// names work; "-class NAME" runs one class only.
#include "testregistry.h"

#if defined(QV_TEST_APP_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(QV_TEST_APP_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QStringList>
#include <QTest>

int main(int argc, char **argv)
{
    // A crash must end the test, not wait on a debugger attached for a stack dump.
    qputenv("QTEST_DISABLE_STACK_DUMP", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    QStringList args = app.arguments();
    QString only;
    int at = args.indexOf(QStringLiteral("-class"));
    if (at > 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.remove(at, 2);
    }
    int failures = 0;
    for (auto &[name, make] : qvtest::registry()) {
        if (!only.isEmpty() && only != QLatin1String(name))
            continue;
        auto obj = make();
        failures += QTest::qExec(obj.get(), args);
    }
    return failures == 0 ? 0 : 1;
}
