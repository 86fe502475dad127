/*
 * Builds the XML files that the laboratory publishes to its results web service: the released
 * requisitions with their exam lines and result rows, or the veterinarian or company list. Each
 * file is written owner-only into the XML exchange folder in Windows-1252. fileOf names the file
 * from CODNET and the kind's suffix, write fills and saves it, and importPage gives the page that
 * imports it once the caller has uploaded it with the account from account(). For results, write
 * keeps each requisition's own XML, so that markPublished can later set LIBERADO to 'N' only on
 * requisitions still identical to what was sent. write, lastResults and markPublished check the
 * Internet right before touching anything.
 */
#include "data/exchange/webpublish.h"

#include "core/exchange/ownerfile.h"
#include "core/exchange/webpublish.h"
#include "data/activitylog.h"
#include "data/errors.h"
#include "data/sql.h"
#include "data/transactionmode.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace qv::data::exchange {

namespace web = core::web;

namespace {

// One row per published kind; key and orderable matter only to the list kinds, since the results
// file is not built through orderBy.
struct KindInfo {
    const char *suffix; // of the file and of the page parameter, after CODNET
    const char *page;   // the import page, after the service's web address
    const char *table;  // the list published (veterinarians, companies)
    const char *key;
    QStringList orderable; // the columns the screen's list can be ordered by
};

// Picks the row by the kind's integer value, so the rows of kinds must stay in the order of
// WebKind's values: the first row, with no table, is the one write uses for WebKind::Results.
const KindInfo &info(WebKind kind)
{
    static const KindInfo kinds[] = {
        {"", "/webservice/novoenviovet.php", nullptr, nullptr, {}},
        {"med", "/webservice/novomed.php", "medico", "c_medi",
         {"C_MEDI", "NOME", "CONSELHO_NOME", "CONSELHO_UF", "NO_FONE", "NO_FONE1"}},
        {"emp", "/webservice/novoemp.php", "empresa", "codigo", {"CODIGO", "NOME", "TELEFONE"}},
    };
    return kinds[int(kind)];
}

// "nome", "NOME asc", "c_medi desc" -> "nome asc, c_medi asc" with only a
// column the list shows pasted in; the key breaks ties.
QString orderBy(const KindInfo &kind, const QString &order)
{
    // The order text is validated word by word before any of it reaches the SQL; only a name from
    // orderable is pasted in.
    const QStringList words = order.simplified().split(u' ', Qt::SkipEmptyParts);
    QString column = QStringLiteral("NOME");
    QString direction = QStringLiteral("asc");
    if (!words.isEmpty()) {
        // Upper-cased so that "nome" and "NOME" both match the orderable list.
        column = words[0].toUpper();
        // Example for companies: "  telefone DESC " gives TELEFONE and desc, "telefone desc,
        // codigo desc"; "nome asc x" (three words) or "email" (not listed) is refused.
        if (words.size() > 2 || !kind.orderable.contains(column))
            throw Refusal(QStringLiteral("Ordem de lista inválida: %1").arg(order));
        if (words.size() == 2) {
            direction = words[1].toLower();
            if (direction != QLatin1String("asc") && direction != QLatin1String("desc"))
                throw Refusal(QStringLiteral("Ordem de lista inválida: %1").arg(order));
        }
    }
    // The direction also applies to the key, so an empty order gives "nome asc, c_medi asc" for
    // veterinarians.
    return QStringLiteral("%1 %2, %3 %2").arg(column.toLower(), direction, QLatin1String(kind.key));
}

QString str(const QSqlQuery &q, int column)
{
    return text(q.value(column));
}

// The exam lines of a requisition by DESCRICAO, each with the result rows
// of its exam by CONTROLE; two queries per requisition.
std::vector<web::ExamItem> examsOf(const QSqlDatabase &db, const QString &codigoInt)
{
    const Binds code{{QStringLiteral(":vcodigo"), codigoInt}};
    // All result rows of the requisition in one query, grouped below by exam code instead of one
    // query per exam line.
    QSqlQuery r = exec(db,
                       QStringLiteral("select paciente, codigo_int, data, c_exame, controle, resultado, resultado1, "
                                      "unidade, texto, normal from result where codigo_int = :vcodigo "
                                      "order by c_exame, controle, rid"),
                       code);
    // Rows arrive ordered by c_exame, controle, rid, so each exam's vector keeps CONTROLE order.
    QHash<QString, std::vector<web::ResultItem>> results;
    while (r.next())
        results[str(r, 3)].push_back({str(r, 0), str(r, 1), r.value(2).toDate(), str(r, 3), r.value(4).toLongLong(),
                                      str(r, 5), str(r, 6), str(r, 7), str(r, 8), str(r, 9)});
    QSqlQuery q = exec(db,
                       QStringLiteral("select controle, paciente, obs, codigo_int, c_exame, campo4, descricao, longo "
                                      "from resultdia where codigo_int = :vcodigo order by descricao, controle"),
                       code);
    std::vector<web::ExamItem> rows;
    while (q.next()) {
        web::ExamItem e{q.value(0).toLongLong(), str(q, 1), str(q, 2), str(q, 3), str(q, 4), str(q, 5), str(q, 6),
                        str(q, 7), {}};
        // An exam with no result rows gets an empty vector; two lines of the same C_EXAME would
        // both carry the same rows.
        e.results = results.value(e.cexame);
        rows.push_back(std::move(e));
    }
    return rows;
}

// The requisitions whose results are entered and released, by name, or the
// one of `codigoInt` while it still is.
std::vector<web::RequisitionItem> releasedRequisitions(const QSqlDatabase &db, const QString &codigoInt = QString())
{
    const QString columns = QStringLiteral("select codigo_int, d_cadastro, nome, sexo, data_nasc, paciente, d_conv, "
                                           "horario, no_medico, codnet, senha, crm, idade, raca, especie, "
                                           "responsavel from paciente where lancado = 'X' and liberado = 'S' ");
    // With a code, the query yields nothing once the requisition is no longer entered ('X') and
    // released ('S'), which markPublished reads as blocked or changed.
    QSqlQuery q = codigoInt.isEmpty()
                      ? exec(db, columns + QStringLiteral("order by nome, codigo_int"))
                      : exec(db, columns + QStringLiteral("and codigo_int = :vcodigo"),
                             {{QStringLiteral(":vcodigo"), codigoInt}});
    std::vector<web::RequisitionItem> rows;
    while (q.next()) {
        web::RequisitionItem p{str(q, 0),  q.value(1).toDate(), str(q, 2),  str(q, 3),  q.value(4).toDate(),
                               str(q, 5),  str(q, 6),           str(q, 7),  str(q, 8),  str(q, 9),
                               str(q, 10), str(q, 11),          str(q, 12), str(q, 13), str(q, 14),
                               str(q, 15), {}};
        rows.push_back(std::move(p));
    }
    // Exam lines are read only after every requisition row has been collected: two more queries
    // per requisition.
    for (web::RequisitionItem &p : rows)
        p.exams = examsOf(db, p.codigoInt);
    return rows;
}

// Locks a requisition's row, exam lines and result rows until the
// transaction ends: a workstation saving one of them makes this wait for it,
// and one that comes later waits for the transaction. Each row is locked as
// it is fetched (a row that cannot be locked fails the fetch, not the
// statement).
void lockRequisition(const QSqlDatabase &db, const QString &codigoInt)
{
    const Binds code{{QStringLiteral(":vcodigo"), codigoInt}};
    // Requisition first, then its exam lines, then its result rows, the same order for every
    // requisition marked.
    for (const char *sql : {"select codigo_int from paciente where codigo_int = :vcodigo with lock",
                            "select controle from resultdia where codigo_int = :vcodigo with lock",
                            "select rid from result where codigo_int = :vcodigo with lock"}) {
        QSqlQuery q = exec(db, QString::fromLatin1(sql), code);
        // The loop only fetches; fetching is what takes each row's lock.
        while (nextRow(q)) {
        }
    }
}

// The results file carries each client's web password: readable by its
// owner only.
void saveFile(const QString &path, const QByteArray &bytes)
{
    QString why;
    // On failure `why` holds the reason shown with the path.
    if (!core::exchange::writeOwnerOnly(path, bytes, &why))
        throw DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, why));
}

} // namespace

