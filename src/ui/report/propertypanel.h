#pragma once
// The report designer's property editor: one editor per property of the
// selected part of the template (text box, number box in millimetres or
// points, check box, list, colour). A finished edit is handed to the commit
// function; a refused value is put back.
#include "ui/report/templateproperties.h"

#include <QWidget>
#include <functional>

class QFormLayout;
class QLabel;

namespace qv::ui {

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    // Applies a new value; false when it was refused.
    using Commit = std::function<bool(const TemplateProperty &, const QVariant &)>;

    explicit PropertyPanel(QWidget *parent = nullptr);
    void setCommit(Commit commit) { m_commit = std::move(commit); }

    // Shows the properties of the part at `ref` with their values in `tpl`.
    void showProperties(const report::Template &tpl, const ElementRef &ref, const QString &caption);
    // The editor of a property, by its label (the editor's object name).
    QWidget *editor(const QString &label) const;

private:
    void rebuild();
    void refresh();
    void commit(size_t index, const QVariant &value);
    QWidget *makeEditor(size_t index);

    Commit m_commit;
    const report::Template *m_template = nullptr;
    ElementRef m_ref;
    bool m_hasRef = false;
    std::vector<TemplateProperty> m_properties;
    std::vector<QWidget *> m_editors;
    QLabel *m_title = nullptr;
    QWidget *m_form = nullptr;
    QFormLayout *m_layout = nullptr;
};

} // namespace qv::ui
