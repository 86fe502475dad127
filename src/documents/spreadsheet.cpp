/*
 * Exports a FigureTable as a semicolon-separated CSV or as an XLSX workbook. Each value is first
 * read into a Cell according to its column's kind, and both formats write from that Cell: the CSV
 * as Brazilian-style text, the workbook as numbers, money and dates with number formats. Each
 * output is built whole in memory and then handed to saveWhole, so the target file is replaced
 * only by a complete file readable by its owner.
 */
#include "documents/spreadsheet.h"

#include "core/exchange/ownerfile.h"
#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <memory>

namespace qv::documents {

using core::FigureColumn;
using core::FigureTable;

namespace {

using Kind = FigureColumn::Kind;

QString moneyText(qint64 cents)
{
    // Division truncates toward zero, so for -5 cents whole is 0 and the sign would be lost. The
    // sign line puts it back. Worked values: -5 gives "-0,05", -150 gives "-1,50", 1234 gives
    // "12,34".
    const qint64 whole = cents / 100;
    const qint64 frac = std::abs(cents % 100);
    const QString sign = cents < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + u',' + QStringLiteral("%1").arg(frac, 2, 10, QChar(u'0'));
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // fixed notation, as few digits as the value needs: never an exponent
    QString text = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    text.replace(u'.', u',');
    // A negative zero prints as "0". A value such as 1.5 gives "1,5".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// A value read by its column's kind; a value that does not fit the kind is
// kept as its text, a number that is not finite is left empty.
struct Cell {
    enum Type { Empty, Text, Integer, Money, Number, Date } type = Empty;
    QString text;
    qint64 whole = 0; // Integer, or Money in cents
    double number = 0;
    QDate date;
};

Cell readCell(const QVariant &value, Kind kind)
{
    // Null and invalid values are empty cells of every kind, not the text of a zero.
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    switch (kind) {
    case Kind::Text:
        break;
    case Kind::Integer:
    case Kind::Money: {
        // A value that does not convert falls through to its text. Money is taken as a whole
        // number of cents.
        const qint64 n = value.toLongLong(&ok);
        if (ok)
            return {kind == Kind::Integer ? Cell::Integer : Cell::Money, {}, n, 0, {}};
        break;
    }
    case Kind::Number: {
        const double d = value.toDouble(&ok);
        if (ok)
            return std::isfinite(d) ? Cell{Cell::Number, {}, 0, d, {}} : Cell{};
        break;
    }
    case Kind::Date:
        if (const QDate date = value.toDate(); date.isValid())
            return {Cell::Date, {}, 0, 0, date};
        break;
    }
    // Text columns and values that failed their kind end here. An empty string becomes an empty
    // cell.
    const QString text = value.toString();
    return text.isEmpty() ? Cell{} : Cell{Cell::Text, text, 0, 0, {}};
}

// A cell as the CSV holds it: numbers in the Brazilian form, dates
// dd/MM/yyyy.
QString cellText(const Cell &cell)
{
    switch (cell.type) {
    case Cell::Empty:
        return {};
    case Cell::Text:
        return cell.text;
    case Cell::Integer:
        // Integers are written with no thousands separator.
        return QString::number(cell.whole);
    case Cell::Money:
        return moneyText(cell.whole);
    case Cell::Number:
        return numberText(cell.number);
    case Cell::Date:
        return cell.date.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return {};
}

QString cellText(const QVariant &value, Kind kind) { return cellText(readCell(value, kind)); }

QString csvField(QString text, Kind kind)
{
    // A text that a spreadsheet would take for a formula is kept as text.
    if (kind == Kind::Text && !text.isEmpty() && QStringLiteral("=+-@").contains(text.front()))
        text.prepend(u'\'');
    // Fields holding the separator, quotes or line breaks are wrapped in quotes with inner quotes
    // doubled. For example, a"b becomes "a""b".
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

QString csvLine(const FigureTable &table, const std::vector<QVariant> &values)
{
    QStringList fields;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const Kind kind = table.columns[c].kind;
        // A row shorter than the columns gets empty fields, so every line has one field per
        // column.
        fields << csvField(c < values.size() ? cellText(values[c], kind) : QString(), kind);
    }
    // Lines end in CRLF.
    return fields.join(u';') + QStringLiteral("\r\n");
}

[[noreturn]] void refuse(const QString &path, const QString &why)
{
    throw data::Refusal(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                            .arg(QDir::toNativeSeparators(path), why));
}

// Writes `bytes` to `path` under a temporary name in the same folder and
// renames it over `path` only when every byte is on disk.
void saveWhole(const QString &path, const QByteArray &bytes)
{
    // A blank path is refused before any folder check.
    if (path.trimmed().isEmpty())
        throw data::Refusal(QStringLiteral("Nenhum arquivo foi indicado para gravar a planilha."));
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        refuse(path, QStringLiteral("a pasta \"%1\" não existe").arg(QDir::toNativeSeparators(info.absolutePath())));
    if (info.isDir())
        refuse(path, QStringLiteral("já existe uma pasta com esse nome"));
    // The figures name clients and amounts: readable by the owner only.
    core::exchange::OwnerOnlyFile file(path);
    if (!file.open())
        refuse(path, QStringLiteral("sem permissão para gravar na pasta \"%1\"")
                         .arg(QDir::toNativeSeparators(info.absolutePath())));
    // A short write discards the partial file, leaving any earlier file at `path` as it was.
    if (file.device().write(bytes) != bytes.size()) {
        file.discard();
        refuse(path, QStringLiteral("a gravação falhou (disco cheio?)"));
    }
    if (!file.commit())
        refuse(path, QStringLiteral("a gravação falhou (%1)").arg(file.errorString()));
}

// ---- XLSX -------------------------------------------------------------

struct WorkbookCloser {
    void operator()(lxw_workbook *workbook) const
    {
        // Closing also writes the workbook, so the guard is only a fallback for early refusals.
        if (workbook)
            workbook_close(workbook);
    }
};

QString sheetName(lxw_workbook *workbook, const QString &title)
{
    QString name = title;
    // Characters that a sheet name cannot hold are removed, and the name is cut to 31 characters.
    // Leading and trailing apostrophes are then stripped.
    for (const QChar bad : QStringLiteral("[]:*?/\\"))
        name.remove(bad);
    name = name.left(31).trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    // Anything still rejected by the library falls back to "Planilha1".
    if (name.isEmpty() || workbook_validate_sheet_name(workbook, name.toUtf8().constData()) != LXW_NO_ERROR)
        return QStringLiteral("Planilha1");
    return name;
}

struct XlsxFormats {
    lxw_format *bold;
    lxw_format *money;
    lxw_format *moneyBold;
    lxw_format *date;
    lxw_format *dateBold;
};

XlsxFormats addFormats(lxw_workbook *workbook)
{
    // Each format is created once per workbook and shared by every cell that uses it.
    auto make = [workbook](const char *numFormat, bool bold) {
        lxw_format *format = workbook_add_format(workbook);
        if (numFormat)
            format_set_num_format(format, numFormat);
        if (bold)
            format_set_bold(format);
        return format;
    };
    return {make(nullptr, true), make("#,##0.00", false), make("#,##0.00", true), make("dd/mm/yyyy", false),
            make("dd/mm/yyyy", true)};
}

lxw_error writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const Cell &cell,
                    const XlsxFormats &formats, bool bold)
{
    // Totals rows are bold. Plain integer, number and text cells in other rows take no format.
    lxw_format *plain = bold ? formats.bold : nullptr;
    switch (cell.type) {
    case Cell::Empty:
        // An empty cell is written only in the bold totals row, so that the bold format still
        // applies to it.
        return bold ? worksheet_write_blank(sheet, row, col, formats.bold) : LXW_NO_ERROR;
    case Cell::Integer:
        return worksheet_write_number(sheet, row, col, double(cell.whole), plain);
    case Cell::Money:
        // Cents are divided by 100 here, so 1234 is stored as 12.34 and displayed as 12,34 or
        // 12.34 by the "#,##0.00" format.
        return worksheet_write_number(sheet, row, col, double(cell.whole) / 100.0,
                                      bold ? formats.moneyBold : formats.money);
    case Cell::Number:
        return worksheet_write_number(sheet, row, col, cell.number, plain);
    case Cell::Date:
        // spreadsheet dates start in 1900; earlier ones stay text
        if (cell.date.year() >= 1900 && cell.date.year() <= 9999) {
            lxw_datetime when{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0.0};
            return worksheet_write_datetime(sheet, row, col, &when, bold ? formats.dateBold : formats.date);
        }
        break;
    case Cell::Text:
        break;
    }
    // a cell holds at most 32767 characters
    return worksheet_write_string(sheet, row, col, cellText(cell).left(32767).toUtf8().constData(), plain);
}

QByteArray xlsxBytes(const FigureTable &table, const QString &path)
{
    // The scratch folder, and everything the library writes into it, is removed when this function
    // returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        refuse(path, QStringLiteral("não foi possível criar um arquivo temporário"));
    const QString scratchFile = scratch.filePath(QStringLiteral("planilha.xlsx"));
    const QByteArray scratchName = QFile::encodeName(scratchFile);
    const QByteArray tmpdir = QFile::encodeName(scratch.path());

    lxw_workbook_options options{};
    // The library's own temporary files go into the scratch folder too.
    options.tmpdir = const_cast<char *>(tmpdir.constData());
    lxw_workbook *workbook = workbook_new_opt(scratchName.constData(), &options);
    if (!workbook)
        refuse(path, QStringLiteral("não foi possível montar a planilha"));
    // The guard closes the workbook if a refusal is thrown before the explicit close.
    std::unique_ptr<lxw_workbook, WorkbookCloser> guard(workbook);

    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName(workbook, table.title).toUtf8().constData());
    if (!sheet)
        refuse(path, QStringLiteral("não foi possível montar a planilha"));
    const XlsxFormats formats = addFormats(workbook);

    lxw_error failure = LXW_NO_ERROR;
    // Only the first library error is kept, and writing goes on, so one check after the loop
    // covers every cell.
    auto keep = [&failure](lxw_error e) {
        if (failure == LXW_NO_ERROR)
            failure = e;
    };
    // Widths start at 8 characters and grow to the longest text plus 2, capped at 60.
    std::vector<int> widths(table.columns.size(), 8);
    auto measure = [&widths, &table](std::size_t c, const QVariant &value) {
        // Width follows the CSV text of the raw value. For example, money 123456 cents is
        // "1234,56", which is 7 characters, so the width becomes 9.
        const int chars = int(cellText(value, table.columns[c].kind).size()) + 2;
        widths[c] = std::min(60, std::max(widths[c], chars));
    };

    lxw_row_t row = 0;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        keep(worksheet_write_string(sheet, row, lxw_col_t(c), table.columns[c].title.toUtf8().constData(),
                                    formats.bold));
        measure(c, table.columns[c].title);
    }
    auto writeRow = [&](const std::vector<QVariant> &values, bool bold) {
        ++row;
        // Values past the column count are ignored, and a short row leaves its remaining cells
        // unwritten.
        for (std::size_t c = 0; c < table.columns.size() && c < values.size(); ++c) {
            keep(writeCell(sheet, row, lxw_col_t(c), readCell(values[c], table.columns[c].kind), formats, bold));
            measure(c, values[c]);
        }
    };
    for (const auto &values : table.rows)
        writeRow(values, false);
    if (!table.totals.empty())
        writeRow(table.totals, true);
    for (std::size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c] + (c == 0 ? 2 : 0), nullptr);

