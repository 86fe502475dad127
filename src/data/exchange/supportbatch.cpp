#include "data/exchange/supportbatch.h"

#include "core/exchange/batchtext.h"
#include "core/exchange/dbbatch.h"
#include "core/exchange/pardinibatch.h"
#include "data/activitylog.h"
#include "data/errors.h"
#include "data/exchangesettings.h"
#include "data/pausepoint.h"
#include "data/settingsservice.h"
#include "data/sql.h"
#include "data/tempfiles.h"
#include "data/transactionmode.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    return retryingConflicts(
        [&] {
            return exec(db, QStringLiteral("Update paciente set %1 = :vsim where ").arg(QLatin1String(f.sent)) + pending(f),
                        {{":vsim", kSim}, {":vnao", kNao}})
                .numRowsAffected();
        },
        QStringLiteral("Outro computador está gravando um lote deste laboratório há mais de %1 segundos. Nada foi "
                       "gravado; tente de novo.")
            .arg(transactionmode::kLockTimeoutSeconds));
}

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, why);
}

Activity activityOf(SupportLab lab)
{
    return lab == SupportLab::Pardini ? Activity::PardiniBatch : Activity::DbBatch;
}

// The batch folder, held by one batch at a time: a lock on the folder
// itself, which the system drops when the process ends, however it ends.
// Whatever temporary file lies in the folder while it is held was left by
// a batch that is over.
class FolderLock {
public:
    // `file`: the batch's file, named in the message when the folder cannot
    // be used.
    FolderLock(const QString &folder, const QString &file)
    {
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            throw DbError(cannotWrite(file, tempfiles::systemErrorText(errno)));
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(m_fd);
                throw DbError(cannotWrite(file, tempfiles::systemErrorText(error)));
            }
        }
    }
    ~FolderLock() { ::close(m_fd); }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd = -1;
};

// Which database a temporary batch file belongs to: a folder may serve
// more than one (a training copy beside the laboratory's own), and only the
// database that made a file can tell whether its marks were kept.
QString databaseTag(const QSqlDatabase &db)
{
    QSqlQuery q = exec(db, QStringLiteral("select mon$database_name, mon$creation_date from mon$database"));
    QByteArray identity;
    if (q.next())
        identity = q.value(0).toString().toUtf8() + '|' + q.value(1).toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(12));
}

// The batch file's temporary name while its marks are not yet kept:
// ".NAME.lote-TAG".
QString temporaryOf(const QString &path, const QString &tag)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.lote-%2").arg(info.fileName(), tag));
}

const QRegularExpression &temporaryPattern()
{
    static const QRegularExpression p(QStringLiteral("^\\.(.+\\.xml)\\.lote-([0-9a-f]+)$"));
    return p;
}

// How a batch file is named in the activity log: its folder's canonical
// path and its name, so that batches of the other laboratory, or of this
// one in another folder, named alike in the same second, never stand for it.
QString recordedAs(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
}

// True when the activity log holds the record of `lab`'s batch file
// `path`, which its batch writes in the transaction of its marks. The lot's
// date is in the name (CODNET + ddmmyyyy + hhmmss + ".xml"), and the record
// is dated with it.
bool batchRecorded(const QSqlDatabase &db, SupportLab lab, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QDate date = QDate::fromString(name.chopped(4).right(14).left(8), QStringLiteral("ddMMyyyy"));
    if (!date.isValid())
        return false;
    const QString recorded = recordedAs(path);
    QSqlQuery q = exec(db, QStringLiteral("select obs from logs where data = :vdata and atividade = :vatividade"),
                       {{":vdata", date}, {":vatividade", activityText(activityOf(lab))}});
    while (q.next())
        if (text(q.value(0)) == recorded)
            return true;
    return false;
}

// Settles the temporary files that batches of this database cut short
// left in `folder` (held): one whose marks were kept takes its name, one
// whose marks were undone is removed, so that each requisition is in one
// whole file and marked, or pending with no file naming it.
void settleLeftovers(const QSqlDatabase &db, SupportLab lab, const QString &folder, const QString &tag)
{
    const QDir dir(folder);
    bool changed = false;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = temporaryPattern().match(name);
        if (!m.hasMatch() || m.captured(2) != tag)
            continue; // not a batch file, or another database's
        const QString temporary = dir.filePath(name);
        const QString final = dir.filePath(m.captured(1));
        if (!batchRecorded(db, lab, final)) {
            QFile::remove(temporary);
        } else if (QFileInfo::exists(final)) {
            // cut short between the two names of one file
            struct stat a {}, b {};
            if (::stat(QFile::encodeName(temporary).constData(), &a) == 0
                && ::stat(QFile::encodeName(final).constData(), &b) == 0 && a.st_dev == b.st_dev
                && a.st_ino == b.st_ino)
                QFile::remove(temporary);
            else
                continue; // a stranger's file holds the name: left for a person to look at
        } else if (const int error = tempfiles::publish(temporary, final, false)) {
            throw DbError(cannotWrite(final, tempfiles::systemErrorText(error)));
        }
        changed = true;
    }
    if (changed)
        tempfiles::syncFolder(folder);
}

