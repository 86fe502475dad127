#pragma once
// The collection-post exchange as the database sees it, under the right
// POSTOS: the requisitions a post sends to the central laboratory, their
// import at the central, the results the central sends back, and their
// import at the post. Files travel through the collection-post server; the
// transfers are the caller's (documents/posttransfer.h).
//
// Imports take a file received from outside. The whole file is read and
// checked before anything is written, and then written in one transaction:
// an import completes or changes nothing (a file cut short, a value that
// does not convert, an unknown exam, a process stopped half way). Refused
// (Refusal, nothing written): a file of another laboratory (CODNET) or of
// another post than the one chosen, a requisition code that is not the
// chosen post's code, "-" and ten digits, a requisition code the central
// holds for another animal (naming the code and both animals), an exam
// line of one requisition filed under another, an exam the catalog does
// not hold, an exam twice in one requisition, a value longer than its
// column, a number beyond what its column takes, an encoding the file
// declares and the reader cannot honour (core/exchange/postformat.h).
//
// Importing the same file again leaves the same data as importing it once:
//  - requisitions are keyed by CODIGO_INT; a requisition already at the
//    central has the columns the file carries updated in place, so what the
//    central added since (results entered, release, printed marks) stays;
//  - exam lines are keyed by (CODIGO_INT, C_EXAME): a line already there is
//    updated and keeps its result rows; a new line gets its empty result rows
//    from the exam's layout (define); a line the post no longer sends is
//    removed with its result rows;
//  - at the post, the result rows of each (CODIGO_INT, C_EXAME) the results
//    file carries replace the rows of that exam; rows of requisitions the
//    post does not hold are left out and counted.
#include "core/exchange/postrequisitions.h"
#include "core/exchange/postresults.h"
#include "data/session.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv::data::exchange {

struct CollectionPost {
    QString code; // posto.CO_POSTO
    QString name; // posto.NO_POSTO
};

// What an import did, and the lines the screen shows for it.
struct PostImportSummary {
    QStringList lines;
    QString finished; // the closing message
    int requisitions = 0;
    int examLines = 0;
    int resultRows = 0;
    int skippedRows = 0; // result rows of requisitions this post does not hold
};

class PostExchange {
public:
    explicit PostExchange(Session &session);

    // "Select * from posto order by no_posto".
    std::vector<CollectionPost> posts() const;
    // The laboratory's network code (laborato.CODNET); Refusal when it is not
    // set, since it names the files and the server folder.
    QString codnet() const;
    // CODNET + post + "PC.xml" and CODNET + post + "CP.xml".
    static QString requisitionFileName(const QString &codnet, const QString &post);
    static QString resultsFileName(const QString &codnet, const QString &post);

    // At the post: its requisitions still marked TRANSP = "NAO", in name
    // order, each with its exam lines in DESCRICAO order. Nothing is changed.
    core::exchange::RequisitionFile requisitionsToSend(const QString &post, const QDateTime &now) const;
    // At the central: a requisition file of `post`.
    PostImportSummary importRequisitions(const QString &post, QIODevice &file);

    // At the central: the result rows of the post's requisitions marked
    // TRANSP = "NAO", by requisition code. Nothing is changed.
    core::exchange::ResultsFile resultsToSend(const QString &post, const QDateTime &now) const;
    // At the post: a results file for `post`.
    PostImportSummary importResults(const QString &post, QIODevice &file);

private:
    void requirePost(const QString &post) const;

    Session &m_session;
};

} // namespace qv::data::exchange
