#pragma once
// The date box: typed as dd/mm/yyyy; an empty box reads "  /  /    ", as
// the rules that test for an empty date expect.
#include <QDate>
#include <QLineEdit>
#include <initializer_list>
#include <optional>
#include <utility>

namespace qv::ui {

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    static inline const QString kEmpty = QStringLiteral("  /  /    ");

    explicit DateBox(QWidget *parent = nullptr);

    // The text as shown, blanks included ("  /  /    " when empty).
    QString rawText() const;
    bool isBlank() const { return rawText() == kEmpty; }
    // The date typed, or nothing when the box is empty or not a valid date.
    std::optional<QDate> date() const;
    void setDate(const QDate &date); // an invalid date empties the box
    void clearDate();
    // Something typed that is not a whole, real date ("31/02/2027",
    // "12/05/____"): neither empty nor a date.
    bool isInvalid() const { return !isBlank() && !date(); }
};

// What to tell the person about the first of `boxes` (each with the name of
// its field as the form shows it) that holds something other than a date or
// nothing; empty when all are fine. The box with the fault takes the focus.
QString firstInvalidDate(std::initializer_list<std::pair<DateBox *, QString>> boxes);

} // namespace qv::ui
