#include "data/sql.h"

#include "data/fbstatus.h"
#include "data/transactionmode.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <ibase.h>

#include <algorithm>
#include <atomic>

namespace qv::data {

namespace {
QString failure(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}
} // namespace

QSqlQuery exec(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(failure(q.lastError()));
    for (const auto &[name, value] : binds)
        q.bindValue(name, value);
    if (!q.exec())
        throw DbError(failure(q.lastError()));
    return q;
}

bool nextRow(QSqlQuery &q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        throw DbError(failure(q.lastError()));
    return false;
}

void execDirect(const QSqlDatabase &db, const QString &sql)
{
    // Qt's driver forgets a transaction whose commit failed instead of
    // rolling it back, leaving its half-made change pending on the
    // connection; so this runs in a transaction of its own through the
    // client library, rolled back when its commit fails.
    const QVariant native = db.driver() ? db.driver()->handle() : QVariant();
    if (!native.isValid() || native.metaType() != QMetaType::fromType<isc_db_handle>())
        throw DbError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    isc_db_handle handle = *static_cast<const isc_db_handle *>(native.constData());
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &handle, short(sizeof tpb), tpb))
        throw DbError(firebirdStatusText(status));
    const QByteArray text = sql.toUtf8();
    if (isc_dsql_execute_immediate(status, &handle, &tr, 0, text.constData(), SQL_DIALECT_V6, nullptr)
        || isc_commit_transaction(status, &tr)) {
        const QString why = firebirdStatusText(status);
        ISC_STATUS_ARRAY ignored{};
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        throw DbError(why);
    }
}

bool isWriteConflict(const DbError &e)
{
    const QString t = e.text().toLower();
    // "cannot update erased record": the row was deleted by a workstation
    // that committed while this one waited for it; run again, the statement
    // no longer finds it.
    return !isLockTimeout(e)
        && (t.contains(QLatin1String("update conflict")) || t.contains(QLatin1String("deadlock"))
            || t.contains(QLatin1String("lock conflict")) || t.contains(QLatin1String("erased record")));
}

bool isLockTimeout(const DbError &e)
{
    const QString t = e.text().toLower();
    return t.contains(QLatin1String("lock time-out")) || t.contains(QLatin1String("lock timeout"));
}

namespace {
std::atomic<quint64> g_conflictRetries{0};
} // namespace

void afterConflict(const DbError &e, int attempt, int attempts, const QString &lockedTooLong)
{
    if (isLockTimeout(e))
        throw DbError(!lockedTooLong.isEmpty()
                          ? lockedTooLong
                          : QStringLiteral("Outra estação está gravando os mesmos dados há mais de %1 segundos. "
                                           "Nada foi gravado; tente de novo.")
                                .arg(transactionmode::kLockTimeoutSeconds));
    if (!isWriteConflict(e))
        throw; // not a conflict: the failure as it was
    if (attempt >= attempts)
        throw DbError(QStringLiteral("Outra estação gravou os mesmos dados ao mesmo tempo, %1 vezes seguidas. "
                                     "Nada foi gravado; tente de novo.")
                          .arg(attempt));
    ++g_conflictRetries;
    // The first time at once: the other workstation has just committed, and
    // whoever runs first gets the row (a statement waits in the server for
    // a row another holds, so this is no busy loop). After that a pause of
    // up to a quarter of a millisecond, doubling each time up to 20 ms,
    // drawn at random so that workstations that keep meeting part.
    if (attempt > 1) {
        const int longest = std::min(250 << std::min(attempt - 2, 7), 20000);
        QThread::usleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(longest + 1)));
    }
}

quint64 conflictRetries()
{
    return g_conflictRetries.load();
}

