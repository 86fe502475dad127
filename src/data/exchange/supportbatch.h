#pragma once
// The order batches for the support laboratories ("Criar Novo XML Pardini",
// "Criar Novo XML DB"): every requisition flagged for the laboratory and not
// yet sent (LABPARDINI/ENVPARDINI, LABDB/ENVDB = "SIM"/"NAO") goes into one
// file in the laboratory's exchange folder, named after the lot
// (CODNET + ddmmyyyy + hhmmss + ".xml"), and is marked as sent.
//
// The file is written under a temporary name, flushed to the disk and then
// renamed; the marks of the batch are one transaction committed only after
// that, so a batch whose file could not be written marks nothing and its
// requisitions stay pending for the next one. The requisitions are marked
// first, inside that transaction, and the batch is made of the rows it
// marked: when two workstations make the same batch at once, the second
// waits for the first and takes only what the first left pending, so no
// requisition is sent twice or marked without being sent. A file of the
// same name is never replaced: a second batch made within the same second
// takes the next free second as its lot time.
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
    // into `folder`. Needs the right RESULTADO. Throws Refusal when the
    // laboratory's network code cannot name a file, DbError when the file
    // cannot be written (nothing marked) or the database fails.
    SupportBatch write(SupportLab lab, const QString &folder,
                       const QDateTime &moment = QDateTime::currentDateTime()) const;

private:
    const Session &m_session;
};

} // namespace qv::data::exchange