// The batch's file name in `folder`: the lot's second, or the next one
// whose name is free (no file, no temporary file of any database), so that
// no batch replaces another's file. Moves `moment` to the second taken.
QString freeName(const QString &folder, const QString &codNet, QDateTime &moment)
{
    const QDir dir(folder);
    const QStringList temporaries = dir.entryList({QStringLiteral(".*.lote-*")}, QDir::Files | QDir::Hidden);
    for (int tries = 0;; ++tries) {
        const QString name = cx::batchFileName(codNet, moment);
        const QString path = fileInFolder(folder, name);
        const bool pending = std::any_of(temporaries.begin(), temporaries.end(), [&](const QString &t) {
            return t.startsWith(QLatin1Char('.') + name + QLatin1String(".lote-"));
        });
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink() && !pending)
            return path;
        if (tries == 59)
            throw DbError(cannotWrite(path, tempfiles::systemErrorText(EEXIST)));
        moment = moment.addSecs(1);
    }
}

// Writes `bytes` into the new file `path`, readable by its owner only from
// its creation, and flushes it to the disk.
void writeTemporary(const QString &path, const QString &shownAs, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(cannotWrite(shownAs, tempfiles::systemErrorText(errno)));
    auto put = [&](const char *data, qsizetype size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    };
    const qsizetype half = bytes.size() / 2;
    bool ok = put(bytes.constData(), half);
    pausePoint("lote-metade");
    ok = ok && put(bytes.constData() + half, bytes.size() - half) && ::fsync(fd) == 0;
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        QFile::remove(path);
        throw DbError(cannotWrite(shownAs, tempfiles::systemErrorText(error)));
    }
}

} // namespace

SupportBatch SupportBatchService::write(SupportLab lab, const QString &folder, const QDateTime &at) const
{
    m_session.require(right::Resultado);
    const QSqlDatabase db = m_session.db();
    const QSqlRecord settings = laboratoryRow(db);
    const QString codNet = text(settings.value(QStringLiteral("CODNET")));
    QDateTime moment = at;
    // checks the name before anything is read or written
    const FolderLock lock(folder, fileInFolder(folder, cx::batchFileName(codNet, moment)));
    const QString tag = databaseTag(db);
    settleLeftovers(db, lab, folder, tag);

    // The marks and the file's record are one transaction; the file is
    // written whole under a temporary name before it commits, and takes its
    // name after. Cut short before the commit, the marks are undone and the
    // next batch removes the temporary file; after it, the next batch finds
    // the record and gives the file its name.
    Transaction t(db);
    SupportBatch batch;
    if (lab == SupportLab::Pardini) {
        cx::PardiniBatch p;
        p.labCode = text(settings.value(QStringLiteral("PARDINI")));
        p.codNet = codNet;
        p.lastLot = scalar(db, QStringLiteral("Select first 1 lote from lotes")).toLongLong();
        if (markSent(db, flagsOf(lab)) != 0) // nothing marked: nothing to read
            p.orders = markedPardini(db);
        pausePoint("lote-marcado");
        batch.path = freeName(folder, codNet, moment);
        p.moment = moment;
        batch.xml = cx::pardiniXml(p);
        for (const cx::PardiniOrder &o : p.orders)
            batch.requisitions << o.codigoInt;
    } else {
        cx::DbBatch d;
        d.labCode = text(settings.value(QStringLiteral("DB")));
        if (markSent(db, flagsOf(lab)) != 0) // nothing marked: nothing to read
            d.orders = markedDb(db);
        pausePoint("lote-marcado");
        batch.path = freeName(folder, codNet, moment);
        batch.xml = cx::dbXml(d);
        for (const cx::DbOrder &o : d.orders)
            batch.requisitions << o.codigoInt;
    }
    const QString temporary = temporaryOf(batch.path, tag);
    writeTemporary(temporary, batch.path, cx::toWindows1252(batch.xml));
    pausePoint("lote-temporario");
    try {
        appendLog(db, LogEntry{activityOf(lab), m_session.user(), {}, {}, {}, recordedAs(batch.path)}, moment);
        pausePoint("lote-registrado");
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // A commit that fails may still have been made (the connection lost on
    // its way back): the temporary file stays for the next batch to settle.
    t.commit();
    pausePoint("lote-confirmado");
    if (const int error = tempfiles::publish(temporary, batch.path, false))
        throw DbError(QStringLiteral("O lote foi gravado e seus pedidos marcados como enviados, mas o arquivo %1 "
                                     "não pôde receber seu nome (%2); o próximo lote o põe no lugar.")
                          .arg(batch.path, tempfiles::systemErrorText(error)));
    pausePoint("lote-publicado");
    return batch;
}

} // namespace qv::data::exchange
