#pragma once
// The program's file dialogs: Qt's own dialog, not the desktop's (which
// speaks the desktop's language), with every label in Portuguese.
#include <QString>

class QFileDialog;
class QWidget;

namespace qv::ui {

// An existing file to open; empty when the dialog was cancelled.
QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);

// A file to write; empty when the dialog was cancelled. `suggested` is a
// folder or a full path whose name is offered. A name typed without one of
// the chosen filter's endings ("Planilhas (*.xlsx)") gets the filter's first
// ending; an existing file is replaced only after the person confirms.
QString chooseFileToSave(QWidget *parent, const QString &caption, const QString &suggested, const QString &filters);

// `path` with the first ending of `filter` added unless it already ends in
// one of the filter's endings.
QString withFilterSuffix(const QString &path, const QString &filter);

// The labels and options every file dialog of the program gets (tests read
// them).
void portugueseFileDialog(QFileDialog &dialog);

} // namespace qv::ui
