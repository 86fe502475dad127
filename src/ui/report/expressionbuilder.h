#pragma once
// The report designer's expression builder: the data sets and fields the
// template reads, the variables of the printing screen, the functions and
// the built-ins, each put into the text at the cursor by a double click; the
// text is checked as it is typed and "OK" is offered only while it reads.
#include "ui/report/designerdata.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::ui {

class ExpressionBuilder : public QDialog {
    Q_OBJECT
public:
    // `textTemplate`: a text with [expressions] (a text object's text), else
    // one expression (bar code data, picture file).
    ExpressionBuilder(const TemplateNeeds &needs, const QString &text, bool textTemplate, QWidget *parent = nullptr);

    QString text() const;
    QPlainTextEdit *editor() const { return m_edit; }
    QTreeWidget *parts() const { return m_parts; }
    // Why the text does not read; empty when it does.
    QString problem() const;

private:
    void insert(QTreeWidgetItem *item);
    void check();

    bool m_textTemplate;
    QPlainTextEdit *m_edit = nullptr;
    QTreeWidget *m_parts = nullptr;
    QLabel *m_state = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace qv::ui
