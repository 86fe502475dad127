#include "ui/common/casebox.h"

namespace qv::ui {

CaseBox::CaseBox(Case mode, QWidget *parent) : QLineEdit(parent), m_mode(mode)
{
    connect(this, &QLineEdit::textEdited, this, &CaseBox::convert);
}

void CaseBox::convert(const QString &typed)
{
    const QString converted = m_mode == Case::Upper ? typed.toUpper() : typed.toLower();
    if (converted == typed)
        return;
    const int cursor = cursorPosition();
    setText(converted);
    setCursorPosition(cursor);
}

} // namespace qv::ui
