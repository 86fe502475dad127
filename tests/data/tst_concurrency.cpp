// Workstations racing on the same requisitions on the real Firebird server,
// each a process of its own (qv_money_worker): two counters cashing and
// settling while the exam list adds and removes exams, and two technicians
// typing results of the same requisition. No save may be lost (a refusal
// because the requisition changed is an answer, a database failure is not)
// and the money may never be wrong, checked while they run and at the end.
// The counts are printed for the record.
#include "dbfixture.h"
#include "killpoint.h"
#include "moneybooks.h"
#include "testregistry.h"

#include "data/intake/requisitionentry.h"
#include "data/session.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using namespace qv::data;
using qvtest::TempDatabase;

namespace {

const QStringList kRequisitions{"01-0000000001", "01-0000000002", "01-0000000003"};

int rounds()
{
    const int n = qEnvironmentVariableIntValue("QV_RACE_ROUNDS");
    return n > 0 ? n : 300;
}

// A user with the counter's and result entry's rights, a client-paid plan
// and a billed one, five priced exams (two done by a support laboratory),
// and the requisitions, the last one billed to its plan, each holding two
// exams added through requisition entry.
void prepare(const QSqlDatabase &db)
{
    exec(db, "insert into senhas (usuario, senha, cadastro, resultado) values ('CORRIDA', 'x', 'S', 'S')");
    exec(db, "insert into convenio (c_conv, nome, c_tab, v_us, fatura) values ('P1', 'PARTICULAR', 'T1', 0.5, 'N')");
    exec(db, "insert into convenio (c_conv, nome, c_tab, v_us, fatura) values ('P2', 'PLANO', 'T1', 0.5, 'S')");
    const double units[] = {20.5, 31, 47.3, 12, 90};
    for (int i = 1; i <= 5; ++i) {
        exec(db,
             "insert into exame (c_exame, nome, c_secao, tab1, ch1, pardini) values (:vc, :vn, 'BIO', 'T1', :vch, :vp)",
             {{":vc", QString("E%1").arg(i)},
              {":vn", QString("EXAME %1").arg(i)},
              {":vch", units[i - 1]},
              {":vp", i <= 2 ? QVariant("SIM") : QVariant()}});
        for (int line = 1; line <= 4; ++line)
            exec(db, "insert into define (c_exame, define, texto, aparece) values (:vc, '', :vt, 1)",
                 {{":vc", QString("E%1").arg(i)}, {":vt", QString("LINHA %1").arg(line)}});
    }
    Session session(db, "CORRIDA");
    session.refreshRights();
    for (const QString &code : kRequisitions) {
        exec(db,
             "insert into paciente (codigo_int, lab, paciente, nome, c_conv, d_cadastro, preco, us, t_exame, "
             "entrega, sinal, desconto, saldo, faturado) values (:vc, '01', 'LAB000001', 'REX', :vconv, "
             "current_date, 0, 0, 0, 0, 0, 0, 0, :vfat)",
             {{":vc", code},
              {":vconv", code == kRequisitions.last() ? "P2" : "P1"},
              {":vfat", code == kRequisitions.last() ? "S" : "N"}});
        RequisitionEntry entry(session, code);
        entry.addExam("E1");
        entry.addExam("E3");
    }
}

struct Tally {
    int rounds = 0, ok = 0, refused = 0;
    QStringList lost; // database failures: saves lost
    quint64 retried = 0;
    QMap<QString, QString> last; // "worker/controle" -> value
};

// Runs the workers to the end, calling `meanwhile` between their outputs,
// and adds up what they printed.
Tally run(const QString &target, const QStringList &roles, const QString &codes, const std::function<void()> &meanwhile)
{
    const QString worker = QCoreApplication::applicationDirPath() + "/qv_money_worker";
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const QString &role : roles) {
        procs.push_back(std::make_unique<QProcess>());
        procs.back()->start(worker, {target, role, QString::number(rounds()), codes});
    }
    auto running = [&] {
        return std::any_of(procs.begin(), procs.end(),
                           [](const auto &p) { return p->state() != QProcess::NotRunning; });
    };
    QDeadlineTimer limit(std::chrono::minutes(14));
    while (running() && !limit.hasExpired()) {
        meanwhile();
        for (auto &p : procs)
            p->waitForFinished(5);
    }
    Tally t;
    for (std::size_t i = 0; i < procs.size(); ++i) {
        QProcess &p = *procs[i];
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            t.lost << roles[i] + ": did not finish in time";
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            t.lost << roles[i] + ": " + QString::fromUtf8(p.readAllStandardError());
        for (const QByteArray &raw : p.readAllStandardOutput().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QString kind = line.section(' ', 0, 0);
            if (kind == "OK" || kind == "RECUSA" || kind == "FALHA")
                ++t.rounds;
            if (kind == "OK")
                ++t.ok;
            else if (kind == "RECUSA")
                ++t.refused;
            else if (kind == "FALHA")
                t.lost << roles[i] + ": " + line;
            else if (kind == "RETRIES")
                t.retried += line.section(' ', 1).toULongLong();
            else if (kind == "ULTIMO")
                t.last.insert(roles[i] + "/" + line.section(' ', 1, 1), line.section(' ', 2));
        }
    }
    return t;
}

} // namespace

class RaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two counters and the exam list on three requisitions at once, and a
    // technician marking the first one's results: every round ends saved or
    // refused with a reason, and the books are right at every check (PRECO
    // the lines' sum, "SIM" with SINAL = PRECO - DESCONTO, the cash entries
    // adding up to what was charged). The money's writes lock the
    // requisition first and so take turns; the technician's, which do not,
    // meet them in conflicts that are run again.
    void cashAgainstExamChangesAndCash()
    {
        QV_NEED_SERVER();
        TempDatabase t(TempDatabase::Where::Server);
        prepare(t.db());
        int checks = 0;
        QStringList wrong;
        auto check = [&] {
            for (const QString &code : kRequisitions) {
                ++checks;
                const QString why = qvtest::moneyBooksError(t.db(), code);
                if (!why.isEmpty() && wrong.size() < 20)
                    wrong << why;
            }
        };
        const Tally tally =
            run(t.settings().target(), {"caixa", "caixa", "exames", "resultados0"}, kRequisitions.join(','), [&] {
                check();
                QThread::msleep(20);
            });
        check();
        qInfo("cash vs exams vs cash vs results: rounds %d, saved %d, retried %llu, refused %d, lost %lld, checks %d, wrong %lld",
              tally.rounds, tally.ok, tally.retried, tally.refused, qint64(tally.lost.size()), checks,
              qint64(wrong.size()));
        QVERIFY2(tally.lost.isEmpty(), qPrintable(tally.lost.mid(0, 5).join('\n')));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join('\n')));
        QCOMPARE(tally.rounds, 4 * rounds());
        QVERIFY(tally.ok > 0);
    }

    // Two technicians typing results of the same requisition: both store a
    // row of their own and a row they share, and mark it entered or
    // pending, all at once. Every store is saved (a conflict is run again),
    // each one's own row holds its last value, and the shared row the last
    // value of one of them.
    void resultsAgainstResults()
    {
        QV_NEED_SERVER();
        TempDatabase t(TempDatabase::Where::Server);
        prepare(t.db());
        const QString code = kRequisitions.first();
        const Tally tally = run(t.settings().target(), {"resultados0", "resultados1"}, code, [] {});
        qInfo("results vs results: rounds %d, saved %d, retried %llu, lost %lld", tally.rounds, tally.ok,
              tally.retried, qint64(tally.lost.size()));
        QVERIFY2(tally.lost.isEmpty(), qPrintable(tally.lost.mid(0, 5).join('\n')));
        QCOMPARE(tally.rounds, 2 * rounds());
        QCOMPARE(tally.ok, 2 * rounds());
        auto stored = [&](int controle) {
            return scalar(t.db(),
                          "select resultado from result where codigo_int = :vc and c_exame = 'E1' and controle = :vn",
                          {{":vc", code}, {":vn", controle}})
                .toString();
        };
        QCOMPARE(stored(2), tally.last.value("resultados0/2"));
        QCOMPARE(stored(3), tally.last.value("resultados1/3"));
        QVERIFY2(stored(1) == tally.last.value("resultados0/1") || stored(1) == tally.last.value("resultados1/1"),
                 qPrintable(stored(1)));
    }

    // The counter killed (kill -9) at each moment of a cash, on the embedded
    // engine and on the server: the requisition is cashed with its entry or
    // open with none, its row is not left locked, and the next cash works.
    void killedCashIsWholeOrAbsent_data()
    {
        QTest::addColumn<bool>("onServer");
        QTest::newRow("embedded") << false;
        QTest::newRow("server") << true;
    }
    void killedCashIsWholeOrAbsent()
    {
        QFETCH(bool, onServer);
        if (onServer)
            QV_NEED_SERVER();
        TempDatabase t(onServer ? TempDatabase::Where::Server : TempDatabase::Where::Embedded);
        prepare(t.db());
        const QString code = kRequisitions.first();
        const QString worker = QCoreApplication::applicationDirPath() + "/qv_money_worker";
        const QStringList args{onServer ? t.settings().target() : t.settings().path, "caixa", "1", code};
        for (const QString point : {"caixa-travado", "caixa-lancado", "caixa-confirmado"}) {
            if (!onServer)
                t.database().close(); // the embedded engine gives the file to one process at a time
            const qvtest::KilledRun killed = qvtest::killAt(worker, args, point);
            QVERIFY2(killed.reached, qPrintable(point + ' ' + killed.err));
            if (!onServer)
                t.database().open(t.settings());
            QString why = qvtest::moneyBooksError(t.db(), code);
            QVERIFY2(why.isEmpty(), qPrintable(point + ": " + why));
            auto cashed = [&] {
                Session session(t.db(), "CORRIDA");
                session.refreshRights();
                return RequisitionEntry(session, code).requisition().cashed();
            };
            QCOMPARE(cashed(), point == QLatin1String("caixa-confirmado"));

            // the next workstation's cash (nothing to do once cashed)
            if (!onServer)
                t.database().close();
            QString out;
            QCOMPARE(qvtest::runToEnd(worker, args, QProcessEnvironment::systemEnvironment(), &out), 0);
            if (!onServer)
                t.database().open(t.settings());
            QVERIFY2(out.startsWith("OK "), qPrintable(out));
            why = qvtest::moneyBooksError(t.db(), code);
            QVERIFY2(why.isEmpty(), qPrintable(point + ": " + why));
            QVERIFY(cashed());
            Session session(t.db(), "CORRIDA");
            session.refreshRights();
            RequisitionEntry(session, code).reopen();
        }
    }
};
QV_TEST(RaceTest)

#include "tst_concurrency.moc"
