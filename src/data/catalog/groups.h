#pragma once
// Exam groups (`grupos`) and their members (`grupo`): named lists of exams
// that requisition entry adds in one step. Every call requires the right
// "EXAMES".
#include "data/listmodel.h"
#include "data/recordstore.h"
#include "data/session.h"

namespace qv::data::catalog {

struct GroupMember {
    QVariant cod;      // COD: the member's place in the listing
    QString group;     // GRUPO
    QString exam;      // C_EXAME
    QString name;      // DESCRICAO: the exam's name when it was added
};

class GroupService {
public:
    // Throws AccessDenied without the right "EXAMES".
    explicit GroupService(const Session &session);

    // "Gravar" of the panel "Grupo Novo": an empty group name is refused
    // with "Dados incompletos".
    void create(const QString &group, const QString &description) const;
    // Deletes the group's members and the group, all or nothing.
    void remove(const QString &group) const;
    // "Você tem certeza que deseja Excluir o Grupo " + description + "?"
    static QString deleteQuestion(const QString &description);

    // The group's description; empty when there is no such group.
    QString description(const QString &group) const;
    // The members, "order by cod asc".
    std::vector<GroupMember> members(const QString &group) const;
    // Appends the exam to the group with its current name; it is listed
    // after every member already there. Returns the member's COD. Refused
    // when the exam is not in the catalog.
    QVariant addMember(const QString &group, const QString &exam) const;
    void removeMember(const QVariant &cod) const;

    // The groups (name and description), by description; searched by it.
    std::unique_ptr<ListModel> list() const;

private:
    const Session &m_session;
    RecordStore m_groups;
    RecordStore m_members;
};

} // namespace qv::data::catalog
