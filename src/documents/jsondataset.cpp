/*
 * Turns a JSON object with "columns", an optional "types" and "rows" into an in-memory report data
 * set, checking each part and throwing a ReportError with the file and a line, or a row and
 * column. The helpers map a type name to Type, convert each JSON value by its column's type and
 * give the expected form for the message. readJsonDataSet opens the file and checks its size
 * before handing the bytes to jsonDataSet, which checks the size again for callers that pass bytes
 * directly.
 */
#include "documents/jsondataset.h"

#include "report/reporterror.h"
#include "report/value.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace qv::documents {

namespace {

// Plain is the type of every column not named in "types"; typeNamed has no name for it, so "types"
// cannot ask for it.
enum class Type { Plain, Number, Date, Time, DateTime };

[[noreturn]] void fail(const QString &file, const QString &message, int line = 0)
{
    throw report::ReportError(file, line, message);
}

Type typeNamed(const QString &file, const QString &column, const QString &name)
{
    // The lookup is case-sensitive: "Date" or "" is refused with the list of accepted names.
    static const QHash<QString, Type> types{{QStringLiteral("number"), Type::Number},
                                            {QStringLiteral("date"), Type::Date},
                                            {QStringLiteral("time"), Type::Time},
                                            {QStringLiteral("datetime"), Type::DateTime}};
    auto it = types.constFind(name);
    if (it == types.cend())
        fail(file, QStringLiteral("tipo \"%1\" da coluna \"%2\" desconhecido: use date, time, datetime ou number")
                       .arg(name, column));
    return *it;
}

// An integral number below 9e15 in magnitude becomes qint64, so 12.0 is kept as 12 and 12.5 stays
// a double; that bound lies below 2^53, where a double still holds every integer exactly.
QVariant plainValue(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return v.toString();
    const double d = v.toDouble();
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        return qint64(d);
    return d;
}

QVariant typedValue(const QJsonValue &v, Type type, bool *ok)
{
    *ok = true;
    if (type == Type::Plain)
        return plainValue(v);
    if (type == Type::Number) {
        // A number column accepts a JSON number or a text that report::value::toNumber parses,
        // e.g. "7,25".
        const std::optional<double> n = v.isDouble() ? std::optional<double>(v.toDouble())
                                                     : report::value::toNumber(v.toString());
        *ok = n.has_value() && v.isString() != v.isDouble();
        // The parsed number goes through plainValue, so the text "7" is stored as the integer 7.
        return n ? plainValue(QJsonValue(*n)) : QVariant();
    }
    // Date and time columns take JSON strings only; a number fails here before any parsing.
    const QString text = v.toString();
    *ok = v.isString();
    switch (type) {
    case Type::Date: {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        *ok = *ok && d.isValid();
        return d;
    }
    case Type::Time: {
        const QTime t = QTime::fromString(text, Qt::ISODate);
        *ok = *ok && t.isValid();
        return t;
    }
    // Only DateTime reaches this branch, since Plain and Number returned above.
    default: {
        const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        *ok = *ok && dt.isValid();
        return dt;
    }
    }
}

// The expected form shown after "esperado" in a value error.
const char *typeText(Type type)
{
    switch (type) {
    case Type::Number:
        return "um número";
    case Type::Date:
        return "uma data AAAA-MM-DD";
    case Type::Time:
        return "uma hora HH:MM:SS";
    case Type::DateTime:
        return "data e hora AAAA-MM-DDTHH:MM:SS";
    default:
        return "um texto ou número";
    }
}

} // namespace

