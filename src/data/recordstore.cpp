/*
 * Keeps the rows of one schema-described table through a single key column, building each SQL text
 * only from names the schema gives and binding every value as a parameter. The constructor
 * resolves the table and its column list once. Each column a caller names then passes checked(),
 * which upper-cases it and refuses any name outside that list. insert() and update() first run
 * checkWidths(), which hands each value with its box caption to checkTextWidth(). read() hands
 * back a Record with upper-case column names, so captions and later writes can look them up
 * directly.
 */
#include "data/recordstore.h"

#include "data/schema.h"
#include "data/sql.h"

#include <QSqlRecord>

namespace qv::data {

RecordStore::RecordStore(QSqlDatabase db, const char *table, const char *keyColumn, Captions captions)
    : m_db(std::move(db)), m_captions(std::move(captions))
{
    // An unknown table is refused here; m_table takes the schema's own spelling of the name, not
    // the caller's.
    const schema::Table *t = schema::findTable(QLatin1String(table));
    if (!t)
        throw DbError(QStringLiteral("Tabela desconhecida: %1").arg(QLatin1String(table)));
    m_table = QLatin1String(t->name);
    for (const schema::Column &c : t->columns)
        m_columns << QLatin1String(c.name);
    // The key must be one of the table's columns; m_key is stored upper-cased, like every name
    // checked() returns.
    m_key = checked(QLatin1String(keyColumn));
}

QString RecordStore::caption(const QString &column) const
{
    // The lookup and the fallback are both upper-cased, so "nome" without a caption is named
    // "NOME".
    return m_captions.value(column.toUpper(), column.toUpper());
}

void RecordStore::checkWidths(const Record &values) const
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        checkTextWidth(m_table, it.key(), caption(it.key()), it.value());
}

void checkTextWidth(const QString &table, const QString &column, const QString &caption, const QVariant &value)
{
    // Only string values are measured; nulls, numbers and dates always pass.
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return;
    // A width of zero or less lets any length through (see the test below).
    const int width = schema::textWidth(table.toLatin1().constData(), column.toUpper().toLatin1().constData());
    QString s = value.toString();
    // Blanks at the end are dropped before counting: "ABC  " fits a width of 3, while blanks at
    // the start still count.
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    // Counts code points rather than UTF-16 units, so a character outside the basic plane counts
    // once.
    const qsizetype length = s.toUcs4().size();
    if (width > 0 && length > width)
        throw Refusal(QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; o texto digitado tem %3. "
                                     "Nada foi gravado.")
                          .arg(caption)
                          .arg(width)
                          .arg(length));
}

bool RecordStore::hasColumn(const QString &column) const
{
    return m_columns.contains(column.toUpper());
}

QString RecordStore::checked(const QString &column) const
{
    const QString upper = column.toUpper();
    // The message shows the name as the caller gave it, before upper-casing.
    if (!m_columns.contains(upper))
        throw DbError(QStringLiteral("Coluna desconhecida: %1.%2").arg(m_table, column));
    return upper;
}

std::optional<Record> RecordStore::read(const QVariant &key) const
{
    QSqlQuery q = exec(m_db, QStringLiteral("select * from %1 where %2 = :vkey").arg(m_table, m_key), {{":vkey", key}});
    // No row gives nullopt; only the first row returned is read.
    if (!q.next())
        return std::nullopt;
    Record r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        QVariant v = q.value(i);
        // Byte-array values go through text() before they are stored in the record.
        if (v.typeId() == QMetaType::QByteArray)
            v = text(v);
        // Names are upper-cased so they match checked(), caption() and the Captions keys.
        r.insert(rec.fieldName(i).toUpper(), v);
    }
    return r;
}

QVariantList RecordStore::keys(const QString &orderColumn) const
{
    // A given order column must exist in the table; an empty one orders by the key.
    const QString order = orderColumn.isEmpty() ? m_key : checked(orderColumn);
    QSqlQuery q = exec(m_db, QStringLiteral("select %1 from %2 order by %3").arg(m_key, m_table, order));
    QVariantList out;
    while (q.next())
        out << q.value(0);
    return out;
}

bool RecordStore::exists(const QVariant &key) const
{
    return scalar(m_db, QStringLiteral("select count(*) from %1 where %2 = :vkey").arg(m_table, m_key),
                  {{":vkey", key}})
               .toInt()
        > 0;
}

QVariant RecordStore::insert(const Record &values) const
{
    checkWidths(values);
    QStringList cols, params;
    Binds binds;
    int i = 0;
    // Parameters are numbered in the map's key order, so for {NOME, C_CONV} the column C_CONV gets
    // :v0 and NOME :v1.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it, ++i) {
        cols << checked(it.key());
        params << QStringLiteral(":v%1").arg(i);
        binds.emplace_back(params.back(), it.value());
    }
    // The returning clause lets scalar() hand back the key the row was stored with, including a
    // key the database generated.
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3) returning %4")
                            .arg(m_table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")), m_key);
    return scalar(m_db, sql, binds);
}

void RecordStore::update(const QVariant &key, const Record &values) const
{
    // An empty record executes nothing, not even the width check.
    if (values.isEmpty())
        return;
    checkWidths(values);
    QStringList sets;
    // :vkey holds the old key, so a record that sets the key column moves that row to the new key.
    Binds binds{{QStringLiteral(":vkey"), key}};
    int i = 0;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it, ++i) {
        const QString p = QStringLiteral(":v%1").arg(i);
        sets << checked(it.key()) + QStringLiteral(" = ") + p;
        binds.emplace_back(p, it.value());
    }
    exec(m_db, QStringLiteral("update %1 set %2 where %3 = :vkey").arg(m_table, sets.join(QStringLiteral(", ")), m_key),
         binds);
}

void RecordStore::remove(const QVariant &key) const
{
    exec(m_db, QStringLiteral("delete from %1 where %2 = :vkey").arg(m_table, m_key), {{":vkey", key}});
}

} // namespace qv::data
