#pragma once
// One way of writing numbers, dates and times on screen, for grids and edit
// boxes alike: the application's locale (decimal comma, dd/mm/yyyy), never
// an exponent ("200000", not "2E+05"), and thousands separators only where a
// screen asks for the pattern "#,##0.00"; "###0.00" has none.
#include <QStyledItemDelegate>
#include <QVariant>
#include <optional>

namespace qv::ui {

enum class Grouping { None, Thousands }; // "###0.00" and "#,##0.00"

// A number with `decimals` decimals, or as many as the value needs when
// `decimals` is negative; empty for a null or empty value; text that is not a
// number is given back as it is.
QString numberText(const QVariant &value, int decimals = -1, Grouping grouping = Grouping::None);
// A number as typed: the locale's decimal comma, or a point; thousands
// separators allowed. Nothing for text that is not a number.
std::optional<double> parseNumber(const QString &text);
// Any stored value as a grid shows it: dates "dd/MM/yyyy", times "hh:mm:ss",
// numbers by numberText(), everything else as text.
QString displayText(const QVariant &value);

// The grids' default: displayText(), numbers to the right.
class ValueDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ValueDelegate(QObject *parent = nullptr, int decimals = -1, Grouping grouping = Grouping::None);
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_decimals;
    Grouping m_grouping;
};

} // namespace qv::ui
