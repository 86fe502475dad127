/*
 * Turns a table of field definitions into a form of boxes bound to record columns, and runs the
 * shared record editor's steps through a RowService. loadKeys, showRecord, writeRecord and
 * deleteRecord each delegate to the service. The Bindings object moves values between the boxes
 * and records. The toolbar's save, cancel and delete clicks are rewired so the mode decides
 * whether the form closes afterwards. embed() turns the editor into a child widget that done()
 * cannot close.
 */
#include "ui/registries/registryeditor.h"

#include "ui/common/casebox.h"
#include "ui/common/messages.h"

#include <QScrollArea>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

// Returns true for an empty text or one made only of punctuation and spaces. "--", from an
// untouched 00-000-000 mask, gives true, while "12-345-678" gives false.
bool onlySeparators(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

RegistryEditor::RegistryEditor(const QString &title, std::unique_ptr<data::registries::RowService> service,
                               const std::vector<FieldDef> &fields, EditorMode mode, QWidget *parent)
    : RecordEditor(title, RecordToolbar::Gender::Masculine, parent), m_service(std::move(service)), m_mode(mode)
{
    auto *outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    m_form = new QFormLayout;
    outer->addLayout(m_form);
    for (const FieldDef &f : fields)
        addField(f);

    RecordToolbar *bar = toolbar();
    // These are hidden only, not removed, so the toolbar's layout and signals stay as they are.
    if (!m_mode.navigation) {
        bar->previousButton()->hide();
        bar->nextButton()->hide();
        bar->newButton()->hide();
    }
    if (!m_mode.canDelete)
        bar->deleteButton()->hide();

    // "Gravar", "Cancelar" and "Excluir" run the shared editor's steps, then
    // what this registry's mode adds.
    disconnect(bar, &RecordToolbar::saveClicked, this, nullptr);
    disconnect(bar, &RecordToolbar::cancelClicked, this, nullptr);
    disconnect(bar, &RecordToolbar::deleteClicked, this, nullptr);
    connect(bar, &RecordToolbar::saveClicked, this, [this] {
        // A check returning false stops the save before anything is written, and the form stays
        // open.
        if (m_beforeSave && !m_beforeSave())
            return;
        // The form closes only when save() reports success, so a refused save leaves it open for
        // correction.
        if (save() && m_mode.closeOnSave)
            accept();
    });
    connect(bar, &RecordToolbar::cancelClicked, this, [this] {
        cancel();
        if (m_mode.closeOnCancel)
            accept();
    });
    connect(bar, &RecordToolbar::deleteClicked, this, [this] {
        // The form closes after remove() returns, whether or not the record was deleted.
        remove();
        if (m_mode.closeAfterDelete)
            accept();
    });
}

// Picks the widget from the kind: a text area for Memo, a combo for Choice, otherwise a line box.
// Upper and Lower use a CaseBox. The widget is registered under its column, and the first box that
// is not ReadOnly becomes the focus target for new records. A note or button adds a horizontal row
// around the box.
void RegistryEditor::addField(const FieldDef &f)
{
    const QString column = QLatin1String(f.column);
    QWidget *widget = nullptr;
    switch (f.kind) {
    case FieldKind::Memo: {
        auto *memo = new QPlainTextEdit(body());
        m_bindings.memo(column, memo);
        widget = memo;
        break;
    }
    case FieldKind::Choice: {
        auto *combo = new QComboBox(body());
        m_bindings.choice(column, combo);
        widget = combo;
        break;
    }
    default: {
        QLineEdit *line = nullptr;
        if (f.kind == FieldKind::Upper || f.kind == FieldKind::Lower)
            line = new CaseBox(f.kind == FieldKind::Upper ? CaseBox::Case::Upper : CaseBox::Case::Lower, body());
        else
            line = new QLineEdit(body());
        line->setReadOnly(f.kind == FieldKind::ReadOnly);
        // A text longer than its column is refused by the service, naming
        // the box: the box itself never cuts what was typed or pasted.
        if (!f.mask.isEmpty()) {
            line->setInputMask(f.mask);
            m_masked << column;
        } else if (f.maxLength > 0) {
            line->setMaxLength(f.maxLength);
        }
        if (f.kind == FieldKind::Number)
            m_bindings.number(column, line, f.label, f.decimals);
        else
            m_bindings.text(column, line);
        widget = line;
        break;
    }
    }
    // A repeated column replaces the earlier entry in the map.
    m_boxes[column] = widget;
    if (!m_firstEditable && f.kind != FieldKind::ReadOnly)
        m_firstEditable = widget;

    if (f.note.isEmpty() && f.button.isEmpty()) {
        m_form->addRow(f.label, widget);
        return;
    }
    auto *row = new QHBoxLayout;
    row->addWidget(widget, 1);
    if (!f.note.isEmpty())
        row->addWidget(new QLabel(f.note, body()));
    if (!f.button.isEmpty()) {
        auto *b = new QToolButton(body());
        b->setText(f.button);
        b->setToolTip(f.label); // the screen may say more
        m_buttons[column] = b;
        row->addWidget(b);
    }
    m_form->addRow(f.label, row);
}

void RegistryEditor::setDeleteQuestion(std::function<QString(const data::Record &)> question)
{
    m_question = std::move(question);
}

void RegistryEditor::setChoices(const char *column, const QStringList &items)
{
    // An unknown column, or one that is not a Choice box, is silently ignored.
    auto *combo = qobject_cast<QComboBox *>(box(column));
    if (!combo)
        return;
    combo->clear();
    // The empty first item lets the user clear the choice.
    combo->addItem(QString());
    combo->addItems(items);
}

void RegistryEditor::embed()
{
    m_embedded = true;
    // Qt::Widget drops the window frame so the editor sits inside its parent form.
    setWindowFlags(Qt::Widget);
    // The shared editor's exit image is its only direct tool button.
    for (QToolButton *b : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        b->hide();
    // Inside another form it shows all its boxes; the form around it scrolls.
    bodyScroll()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A Minimum vertical policy lets the scroll area grow to show every box.
    bodyScroll()->setSizePolicy(bodyScroll()->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
}

// An embedded editor ignores done(), so accept() and Esc do not hide it.
void RegistryEditor::done(int result)
{
    if (!m_embedded)
        RecordEditor::done(result);
}

QWidget *RegistryEditor::box(const char *column) const
{
    auto it = m_boxes.find(QLatin1String(column));
    return it == m_boxes.end() ? nullptr : it->second;
}

QLineEdit *RegistryEditor::lineBox(const char *column) const
{
    return qobject_cast<QLineEdit *>(box(column));
}

QToolButton *RegistryEditor::buttonOf(const char *column) const
{
    auto it = m_buttons.find(QLatin1String(column));
    return it == m_buttons.end() ? nullptr : it->second;
}

// A masked box holding only its separators is stored as a null string. An untouched CEP box reads
// "--" and is written as null.
data::Record RegistryEditor::boxes() const
{
    data::Record r = m_bindings.collect();
    for (const QString &column : m_masked)
        if (onlySeparators(r.value(column).toString()))
            r.insert(column, QVariant(QMetaType(QMetaType::QString)));
    return r;
}

QVariantList RegistryEditor::loadKeys()
{
    return m_service->keys();
}

// An invalid key shows the new values. A key the service cannot find shows an empty record.
void RegistryEditor::showRecord(const QVariant &key)
{
    data::Record record = m_newValues;
    if (key.isValid())
        record = m_service->read(key).value_or(data::Record());
    // A stored value missing from a list stays selectable, so saving the
    // record never drops it.
    for (auto &[column, widget] : m_boxes) {
        auto *combo = qobject_cast<QComboBox *>(widget);
        const QString value = record.value(column).toString();
        if (combo && !value.isEmpty() && combo->findText(value) < 0)
            combo->addItem(value);
    }
    m_shown = record;
    m_bindings.fill(record);
    // A new record takes the cursor to its first box; an editor embedded in
    // another (a plan's contacts) only when its own "Novo" was pressed, so
    // opening a new plan leaves the cursor in the plan's first box.
    if (!key.isValid() && m_firstEditable && (!m_embedded || toolbar()->inserting()))
        m_firstEditable->setFocus();
}

QVariant RegistryEditor::writeRecord(const QVariant &key)
{
    // The service gets the whole record built from the boxes and returns the key it wrote. changed
    // is emitted after save returns.
    const QVariant written = m_service->save(key, boxes());
    Q_EMIT changed();
    return written;
}

void RegistryEditor::deleteRecord(const QVariant &key)
{
    m_service->remove(key);
    Q_EMIT changed();
}

QString RegistryEditor::deleteQuestion() const
{
    // The question is built from the record as last shown, not from what is currently typed in the
    // boxes.
    return m_question ? m_question(m_shown) : RecordEditor::deleteQuestion();
}

void openMail(const QString &address)
{
    // The address is trimmed, so " a@b " opens "mailto:a@b", and an address made only of spaces
    // opens nothing.
    if (!address.trimmed().isEmpty())
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address.trimmed()));
}

void openWebPage(const QString &address)
{
    // QUrl::fromUserInput adds a scheme to a bare host name.
    if (!address.trimmed().isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(address.trimmed()));
}

} // namespace qv::ui
