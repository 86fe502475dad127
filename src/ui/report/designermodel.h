#pragma once
// The template being edited in the report designer, with its undo history.
// Every change is one undoable step that keeps a copy of the template before
// and after it (templates are small), and is accepted only when the changed
// template still reads back without error.
#include "report/template.h"

#include <QObject>
#include <QUndoStack>
#include <functional>

namespace qv::ui {

class DesignerModel : public QObject {
    Q_OBJECT
public:
    // `path`: the file that "Gravar" writes.
    DesignerModel(report::Template tpl, QString path, QObject *parent = nullptr);

    const report::Template &current() const { return m_template; }
    const QString &path() const { return m_path; }
    QUndoStack *undoStack() { return &m_undo; }
    bool isModified() const { return !m_undo.isClean(); }

    // Applies `change` to a copy; when the copy is a valid template it becomes
    // the current one as one undoable step named `text` and true is returned.
    // Otherwise nothing changes and `error` (when given) tells why. A change
    // that changes nothing adds no step.
    bool edit(const QString &text, const std::function<void(report::Template &)> &change, QString *error = nullptr);
    // Replaces the whole template (already read and checked) as one step.
    void replace(const QString &text, report::Template tpl);

    // Writes the template to its file and marks the history as saved.
    // Throws report::ReportError.
    void save();

Q_SIGNALS:
    void changed();

private:
    friend class TemplateStep;
    void set(const report::Template &tpl);

    report::Template m_template;
    QString m_path;
    QUndoStack m_undo;
};

} // namespace qv::ui
