/*
 * A panel with one editor row per TemplateProperty of the selected template element.
 * showProperties gets the properties for an element. When the element and the property labels are
 * unchanged it only refreshes the existing editors; otherwise it rebuilds the rows. Editors send
 * user changes to commit, which hands them to the m_commit callback. refresh reloads every editor
 * from the template with signals blocked, so loading values never reaches commit. m_template
 * points at the template passed to the last showProperties call, so that template must stay alive
 * while the panel uses it.
 */
#include "ui/report/propertypanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

using Type = TemplateProperty::Type;

namespace {

// Number editors accept values from -10000 to 10000.
constexpr double kNumberLimit = 10000;

// An invalid or missing colour gives empty text, which shows the placeholder.
QString colorText(const QVariant &v)
{
    const QColor c = v.value<QColor>();
    return c.isValid() ? c.name() : QString();
}

} // namespace

PropertyPanel::PropertyPanel(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("tituloPropriedades"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_form = new QWidget(scroll);
    m_layout = new QFormLayout(m_form);
    scroll->setWidget(m_form);
    layout->addWidget(scroll, 1);
}

void PropertyPanel::showProperties(const report::Template &tpl, const ElementRef &ref, const QString &caption)
{
    m_template = &tpl;
    m_title->setText(caption);
    std::vector<TemplateProperty> properties = templateProperties(tpl, ref);
    // The same element with the same labels in the same order lets the existing editor widgets be
    // reused.
    bool same = m_hasRef && ref == m_ref && properties.size() == m_properties.size();
    for (size_t i = 0; same && i < properties.size(); ++i)
        same = properties[i].label == m_properties[i].label;
    m_ref = ref;
    m_hasRef = true;
    m_properties = std::move(properties);
    if (same)
        refresh();
    else
        rebuild();
}

QWidget *PropertyPanel::editor(const QString &label) const
{
    for (size_t i = 0; i < m_properties.size(); ++i)
        if (m_properties[i].label == label)
            return m_editors[i];
    return nullptr;
}

void PropertyPanel::rebuild()
{
    // Old editors and their children are silenced before removal. Otherwise one losing focus or
    // being destroyed could call commit with an index that now points into the new property list.
    for (QWidget *w : m_editors) {
        w->blockSignals(true);
        for (QObject *child : w->children())
            child->blockSignals(true);
    }
    // removeRow deletes the row's widgets.
    while (m_layout->rowCount() > 0)
        m_layout->removeRow(0);
    m_editors.clear();
    for (size_t i = 0; i < m_properties.size(); ++i) {
        QWidget *editor = makeEditor(i);
        m_editors.push_back(editor);
        m_layout->addRow(m_properties[i].label, editor);
    }
    refresh();
}

QWidget *PropertyPanel::makeEditor(size_t index)
{
    const TemplateProperty &p = m_properties[index];
    QWidget *editor = nullptr;
    switch (p.type) {
    case Type::Text: {
        auto *line = new QLineEdit(m_form);
        // Each lambda captures its row index, which matches m_properties only because rebuild
        // makes new editors whenever the list changes.
        connect(line, &QLineEdit::editingFinished, this, [this, index, line] { commit(index, line->text()); });
        editor = line;
        break;
    }
    case Type::Number: {
        auto *box = new QDoubleSpinBox(m_form);
        box->setRange(-kNumberLimit, kNumberLimit);
        box->setDecimals(2);
        box->setSingleStep(0.5);
        box->setSuffix(p.suffix);
        // With keyboard tracking off, valueChanged fires when typing is finished instead of on
        // every keystroke.
        box->setKeyboardTracking(false);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, index](double v) { commit(index, v); });
        editor = box;
        break;
    }
    case Type::Flag: {
        auto *check = new QCheckBox(m_form);
        connect(check, &QCheckBox::toggled, this, [this, index](bool on) { commit(index, on); });
        editor = check;
        break;
    }
    case Type::Choice: {
        auto *combo = new QComboBox(m_form);
        combo->addItems(p.choices);
        // activated fires only on a user choice, not on the setCurrentIndex calls in refresh.
        connect(combo, &QComboBox::activated, this, [this, index](int i) { commit(index, i); });
        editor = combo;
        break;
    }
    case Type::Color: {
        auto *box = new QWidget(m_form);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto *line = new QLineEdit(box);
        line->setPlaceholderText(p.optional ? QStringLiteral("(nenhuma)") : QStringLiteral("#rrggbb"));
        auto *pick = new QToolButton(box);
        pick->setText(QStringLiteral("..."));
        pick->setToolTip(QStringLiteral("Escolher a cor"));
        row->addWidget(line, 1);
        row->addWidget(pick);
        connect(line, &QLineEdit::editingFinished, this, [this, index, line] {
            const QString text = line->text().trimmed();
            // Empty text gives an invalid QColor, which commit accepts as "no colour" only for an
            // optional property.
            const QColor color = QColor::fromString(text);
            if (!text.isEmpty() && !color.isValid())
                refresh(); // not a colour: the stored one comes back
            else
                commit(index, color);
        });
        connect(pick, &QToolButton::clicked, this, [this, index, line] {
            const QColor chosen = QColorDialog::getColor(QColor::fromString(line->text()), this);
            if (chosen.isValid())
                commit(index, chosen);
        });
        editor = box;
        break;
    }
    }
    // The label doubles as the object name, so the editor can be found by its label with
    // findChild.
    editor->setObjectName(p.label);
    return editor;
}

void PropertyPanel::refresh()
{
    for (size_t i = 0; i < m_properties.size(); ++i) {
        const QVariant v = m_properties[i].get(*m_template);
        QWidget *editor = m_editors[i];
        const QSignalBlocker block(editor);
        switch (m_properties[i].type) {
        case Type::Text:
            static_cast<QLineEdit *>(editor)->setText(v.toString());
            break;
        case Type::Number:
            static_cast<QDoubleSpinBox *>(editor)->setValue(v.toDouble());
            break;
        case Type::Flag:
            static_cast<QCheckBox *>(editor)->setChecked(v.toBool());
            break;
        case Type::Choice:
            static_cast<QComboBox *>(editor)->setCurrentIndex(v.toInt());
            break;
        case Type::Color: {
            // A colour editor is a container, so the text to set is on its line edit.
            auto *line = editor->findChild<QLineEdit *>();
            const QSignalBlocker blockLine(line);
            line->setText(colorText(v));
            break;
        }
        }
    }
}

void PropertyPanel::commit(size_t index, const QVariant &value)
{
    if (index >= m_properties.size() || !m_template)
        return;
    // a copy: applying the value shows the properties anew
    const TemplateProperty p = m_properties[index];
    if (p.type == Type::Color && !value.value<QColor>().isValid() && !p.optional) {
        refresh();
        return;
    }
    // An unchanged value is not sent, so leaving a field without editing it does nothing.
    if (p.get(*m_template) == value)
        return;
    // When there is no callback, or the callback refuses the value, the editors show the stored
    // values again.
    if (!m_commit || !m_commit(p, value))
        refresh();
}

} // namespace qv::ui
