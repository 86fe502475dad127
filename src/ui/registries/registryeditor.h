#pragma once
// The record editor of every registry: the shared record editor with its
// toolbar, filled with boxes described by a table of fields and backed by a
// registry service. A mode says which toolbar items are offered and whether
// "Gravar", "Cancelar" and "Excluir" close the form; the copies of an editor
// (the plan editor and its quick registration, for one) are modes of it.
#include "data/registries/rowservice.h"
#include "ui/common/bindings.h"
#include "ui/common/recordeditor.h"

#include <functional>
#include <map>
#include <memory>

class QFormLayout;
class QLineEdit;
class QToolButton;

namespace qv::ui {

enum class FieldKind { Upper, Lower, Plain, ReadOnly, Number, Choice, Memo };

struct FieldDef {
    const char *column;
    QString label;
    FieldKind kind = FieldKind::Upper;
    QString mask = {};   // input mask; a box holding only the mask's separators reads as empty
    QString note = {};   // text shown beside the box
    QString button = {}; // caption of a button beside the box (buttonOf)
    int maxLength = 0;   // 0: no limit in the box (the service refuses a text longer than its column)
    int decimals = 2;    // Number boxes
};

struct EditorMode {
    bool navigation = true; // "Anterior", "Próximo" and "Novo" are offered
    bool canDelete = true;
    bool closeOnSave = false; // after a successful "Gravar"
    bool closeOnCancel = false;
    bool closeAfterDelete = false; // after the question, whatever the answer
};

// One record opened from its list: no navigation, and "Gravar" or
// "Cancelar" closes it.
inline EditorMode listRecordMode()
{
    EditorMode m;
    m.navigation = false;
    m.closeOnSave = true;
    m.closeOnCancel = true;
    return m;
}

class RegistryEditor : public RecordEditor {
    Q_OBJECT
public:
    // Call start() once the form is complete.
    RegistryEditor(const QString &title, std::unique_ptr<data::registries::RowService> service,
                   const std::vector<FieldDef> &fields, EditorMode mode, QWidget *parent = nullptr);

    // The question "Excluir" asks about the record shown.
    void setDeleteQuestion(std::function<QString(const data::Record &shown)> question);
    // Values a new record starts with (a proposed code).
    void setNewValues(data::Record values) { m_newValues = std::move(values); }
    // The items of a Choice box (an empty item comes first).
    void setChoices(const char *column, const QStringList &items);
    // Runs before "Gravar" writes; false stops the save (it said why).
    void setBeforeSave(std::function<bool()> check) { m_beforeSave = std::move(check); }
    // Shown inside another form: no window of its own, no exit image, and
    // Esc does not hide it.
    void embed();

    QWidget *box(const char *column) const;
    QLineEdit *lineBox(const char *column) const;
    QToolButton *buttonOf(const char *column) const;
    QFormLayout *form() const { return m_form; }
    data::registries::RowService &service() const { return *m_service; }
    const EditorMode &mode() const { return m_mode; }
    // The record as last shown (read from the database or the new values).
    const data::Record &shown() const { return m_shown; }
    // The boxes as a record; Refusal when a number box holds text.
    data::Record boxes() const;

    void done(int result) override;

Q_SIGNALS:
    // A record was written or deleted (the list behind can show it).
    void changed();

protected:
    QVariantList loadKeys() override;
    void showRecord(const QVariant &key) override;
    QVariant writeRecord(const QVariant &key) override;
    void deleteRecord(const QVariant &key) override;
    QString deleteQuestion() const override;

private:
    void addField(const FieldDef &field);

    std::unique_ptr<data::registries::RowService> m_service;
    EditorMode m_mode;
    QFormLayout *m_form;
    Bindings m_bindings;
    std::map<QString, QWidget *> m_boxes;
    std::map<QString, QToolButton *> m_buttons;
    QStringList m_masked;
    QWidget *m_firstEditable = nullptr;
    data::Record m_shown;
    data::Record m_newValues;
    std::function<QString(const data::Record &)> m_question;
    std::function<bool()> m_beforeSave;
    bool m_embedded = false;
};

// Opens "mailto:" + the address; nothing when the address is empty.
void openMail(const QString &address);
// Opens a web address in the browser; nothing when it is empty.
void openWebPage(const QString &address);

} // namespace qv::ui
