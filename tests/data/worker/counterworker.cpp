// A second workstation for the concurrency test: a process of its own that
// saves records through the services' own save paths, as the screens do.
//   qv_counter_worker DATABASE N
// saves N requisitions (post "01", two exams each, with their numbers) and N
// companies, alternately, and prints one line per save: "R <requisition>
// <animal number>", "E <company code>", or "FALHA <text>" when a save was
// refused.
#include "data/connection.h"
#include "data/registries/companies.h"
#include "data/requisitionwriter.h"
#include "data/session.h"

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
        qv::data::Session session(db.handle(), QStringLiteral("RECEPCAO"));
        session.refreshRights();
        qv::data::registries::CompanyService companies(session);
        qv::data::RequisitionWriter writer(db.handle());
        const int n = args.at(2).toInt();
        for (int i = 0; i < n; ++i) {
            try {
                qv::data::NewRequisition r;
                r.lab = QStringLiteral("01");
                r.nome = QStringLiteral("ANIMAL %1").arg(i);
                r.cConv = QStringLiteral("001");
                r.entered = QDateTime::currentDateTime();
                r.exams = {QStringLiteral("GLI"), QStringLiteral("EPF")};
                const auto written = writer.add(r);
                out << "R " << written.codigoInt << ' ' << written.paciente << '\n';
            } catch (const std::exception &e) {
                out << "FALHA " << e.what() << '\n';
            }
            try {
                qv::data::Record company;
                company.insert(QStringLiteral("NOME"), QStringLiteral("EMPRESA %1 DE %2").arg(i).arg(app.applicationPid()));
                company.insert(QStringLiteral("CODIGO"), QStringLiteral("novo"));
                const QVariant code = companies.save(QVariant(), company);
                out << "E " << code.toString() << '\n';
            } catch (const std::exception &e) {
                out << "FALHA " << e.what() << '\n';
            }
            out.flush();
        }
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    return 0;
}
