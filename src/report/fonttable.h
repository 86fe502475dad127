#pragma once
// Fonts used by a layout, and text measured and broken into lines at a fixed
// high resolution so that the preview, the printer and PDF break lines alike.
#include "report/document.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <memory>
#include <unordered_map>

namespace qv::report::detail {

class FontTable {
public:
    explicit FontTable(std::vector<FontEntry> &fonts);

    int index(const FontSettings &settings);
    // The same font at `factor` times its size (for text shrunk to fit).
    int scaled(int font, double factor);
    const FontEntry &entry(int font) const { return m_fonts[size_t(font)]; }
    double width(int font, const QString &text) const; // mm

    struct Line {
        QString text;
        double width = 0;
    };
    // Breaks at line feeds and, with wordWrap, between words (inside a word
    // when the word alone is wider than the line).
    std::vector<Line> wrap(int font, const QString &text, double width, bool wordWrap) const;

private:
    struct SettingsHash {
        size_t operator()(const FontSettings &settings) const;
    };

    void breakLongWord(int font, QString &word, double width, std::vector<Line> &lines) const;
    void wrapParagraph(int font, const QString &paragraph, double width, bool wordWrap, std::vector<Line> &lines) const;

    std::vector<FontEntry> &m_fonts;
    QImage m_device; // the measuring resolution
    std::unordered_map<FontSettings, int, SettingsHash> m_index;
    std::vector<FontSettings> m_settings; // by index
    std::vector<std::unique_ptr<QFontMetricsF>> m_metrics;
    // widths already measured, by font: reports print the same texts often
    mutable std::vector<QHash<QString, double>> m_widths;
};

} // namespace qv::report::detail
