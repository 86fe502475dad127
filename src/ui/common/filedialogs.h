#pragma once
// The program's file dialogs: Qt's own dialog, not the desktop's (which
// speaks the desktop's language), with every label in Portuguese.
#include <QString>

class QFileDialog;
class QWidget;

namespace qv::ui {

// An existing file to open; empty when the dialog was cancelled.
QString chooseFileToOpen(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);

// The labels and options every file dialog of the program gets (tests read
// them).
void portugueseFileDialog(QFileDialog &dialog);

} // namespace qv::ui
