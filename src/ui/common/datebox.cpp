/*
 * The date box keeps its text under a fixed mask, and every read parses the text as shown, blanks
 * included, as dd/MM/yyyy. firstInvalidDate scans the boxes in the order given and reports only
 * the first bad one.
 */
#include "ui/common/datebox.h"

namespace qv::ui {

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    // A space is the mask's blank character, so an empty box displays exactly kEmpty, "  /  /
    // ".
    setInputMask(QStringLiteral("99/99/9999; "));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
}

QString DateBox::rawText() const
{
    return displayText();
}

std::optional<QDate> DateBox::date() const
{
    // The parse is strict: "31/02/2027", or any position still blank, gives an invalid date, so
    // the result is nothing.
    const QDate d = QDate::fromString(rawText(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

void DateBox::setDate(const QDate &date)
{
    if (date.isValid())
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clearDate();
}

void DateBox::clearDate()
{
    setText(QString());
    setCursorPosition(0);
}

QString firstInvalidDate(std::initializer_list<std::pair<DateBox *, QString>> boxes)
{
    for (const auto &[box, field] : boxes) {
        // Null entries are skipped. A blank box passes, and only the first bad box is named and
        // focused.
        if (box && box->isInvalid()) {
            box->setFocus();
            return QStringLiteral("%1: \"%2\" não é uma data válida. Digite dia/mês/ano (dd/mm/aaaa) ou deixe "
                                  "em branco.")
                .arg(field, box->rawText());
        }
    }
    return {};
}

} // namespace qv::ui
