#pragma once
// The activity log viewer "CONTROLE DE LOGS": lists a period newest first,
// prints it oldest first ("frLogs.fr3", data set "Logs") and purges exactly
// the rows listed for it.
#include "data/logservice.h"

#include <QDialog>
#include <optional>

class QTableWidget;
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
    QTableWidget *grid() const { return m_grid; }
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
    void showRows(const std::vector<data::LogRow> &rows);

    AppContext &m_context;
    data::LogService m_service;
    DateBox *m_start;
    DateBox *m_end;
    QToolButton *m_verify;
    QToolButton *m_print;
    QToolButton *m_purge;
    QTableWidget *m_grid;
};

} // namespace qv::ui
