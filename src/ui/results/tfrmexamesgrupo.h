#pragma once
// The group editor ("GRUPO DE EXAMES"): the members of one exam group, with
// the exam picker to add one and deletion of the current one.
#include "data/catalog/groups.h"

#include <QDialog>

class QLabel;
class QStandardItemModel;
class QTableView;

namespace qv::ui {

class AppContext;

class TFrmExamesGrupo : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES", DbError when the group
    // cannot be read.
    TFrmExamesGrupo(AppContext &context, QString group, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    int memberCount() const;
    QString memberExam(int row) const;

    // "Incluir Exame": the exam picker; a pick becomes the group's last member.
    void pickExam();
    // Adds the exam (what a pick does).
    bool addExam(const QString &exam);
    // "Excluir Exames": asks, and deletes the current member on Yes.
    void deleteMember();

private:
    void reload(const QVariant &select = QVariant());

    AppContext &m_context;
    QString m_group;
    data::catalog::GroupService m_service;
    std::vector<data::catalog::GroupMember> m_members;
    QLabel *m_description;
    QTableView *m_grid;
    QStandardItemModel *m_model;
};

} // namespace qv::ui
