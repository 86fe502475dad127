/*
 * FontTable turns font settings into indices into a vector of FontEntry that the caller owns, and
 * measures text with metrics taken at 1200 dpi on an off-screen image, giving results in
 * millimetres. index() must hand out a font's number before width(), wrap(), scaled() or entry()
 * can use it. Widths are cached per font and text. wrap() splits at line feeds, then fills each
 * line with as many words as fit, and cuts a word that is wider than the line by characters.
 */
#include "report/fonttable.h"

#include <algorithm>
#include <cmath>

namespace qv::report::detail {

namespace {

constexpr double kDpi = 1200;
// At 1200 dpi one pixel is 25.4 / 1200, about 0.0212 mm.
constexpr double kMmPerPixel = 25.4 / kDpi;

} // namespace

FontTable::FontTable(std::vector<FontEntry> &fonts) : m_fonts(fonts), m_device(1, 1, QImage::Format_RGB32)
{
    // QImage takes its resolution in dots per metre: 1200 / 0.0254 is about 47244.09, rounded to
    // 47244.
    const int dotsPerMeter = qRound(kDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

size_t FontTable::SettingsHash::operator()(const FontSettings &settings) const
{
    return qHashMulti(0, settings.family, settings.size, settings.bold, settings.italic, settings.underline);
}

// The same settings always give the same index. New settings are appended to m_fonts, m_metrics,
// m_widths and m_settings together, so one index addresses all four.
int FontTable::index(const FontSettings &settings)
{
    auto it = m_index.find(settings);
    if (it != m_index.end())
        return it->second;
    QFont font(settings.family);
    font.setPointSizeF(settings.size);
    font.setBold(settings.bold);
    font.setItalic(settings.italic);
    font.setUnderline(settings.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: "fi" stays two letters in the PDF's text layer, so that a
    // search for "fibrina" finds it. (Latin text needs no shaping.)
    font.setStyleStrategy(QFont::PreferNoShaping);
    // The metrics are bound to m_device, so they measure in its 1200 dpi pixels.
    auto metrics = std::make_unique<QFontMetricsF>(font, &m_device);
    m_fonts.push_back({font, metrics->ascent() * kMmPerPixel, metrics->lineSpacing() * kMmPerPixel});
    m_metrics.push_back(std::move(metrics));
    m_widths.emplace_back();
    m_settings.push_back(settings);
    const int i = int(m_fonts.size()) - 1;
    m_index.emplace(settings, i);
    return i;
}

int FontTable::scaled(int font, double factor)
{
    FontSettings settings = m_settings[size_t(font)];
    // The size is rounded to one decimal and kept at 1 point or more: 12 × 0.6 gives 7.2, and 2 ×
    // 0.3 gives 0.6, which is raised to 1.0.
    settings.size = std::max(1.0, std::round(settings.size * factor * 10) / 10);
    return index(settings);
}

double FontTable::width(int font, const QString &text) const
{
    // width() is const but still fills the cache, because m_widths is mutable.
    QHash<QString, double> &known = m_widths[size_t(font)];
    auto it = known.constFind(text);
    if (it != known.cend())
        return *it;
    const double w = m_metrics[size_t(font)]->horizontalAdvance(text) * kMmPerPixel;
    known.insert(text, w);
    return w;
}

std::vector<FontTable::Line> FontTable::wrap(int font, const QString &text, double width, bool wordWrap) const
{
    std::vector<Line> lines;
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
        wrapParagraph(font, text, width, wordWrap, lines);
        return lines;
    }
    // Carriage returns are dropped so that CRLF counts as one break. "a\n\nb" gives three lines,
    // the middle one empty.
    for (const QString &paragraph : QString(text).remove(u'\r').split(u'\n'))
        wrapParagraph(font, paragraph, width, wordWrap, lines);
    return lines;
}

void FontTable::wrapParagraph(int font, const QString &paragraph, double width, bool wordWrap,
                              std::vector<Line> &lines) const
{
    const double whole = this->width(font, paragraph);
    // Without wordWrap the line is kept whole even when it is wider than width.
    if (!wordWrap || whole <= width) {
        lines.push_back({paragraph, whole});
        return;
    }
    QString current;
    for (const QString &word : paragraph.split(u' ')) {
        const QString candidate = current.isEmpty() ? word : current + u' ' + word;
        if (this->width(font, candidate) <= width) {
            current = candidate;
            continue;
        }
        // current is empty only when the first word is already too wide, so no empty line is
        // emitted.
        if (!current.isEmpty())
            lines.push_back({current, this->width(font, current)});
        current = word;
        // Full-width pieces of the word become lines, and its remaining tail stays in current so
        // the next words can join it.
        breakLongWord(font, current, width, lines);
    }
    lines.push_back({current, this->width(font, current)});
}

void FontTable::breakLongWord(int font, QString &word, double width, std::vector<Line> &lines) const
{
    // A single character is never split, even when it is wider than width, so the loop always
    // ends.
    while (word.size() > 1 && this->width(font, word) > width) {
        int fit = 1;
        while (fit < word.size() && this->width(font, word.left(fit + 1)) <= width)
            ++fit;
        lines.push_back({word.left(fit), this->width(font, word.left(fit))});
        word = word.mid(fit);
    }
}

} // namespace qv::report::detail
