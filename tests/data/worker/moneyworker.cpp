// A workstation for the concurrency tests of the counter and of result
// entry: a process of its own that works through the services, as the
// screens do, on requisitions other workstations work on at the same time.
//   qv_money_worker DATABASE ROLE ROUNDS REQUISITION[,REQUISITION...]
// Roles:
//   caixa       the counter: reads a requisition's money as the screen shows
//               it, then cashes it (in full, in part, or billed to the plan)
//               or settles what it owes, with what it was shown;
//   exames      the exam list: adds or removes an exam, reopening a cashed
//               requisition first, as the screen asks;
//   resultados0, resultados1
//               result entry on the exam E1 of the first requisition:
//               stores a value in a row of its own and in a row both
//               workstations type into, and marks the requisition entered
//               or pending.
// Prints one line a round: "OK <what>", "RECUSA <message>" (the service
// refused: the requisition changed or was cashed meanwhile), or "FALHA
// <message>" (the database failed the save); the result roles then print
// "ULTIMO <controle> <value>" for each row they stored last, and every role
// ends with "RETRIES <n>", the conflicts it ran again.
#include "data/connection.h"
#include "data/intake/payment.h"
#include "data/intake/requisitionentry.h"
#include "data/results/resultentry.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QMap>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

#include <optional>

namespace {

using namespace qv;

// The exams the exam list adds and removes (the test's catalog).
const QStringList kExams{"E1", "E2", "E3", "E4", "E5"};

QString money(core::Cents c)
{
    return core::moneyText8(c).trimmed();
}

// The counter's round on one requisition.
QString counterRound(const data::Session &session, const QString &code, QRandomGenerator &rng)
{
    data::PaymentService pay(session);
    const data::CounterMoney shown = pay.read(code);
    // the cashier looks at the screen for a moment
    QThread::usleep(rng.bounded(2000));
    if (shown.pago.isEmpty()) {
        if (shown.faturado == QLatin1String("S")) {
            pay.cashPlanBilled(code, {shown.preco, 0, 0});
            return QStringLiteral("convenio ") + money(shown.preco);
        }
        // in full, or a third now and the rest later
        const core::Cents received = rng.bounded(3) == 0 ? shown.preco / 3 : 0;
        const core::Cashing c = pay.cash(code, {shown.preco, 0, received}, QStringLiteral("DI"), std::nullopt, {});
        return QStringLiteral("caixa %1 %2").arg(money(c.sinal), c.pago);
    }
    if (shown.pago == core::kPaidInPart) {
        const core::Cents rest = pay.settle(code, shown.owed(), QStringLiteral("CH"), std::nullopt);
        return QStringLiteral("acerto ") + money(rest);
    }
    return QStringLiteral("nada");
}

// The exam list's round on one requisition.
QString examRound(const data::Session &session, const QString &code, QRandomGenerator &rng)
{
    data::RequisitionEntry entry(session, code);
    if (entry.requisition().cashed()) {
        entry.reopen(); // "Requisição finalizada, deseja reabrir a requisição?" answered Yes
        return QStringLiteral("reaberta");
    }
    QStringList present;
    for (const data::RequisitionExam &e : entry.exams())
        present << e.cExame;
    QStringList absent;
    for (const QString &e : kExams)
        if (!present.contains(e))
            absent << e;
    if (present.size() > 1 && (absent.isEmpty() || rng.bounded(2) == 0)) {
        const QString gone = present.at(rng.bounded(present.size()));
        entry.removeExam(gone);
        return QStringLiteral("excluido ") + gone;
    }
    const QString added = absent.at(rng.bounded(absent.size()));
    entry.addExam(added);
    return QStringLiteral("incluido ") + added;
}

// Result entry on one exam: CONTROLE 1 typed by both
// workstations, CONTROLE 2 + `me` by this one only.
struct ResultWork {
    data::results::ResultEntryService service;
    QString code, exam;
    std::vector<core::LayoutLine> catalog;
    QMap<int, QString> last; // CONTROLE -> the last value stored

    QString round(int me, int i)
    {
        std::vector<core::ResultRow> rows = service.rows(code, exam);
        const QString value = QStringLiteral("W%1-%2").arg(me).arg(i);
        for (core::ResultRow &row : rows) {
            if (row.controle == 1 || row.controle == 2 + me) {
                service.store(row, value, catalog);
                last[row.controle] = value.toUpper();
            }
        }
        if (i % 3 == 2) {
            service.markPending(code, exam);
            return QStringLiteral("pendente ") + value;
        }
        service.markAllEntered(code, exam, nullptr, QString(), catalog);
        return QStringLiteral("lancado ") + value;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 64;
    auto settings = data::ConnectionSettings::fromTarget(args.at(1));
    settings.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    settings.password = qEnvironmentVariable("ISC_PASSWORD");
    const QString role = args.at(2);
    const int rounds = args.at(3).toInt();
    const QStringList codes = args.at(4).split(QLatin1Char(','));
    QTextStream out(stdout);
    QRandomGenerator rng(static_cast<quint32>(app.applicationPid()));
    try {
        data::Database db;
        db.open(settings);
        data::Session session(db.handle(), QStringLiteral("CORRIDA"));
        session.refreshRights();
        std::optional<ResultWork> results;
        int me = -1;
        if (role.startsWith(QLatin1String("resultados"))) {
            me = role.right(1).toInt();
            data::results::ResultEntryService service(session);
            const QString exam = QStringLiteral("E1");
            results.emplace(ResultWork{service, codes.first(), exam, service.catalog(exam), {}});
        } else if (role != QLatin1String("caixa") && role != QLatin1String("exames")) {
            return 64;
        }
        for (int i = 0; i < rounds; ++i) {
            const QString code = codes.at(rng.bounded(codes.size()));
            try {
                QString done;
                if (results)
                    done = results->round(me, i);
                else if (role == QLatin1String("caixa"))
                    done = counterRound(session, code, rng);
                else
                    done = examRound(session, code, rng);
                out << "OK " << code << ' ' << done << '\n';
            } catch (const data::Refusal &e) {
                out << "RECUSA " << code << ' ' << e.text() << '\n';
            } catch (const std::exception &e) {
                out << "FALHA " << code << ' ' << QString::fromUtf8(e.what()) << '\n';
            }
            out.flush();
        }
        if (results)
            for (auto it = results->last.cbegin(); it != results->last.cend(); ++it)
                out << "ULTIMO " << it.key() << ' ' << it.value() << '\n';
        out << "RETRIES " << data::conflictRetries() << '\n';
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << '\n';
        return 1;
    }
    return 0;
}
