/*
 * Shows the members of one exam group in a read-only three-column table and lets the user add a
 * member through the exam picker or delete the selected one. The constructor builds the widgets,
 * reads the group's description and calls reload, which fetches the members from the group service
 * into m_members and rebuilds the model from them. m_members and the model rows are kept in the
 * same order, so a grid row index also indexes m_members, which deleteMember relies on. The add
 * and delete paths reload only when guarded returns true.
 */
#include "ui/results/tfrmexamesgrupo.h"

#include "ui/common/listscreen.h"

#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/picker.h"
#include "ui/results/catalogwidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmExamesGrupo::TFrmExamesGrupo(AppContext &context, QString group, QWidget *parent)
    : QDialog(parent), m_context(context), m_group(std::move(group)), m_service(context.session())
{
    setWindowTitle(QStringLiteral("GRUPO DE EXAMES"));
    auto *addButton = toolButton(this, QStringLiteral("Incluir Exame"));
    auto *deleteButton = toolButton(this, QStringLiteral("Excluir Exames"));
    auto *exit = toolButton(this, QStringLiteral("X"), QStringLiteral("Sair"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(addButton);
    bar->addWidget(deleteButton);
    bar->addStretch();
    bar->addWidget(exit);

    m_description = new QLabel(this);
    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("GRUPO"), QStringLiteral("COD EXAME"), QStringLiteral("DESCRIÇÃO")});
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(m_description);
    box->addWidget(m_grid, 1);
    resize(700, 480);

    connect(addButton, &QToolButton::clicked, this, &TFrmExamesGrupo::pickExam);
    connect(deleteButton, &QToolButton::clicked, this, &TFrmExamesGrupo::deleteMember);
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);

    // The description is read outside guarded, so a failure here leaves the constructor by
    // exception.
    m_description->setText(m_service.description(m_group));
    reload();
    // The window opens on the members, not on "Excluir Exames".
    for (QToolButton *b : {addButton, deleteButton, exit})
        b->setFocusPolicy(Qt::TabFocus);
    m_grid->setFocus();
}

// Rebuilds the model from a fresh read. If the read fails, m_members and the rows stay as they
// were. select is a member's cod: the row with that cod is selected, otherwise the first row, and
// no row when the group is empty. Example: cods 7, 9 and 12 with select 9 give selectRow 1.
void TFrmExamesGrupo::reload(const QVariant &select)
{
    if (!guarded(this, [&] { m_members = m_service.members(m_group); }))
        return;
    m_model->setRowCount(0);
    int selectRow = m_members.empty() ? -1 : 0;
    for (const data::catalog::GroupMember &m : m_members) {
        // rowCount before appendRow is the index this member is about to get.
        if (select.isValid() && m.cod == select)
            selectRow = m_model->rowCount();
        m_model->appendRow({new QStandardItem(m.group), new QStandardItem(m.exam), new QStandardItem(m.name)});
    }
    fitColumns(m_grid, 2); // the exam's name takes the spare width
    if (selectRow >= 0) {
        m_grid->selectRow(selectRow);
        m_grid->scrollTo(m_model->index(selectRow, 0));
    }
}

int TFrmExamesGrupo::memberCount() const
{
    return int(m_members.size());
}

QString TFrmExamesGrupo::memberExam(int row) const
{
    // at() throws for a row outside m_members instead of reading past its end.
    return m_members.at(size_t(row)).exam;
}

bool TFrmExamesGrupo::addExam(const QString &exam)
{
    QVariant cod;
    // addMember returns the new member's cod, which reload uses to select the added row.
    if (!guarded(this, [&] { cod = m_service.addMember(m_group, exam); }))
        return false;
    reload(cod);
    return true;
}

void TFrmExamesGrupo::pickExam()
{
    guarded(this, [&] {
        // The picker's callback passes the picked record's C_EXAME to addExam. The picker runs
        // modally and is destroyed when the lambda ends, and a failure while building it goes to
        // guarded.
        Picker picker(pickers::exams(m_context.session(), pickers::ExamCaller::GroupEditor),
                      {[this](const data::Record &row) { addExam(row.value(QStringLiteral("C_EXAME")).toString()); }, {}},
                      this);
        picker.exec();
    });
    m_grid->setFocus();
}

void TFrmExamesGrupo::deleteMember()
{
    const QModelIndex current = m_grid->currentIndex();
    // The row bound rejects a grid index that has no matching entry in m_members.
    if (!current.isValid() || current.row() >= int(m_members.size()))
        return;
    if (!confirm(this, QStringLiteral("Deseja excluir este exame?")))
        return;
    // The rows are re-read only when the removal succeeded, so a failed removal leaves the list as
    // shown.
    const QVariant cod = m_members[size_t(current.row())].cod;
    if (guarded(this, [&] { m_service.removeMember(cod); }))
        reload();
}

} // namespace qv::ui
