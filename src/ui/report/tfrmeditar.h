#pragma once
// TFrmEditar, "EDITOR DE LAUDOS E RELATÓRIOS": every template of the
// laboratory's reports folder, and every one the system prints, grouped by
// use (documents/templatecatalog.h). Choosing a document (a click, or the
// arrow keys) loads its template from the reports folder and shows its label
// and description; "Editar" (or Enter) opens the report designer on it, whose
// "Gravar" writes the file back. A template that is not in the folder can be
// created there.
#include "documents/templatecatalog.h"
#include "report/template.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::ui {

class AppContext;

class TFrmEditar : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEditar(AppContext &context, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    QLabel *label() const { return m_label; }
    QPlainTextEdit *description() const { return m_description; }
    QLabel *fileStatus() const { return m_file; }
    QPushButton *editButton() const { return m_edit; }

    // The template loaded by the last document clicked, and its path (the
    // path looked for when the file is missing).
    const std::optional<report::Template> &loaded() const { return m_loaded; }
    const QString &loadedPath() const { return m_path; }

    // "Editar": the designer on the loaded template.
    void edit();

private:
    void entryClicked(QTreeWidgetItem *item);
    void loadDocument(const QString &fileName);

    AppContext &m_context;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_label = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLabel *m_file = nullptr;
    QPushButton *m_edit = nullptr;
    std::optional<report::Template> m_loaded;
    QString m_path;
    QString m_documentName; // the entry whose template was looked for
    std::vector<documents::TemplateGroup> m_groups;
    QTreeWidgetItem *m_shown = nullptr; // the entry whose label is shown
};

} // namespace qv::ui
