#pragma once
// The editable properties of each part of a report template, as the
// designer's property panel shows them: a label, the kind of editor, and how
// to read and write the value in a template. Lengths are millimetres.
#include "ui/report/templatepath.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace qv::ui {

struct TemplateProperty {
    enum class Type {
        Text,   // QString
        Number, // double
        Flag,   // bool
        Choice, // int: index into choices
        Color,  // QColor; invalid for none where `optional`
    };
    QString label;
    Type type = Type::Text;
    QString suffix;      // Number: " mm", " pt"
    QStringList choices; // Choice
    bool optional = false;
    std::function<QVariant(const report::Template &)> get;
    std::function<void(report::Template &, const QVariant &)> set;
};

// The properties of the part at `ref`; empty when it has none or no longer
// exists.
std::vector<TemplateProperty> templateProperties(const report::Template &t, const ElementRef &ref);

} // namespace qv::ui
