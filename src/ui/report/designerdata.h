#pragma once
// Data for the report designer's live preview. A template names its data
// sets and fields; only the printing screen knows the queries behind them.
// Here a data set whose fields are all columns of the laboratory row is shown
// with that row (the laboratory's own titles, logo and texts); any other
// gets one sample row, so that every band shows once.
#include "report/dataset.h"
#include "report/document.h"
#include "report/template.h"

#include <QMap>
#include <QStringList>
#include <memory>

namespace qv::ui {

// What a template reads: its data sets with the fields used of each, and the
// variables it uses without declaring them (those the printing screen sets).
struct TemplateNeeds {
    QMap<QString, QStringList> fields; // data set name (as first written) -> fields
    QStringList callerVariables;
};
TemplateNeeds templateNeeds(const report::Template &t);

struct DesignPreview {
    report::Document document;
    QString note;  // which data sets are samples; empty when all are real
    QString error; // why the template cannot be laid out (then no pages)
};

// Lays the template out for the designer. `laboratory`: the laboratory row
// ("Select * from laborato"), or null when it could not be read.
DesignPreview designPreview(const report::Template &t, const std::shared_ptr<const report::DataSet> &laboratory);

} // namespace qv::ui