    if (failure != LXW_NO_ERROR)
        refuse(path, QStringLiteral("não foi possível montar a planilha"));
    // The guard is released before the explicit close, so the workbook is closed once and the
    // result of that close can be checked.
    guard.release();
    if (const lxw_error closed = workbook_close(workbook); closed != LXW_NO_ERROR)
        refuse(path, QStringLiteral("não foi possível montar a planilha"));

    QFile built(scratchFile);
    if (!built.open(QIODevice::ReadOnly))
        refuse(path, QStringLiteral("não foi possível montar a planilha"));
    // The finished workbook is read back into memory so it can go through the same owner-only save
    // as the CSV.
    return built.readAll();
}

} // namespace

QByteArray csvText(const FigureTable &table)
{
    // The byte-order mark lets a spreadsheet opened by a double click read
    // the file as UTF-8 (without it accented names come out garbled).
    QString text = QStringLiteral("\uFEFF");
    QStringList titles;
    for (const FigureColumn &column : table.columns)
        titles << csvField(column.title, Kind::Text);
    text += titles.join(u';') + QStringLiteral("\r\n");
    for (const auto &values : table.rows)
        text += csvLine(table, values);
    // The totals row, when present, follows the data rows with the same per-kind formatting.
    if (!table.totals.empty())
        text += csvLine(table, table.totals);
    // The text is encoded as UTF-8, byte-order mark included.
    return text.toUtf8();
}

void writeCsv(const FigureTable &table, const QString &path)
{
    saveWhole(path, csvText(table));
}

void writeXlsx(const FigureTable &table, const QString &path)
{
    // built whole in a scratch folder first, so the target is only ever
    // replaced by a complete workbook
    saveWhole(path, xlsxBytes(table, path));
}

} // namespace qv::documents
