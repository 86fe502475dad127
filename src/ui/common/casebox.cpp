#include "ui/common/casebox.h"

namespace qv::ui {

CaseBox::CaseBox(Case mode, QWidget *parent) : QLineEdit(parent), m_mode(mode)
{
    connect(this, &QLineEdit::textEdited, this, &CaseBox::convert);
}

void CaseBox::convert(const QString &typed)
{
    const auto change = [this](const QString &text) { return m_mode == Case::Upper ? text.toUpper() : text.toLower(); };
    const QString converted = change(typed);
    if (converted == typed)
        return;
    // A letter may change length ("ß" becomes "SS"): the cursor stays after
    // what was before it.
    const int cursor = int(change(typed.left(cursorPosition())).size());
    setText(converted);
    setCursorPosition(cursor);
}

} // namespace qv::ui
