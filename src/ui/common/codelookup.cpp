/*
 * Adds F2 and leave-the-box behaviour through event filters. LookupFilter is parented to the code
 * box, so it is deleted with it. It turns F2 into the pick and, once the person has left the box,
 * looks the typed code up, showing its name or refusing it. OpenOnF2 makes F2 open a drop-down's
 * list.
 */
#include "ui/common/codelookup.h"

#include "ui/common/formboxes.h"
#include "ui/common/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace qv::ui {

namespace {

bool isF2(const QEvent *event)
{
    // Only a bare F2 counts; Shift+F2 or Ctrl+F2 passes on to the box.
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_F2
        && static_cast<const QKeyEvent *>(event)->modifiers() == Qt::NoModifier;
}

class LookupFilter : public QObject {
public:
    LookupFilter(QWidget *owner, CodeLookup lookup) : QObject(lookup.code), m_owner(owner), m_lookup(std::move(lookup))
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (isF2(event)) {
            if (m_lookup.code->isEnabled() && !m_lookup.code->isReadOnly())
                m_lookup.pick();
            // F2 is consumed even when the box is disabled or read-only, so it never reaches the
            // box or the window behind it.
            return true;
        }
        // the check runs once the focus has landed, so that the screen can
        // tell where the person went
        if (event->type() == QEvent::FocusOut && leftByTheUser(static_cast<QFocusEvent *>(event)))
            QTimer::singleShot(0, this, [this] { left(); });
        return false;
    }

private:
    void left()
    {
        QLineEdit *code = m_lookup.code;
        // The check is skipped when the focus came back to the box, when the window is no longer
        // active, or when the screen says no code is wanted now.
        if (code->hasFocus() || !m_owner->isActiveWindow() || (m_lookup.wanted && !m_lookup.wanted()))
            return;
        const QString typed = code->text().trimmed();
        std::optional<QString> found;
        // An empty box clears the name without a lookup. If find throws, guarded reports false and
        // the name box is left as it was.
        if (!typed.isEmpty() && !guarded(m_owner, [&] { found = m_lookup.find(typed); }))
            return;
        if (m_lookup.name)
            m_lookup.name->setText(found.value_or(QString()));
        if (typed.isEmpty() || found)
            return;
        warn(m_owner, m_lookup.unknown.arg(typed));
        // The focus goes back to the code box so the person can type another code at once.
        code->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QWidget> m_owner;
    CodeLookup m_lookup;
};

class OpenOnF2 : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isF2(event))
            return false;
        static_cast<QComboBox *>(watched)->showPopup();
        return true;
    }
};

} // namespace

void attachLookup(QWidget *owner, CodeLookup lookup)
{
    QLineEdit *code = lookup.code;
    code->installEventFilter(new LookupFilter(owner, std::move(lookup)));
}

void openListOnF2(std::initializer_list<QComboBox *> boxes)
{
    for (QComboBox *box : boxes)
        box->installEventFilter(new OpenOnF2(box));
}

} // namespace qv::ui
