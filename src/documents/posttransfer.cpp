/*
 * Runs one collection-post transfer. runPostTransfer checks the Postos right, names the file from
 * CODNET and the post, and finds the server account. Then it either builds the XML, saves it
 * readable by its owner only and uploads it by FTP, or downloads the file over HTTP into that same
 * local path and imports it. importPostFile skips the network and imports a file brought by hand,
 * after checking that its name belongs to this laboratory. Progress is reported in fixed
 * percentage bands. Network failures come back as outcomes with ok false, and configuration or
 * file problems throw data::Refusal.
 */
#include "documents/posttransfer.h"

#include "core/exchange/ownerfile.h"
#include "core/exchange/postrequisitions.h"
#include "core/exchange/postresults.h"
#include "data/activitylog.h"
#include "data/exchange/postexchange.h"
#include "data/exchangesettings.h"
#include "net/ftpclient.h"
#include "net/httpclient.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace qv::documents {

namespace {

using data::exchange::PostExchange;

// True for the two directions that write and upload a file; the other two download and import.
bool sends(PostDirection d)
{
    return d == PostDirection::SendToCentral || d == PostDirection::SendToPost;
}

// True when the file is a post's requisitions ("PC.xml"); false for results ("CP.xml").
bool requisitions(PostDirection d)
{
    return d == PostDirection::SendToCentral || d == PostDirection::ReceiveAtCentral;
}

// Checks only what the chosen path uses. An upload needs host and user for FTP; a download needs
// only the web address. Each missing setting throws a Refusal that says where to set it.
data::ServerAccount account(const data::ConfigFile &config, const data::SecretBox &secrets, bool upload)
{
    const data::ServerAccount a = data::serverAccount(config, secrets, data::ExchangeServer::CollectionPost);
    if (upload && (a.host.isEmpty() || a.user.isEmpty()))
        throw data::Refusal(QStringLiteral("O servidor dos postos de coleta não está configurado. Informe servidor, "
                                           "usuário, senha e endereço web em \"Configurar servidor\" na tela "
                                           "Postos de coleta."));
    if (!upload && a.web.trimmed().isEmpty())
        throw data::Refusal(QStringLiteral("O endereço web do servidor dos postos de coleta não está configurado. "
                                           "Informe-o em \"Configurar servidor\" na tela Postos de coleta."));
    return a;
}

// The files carry the clients' names, addresses and web passwords.
void save(const QString &path, const QByteArray &bytes)
{
    QString why;
    if (!core::exchange::writeOwnerOnly(path, bytes, &why))
        throw data::Refusal(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, why));
}

// The share of a transfer between `from` and `to` percent.
net::ProgressCallback transferShare(const PostProgress &progress, int from, int to)
{
    // Maps a byte count onto the band [from, to]. For example, with 40..95 and 50 of 100 bytes
    // done, it reports 40 + 55*50/100 = 67 (integer division). Returning true always lets the
    // transfer go on. A total of 0 reports nothing, which avoids dividing by zero.
    return [=](qint64 done, qint64 total) {
        if (progress && total > 0)
            progress(from + int((to - from) * done / total));
        return true;
    };
}

// The failure told to the person, its technical account kept in the log.
PostTransferOutcome failed(const data::Session &session, const QString &what, const net::Result &result,
                           const QString &message)
{
    // The person gets only `message`. The technical detail goes to the activity log under the user
    // and the action named by `what`.
    data::logNetworkFailure(session.db(), session.user(), what, result.detail);
    return {false, message, {}};
}

PostTransferOutcome upload(const data::Session &session, const data::ServerAccount &a, const QString &codnet,
                           const QString &path, const QString &name, const PostProgress &progress)
{
    net::FtpSettings settings;
    settings.host = a.host;
    settings.port = a.port;
    settings.user = a.user;
    settings.password = a.password;
    const net::FtpClient ftp(settings);
    // The remote folder is the post folder named after CODNET. MustExist means the upload relies
    // on that folder already being on the server.
    const net::RemoteFile target{QStringLiteral("public_html/webservice/postos/") + codnet + QLatin1Char('/'), name};
    net::Result sent = ftp.upload(path, target, net::FolderPolicy::MustExist, transferShare(progress, 40, 95));
    // Only a connection failure is retried, and only once. A login or transfer failure is reported
    // at once.
    if (sent.failure == net::Failure::Connect) // connects again once
        sent = ftp.upload(path, target, net::FolderPolicy::MustExist, transferShare(progress, 40, 95));
    if (!sent) {
        // Connection and login failures get a "could not connect" prefix; other failures show the
        // client's message as it is.
        const bool connecting = sent.failure == net::Failure::Connect || sent.failure == net::Failure::Login;
        return failed(session, QStringLiteral("envio de ") + name, sent,
                      connecting ? QStringLiteral("Não conectou : ") + sent.message : sent.message);
    }
    return {true, QStringLiteral("Transferido para webservice da Trevalune"), {}};
}

