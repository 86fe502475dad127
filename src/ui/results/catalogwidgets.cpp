/*
 * Implements the catalog helpers. NumberDelegate hands all formatting to numberText with a fixed
 * number of decimals and right-aligns the cell. SearchColumnChoice keeps exactly one of two check
 * boxes ticked through an exclusive QButtonGroup and reports the matching column name.
 */
#include "ui/results/catalogwidgets.h"

#include "ui/common/numbers.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>

namespace qv::ui {

NumberDelegate::NumberDelegate(int decimals, QObject *parent) : QStyledItemDelegate(parent), m_decimals(decimals) {}

QString NumberDelegate::format(const QVariant &value, int decimals)
{
    return numberText(value, decimals);
}

QString NumberDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // The locale Qt passes is ignored; numberText decides the format.
    return format(value, m_decimals);
}

void NumberDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

SearchColumnChoice::SearchColumnChoice(QWidget *parent) : QWidget(parent)
{
    m_code = new QCheckBox(QStringLiteral("Código"), this);
    m_name = new QCheckBox(QStringLiteral("Nome"), this);
    m_name->setChecked(true);
    m_group = new QButtonGroup(this);
    // An exclusive group makes the two check boxes act as radio buttons: clicking the ticked one
    // does not untick it.
    m_group->setExclusive(true);
    m_group->addButton(m_code);
    m_group->addButton(m_name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_code);
    row->addWidget(m_name);
    // buttonClicked fires on clicks, not on setChecked, so ticking a box from code emits no
    // changed.
    connect(m_group, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *) { Q_EMIT changed(field()); });
}

QString SearchColumnChoice::field() const
{
    return m_code->isChecked() ? QStringLiteral("C_EXAME") : QStringLiteral("NOME");
}

QToolButton *toolButton(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace qv::ui
