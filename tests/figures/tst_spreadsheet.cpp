// The figure table written as CSV and XLSX and read back by Python's own
// readers (csv, openpyxl), as a spreadsheet would read it; and paths that
// cannot be written, refused with nothing left behind.
#include "../net/testfiles.h"
#include "figuresample.h"
#include "testregistry.h"

#include "data/errors.h"
#include "documents/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace qv;

namespace {

// Debian's python3 carries openpyxl; a python3 first on the PATH may not.
QString python()
{
    // Prefers the system interpreter at its fixed path when it exists, because the readers below
    // need openpyxl. Otherwise it falls back to whatever "python3" the PATH finds.
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(system) ? system : QStringLiteral("python3");
}

// Runs a script with the file as its only argument and waits up to 60 seconds. On a timeout or a
// non-zero exit it logs the script's error output and returns an empty document, so the
// comparisons that follow fail instead of reading bad output.
QJsonDocument runPython(const QString &script, const QString &file)
{
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), script, file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput());
}

// "utf-8-sig" drops the leading marker that writeCsv writes. newline='' lets the csv module keep a
// line break that sits inside quotes as part of its cell.
const char *kCsvReader = R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))
)";

// Each cell as "type|value|number format|b" (b when bold): n number,
// d date (dd/mm/yyyy), s text, e empty.
const char *kXlsxReader = R"(
import datetime, json, openpyxl, sys
ws = openpyxl.load_workbook(sys.argv[1]).active
rows = []
for row in ws.iter_rows():
    cells = []
    for c in row:
        v = c.value
        if isinstance(v, datetime.datetime):
            t, v = 'd', v.strftime('%d/%m/%Y')
        elif isinstance(v, (int, float)) and not isinstance(v, bool):
            t, v = 'n', repr(v)
        elif v is None:
            t, v = 'e', ''
        else:
            t = 's'
        cells.append('%s|%s|%s|%s' % (t, v, c.number_format, 'b' if c.font.b else ''))
    rows.append(cells)
print(json.dumps({'sheet': ws.title, 'rows': rows}))
)";

// Turns the JSON rows into lists of strings so they can be compared with QCOMPARE.
QList<QStringList> stringRows(const QJsonArray &rows)
{
    QList<QStringList> out;
    for (const QJsonValue &row : rows) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        out << cells;
    }
    return out;
}

} // namespace

class SpreadsheetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void csvReadsBackCellByCell()
    {
        const core::FigureTable table = qvtest::sampleFigures();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("convênios.csv"));
        documents::writeCsv(table, path);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file must hold exactly the bytes csvText() makes for the same table.
        QCOMPARE(bytes, documents::csvText(table));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(qvtest::fileMode(path), 0600); // clients and amounts: the owner's only
        // five records, one of them with a line break inside its quotes
        QCOMPARE(bytes.count("\r\n"), 5);
        // Each of the 5 records ends with "\r\n", and the quoted name adds one bare "\n", giving 6
        // line feeds in all.
        QCOMPARE(bytes.count('\n'), 6);

        // The amounts have no thousands separator and use a decimal comma, so 123450 cents reads
        // "1234,50". The text that looks like a formula gets a leading apostrophe. The 1899 date
        // stays a plain day-first date. The totals row is the last record.
        const QList<QStringList> expected = {
            {"Convênio", "Requisições", "Valor", "Média", "Data"},
            {"PARTICULAR", "12", "1234,50", "12,5", "03/11/2026"},
            {"Plano; \"Ouro\"\nAnual", "1234567", "-0,05", "", ""},
            {"'=SOMA(A1)", "0", "1000000,00", "0,1", "31/12/1899"},
            {"Total", "1234579", "1001234,45", "", ""},
        };
        QCOMPARE(stringRows(runPython(QString::fromUtf8(kCsvReader), path).array()), expected);
    }

    void xlsxKeepsNumbersAndDates()
    {
        const core::FigureTable table = qvtest::sampleFigures();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("convênios.xlsx"));
        // replaces an older file of the same name
        QFile old(path);
        // An older file with the same name is written first, and writeXlsx must replace it.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("velho") == 5);
        old.close();
        documents::writeXlsx(table, path);
        // Only the workbook is left in the folder, so no temporary file from the write remains
        // beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"convênios.xlsx"});
        QCOMPARE(qvtest::fileMode(path), 0600);

        const QJsonObject read = runPython(QString::fromUtf8(kXlsxReader), path).object();
        // The active sheet is named after the table's title.
        QCOMPARE(read.value("sheet").toString(), QStringLiteral("Faturamento por convênio"));
        const QList<QStringList> expected = {
            {"s|Convênio|General|b", "s|Requisições|General|b", "s|Valor|General|b", "s|Média|General|b",
             "s|Data|General|b"},
            {"s|PARTICULAR|General|", "n|12|General|", "n|1234.5|#,##0.00|", "n|12.5|General|",
             "d|03/11/2026|dd/mm/yyyy|"},
            {"s|Plano; \"Ouro\"\nAnual|General|", "n|1234567|General|", "n|-0.05|#,##0.00|", "e||General|",
             "e||General|"},
            // a text cell is never a formula; a date before 1900 stays text
            {"s|=SOMA(A1)|General|", "n|0|General|", "n|1000000|#,##0.00|", "n|0.1|General|",
             "s|31/12/1899|General|"},
            {"s|Total|General|b", "n|1234579|General|b", "n|1001234.45|#,##0.00|b", "e||General|b",
             "e||General|b"},
        };
        const QList<QStringList> rows = stringRows(read.value("rows").toArray());
        QCOMPARE(rows, expected);

        // the money column adds up to its total, to the cent
        qint64 cents = 0;
        // Rows 1 to 3 are the data rows and row 4 is the totals row. Rounding each value to whole
        // cents keeps the sum exact: 123450 - 5 + 100000000 = 100123445.
        for (int r = 1; r <= 3; ++r)
            cents += std::llround(rows[r][2].section(u'|', 1, 1).toDouble() * 100);
        QCOMPARE(cents, std::llround(rows[4][2].section(u'|', 1, 1).toDouble() * 100));
    }

    void unwritablePathsAreRefused_data()
    {
        // The test builds four kinds of paths it cannot write to: a missing folder, a file used as
        // a folder, a name taken by a folder, and a system folder without write access.
        QTest::addColumn<QString>("target"); // relative to a scratch folder, or absolute
        QTest::newRow("pasta inexistente") << "nao-existe/planilha";
        QTest::newRow("pasta que é um arquivo") << "arquivo.txt/planilha";
        QTest::newRow("nome de uma pasta") << "pasta";
        QTest::newRow("sistema sem escrita") << "/proc/planilha-qv";
    }
    void unwritablePathsAreRefused()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QFile blocker(dir.filePath("arquivo.txt"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // These two folders make the "pasta" row's paths, "pasta.csv" and "pasta.xlsx", folders
        // rather than files, so writing to them has to fail.
        QVERIFY(QDir(dir.path()).mkdir("pasta.csv") && QDir(dir.path()).mkdir("pasta.xlsx"));
        // The folder's contents are recorded before writing so the end can show that nothing was
        // added.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const core::FigureTable table = qvtest::sampleFigures();
        const QString base = QDir::isAbsolutePath(target) ? target : dir.filePath(target);
        // Both writers have the same signature, so one loop tries each of them on its own ending.
        const std::pair<QString, void (*)(const core::FigureTable &, const QString &)> writers[] = {
            {base + ".csv", &documents::writeCsv}, {base + ".xlsx", &documents::writeXlsx}};
        for (const auto &[path, write] : writers) {
            try {
                write(table, path);
                // Reaching this line means the write did not throw, so the test fails and names
                // the path.
                QFAIL(qPrintable("written: " + path));
            } catch (const data::Refusal &e) {
                // The refusal has to name the file and begin with the fixed phrase the writers
                // use.
                QVERIFY2(e.text().contains(QFileInfo(path).fileName()), qPrintable(e.text()));
                QVERIFY2(e.text().startsWith(QStringLiteral("Não foi possível gravar")), qPrintable(e.text()));
            }
            QVERIFY(!QFileInfo(path).isFile());
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // The folders that stood in the way must still be empty, so nothing was written inside
        // them either.
        QVERIFY(QDir(dir.filePath("pasta.csv")).isEmpty() && QDir(dir.filePath("pasta.xlsx")).isEmpty());
    }
};
QV_TEST(SpreadsheetTest)
#include "tst_spreadsheet.moc"
