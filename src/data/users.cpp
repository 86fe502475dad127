/*
 * Reads and writes the `senhas` users table, with one column per right listed in rightFields().
 * UsersService serves the users form and checks the SENHAS right before each call. writeUser() is
 * the one writer that both save() and the setup path use. writeSetup() adds the login-time rules:
 * capital letters, password length, known rights and a retried transaction. It also serializes
 * concurrent first setups through a lock on the one `laborato` row.
 */
#include "data/users.h"

#include "data/passwords.h"
#include "data/schema.h"
#include "data/sql.h"

#include <QStringList>

#include <algorithm>

namespace qv::data {

const std::vector<RightField> &rightFields()
{
    // The order here decides the column order of every select built by rightColumns(); list() and
    // writeSetup() read the rights back by position in this same order.
    static const std::vector<RightField> fields = {
        {right::Cadastro, "Cadastro de requisições"},
        {right::Orcamento, "Orçamento"},
        {right::Resultado, "Resultados"},
        {right::Exames, "Exames"},
        {right::Profissionais, "Cadastro deProfissionais"},
        {right::Convenio, "Convênios"},
        {right::Caixa, "Caixa"},
        {right::Mapas, "Mapas"},
        {right::Faturamento, "Faturamento e Estatísticas"},
        {right::Configuracao, "Configurações"},
        {right::Postos, "Postos de Coleta"},
        {right::Internet, "Internet"},
        {right::Senhas, "Controle de Senhas"},
        {right::Logs, "Logs"},
        {right::ExcluirCaixa, "Excluir Caixa"},
        {right::LibResultado, "Liberar Requisição"},
    };
    return fields;
}

UsersService::UsersService(const Session &session) : m_session(session)
{
    m_session.require(right::Senhas);
}

namespace {
QString rightColumns()
{
    QStringList cols;
    for (const auto &f : rightFields())
        cols << QString::fromLatin1(f.column).toLower();
    return cols.join(QStringLiteral(", "));
}
} // namespace

std::vector<UserRecord> UsersService::list() const
{
    m_session.require(right::Senhas);
    std::vector<UserRecord> out;
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select rid, usuario, senha, %1 from senhas order by rid").arg(rightColumns()));
    while (q.next()) {
        UserRecord u;
        u.rid = q.value(0);
        u.name = q.value(1).toString();
        // Only whether a hash exists leaves this method; the stored password itself is never put
        // in the record.
        u.hasPassword = !q.value(2).toString().isEmpty();
        int i = 3;
        for (const auto &f : rightFields())
            u.rights.insert(QString::fromLatin1(f.column), q.value(i++).toString());
        out.push_back(std::move(u));
    }
    return out;
}

namespace {

// Writes a validated user inside the caller's transaction: the row (a new
// one when rid is null), the hash of a new password, every right column.
QVariant writeUser(const QSqlDatabase &db, const UserRecord &user)
{
    QVariant rid = user.rid;
    // A new row gets its rid from "returning", so the later updates in this function can address
    // it by rid.
    if (rid.isNull())
        rid = scalar(db, QStringLiteral("insert into senhas (usuario) values (:vusuario) returning rid"),
                     {{":vusuario", user.name}});
    else
        exec(db, QStringLiteral("update senhas set usuario = :vusuario where rid = :vrid"),
             {{":vusuario", user.name}, {":vrid", rid}});
    // An empty new password leaves the stored hash untouched.
    if (!user.newPassword.isEmpty())
        exec(db, QStringLiteral("update senhas set senha = :vsenha where rid = :vrid"),
             {{":vsenha", hashPassword(user.newPassword)}, {":vrid", rid}});
    QStringList sets;
    Binds binds{{":vrid", rid}};
    for (const auto &f : rightFields()) {
        const QString col = QString::fromLatin1(f.column).toLower();
        sets << QStringLiteral("%1 = :v%1").arg(col);
        // A right missing from the hash is written as an empty string, since QHash::value returns
        // a default-constructed QString.
        binds.emplace_back(QStringLiteral(":v") + col, user.rights.value(QString::fromLatin1(f.column)));
    }
    exec(db, QStringLiteral("update senhas set %1 where rid = :vrid").arg(sets.join(QStringLiteral(", "))), binds);
    return rid;
}

} // namespace

QVariant UsersService::save(const UserRecord &user) const
{
    m_session.require(right::Senhas);
    // A stored password counts only for an existing row; a record with hasPassword but no rid
    // still needs a new password.
    const bool passwordGiven = !user.newPassword.isEmpty() || (user.hasPassword && !user.rid.isNull());
    // The Cadastro right must be non-blank, not "S": an "N" passes this check.
    if (user.name.trimmed().isEmpty() || !passwordGiven
        || user.rights.value(QString::fromLatin1(right::Cadastro)).trimmed().isEmpty())
        throw Refusal(QStringLiteral("Não posso gravar um cadastro incompleto!"));

    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    // If any write throws, commit() is never reached.
    const QVariant rid = writeUser(db, user);
    tx.commit();
    return rid;
}

void UsersService::remove(const QVariant &rid) const
{
    m_session.require(right::Senhas);
    // Runs without a Transaction and does not check that any row matched the rid.
    exec(m_session.db(), QStringLiteral("delete from senhas where rid = :vrid"), {{":vrid", rid}});
}

QString asLoginSends(const QString &typed)
{
    return typed.toUpper();
}

void requireAcceptablePassword(const QString &password)
{
    // The blank check comes first; the length check then counts the untrimmed text, so seven
    // letters plus one space pass.
    if (password.trimmed().isEmpty())
        throw Refusal(QStringLiteral("A senha não pode ficar em branco."));
    if (password.size() < kMinimumPasswordLength)
        throw Refusal(QStringLiteral("A senha deve ter pelo menos %1 caracteres.").arg(kMinimumPasswordLength));
}

void requireSamePassword(const QString &password, const QString &repeated)
{
    if (password != repeated)
        throw Refusal(QStringLiteral("As senhas digitadas não conferem."));
}

bool hasUsers(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select count(*) from senhas")).toInt() > 0;
}

namespace {

// `repeated`, when given, must equal the password; `onlyFirst` refuses
// when the table has a user already.
SetupResult writeSetup(const QSqlDatabase &db, const UserSetup &user, const QString *repeated,
                       const QString &reportsFolder, bool onlyFirst)
{
    // The name is trimmed and put in capitals before its width is checked, so the stored form is
    // what gets measured.
    const QString name = asLoginSends(user.name.trimmed());
    if (name.isEmpty())
        throw Refusal(QStringLiteral("Informe o nome do usuário."));
    const int width = schema::textWidth("SENHAS", "USUARIO");
    if (name.size() > width)
        throw Refusal(QStringLiteral("O nome do usuário passa de %1 caracteres.").arg(width));
    // The password rules apply to the text as typed; only the stored hash uses the capitalized
    // form.
    requireAcceptablePassword(user.password);
    if (repeated)
        requireSamePassword(user.password, *repeated);
    if (user.rights) {
        for (const QString &r : *user.rights) {
            // Rights are matched exactly, letter case included, against the column names in
            // rightFields().
            const bool known = std::any_of(rightFields().begin(), rightFields().end(),
                                           [&](const RightField &f) { return r == QLatin1String(f.column); });
            if (!known)
                throw Refusal(QStringLiteral("Direito desconhecido: %1.").arg(r));
        }
    }

    constexpr int kAttempts = 5;
    // Only a write conflict is retried, up to five attempts; each attempt redoes the lock, the
    // first-user test and the lookup in a new transaction.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx(db);
            // The one settings row is locked first, so two workstations
            // setting up their first user one after the other see each
            // other's user: the second waits, then meets a write conflict
            // and reads again.
            // (A row is locked as it is fetched.)
            QSqlQuery held = exec(db, QStringLiteral("select ordem from laborato with lock"));
            // Fetching the row is what takes the lock; the select alone would not lock it.
            nextRow(held);
            const bool first = !hasUsers(db);
            if (onlyFirst && !first)
                throw FirstUserExists();

            UserRecord record;
            record.name = name;
            record.newPassword = asLoginSends(user.password);
            // "first 1 ... order by rid" picks the oldest row of that name, which is the one the
            // login takes.
            QSqlQuery found = exec(db,
                                   QStringLiteral("select first 1 rid, %1 from senhas where usuario = :vusuario "
                                                  "order by rid")
                                       .arg(rightColumns()),
                                   {{":vusuario", name}});
            const bool created = !found.next();
            if (!created)
                record.rid = found.value(0);
            // Right values start at index 1, after rid, following the order of rightFields().
            int column = 1;
            for (const auto &f : rightFields()) {
                const QString col = QString::fromLatin1(f.column);
                QString value;
                // Three cases: with a rights list, each right is "S" if listed and "N" otherwise;
                // with no list, a new user gets "S" everywhere; with no list, an existing user
                // keeps its stored values.
                if (user.rights)
                    value = user.rights->contains(col) ? QStringLiteral("S") : QStringLiteral("N");
                else if (created)
                    value = QStringLiteral("S");
                else
                    value = found.value(column).toString();
                record.rights.insert(col, value);
                ++column;
            }
            writeUser(db, record);

            // The folder is written only for the first user and only if it fits its column; the
            // SQL also leaves a folder that is already filled unchanged.
            if (first && !reportsFolder.isEmpty()
                && reportsFolder.size() <= schema::textWidth("LABORATO", "RELATORIOS"))
                exec(db,
                     QStringLiteral("update laborato set relatorios = :vpasta "
                                    "where relatorios is null or trim(relatorios) = ''"),
                     {{":vpasta", reportsFolder}});
            tx.commit();

            SetupResult result{name, created, {}};
            // granted is built from the rights just written, not read back from the table.
            for (const auto &f : rightFields())
                if (record.rights.value(QString::fromLatin1(f.column)) == QLatin1String("S"))
                    result.granted << QString::fromLatin1(f.column);
            return result;
        } catch (const DbError &e) {
            if (!isWriteConflict(e) || attempt >= kAttempts)
                throw;
        }
    }
}

} // namespace

SetupResult setUpUser(const QSqlDatabase &db, const UserSetup &user, const QString &reportsFolder)
{
    return writeSetup(db, user, nullptr, reportsFolder, false);
}

SetupResult createFirstAdministrator(const QSqlDatabase &db, const QString &name, const QString &password,
                                     const QString &repeated, const QString &reportsFolder)
{
    // With onlyFirst, the table is empty whenever the write proceeds, so the user is always
    // created, and since no rights list is given every right is "S".
    return writeSetup(db, {name, password, std::nullopt}, &repeated, reportsFolder, true);
}

} // namespace qv::data