bool isWebAddress(const QString &address)
{
    const QUrl web(address, QUrl::StrictMode);
    return web.isValid() && (web.scheme() == QLatin1String("http") || web.scheme() == QLatin1String("https"))
           && !web.host().isEmpty();
}

WebPublishService::WebPublishService(const Session &session, ConfigFile config, SecretBox secrets)
    : m_session(session), m_config(std::move(config)), m_secrets(std::move(secrets))
{
}

void WebPublishService::checkAccess() const
{
    m_session.require(right::Internet);
}

std::unique_ptr<ListModel> WebPublishService::released() const
{
    // The screen's list is over PACIENTE with the same LANCADO = 'X' and LIBERADO = 'S' filter as
    // releasedRequisitions, so it shows what a results file would carry.
    return openList(m_session, right::Internet,
                    {"PACIENTE",
                     "CODIGO_INT",
                     {"CODIGO_INT", "NOME", "D_CADASTRO", "NO_MEDICO"},
                     "NOME",
                     {"NOME"},
                     true,
                     {{QStringLiteral("LANCADO"), QStringLiteral("X")}, {QStringLiteral("LIBERADO"), QStringLiteral("S")}},
                     std::nullopt});
}

QString WebPublishService::codnet() const
{
    // Read anew on each call; blanks around the code are dropped, and an empty code refuses before
    // any name is built.
    const QString code = text(scalar(m_session.db(), QStringLiteral("select first 1 codnet from laborato"))).trimmed();
    if (code.isEmpty())
        throw Refusal(QStringLiteral("O Código Net do laboratório não está preenchido na configuração do sistema."));
    return code;
}

