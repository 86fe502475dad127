#include "data/users.h"

#include "data/passwords.h"
#include "data/sql.h"

#include <QStringList>

namespace qv::data {

const std::vector<RightField> &rightFields()
{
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
        u.hasPassword = !q.value(2).toString().isEmpty();
        int i = 3;
        for (const auto &f : rightFields())
            u.rights.insert(QString::fromLatin1(f.column), q.value(i++).toString());
        out.push_back(std::move(u));
    }
    return out;
}

QVariant UsersService::save(const UserRecord &user) const
{
    m_session.require(right::Senhas);
    const bool passwordGiven = !user.newPassword.isEmpty() || (user.hasPassword && !user.rid.isNull());
    if (user.name.trimmed().isEmpty() || !passwordGiven
        || user.rights.value(QString::fromLatin1(right::Cadastro)).trimmed().isEmpty())
        throw Refusal(QStringLiteral("Não posso gravar um cadastro incompleto!"));

    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    QVariant rid = user.rid;
    if (rid.isNull())
        rid = scalar(db, QStringLiteral("insert into senhas (usuario) values (:vusuario) returning rid"),
                     {{":vusuario", user.name}});
    else
        exec(db, QStringLiteral("update senhas set usuario = :vusuario where rid = :vrid"),
             {{":vusuario", user.name}, {":vrid", rid}});
    if (!user.newPassword.isEmpty())
        exec(db, QStringLiteral("update senhas set senha = :vsenha where rid = :vrid"),
             {{":vsenha", hashPassword(user.newPassword)}, {":vrid", rid}});
    QStringList sets;
    Binds binds{{":vrid", rid}};
    for (const auto &f : rightFields()) {
        const QString col = QString::fromLatin1(f.column).toLower();
        sets << QStringLiteral("%1 = :v%1").arg(col);
        binds.emplace_back(QStringLiteral(":v") + col, user.rights.value(QString::fromLatin1(f.column)));
    }
    exec(db, QStringLiteral("update senhas set %1 where rid = :vrid").arg(sets.join(QStringLiteral(", "))), binds);
    tx.commit();
    return rid;
}

void UsersService::remove(const QVariant &rid) const
{
    m_session.require(right::Senhas);
    exec(m_session.db(), QStringLiteral("delete from senhas where rid = :vrid"), {{":vrid", rid}});
}

} // namespace qv::data
