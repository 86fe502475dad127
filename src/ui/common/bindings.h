#pragma once
// Binds a record editor's boxes to the columns of a row: fill() shows a
// record, collect() reads the boxes back into one. Number boxes are read with
// the application's locale (decimal comma); text in a number box is refused
// with a clear message instead of being stored.
#include "data/recordstore.h"

#include <QLocale>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace qv::ui {

class DateBox;

class Bindings {
public:
    void text(const QString &column, QLineEdit *box);
    void memo(const QString &column, QPlainTextEdit *box);
    void date(const QString &column, DateBox *box);
    // A money or quantity box; empty reads as null.
    void number(const QString &column, QLineEdit *box, const QString &caption, int decimals = 2);
    // A whole-number box; empty reads as null.
    void integer(const QString &column, QLineEdit *box, const QString &caption);
    // An editable or fixed list; the text shown is the value.
    void choice(const QString &column, QComboBox *box);
    // A check box stored as a text flag ("X"/".", "S"/"N", ...).
    void flag(const QString &column, QCheckBox *box, const QString &on, const QString &off);

    void fill(const data::Record &record) const;
    // Throws data::Refusal naming the box when a number box holds text.
    data::Record collect() const;
    void clear() const;

    // Reading and writing numbers the way the boxes do.
    static QString numberText(const QVariant &value, int decimals);
    static std::optional<double> parseNumber(const QString &text);

private:
    struct Binding {
        QString column;
        std::function<void(const QVariant &)> set;
        std::function<QVariant()> get;
    };
    std::vector<Binding> m_bindings;
};

} // namespace qv::ui
