/*
 * Helpers shared by the stock forms. They build searchable product lists, fill and read coded
 * choice lists, and turn a typed box into a number.
 */
#include "ui/stock/stockwidgets.h"

#include "ui/common/numbers.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <cmath>

namespace qv::ui {

QComboBox *productCombo(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // MatchContains suggests every name that contains the typed text anywhere, not only names that
    // begin with it.
    box->completer()->setFilterMode(Qt::MatchContains);
    box->setMinimumContentsLength(24);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

void fillChoices(QComboBox *box, const std::vector<data::stock::Choice> &choices, const QVariant &select,
                 bool withEmpty)
{
    // Signals are blocked so that clearing and refilling does not report index changes to
    // connected slots.
    box->blockSignals(true);
    box->clear();
    if (withEmpty)
        box->addItem(QString());
    int at = 0;
    for (const data::stock::Choice &c : choices) {
        // Codes are compared as integers. With withEmpty set and a match on the second choice, at
        // becomes 2, because the empty item is at 0. Without a match at stays 0, which is the
        // empty item or the first choice.
        if (select.isValid() && c.code.toLongLong() == select.toLongLong())
            at = box->count();
        box->addItem(c.name, c.code);
    }
    box->setCurrentIndex(at);
    box->blockSignals(false);
}

QVariant chosenCode(QComboBox *box)
{
    // Only an exact match counts, so partly typed text gives an invalid QVariant. On a match the
    // current index is moved to that item, so the text and the selection agree.
    const int at = box->findText(box->currentText(), Qt::MatchExactly);
    if (at < 0)
        return {};
    if (at != box->currentIndex())
        box->setCurrentIndex(at);
    return box->itemData(at);
}

std::optional<double> typedNumber(const QLineEdit *box)
{
    const QString t = box->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Text that is not a number becomes NaN rather than nullopt, so an empty box stays
    // distinguishable from a bad entry.
    return parseNumber(t).value_or(std::nan(""));
}

} // namespace qv::ui