std::optional<QString> knownDbFailure(const QString &engineText)
{
    static const std::pair<const char *, const char *> known[] = {
        {"violation of PRIMARY or UNIQUE KEY constraint",
         "Já existe um registro com este código. Nada foi gravado: digite outro código."},
        {"violation of FOREIGN KEY constraint",
         "Este registro está em uso em outro cadastro. Nada foi gravado nem excluído."},
        {"string right truncation", "Um dos valores digitados é maior do que o campo permite. Nada foi gravado."},
        {"numeric overflow", "Um dos números digitados é grande demais para o campo. Nada foi gravado."},
        {"lock time-out", "Outra estação reteve este registro por tempo demais. Nada foi gravado; tente de novo."},
        {"lock conflict", "Este registro está sendo alterado em outra estação. Tente novamente em instantes."},
        {"update conflicts with concurrent update",
         "Este registro está sendo alterado em outra estação. Tente novamente em instantes."},
        {"deadlock", "Este registro está sendo alterado em outra estação. Tente novamente em instantes."},
        {"erased record", "Este registro foi excluído em outra estação. Nada foi gravado."},
        {"validation error for column", "Um campo obrigatório ficou vazio ou com valor inválido. Nada foi gravado."},
        {"Unable to complete network request",
         "Não foi possível falar com o servidor do banco de dados. Confira o nome do servidor e a rede."},
        {"connection lost", "A conexão com o servidor do banco de dados foi perdida."},
        {"connection shutdown", "A conexão com o servidor do banco de dados foi perdida."},
        {"Error reading data from the connection", "A conexão com o servidor do banco de dados foi perdida."},
        {"Error writing data to the connection", "A conexão com o servidor do banco de dados foi perdida."},
        {"user name and password are not defined", "O usuário ou a senha do banco de dados foram recusados."},
        {"no permission for", "O usuário do banco de dados não tem permissão para esta operação."},
        {"is not a valid database", "O arquivo informado não é um banco de dados Firebird."},
        {"unsupported on-disk structure",
         "O arquivo do banco de dados é de outra versão do Firebird e não pode ser aberto por esta."},
        {"database shutdown", "O banco de dados está fechado para manutenção."},
        {"shutdown in progress", "O banco de dados está fechado para manutenção."},
        {"cannot open backup file",
         "O servidor do banco de dados não conseguiu abrir o arquivo de backup: confira o caminho, como o servidor o "
         "vê, e as permissões da pasta."},
        {"operation for file", "O servidor não conseguiu abrir, ler ou gravar o arquivo do banco de dados."},
        {"Table unknown", "O banco de dados não tem as tabelas que esta versão do programa espera."},
        {"Column unknown", "O banco de dados não tem as colunas que esta versão do programa espera."},
    };
    for (const auto &[english, portuguese] : known)
        if (engineText.contains(QLatin1String(english), Qt::CaseInsensitive))
            return QString::fromUtf8(portuguese);
    return std::nullopt;
}

namespace {

// The program's own texts are Portuguese sentences, which carry accented
// letters ("não", "está", "código"); the engine's are English. Names the
// engine quotes (files, values) are left out of the look.
bool inPortuguese(const QString &text)
{
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|'[^']*'"));
    static const QRegularExpression portuguese(QStringLiteral("[ãõçáéíóúâêôà]|\\bnao\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    return QString(text).remove(quoted).contains(portuguese);
}

} // namespace

QString dbFailureText(const QString &text)
{
    const QString t = text.trimmed();
    if (inPortuguese(t))
        return t;
    if (const std::optional<QString> known = knownDbFailure(t))
        return *known;
    if (t.isEmpty())
        return QStringLiteral("O banco de dados recusou a operação.");
    return QStringLiteral("O banco de dados recusou a operação. Detalhe técnico: ") + t;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const Binds &binds)
{
    QSqlQuery q = exec(db, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

QString text(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    if (!m_db.transaction())
        throw DbError(failure(m_db.lastError()));
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        throw DbError(failure(m_db.lastError()));
    m_done = true;
}

} // namespace qv::data
