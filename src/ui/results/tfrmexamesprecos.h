#pragma once
// The price grid ("CADASTRO DE EXAMES ( PREÇOS )"): every exam with the units
// of its first four price slots, typed straight into the grid and stored when
// the grid leaves the row; search and title-click sorting as in the exam list.
#include "data/catalog/exams.h"
#include "ui/common/listscreen.h"

#include <QDialog>

class QLineEdit;

namespace qv::ui {

class RecordGrid;
class SearchColumnChoice;

class TFrmExamesPrecos : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES", DbError when the list
    // cannot be read.
    explicit TFrmExamesPrecos(const data::Session &session, QWidget *parent = nullptr);

    RecordGrid *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_search; }
    SearchColumnChoice *searchChoice() const { return m_choice; }
    // "nome", "ch1 asc": the column and, after a title click, the direction.
    QString order() const;

    // Stores the typed units of a row; false (with the message shown) when
    // refused.
    bool postRow(int row);
    // A click on the title of grid column `column`.
    void sortByColumn(int column);

    void done(int result) override;

private:
    void reload(const QString &column, bool ascending, bool clicked);
    void search(const QString &text);

    data::catalog::ExamService m_service;
    RecordGrid *m_grid;
    QLineEdit *m_search;
    SearchColumnChoice *m_choice;
    SortToggle m_toggle;
    QString m_order = QStringLiteral("NOME");
    bool m_ascending = true;
    bool m_clicked = false;
};

} // namespace qv::ui