std::shared_ptr<report::MemoryDataSet> jsonDataSet(const QByteArray &json, const QString &fileName)
{
    // The size is checked before parsing so an oversized input is never parsed.
    if (json.size() > kMaxDataFileSize)
        fail(fileName, QStringLiteral("o arquivo tem %1 bytes, acima do limite de %2 bytes").arg(json.size()).arg(kMaxDataFileSize));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(fileName, QStringLiteral("JSON inválido: %1").arg(error.errorString()),
             int(json.left(error.offset).count('\n')) + 1);
    if (!doc.isObject())
        fail(fileName, QStringLiteral("o arquivo deve conter um objeto com \"columns\" e \"rows\""), 1);
    const QJsonObject root = doc.object();
    // Any other top-level key is refused, so a misspelt "row" fails instead of being ignored.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != u"columns" && it.key() != u"types" && it.key() != u"rows")
            fail(fileName, QStringLiteral("chave desconhecida \"%1\": use columns, types e rows").arg(it.key()));
    if (!root.value(u"columns").isArray())
        fail(fileName, QStringLiteral("falta a lista \"columns\""));
    const QJsonArray columnList = root.value(u"columns").toArray();
    if (columnList.isEmpty() || columnList.size() > kMaxDataColumns)
        fail(fileName, QStringLiteral("\"columns\" deve ter de 1 a %1 colunas").arg(kMaxDataColumns));
    QStringList columns;
    for (const QJsonValue &c : columnList) {
        // A non-string entry reads as an empty text; both checks reject it.
        const QString name = c.toString().trimmed();
        if (!c.isString() || name.isEmpty())
            fail(fileName, QStringLiteral("os nomes em \"columns\" devem ser textos não vazios"));
        // Duplicates are compared without case, so "Valor" and "VALOR" clash.
        if (columns.contains(name, Qt::CaseInsensitive))
            fail(fileName, QStringLiteral("coluna \"%1\" repetida").arg(name));
        columns << name;
    }
    std::vector<Type> types(size_t(columns.size()), Type::Plain);
    const QJsonValue typeValue = root.value(u"types");
    if (!typeValue.isUndefined() && !typeValue.isObject())
        fail(fileName, QStringLiteral("\"types\" deve ser um objeto {\"COLUNA\": \"tipo\"}"));
    const QJsonObject typeMap = typeValue.toObject();
    for (auto it = typeMap.begin(); it != typeMap.end(); ++it) {
        // This lookup is case-sensitive, so a key of "types" must match the trimmed column name
        // exactly as written.
        const qsizetype i = columns.indexOf(it.key());
        if (i < 0)
            fail(fileName, QStringLiteral("\"types\" cita a coluna \"%1\", que não está em \"columns\"").arg(it.key()));
        // A type given as something other than a string reads as an empty name and is refused by
        // typeNamed.
        types[size_t(i)] = typeNamed(fileName, it.key(), it.value().toString());
    }
    if (!root.value(u"rows").isArray())
        fail(fileName, QStringLiteral("falta a lista \"rows\""));
    const QJsonArray rows = root.value(u"rows").toArray();
    if (rows.size() > kMaxDataRows)
        fail(fileName, QStringLiteral("%1 linhas, acima do limite de %2").arg(rows.size()).arg(kMaxDataRows));
    auto set = std::make_shared<report::MemoryDataSet>(columns);
    set->reserve(int(rows.size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // toArray gives an empty array for a non-array, hence the separate isArray check.
        const QJsonArray row = rows[r].toArray();
        if (!rows[r].isArray() || row.size() != columns.size())
            fail(fileName, QStringLiteral("a linha %1 de \"rows\" deve ser uma lista de %2 valores").arg(r + 1).arg(columns.size()));
        QVariantList values;
        values.reserve(columns.size());
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QJsonValue v = row[c];
            // null is accepted in a column of any type and stored as an empty value.
            if (v.isNull()) {
                values << QVariant();
                continue;
            }
            // Arrays and objects are refused without conversion and reported with the column's
            // expected form.
            bool ok = !v.isArray() && !v.isObject();
            const QVariant value = ok ? typedValue(v, types[size_t(c)], &ok) : QVariant();
            if (!ok)
                fail(fileName, QStringLiteral("valor inválido na linha %1, coluna \"%2\": esperado %3")
                                   .arg(r + 1)
                                   .arg(columns[c], QLatin1String(typeText(types[size_t(c)]))));
            values << value;
        }
        // Rows are added in the order of the file.
        set->addRow(std::move(values));
    }
    return set;
}

std::shared_ptr<report::MemoryDataSet> readJsonDataSet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("não foi possível ler o arquivo de dados: %1").arg(file.errorString()));
    // Checked before readAll so an oversized file is never read into memory.
    if (file.size() > kMaxDataFileSize)
        fail(path, QStringLiteral("o arquivo tem %1 bytes, acima do limite de %2 bytes").arg(file.size()).arg(kMaxDataFileSize));
    return jsonDataSet(file.readAll(), path);
}

} // namespace qv::documents