WebFile WebPublishService::fileOf(WebKind kind) const
{
    WebFile file;
    file.kind = kind;
    // With CODNET "ABC": results gives parameter "ABC" and file "ABC.xml", veterinarians "ABCmed"
    // and "ABCmed.xml", companies "ABCemp" and "ABCemp.xml".
    file.parameter = codnet() + QLatin1String(info(kind).suffix);
    file.remoteName = file.parameter + QLatin1String(".xml");
    file.path = fileInFolder(exchangeFolder(m_config, ExchangeFolder::Xml), file.remoteName);
    return file;
}

WebFile WebPublishService::write(WebKind kind, const QString &order, const QDateTime &now) const
{
    checkAccess();
    WebFile file = fileOf(kind);
    const QSqlDatabase db = m_session.db();
    if (kind == WebKind::Results) {
        // Each requisition's XML is kept beside the file's XML; markPublished compares against it
        // after the upload.
        const std::vector<web::RequisitionItem> rows = releasedRequisitions(db);
        for (const web::RequisitionItem &p : rows)
            file.requisitions.push_back({p.codigoInt, web::requisitionXml(p)});
        file.xml = web::resultsXml(now, rows);
    } else {
        const KindInfo &k = info(kind);
        const bool vets = kind == WebKind::Veterinarians;
        const QString columns = vets ? QStringLiteral("nome, conselho_nome, c_medi, conselho_uf, email, homepage")
                                     : QStringLiteral("codigo, nome, endereco, telefone");
        // The ORDER BY comes from orderBy, which refuses any column the list does not show.
        QSqlQuery q = exec(db, QStringLiteral("select %1 from %2 order by %3")
                                   .arg(columns, QLatin1String(k.table), orderBy(k, order)));
        std::vector<web::VeterinarianItem> medicos;
        std::vector<web::CompanyItem> empresas;
        while (q.next()) {
            if (vets)
                medicos.push_back({str(q, 0), str(q, 1), str(q, 2), str(q, 3), str(q, 4), str(q, 5)});
            else
                empresas.push_back({str(q, 0), str(q, 1), str(q, 2), str(q, 3)});
        }
        // The veterinarian file also carries CODNET, read again here.
        file.xml = vets ? web::veterinariansXml(now.date(), codnet(), medicos)
                        : web::companiesXml(now.date(), empresas);
    }
    // Saved owner-only, since the results file carries each client's web password.
    saveFile(file.path, web::toWindows1252(file.xml));
    return file;
}

