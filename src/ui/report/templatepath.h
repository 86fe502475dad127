#pragma once
// Addresses of the parts of a report template (page, data section, group,
// band, object) for the report designer, which edits a copy of the template
// and finds the selected part again after every change. An address holds
// indexes, so it may point at nothing after an edit: the resolvers then
// return nullptr.
#include "report/template.h"

#include <QString>
#include <optional>
#include <vector>

namespace qv::ui {

enum class BandSlot {
    None,
    PageHeader,
    ReportTitle,
    ColumnHeader,
    Summary,
    PageFooter,
    DataHeader,
    Row,
    DataFooter,
    GroupHeader,
    GroupFooter,
};

struct ElementRef {
    enum class Kind { None, Report, Page, Section, Group, Band, Object };

    int page = -1;
    std::vector<int> sections; // page.data[s0].details[s1]...
    int group = -1;            // in the innermost section
    BandSlot band = BandSlot::None;
    int object = -1;
    bool report = false; // the report itself (name, description)

    Kind kind() const;
    // The band an object lies in (itself for a band).
    ElementRef bandRef() const;
    bool operator==(const ElementRef &) const = default;
};

report::PageTemplate *pageAt(report::Template &t, const ElementRef &ref);
report::DataSection *sectionAt(report::Template &t, const ElementRef &ref);
report::Group *groupAt(report::Template &t, const ElementRef &ref);
report::Band *bandAt(report::Template &t, const ElementRef &ref);
report::ReportObject *objectAt(report::Template &t, const ElementRef &ref);
// The place of an optional band (any slot but Row), filled or not; null when
// its page, section or group is missing.
std::optional<report::Band> *bandSlotAt(report::Template &t, const ElementRef &ref);
report::BandKind bandKindOf(BandSlot slot);
const report::PageTemplate *pageAt(const report::Template &t, const ElementRef &ref);
const report::DataSection *sectionAt(const report::Template &t, const ElementRef &ref);
const report::Group *groupAt(const report::Template &t, const ElementRef &ref);
const report::Band *bandAt(const report::Template &t, const ElementRef &ref);
const report::ReportObject *objectAt(const report::Template &t, const ElementRef &ref);
// True when the address still points at something.
bool exists(const report::Template &t, const ElementRef &ref);

// The template as a tree, parent before children: report, its pages, and
// in each page its bands, data sections (with their groups, bands and detail
// sections) and the objects of every band.
struct OutlineEntry {
    ElementRef ref;
    int depth = 0;
    QString caption;
};
std::vector<OutlineEntry> outline(const report::Template &t);

// The bands of one page in the order they print: page header, title, column
// header, then per data section its header, group headers (outer first),
// row, detail sections, group footers (inner first) and footer; summary and
// page footer last.
struct BandEntry {
    ElementRef ref;
    QString caption;
};
std::vector<BandEntry> printOrder(const report::Template &t, int page);

QString objectCaption(const report::ReportObject &o);

// A name of the form prefix + number that no object of the template has yet.
QString unusedObjectName(const report::Template &t, const QString &prefix);

} // namespace qv::ui
