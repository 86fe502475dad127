#pragma once
// Small helpers shared by the report tests.
#include "report/dataset.h"
#include "report/document.h"
#include "report/reportengine.h"
#include "report/template.h"

#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

namespace qvtest {

// A template of one page holding the given bands.
inline QString pageXml(const QString &bands, const QString &pageAttributes = QStringLiteral("width=\"210\" height=\"297\""))
{
    return QStringLiteral("<report version=\"1\" name=\"teste\">\n<page %1>\n%2\n</page>\n</report>\n")
        .arg(pageAttributes, bands);
}

inline qv::report::Template templateOf(const QString &xml, const QString &fileName = QStringLiteral("teste.fr3"))
{
    return qv::report::Template::fromXml(xml.toUtf8(), fileName);
}

inline std::shared_ptr<qv::report::MemoryDataSet> table(const QStringList &columns, const std::vector<QVariantList> &rows)
{
    auto t = std::make_shared<qv::report::MemoryDataSet>(columns);
    for (const QVariantList &row : rows)
        t->addRow(row);
    return t;
}

// Rows ID = 1..n, GRP = the group of each row (rows / perGroup), TXT = "Linha ID".
inline std::shared_ptr<qv::report::MemoryDataSet> numbered(int n, int perGroup = 1000)
{
    auto t = std::make_shared<qv::report::MemoryDataSet>(QStringList{"ID", "GRP", "TXT"});
    for (int i = 1; i <= n; ++i)
        t->addRow({i, QStringLiteral("G%1").arg((i - 1) / perGroup + 1), QStringLiteral("Linha %1").arg(i)});
    return t;
}

inline std::vector<qv::report::BandRecord> bandsOf(const qv::report::Document &doc, int page, qv::report::BandKind kind)
{
    std::vector<qv::report::BandRecord> out;
    for (const qv::report::BandRecord &b : doc.pages.at(size_t(page)).bands)
        if (b.kind == kind)
            out.push_back(b);
    return out;
}

// The page of the first text item equal to `text`; -1 when none.
inline int pageOfText(const qv::report::Document &doc, const QString &text)
{
    for (int p = 0; p < doc.pageCount(); ++p)
        if (doc.pageTexts(p).contains(text))
            return p;
    return -1;
}

inline const qv::report::DisplayItem *findText(const qv::report::Document &doc, const QString &text, int *page = nullptr)
{
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const qv::report::DisplayItem &item : doc.pages[size_t(p)].items) {
            if (item.kind == qv::report::DisplayItem::Kind::Text && item.text == text) {
                if (page)
                    *page = p;
                return &item;
            }
        }
    }
    return nullptr;
}

// The text of a PDF as pdftotext extracts it; empty when it cannot.
inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace qvtest
