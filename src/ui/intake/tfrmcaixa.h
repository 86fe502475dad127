#pragma once
// The cash register "C A I X A" (TFrmCaixa): the cash-book entries of a
// period with their totals per payment form, the correction of an entry's
// payment form ("TIPO PG") and pre-date ("PRÉ-DATADO") in the grid, the
// deletion of an entry ("Excluir Item", for users with "EXCLUIR_CAIXA"),
// and the summary and detailed prints of the period.
#include "data/intake/cashbook.h"

#include <QDialog>
#include <QIdentityProxyModel>

#include <optional>

class QLabel;
class QTableView;
class QToolButton;

namespace qv::ui {
class AppContext;
class DateBox;
}

namespace qv::ui::intake {

class TFrmCaixa : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "CAIXA".
    explicit TFrmCaixa(AppContext &context, QWidget *parent = nullptr);

    DateBox *startBox() const { return m_start; }
    DateBox *endBox() const { return m_end; }
    QTableView *grid() const { return m_grid; }
    // The grid's rows (null before the first listing).
    QAbstractItemModel *rows() const;
    QLabel *totalsLabel() const { return m_totals; }
    QToolButton *verifyButton() const { return m_verify; }
    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *summaryButton() const { return m_summary; }
    QToolButton *detailedButton() const { return m_detailed; }

    // "Verificar Caixa": lists the period and its totals.
    void verify();
    // "Excluir Item": asks, and deletes the selected entry.
    void removeSelected();
    // "Imprimir Caixa" (summary) and "Imprimir Caixa Detalhado".
    void print(bool detailed);
    // A correction typed in the grid (row of the grid, "TIPO PG" and the
    // pre-date as typed); false, after its message, when refused.
    bool correct(int row, const QString &forma, const QString &preDate);

    // The grid's columns.
    static constexpr int kData = 0, kDoc = 1, kHistorico = 2, kForma = 3, kCredito = 4, kDebito = 5, kDataPre = 6,
                         kFaturado = 7;

protected:
    void changeEvent(QEvent *event) override;

private:
    std::optional<data::CashPeriod> period(const QString &message);
    void showRows(const data::CashPeriod &period);
    void showTotals();

    AppContext &m_context;
    data::CashBookService m_service;
    std::optional<data::CashPeriod> m_listed;
    DateBox *m_start;
    DateBox *m_end;
    QToolButton *m_verify;
    QToolButton *m_delete;
    QToolButton *m_summary;
    QToolButton *m_detailed;
    QTableView *m_grid;
    QLabel *m_totals;
    data::ListModel *m_model = nullptr;
    QIdentityProxyModel *m_proxy;
};

} // namespace qv::ui::intake
