#pragma once
// The order batches for the support laboratories ("Criar Novo XML Pardini",
// "Criar Novo XML DB"): every requisition flagged for the laboratory and not
// yet sent (LABPARDINI/ENVPARDINI, LABDB/ENVDB = "SIM"/"NAO") goes into one
// file in the laboratory's exchange folder, named after the lot
// (CODNET + ddmmyyyy + hhmmss + ".xml"), and is marked as sent.
//
// A batch is whole or absent, whenever its process stops (kill -9, power
// cut): the requisitions are marked first, inside one transaction, and the
// batch is made of the rows it marked, so that when two workstations make
// the same batch at once the second waits for the first and takes only
// what the first left pending. The file is written whole under a temporary
// name in the same folder (".NAME.lote-TAG", TAG telling which database
// made it), readable by its owner only, and flushed to the disk; the
// transaction then records the file's name in the activity log
// ("Gravou lote XML Pardini." / "Gravou lote XML DB.", the name in OBS) and
// commits; the file takes its name after that. The next batch into the
// folder settles what a batch cut short left: a temporary file whose record
// was committed takes its name, one whose record is absent (its marks were
// undone with it) is removed. Each requisition is thus in exactly one whole
// file and marked, or pending with no file naming it. One batch at a time
// works in a folder (a lock on the folder, which ends with its process). A
// file of the same name is never replaced: a second batch made within the
// same second takes the next free second as its lot time.
//
//   SupportBatchService batches(session);
//   SupportBatch done = batches.write(SupportLab::Pardini,
//                                     exchangeFolder(config, ExchangeFolder::Pardini));
#include "data/session.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qv::data::exchange {

enum class SupportLab { Pardini, Db };

struct SupportBatch {
    QString path;             // the file written
    QString xml;              // its text, as the screen shows it
    QStringList requisitions; // CODIGO_INT of the requisitions marked as sent
};

class SupportBatchService {
public:
    explicit SupportBatchService(const Session &session) : m_session(session) {}

    // Makes the batch for `lab` at `moment` (its lot code, date and time)
    // into `folder`, after settling what batches cut short left there.
    // Needs the right RESULTADO. Throws Refusal when the laboratory's
    // network code cannot name a file, DbError when the file cannot be
    // written (nothing marked) or the database fails.
    SupportBatch write(SupportLab lab, const QString &folder,
                       const QDateTime &moment = QDateTime::currentDateTime()) const;

private:
    const Session &m_session;
};

} // namespace qv::data::exchange
