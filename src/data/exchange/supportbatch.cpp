#include "data/exchange/supportbatch.h"

#include "core/exchange/batchtext.h"
#include "core/exchange/dbbatch.h"
#include "core/exchange/pardinibatch.h"
#include "data/errors.h"
#include "data/exchangesettings.h"
#include "data/settingsservice.h"
#include "data/sql.h"
#include "data/transactionmode.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

#include <unistd.h>

namespace qv::data::exchange {

namespace {

namespace cx = core::exchange;

const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NAO");

// The requisition's flags for one laboratory: flagged for it, and sent.
struct Flags {
    const char *lab;
    const char *sent;
};

Flags flagsOf(SupportLab lab)
{
    return lab == SupportLab::Pardini ? Flags{"labpardini", "envpardini"} : Flags{"labdb", "envdb"};
}

QString pending(Flags f)
{
    return QStringLiteral("%1 = :vsim and %2 = :vnao").arg(QLatin1String(f.lab), QLatin1String(f.sent));
}

// The requisitions this transaction marked as sent (each row version
// carries the number of the transaction that wrote it).
QString markedHere(Flags f, const char *table = "")
{
    return QStringLiteral("%1%2 = :vsim and %1%3 = :vsim and %1rdb$record_version = current_transaction")
        .arg(QLatin1String(table), QLatin1String(f.lab), QLatin1String(f.sent));
}

QDate dateOf(const QVariant &v)
{
    return v.isNull() ? QDate() : v.toDateTime().date();
}

// The requisitions with their exam lines marked for Pardini and their
// catalog codes (empty when the exam left the catalog), in one reading of
// the requisitions: the outer join makes them drive, each looking up its
// own lines by index.
std::vector<cx::PardiniOrder> markedPardini(const QSqlDatabase &db)
{
    std::vector<cx::PardiniOrder> orders;
    QSqlQuery q = exec(db,
                       QStringLiteral("Select p.codigo_int, p.d_cadastro, p.horario, p.paciente, p.nome, p.data_nasc, "
                                      "p.sexo, r.controle, e.codpardini, e.matpardini from paciente p "
                                      "left join resultdia r on r.codigo_int = p.codigo_int and r.pardini = :vsim "
                                      "left join exame e on e.c_exame = r.c_exame where ")
                           + markedHere(flagsOf(SupportLab::Pardini), "p.")
                           + QStringLiteral(" order by p.codigo_int, r.descricao, r.controle"),
                       {{":vsim", kSim}});
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (orders.empty() || orders.back().codigoInt != code)
            orders.push_back({code, dateOf(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString(), dateOf(q.value(5)), q.value(6).toString(), {}});
        if (!q.value(7).isNull()) // a line of the requisition
            orders.back().exams.push_back({q.value(8).toString(), q.value(9).toString()});
    }
    return orders;
}

std::vector<cx::DbOrder> markedDb(const QSqlDatabase &db)
{
    std::vector<cx::DbOrder> orders;
    QSqlQuery q = exec(db,
                       QStringLiteral("Select codigo_int, nome, sexo, d_cadastro from paciente where ")
                           + markedHere(flagsOf(SupportLab::Db)) + QStringLiteral(" order by codigo_int"),
                       {{":vsim", kSim}});
    while (q.next())
        orders.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), dateOf(q.value(3))});
    return orders;
}

// Marks every pending requisition as sent, within the caller's
// transaction. Requisitions another workstation's batch is marking make the
// statement wait for that batch; once it commits, Firebird refuses with an
// update conflict, and run again (read committed) the statement leaves out
// the requisitions that batch took. Returns how many it marked (-1 when
// the driver cannot tell).
int markSent(const QSqlDatabase &db, Flags f)
{
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            return exec(db, QStringLiteral("Update paciente set %1 = :vsim where ").arg(QLatin1String(f.sent)) + pending(f),
                        {{":vsim", kSim}, {":vnao", kNao}})
                .numRowsAffected();
        } catch (const DbError &e) {
            if (isLockTimeout(e))
                throw DbError(QStringLiteral("Outro computador está gravando um lote deste laboratório há mais de %1 "
                                             "segundos. Nada foi gravado; tente de novo.")
                                  .arg(transactionmode::kLockTimeoutSeconds));
            if (!isWriteConflict(e) || attempt == kAttempts)
                throw;
        }
    }
}

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, why);
}

// Claims the batch's file name in `folder`: the lot's second, or the next
// one whose file does not exist yet, so that no batch replaces another's
// file. The name is held by an empty file until the batch's text replaces
// it. Moves `moment` to the second taken.
QString claimFile(const QString &folder, const QString &codNet, QDateTime &moment)
{
    for (int tries = 0;; ++tries) {
        const QString path = fileInFolder(folder, cx::batchFileName(codNet, moment));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!f.exists() || tries == 59)
            throw DbError(cannotWrite(path, f.errorString()));
        moment = moment.addSecs(1);
    }
}

// Writes `bytes` to a temporary file beside `path`, flushes it to the disk
// and renames it to `path`.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush() || ::fsync(f.handle()) != 0
        || !f.commit())
        throw DbError(cannotWrite(path, f.errorString()));
}

} // namespace

SupportBatch SupportBatchService::write(SupportLab lab, const QString &folder, const QDateTime &at) const
{
    m_session.require(right::Resultado);
    const QSqlDatabase db = m_session.db();
    const QSqlRecord settings = laboratoryRow(db);
    const QString codNet = text(settings.value(QStringLiteral("CODNET")));
    QDateTime moment = at;
    // checks the name before anything is read or claimed
    fileInFolder(folder, cx::batchFileName(codNet, moment));

    Transaction t(db);
    SupportBatch batch;
    if (lab == SupportLab::Pardini) {
        cx::PardiniBatch p;
        p.labCode = text(settings.value(QStringLiteral("PARDINI")));
        p.codNet = codNet;
        p.lastLot = scalar(db, QStringLiteral("Select first 1 lote from lotes")).toLongLong();
        if (markSent(db, flagsOf(lab)) != 0) // nothing marked: nothing to read
            p.orders = markedPardini(db);
        batch.path = claimFile(folder, codNet, moment);
        p.moment = moment;
        batch.xml = cx::pardiniXml(p);
        for (const cx::PardiniOrder &o : p.orders)
            batch.requisitions << o.codigoInt;
    } else {
        cx::DbBatch d;
        d.labCode = text(settings.value(QStringLiteral("DB")));
        if (markSent(db, flagsOf(lab)) != 0) // nothing marked: nothing to read
            d.orders = markedDb(db);
        batch.path = claimFile(folder, codNet, moment);
        batch.xml = cx::dbXml(d);
        for (const cx::DbOrder &o : d.orders)
            batch.requisitions << o.codigoInt;
    }
    try {
        writeFile(batch.path, cx::toWindows1252(batch.xml));
        t.commit();
    } catch (...) {
        QFile::remove(batch.path); // the claimed name, or the file of a batch whose marks were not kept
        throw;
    }
    return batch;
}

} // namespace qv::data::exchange
