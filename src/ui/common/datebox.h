#pragma once
// The date box: typed as dd/mm/yyyy; an empty box reads "  /  /    ", as
// the rules that test for an empty date expect.
#include <QDate>
#include <QLineEdit>
#include <optional>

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
};

} // namespace qv::ui
