/*
 * Collects the texts of a page's Text items; pages.at() throws std::out_of_range for a page number
 * out of range.
 */
#include "report/document.h"

namespace qv::report {

QStringList Document::pageTexts(int page) const
{
    QStringList texts;
    for (const DisplayItem &item : pages.at(size_t(page)).items)
        if (item.kind == DisplayItem::Kind::Text)
            texts << item.text;
    return texts;
}

} // namespace qv::report