WebFile WebPublishService::lastResults() const
{
    checkAccess();
    WebFile file = fileOf(WebKind::Results);
    QFile f(file.path);
    // A file that cannot be opened leaves xml empty with no error; requisitions stays empty either
    // way, so this file can't mark anything as published.
    if (f.open(QIODevice::ReadOnly))
        file.xml = web::fromWindows1252(f.readAll());
    return file;
}

ServerAccount WebPublishService::account() const
{
    ServerAccount a = serverAccount(m_config, m_secrets, ExchangeServer::WebService);
    // Host, user and web address are all needed to upload and to call the import page; a password
    // is not checked here.
    if (a.host.isEmpty() || a.user.isEmpty() || a.web.isEmpty())
        throw Refusal(QStringLiteral("O servidor dos laudos na internet não está configurado. Informe servidor, "
                                     "usuário, senha e endereço web em \"Configurar servidor\" na tela Laudos "
                                     "na Internet."));
    if (!isWebAddress(a.web))
        throw Refusal(QStringLiteral("O endereço web do servidor dos laudos na internet deve começar com http:// ou "
                                     "https://: %1").arg(a.web));
    return a;
}

QUrl WebPublishService::importPage(const ServerAccount &account, const WebFile &file)
{
    QString base = account.web;
    while (base.endsWith(u'/'))
        base.chop(1);
    // The parameter is percent-encoded, so a CODNET with spaces or symbols still reaches the page
    // as one value.
    return QUrl(base + QLatin1String(info(file.kind).page) + QLatin1String("?arquivo=")
                + QString::fromLatin1(QUrl::toPercentEncoding(file.parameter)));
}

int WebPublishService::markPublished(const WebFile &file) const
{
    checkAccess();
    const QSqlDatabase db = m_session.db();
    constexpr int kAttempts = 5;
    // Each attempt marks the whole file in one transaction: either every unchanged requisition is
    // marked, or none is.
    for (int attempt = 1;; ++attempt) {
        // Restarted each attempt, so the wait checked below is that of the current attempt only.
        QElapsedTimer waited;
        waited.start();
        try {
            int marked = 0;
            Transaction t(db);
            for (const PublishedRequisition &sent : file.requisitions) {
                lockRequisition(db, sent.codigoInt);
                const std::vector<web::RequisitionItem> now = releasedRequisitions(db, sent.codigoInt);
                // The requisition is rebuilt after its rows are locked, so the comparison sees
                // what was saved before the lock and nothing can change it until commit.
                if (now.empty() || web::requisitionXml(now.front()) != sent.xml)
                    continue; // blocked or changed since the file was built: not what the site shows
                // LIBERADO 'N' drops it from releasedRequisitions, so the next results file leaves
                // it out.
                exec(db, QStringLiteral("update paciente set liberado = 'N' where codigo_int = :vcodigo"),
                     {{QStringLiteral(":vcodigo"), sent.codigoInt}});
                ++marked;
            }
            t.commit();
            // The count excludes requisitions skipped as blocked or changed.
            return marked;
        } catch (const DbError &e) {
            // A conflict right after the other workstation saved: run again,
            // reading what it saved. One that came after the whole wait, or
            // again and again: that workstation is still at it.
            const bool heldTooLong =
                isLockTimeout(e) || waited.elapsed() >= transactionmode::kLockTimeoutSeconds * 1000;
            // Any other database error is passed on at once, without retrying.
            if (!isWriteConflict(e) && !isLockTimeout(e))
                throw;
            // Up to five attempts; a lock timeout, or one attempt that waited the whole timeout,
            // gives up at once.
            if (heldTooLong || attempt == kAttempts)
                throw DbError(QStringLiteral("Outro computador está alterando uma das requisições publicadas há mais "
                                             "de %1 segundos. O arquivo foi enviado, mas nenhuma requisição foi "
                                             "marcada como publicada; elas irão de novo na próxima publicação.")
                                  .arg(transactionmode::kLockTimeoutSeconds));
        }
    }
}

void WebPublishService::logFailure(const QString &what, const QString &detail) const
{
    // Recorded with the session's user.
    logNetworkFailure(m_session.db(), m_session.user(), what, detail);
}

} // namespace qv::data::exchange
