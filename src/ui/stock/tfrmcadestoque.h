#pragma once
// The product form "E S T O Q U E": code (given by the database), category,
// name, unit, stock and last price (kept by entries and exits: shown, not
// typed), minimum, and the grid of the product's entries.
#include "data/stock/stock.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv::ui {

class TFrmCadEstoque : public QDialog {
    Q_OBJECT
public:
    // A new product when `code` is invalid. Throws Refusal or DbError.
    TFrmCadEstoque(const data::stock::StockService &service, const QVariant &code, QWidget *parent = nullptr);

    QLineEdit *codeBox() const { return m_code; }
    QComboBox *categoryBox() const { return m_category; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *unitBox() const { return m_unit; }
    QLineEdit *stockBox() const { return m_stock; }
    QLineEdit *minimumBox() const { return m_minimum; }
    QLineEdit *lastPriceBox() const { return m_lastPrice; }
    QTableWidget *entriesGrid() const { return m_entries; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }
    // The code written by "Gravar", invalid when nothing was.
    QVariant savedCode() const { return m_saved; }

    // "Gravar": writes and closes; false (the form stays) when refused.
    bool save();
    // "Excluir": after the question, deletes and closes.
    void removeProduct();

private:
    const data::stock::StockService &m_service;
    data::stock::Product m_product;
    QVariant m_saved;
    QLineEdit *m_code;
    QComboBox *m_category;
    QLineEdit *m_name;
    QLineEdit *m_unit;
    QLineEdit *m_stock;
    QLineEdit *m_minimum;
    QLineEdit *m_lastPrice;
    QTableWidget *m_entries;
    QPushButton *m_save;
    QPushButton *m_delete;
};

} // namespace qv::ui
