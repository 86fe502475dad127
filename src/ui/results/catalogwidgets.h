#pragma once
// Small pieces shared by the exam catalog's screens: numbers shown with a
// fixed number of decimals and the "Código"/"Nome" choice of the exam lists'
// search column.
#include "ui/common/gridsearch.h"

#include <QStyledItemDelegate>
#include <QWidget>

class QAbstractItemModel;
class QButtonGroup;
class QCheckBox;
class QTableView;
class QToolButton;

namespace qv::ui {

// Shows numbers with `decimals` decimals in the application's locale,
// without thousands separators ("###0.00"), right-aligned; empty values stay
// empty.
class NumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit NumberDelegate(int decimals, QObject *parent = nullptr);
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    static QString format(const QVariant &value, int decimals);

private:
    int m_decimals;
};

// "Código" and "Nome": ticking one unticks the other. "Nome" is ticked at
// start.
class SearchColumnChoice : public QWidget {
    Q_OBJECT
public:
    explicit SearchColumnChoice(QWidget *parent = nullptr);
    // The searched column: "C_EXAME" or "NOME".
    QString field() const;
    QCheckBox *codeBox() const { return m_code; }
    QCheckBox *nameBox() const { return m_name; }

Q_SIGNALS:
    // A box was ticked; `field` is the new search column.
    void changed(const QString &field);

private:
    QCheckBox *m_code;
    QCheckBox *m_name;
    QButtonGroup *m_group;
};

// A flat tool button with its caption and hint (the caption when none).
QToolButton *toolButton(QWidget *parent, const QString &text, const QString &hint = QString());

} // namespace qv::ui
