/*
 * Each bind call appends a pair of closures for one column: a setter that shows a value in the
 * box, and a getter that turns the box back into a value. fill runs every setter with the record's
 * value for its column. collect runs every getter, in binding order, into a new record. clear is a
 * fill from an empty record. Empty boxes read as nulls of the box's type, not as empty strings or
 * zero.
 */
#include "ui/common/bindings.h"

#include "ui/common/datebox.h"
#include "ui/common/numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv::ui {

namespace {
// A null QVariant that still carries the string type, so an empty text box is stored as null
// rather than as "".
QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}
} // namespace

QString Bindings::numberText(const QVariant &value, int decimals)
{
    return ui::numberText(value, decimals);
}

std::optional<double> Bindings::parseNumber(const QString &text)
{
    return ui::parseNumber(text);
}

void Bindings::text(const QString &column, QLineEdit *box)
{
    m_bindings.push_back({column, [box](const QVariant &v) { box->setText(v.toString()); },
                          [box]() -> QVariant { return box->text().isEmpty() ? nullText() : QVariant(box->text()); }});
}

void Bindings::memo(const QString &column, QPlainTextEdit *box)
{
    m_bindings.push_back({column, [box](const QVariant &v) { box->setPlainText(v.toString()); },
                          [box]() -> QVariant {
                              const QString t = box->toPlainText();
                              return t.isEmpty() ? nullText() : QVariant(t);
                          }});
}

void Bindings::date(const QString &column, DateBox *box)
{
    m_bindings.push_back({column,
                          [box](const QVariant &v) {
                              // A date column may arrive as a QDateTime; only its date part is
                              // shown, and an invalid or null value empties the box through
                              // setDate.
                              box->setDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
                          },
                          [box]() -> QVariant {
                              const auto d = box->date();
                              // An empty or badly typed box gives a null QDate, never an invalid
                              // date value.
                              return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
                          }});
}

void Bindings::number(const QString &column, QLineEdit *box, const QString &caption, int decimals)
{
    m_bindings.push_back({column, [box, decimals](const QVariant &v) { box->setText(numberText(v, decimals)); },
                          [box, caption]() -> QVariant {
                              // A blank box, even one holding only spaces, reads as a null double
                              // rather than as zero.
                              if (box->text().trimmed().isEmpty())
                                  return QVariant(QMetaType(QMetaType::Double));
                              const auto v = parseNumber(box->text());
                              // Text that does not parse stops the whole collect with a Refusal
                              // naming the caption, so no record is built from a half-read form.
                              if (!v)
                                  throw data::Refusal(QStringLiteral("O campo \"%1\" precisa de um número.").arg(caption));
                              return *v;
                          }});
}

void Bindings::integer(const QString &column, QLineEdit *box, const QString &caption)
{
    m_bindings.push_back({column, [box](const QVariant &v) { box->setText(v.isNull() ? QString() : v.toString()); },
                          [box, caption]() -> QVariant {
                              const QString t = box->text().trimmed();
                              if (t.isEmpty())
                                  return QVariant(QMetaType(QMetaType::Int));
                              bool ok = false;
                              // toInt reads base 10 only, so "12,5", "1.000" or a value outside
                              // int's range fails here and is refused.
                              const int v = t.toInt(&ok);
                              if (!ok)
                                  throw data::Refusal(
                                      QStringLiteral("O campo \"%1\" precisa de um número inteiro.").arg(caption));
                              return v;
                          }});
}

void Bindings::choice(const QString &column, QComboBox *box)
{
    m_bindings.push_back({column,
                          [box](const QVariant &v) {
                              // findText needs an exact, case-sensitive match. An editable list
                              // otherwise shows the value as it stands. A fixed list shows no
                              // selection rather than keeping whatever entry was current before.
                              const int i = box->findText(v.toString());
                              if (i >= 0)
                                  box->setCurrentIndex(i);
                              else if (box->isEditable())
                                  box->setEditText(v.toString());
                              else
                                  box->setCurrentIndex(-1);
                          },
                          [box]() -> QVariant {
                              const QString t = box->currentText();
                              return t.isEmpty() ? nullText() : QVariant(t);
                          }});
}

void Bindings::flag(const QString &column, QCheckBox *box, const QString &on, const QString &off)
{
    // Any stored value other than on, null included, leaves the box unchecked; reading back always
    // gives on or off, never null.
    m_bindings.push_back({column, [box, on](const QVariant &v) { box->setChecked(v.toString() == on); },
                          [box, on, off]() -> QVariant { return box->isChecked() ? on : off; }});
}

void Bindings::fill(const data::Record &record) const
{
    for (const Binding &b : m_bindings)
        b.set(record.value(b.column));
}

data::Record Bindings::collect() const
{
    data::Record r;
    for (const Binding &b : m_bindings)
        r.insert(b.column, b.get());
    return r;
}

void Bindings::clear() const
{
    fill({});
}

} // namespace qv::ui
