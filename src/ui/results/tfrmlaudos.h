#pragma once
// The layout editor ("CONFIGURAR LAUDO") of one exam: its result layout lines
// in an editable grid, its standing remark, and the layout's print.
#include "data/catalog/layouts.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace qv::ui {

class AppContext;
class RecordGrid;

class TFrmlaudos : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES", DbError when the
    // layout cannot be read.
    TFrmlaudos(AppContext &context, QString exam, QWidget *parent = nullptr);

    RecordGrid *grid() const { return m_grid; }
    QPlainTextEdit *remarkBox() const { return m_remark; }
    QLabel *nameLabel() const { return m_name; }

    // Stores the typed cells of a line; false (with the message shown) when
    // refused.
    bool postLine(int row);
    // "Gravar Obs.": the current line, then the remark.
    void saveRemark();
    // "Incluir Linha", "Excluir Linha", "Imprimir".
    void appendLine();
    void deleteLine();
    void print();

    void done(int result) override;

private:
    void reloadLines(const QVariant &select = QVariant());
    bool postCurrent();

    AppContext &m_context;
    QString m_exam;
    data::catalog::LayoutService m_service;
    QLabel *m_name;
    RecordGrid *m_grid;
    QPlainTextEdit *m_remark;
};

} // namespace qv::ui