// Imports the file `path` of `post` (a download or a file brought by hand):
// all or nothing.
PostTransferOutcome importFile(PostExchange &exchange, PostDirection direction, const QString &post,
                               const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw data::Refusal(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    // ReceiveAtCentral imports requisitions; the other receiving direction imports results. The
    // import either takes the whole file or throws.
    const data::exchange::PostImportSummary summary = direction == PostDirection::ReceiveAtCentral
                                                          ? exchange.importRequisitions(post, file)
                                                          : exchange.importResults(post, file);
    // An import that returns has succeeded. Its summary lines, joined by newlines, fill the
    // outcome's text area.
    return {true, summary.finished, summary.lines.join(QLatin1Char('\n'))};
}

} // namespace

PostTransferOutcome runPostTransfer(data::Session &session, const data::ConfigFile &config,
                                    const data::SecretBox &secrets, PostDirection direction, const QString &post,
                                    const PostProgress &progress)
{
    // Reports a fixed milestone, and only when a progress callback was given.
    auto step = [&](int percent) {
        if (progress)
            progress(percent);
    };
    PostExchange exchange(session);
    session.require(data::right::Postos);
    const QString codnet = exchange.codnet();
    // The file name depends only on CODNET, the post and whether the file holds requisitions.
    // Sending and receiving of the same kind therefore use the same name, on the server and
    // locally.
    const QString name = requisitions(direction) ? PostExchange::requisitionFileName(codnet, post)
                                                 : PostExchange::resultsFileName(codnet, post);
    const QString folder = data::exchangeFolder(config, data::ExchangeFolder::Postos);
    data::fileInFolder(folder, codnet); // the server folder is named after it
    const QString path = data::fileInFolder(folder, name);
    // The account is checked before any file is built or downloaded, so a missing setting refuses
    // with nothing written.
    const data::ServerAccount server = account(config, secrets, sends(direction));
    // Bands: setup up to 10. When sending, the file is saved by 40 and uploaded from 40 to 95.
    // When receiving, the download runs from 10 to 60 and the import from 60 to 100.
    step(10);

    if (sends(direction)) {
        const QDateTime now = QDateTime::currentDateTime();
        // The records to send are read with the current time.
        const QByteArray bytes =
            direction == PostDirection::SendToCentral
                ? core::exchange::writeRequisitionFile(exchange.requisitionsToSend(post, now))
                : core::exchange::writeResultsFile(exchange.resultsToSend(post, now));
        save(path, bytes);
        step(40);
        // A failed upload still leaves the saved file in the local folder; the outcome carries the
        // failure.
        PostTransferOutcome outcome = upload(session, server, codnet, path, name, progress);
        // Both on success and on failure, the text area shows the XML just sent, decoded from
        // Windows-1252.
        outcome.text = core::exchange::fromWindows1252(bytes);
        step(100);
        return outcome;
    }

    QString base = server.web.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // CODNET and the file name are percent-encoded, so characters such as spaces or '#' cannot
    // break the URL path.
    const QString url = base + QStringLiteral("/webservice/postos/") +
                        QString::fromLatin1(QUrl::toPercentEncoding(codnet)) + QLatin1Char('/') +
                        QString::fromLatin1(QUrl::toPercentEncoding(name));
    // A file larger than any the import reads stops as it arrives.
    const net::Result got = net::httpDownload(url, path, std::chrono::seconds(60), transferShare(progress, 10, 60),
                                              core::exchange::kMaxPostFileBytes);
    // On a failed download the import is never reached, so the database is left as it was.
    if (!got)
        return failed(session, QStringLiteral("download de ") + name, got,
                      QStringLiteral("Erro no download: ") + got.message);
    step(60);
    // The import reads the downloaded file from the same local path the download wrote.
    PostTransferOutcome outcome = importFile(exchange, direction, post, path);
    step(100);
    return outcome;
}

PostTransferOutcome importPostFile(data::Session &session, const QString &path)
{
    PostExchange exchange(session);
    session.require(data::right::Postos);
    const QString codnet = exchange.codnet();
    const QString name = QFileInfo(path).fileName();
    // The suffix decides the direction. "PC.xml" is a post's requisitions, imported at the
    // central; "CP.xml" is results, imported at the post.
    const bool requisitionFile = name.endsWith(QLatin1String("PC.xml"));
    const bool resultsFile = name.endsWith(QLatin1String("CP.xml"));
    // The post code is what lies between CODNET and the 6-character suffix. For example, with
    // CODNET "123" and name "123ABCPC.xml" it is mid(3, 12 - 3 - 6) = "ABC".
    const QString post = name.mid(codnet.size(), name.size() - codnet.size() - 6);
    // The name must start with this laboratory's CODNET, end in a known suffix and leave a
    // non-empty post code; otherwise nothing is read.
    if (!name.startsWith(codnet) || (!requisitionFile && !resultsFile) || post.isEmpty())
        throw data::Refusal(QStringLiteral("O arquivo \"%1\" não é um arquivo de posto de coleta deste laboratório. O "
                                           "nome deve ser o Código Net (%2), o código do posto e PC.xml (requisições "
                                           "do posto, importadas na central) ou CP.xml (resultados, importados no "
                                           "posto). Nada foi importado.")
                                .arg(name, codnet));
    // The direction only chooses which import runs; ReceiveAtPost imports results.
    return importFile(exchange, requisitionFile ? PostDirection::ReceiveAtCentral : PostDirection::ReceiveAtPost, post,
                      path);
}

} // namespace qv::documents
