#pragma once
// Data for the report designer's live preview. A template names its data
// sets and fields; only the printing screen knows the queries behind them.
// Here a data set whose fields are all columns of one table of the
// laboratory's own data (the laboratory row, the latest requisition, its exams
// and result lines) is shown with that table's rows; any other gets one
// sample row, so that every band shows once.
#include "documents/laboratorysample.h"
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

// Lays the template out for the designer over `sample` (empty when the
// database could not be read).
DesignPreview designPreview(const report::Template &t, const documents::LaboratorySample &sample);

} // namespace qv::ui
