// The baselines of the launch benchmark: an empty Qt window, launched the
// same way as the application, that ends as soon as it is on screen; with
// --database FILE it first opens that database as the application does
// (the client library, the engine and the file's first pages), and reads
// the one row a login needs.
#include "data/connection.h"
#include "data/sql.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    qv::data::Database database;
    const qsizetype at = args.indexOf(QStringLiteral("--database"));
    if (at > 0 && at + 1 < args.size()) {
        database.open(qv::data::ConnectionSettings::fromTarget(args.at(at + 1)));
        qv::data::scalar(database.handle(), QStringLiteral("select first 1 usuario from senhas"));
    }
    QWidget w;
    w.resize(400, 200);
    w.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
