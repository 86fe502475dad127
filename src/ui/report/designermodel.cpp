/*
 * Holds the template being edited and applies every change through its undo stack. edit applies a
 * change to a copy and validates it by writing it to XML and reading that back. Only then does it
 * push a TemplateStep. Pushing runs the step's redo, which calls set and emits changed, so the
 * template changes only through undo steps and their undo and redo.
 */
#include "ui/report/designermodel.h"

#include "report/reporterror.h"

#include <QUndoCommand>

namespace qv::ui {

// Each step stores whole templates; undo and redo just put one of them back through set.
class TemplateStep : public QUndoCommand {
public:
    TemplateStep(DesignerModel &model, const QString &text, report::Template before, report::Template after)
        : QUndoCommand(text), m_model(model), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_model.set(m_before); }
    void redo() override { m_model.set(m_after); }

private:
    DesignerModel &m_model;
    report::Template m_before;
    report::Template m_after;
};

DesignerModel::DesignerModel(report::Template tpl, QString path, QObject *parent)
    : QObject(parent), m_template(std::move(tpl)), m_path(std::move(path))
{
    // The file name follows the save path, so that templates compared in edit and replace agree on
    // it.
    m_template.fileName = m_path;
}

bool DesignerModel::edit(const QString &text, const std::function<void(report::Template &)> &change, QString *error)
{
    report::Template changed = m_template;
    change(changed);
    // Comparing after the change means a change that does nothing skips validation and adds no
    // step.
    if (changed == m_template)
        return true;
    try {
        // the reader checks every value and expression
        report::Template::fromXml(changed.toXml(), m_path);
    } catch (const report::ReportError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    m_undo.push(new TemplateStep(*this, text, m_template, std::move(changed)));
    return true;
}

void DesignerModel::replace(const QString &text, report::Template tpl)
{
    // Set before the comparison, so an incoming template equal to the current one apart from its
    // file name adds no step.
    tpl.fileName = m_path;
    if (tpl == m_template)
        return;
    m_undo.push(new TemplateStep(*this, text, m_template, std::move(tpl)));
}

void DesignerModel::save()
{
    m_template.save(m_path);
    // Reached only if save did not throw; a failed write leaves the history marked as modified.
    m_undo.setClean();
}

void DesignerModel::set(const report::Template &tpl)
{
    m_template = tpl;
    Q_EMIT changed();
}

} // namespace qv::ui
