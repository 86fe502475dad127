/*
 * GroupService edits exam groups through two RecordStores: m_groups over "GRUPOS"/"GRUPO" and
 * m_members over "GRUPO"/"COD". Every method except the static deleteQuestion and list checks the
 * right Exames before it touches the database. Deleting a group clears its members with raw SQL
 * and then drops the group row, in one transaction. Members are read with raw SQL and added
 * through m_members after the exam's name is looked up.
 */
#include "data/catalog/groups.h"

#include "data/sql.h"

namespace qv::data::catalog {

// remove is later passed a group name for m_groups and a COD for m_members, matching the second
// name given to each store here.
GroupService::GroupService(const Session &session)
    : m_session(session), m_groups(session.db(), "GRUPOS", "GRUPO"), m_members(session.db(), "GRUPO", "COD")
{
    // Throws before any store is used; each method below checks the right again on every call.
    m_session.require(right::Exames);
}

void GroupService::create(const QString &group, const QString &description) const
{
    m_session.require(right::Exames);
    // Trimming only decides the refusal: "  " is refused, while " A " is stored untrimmed as " A
    // ".
    if (group.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Dados incompletos"));
    // An empty description is stored as a typed null QString, so DESCRICAO gets NULL rather than
    // an empty string.
    m_groups.insert({{QStringLiteral("GRUPO"), group},
                     {QStringLiteral("DESCRICAO"), description.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                         : QVariant(description)}});
}

void GroupService::remove(const QString &group) const
{
    m_session.require(right::Exames);
    // commit is reached only when both deletes succeed; an exception leaves the transaction
    // uncommitted.
    Transaction tx(m_session.db());
    // All members of the group go in one statement, before the group row, since m_members can only
    // remove one COD at a time.
    exec(m_session.db(), QStringLiteral("delete from grupo where grupo = :vgrupo"), {{":vgrupo", group}});
    m_groups.remove(group);
    tx.commit();
}

QString GroupService::deleteQuestion(const QString &description)
{
    return QStringLiteral("Você tem certeza que deseja Excluir o Grupo ") + description + u'?';
}

QString GroupService::description(const QString &group) const
{
    m_session.require(right::Exames);
    return scalar(m_session.db(), QStringLiteral("select descricao from grupos where grupo = :vgrupo"),
                  {{":vgrupo", group}})
        .toString();
}

std::vector<GroupMember> GroupService::members(const QString &group) const
{
    m_session.require(right::Exames);
    // The columns are read by position 0 to 3, so the select order must stay cod, grupo, c_exame,
    // descricao to fill GroupMember.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("Select cod, grupo, c_exame, descricao From grupo where grupo = :vgrupo order by cod asc"),
                       {{":vgrupo", group}});
    std::vector<GroupMember> out;
    while (q.next())
        out.push_back({q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

QVariant GroupService::addMember(const QString &group, const QString &exam) const
{
    m_session.require(right::Exames);
    const QVariant name =
        scalar(m_session.db(), QStringLiteral("select nome from exame where c_exame = :vexame"), {{":vexame", exam}});
    // No matching exam gives an invalid QVariant, so the member is never inserted.
    if (!name.isValid())
        throw Refusal(QStringLiteral("Exame não encontrado: %1").arg(exam));
    // COD is an identity column: the new member is listed last.
    return m_members.insert(
        {{QStringLiteral("GRUPO"), group}, {QStringLiteral("C_EXAME"), exam}, {QStringLiteral("DESCRICAO"), name}});
}

void GroupService::removeMember(const QVariant &cod) const
{
    m_session.require(right::Exames);
    // Only the COD is used; the member is removed whatever group it belongs to.
    m_members.remove(cod);
}

std::unique_ptr<ListModel> GroupService::list() const
{
    return openList(m_session, right::Exames, {"GRUPOS", "GRUPO", {"GRUPO", "DESCRICAO"}, "DESCRICAO", {"DESCRICAO"}});
}

} // namespace qv::data::catalog
