#pragma once
// What the stock forms share: the lists of products and suppliers to choose
// from, and the reading of a typed quantity or price.
#include "data/stock/stock.h"

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qv::ui {

// A list of names to choose from, searched by typing the name's beginning.
QComboBox *productCombo(QWidget *parent);
// Fills the box with the names (their codes as item data), an empty item
// first when `withEmpty`, and selects `select` (the empty item otherwise).
void fillChoices(QComboBox *box, const std::vector<data::stock::Choice> &choices, const QVariant &select,
                 bool withEmpty);
// The code of the name shown in an editable list: the item whose name is
// exactly the text in the box, or an invalid QVariant.
QVariant chosenCode(QComboBox *box);
// The number typed: nothing for an empty box, NaN for text that is not a
// number (the service refuses both with its message).
std::optional<double> typedNumber(const QLineEdit *box);

} // namespace qv::ui
