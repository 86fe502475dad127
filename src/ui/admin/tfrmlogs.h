#pragma once
// The activity log viewer "CONTROLE DE LOGS": lists a period newest first
// (read a page at a time as the grid scrolls),
// prints it oldest first ("frLogs.fr3", data set "Logs") and purges exactly
// the rows listed for it.
#include "data/logservice.h"

#include <QDialog>
#include <optional>

class QTableView;
class QToolButton;

namespace qv::report {
class MemoryDataSet;
}

namespace qv::ui {

class AppContext;
class DateBox;

class TFrmLogs : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied when the session lacks the right "LOGS".
    explicit TFrmLogs(AppContext &context, QWidget *parent = nullptr);

    DateBox *startBox() const { return m_start; }
    DateBox *endBox() const { return m_end; }
    QTableView *grid() const { return m_grid; }
    // The rows listed, or null before the first listing.
    data::ListModel *rows() const { return m_rows; }
    QToolButton *verifyButton() const { return m_verify; }
    QToolButton *printButton() const { return m_print; }
    QToolButton *purgeButton() const { return m_purge; }

    // "Verificar Logs", "Imprimir Logs", "Excluir Logs".
    void verify();
    void print();
    void purge();

    // The print's data set "Logs": the columns of `logs`, in the rows' order.
    static std::shared_ptr<report::MemoryDataSet> printData(const std::vector<data::LogRow> &rows);

private:
    // The typed period, or nothing after its message was shown.
    std::optional<data::LogPeriod> period();
    void showRows(const data::LogPeriod &period);

    AppContext &m_context;
    data::LogService m_service;
    DateBox *m_start;
    DateBox *m_end;
    QToolButton *m_verify;
    QToolButton *m_print;
    QToolButton *m_purge;
    QTableView *m_grid;
    data::ListModel *m_rows = nullptr;
};

} // namespace qv::ui
