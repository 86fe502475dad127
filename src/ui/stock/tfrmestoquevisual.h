#pragma once
// "CONTROLE DE ESTOQUE": the products with their stock, the marks of those
// below their minimum (red) and of those with a batch expiring within the
// chosen days (orange), a filter for each, and the entry and exit panels.
// The product form, the suppliers and the categories open from here.
#include "data/stock/stock.h"
#include "data/stock/stocklist.h"
#include "ui/common/listscreen.h"

#include <QDialog>
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace qv::ui {

class AppContext;
class DateBox;

// What the entry and exit panels share: "Data", "Produto", the buttons
// "Novo", "Gravar", "Cancelar" under the boxes, and the signals.
class MovementPanel : public QGroupBox {
    Q_OBJECT
public:
    DateBox *dateBox() const { return m_date; }
    QComboBox *productBox() const { return m_product; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void stockChanged(const QVariant &product);
    void closed();

protected:
    MovementPanel(const QString &title, const data::stock::StockService &service, QWidget *parent);
    // Lays the rows out (the date first, then these) with the buttons below.
    void layOut(const std::vector<std::pair<QString, QWidget *>> &rows);
    // "Novo" done: today's date, "Novo" off, the focus where typing starts.
    void restart(QWidget *firstBox);

    const data::stock::StockService &m_service;
    DateBox *m_date;
    QComboBox *m_product;
    QPushButton *m_new;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

// The entry panel "ENTRADA NO ESTOQUE".
class EntryPanel : public MovementPanel {
    Q_OBJECT
public:
    EntryPanel(const data::stock::StockService &service, QWidget *parent = nullptr);

    QComboBox *supplierBox() const { return m_supplier; }
    QLineEdit *lotBox() const { return m_lot; }
    DateBox *expiryBox() const { return m_expiry; }
    QLineEdit *quantityBox() const { return m_quantity; }
    QLineEdit *priceBox() const { return m_price; }
    // True once the entry on the panel has been written (the stock moved).
    bool saved() const { return m_code.isValid(); }

    // "Entrada": reads the suppliers and products, an empty entry for this
    // product (none when invalid). Throws Refusal or DbError.
    void start(const QVariant &product);
    // "Gravar": true when written.
    bool save();
    // "Novo": an empty entry, the same product and supplier kept.
    void startNew();

private:
    QVariant m_code;
    QComboBox *m_supplier;
    QLineEdit *m_lot;
    DateBox *m_expiry;
    QLineEdit *m_quantity;
    QLineEdit *m_price;
};

// The exit panel "SAÍDA DO ESTOQUE".
class ExitPanel : public MovementPanel {
    Q_OBJECT
public:
    ExitPanel(const data::stock::StockService &service, QWidget *parent = nullptr);

    // First item: the batch that expires first; then each batch with stock.
    QComboBox *batchBox() const { return m_batch; }
    DateBox *expiryBox() const { return m_expiry; }
    QLineEdit *quantityBox() const { return m_quantity; }
    QLineEdit *destinationBox() const { return m_destination; }
    bool saved() const { return m_saved; }

    // "Saída": reads the products, an empty exit for this product. Throws
    // Refusal or DbError.
    void start(const QVariant &product);
    // "Gravar": true when written; once written, does nothing more.
    bool save();
    void startNew();

private:
    void listBatches();
    void showExpiry();

    std::vector<data::stock::Batch> m_batches;
    bool m_saved = false;
    QComboBox *m_batch;
    DateBox *m_expiry;
    QLineEdit *m_quantity;
    QLineEdit *m_destination;
};

class TFrmEstoqueVisual : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "FATURAMENTO", DbError when the
    // list cannot be read.
    explicit TFrmEstoqueVisual(AppContext &context, QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_search; }
    QTableView *grid() const { return m_grid; }
    data::stock::StockListModel *list() const { return m_list.get(); }
    QCheckBox *belowMinimumBox() const { return m_belowMinimum; }
    QCheckBox *expiringBox() const { return m_expiring; }
    QSpinBox *daysBox() const { return m_days; }
    EntryPanel *entryPanel() const { return m_entry; }
    ExitPanel *exitPanel() const { return m_exit; }
    QPushButton *entryButton() const { return m_entryButton; }
    QPushButton *exitButton() const { return m_exitButton; }

    // The selected product's code, or an invalid QVariant.
    QVariant currentKey() const;
    bool selectKey(const QVariant &key);
    // Re-reads the list with the filter on screen, keeping the selection.
    void refresh();

    void newItem();
    void editCurrent();
    void removeCurrent();
    void openEntry();
    void openExit();
    void openSuppliers();
    void openCategories();

private:
    void sortByColumn(int column);
    void search(const QString &text);
    void fit();

    AppContext &m_context;
    data::stock::StockService m_service;
    std::unique_ptr<data::stock::StockListModel> m_list;
    SortToggle m_toggle;
    QLineEdit *m_search;
    QCheckBox *m_belowMinimum;
    QCheckBox *m_expiring;
    QSpinBox *m_days;
    QTableView *m_grid;
    EntryPanel *m_entry;
    ExitPanel *m_exit;
    QPushButton *m_entryButton;
    QPushButton *m_exitButton;
};

} // namespace qv::ui
