// Takes N requisition numbers of post "01" one by one, as a workstation
// would, and prints each. Run twice at once by the counter test.
#include "data/connection.h"
#include "data/counters.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 64;
    auto settings = qv::data::ConnectionSettings::fromTarget(args.at(1));
    settings.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    settings.password = qEnvironmentVariable("ISC_PASSWORD");
    QTextStream out(stdout);
    try {
        qv::data::Database db;
        db.open(settings);
        const int n = args.at(2).toInt();
        for (int i = 0; i < n; ++i)
            out << qv::data::counters::takeRequisitionNumber(db.handle(), QStringLiteral("01")) << '\n';
    } catch (const qv::data::DbError &e) {
        QTextStream(stderr) << e.text() << '\n';
        return 1;
    }
    return 0;
}
