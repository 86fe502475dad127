#pragma once
// The stock's side registries: the suppliers ("FORNEDORES", a list with its
// edit panel "FORNECEDOR") and the categories ("CATEGORIA").
#include "data/stock/stock.h"

#include <QDialog>
#include <QMap>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv::ui {

class ListScreen;

class TFrmFornecedores : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied or DbError.
    explicit TFrmFornecedores(const data::stock::StockService &service, QWidget *parent = nullptr);

    ListScreen *list() const { return m_list; }
    QGroupBox *editPanel() const { return m_panel; }
    // The panel's box of a column ("NOME", "CIDADE", ...).
    QLineEdit *box(const QString &column) const { return m_boxes.value(column); }

    void createNew();
    void editCurrent();
    void removeCurrent();
    // The panel's "Gravar": true when written (the panel closes).
    bool save();
    void cancel();

private:
    void showPanel(const QVariant &code, const data::Record &row);

    const data::stock::StockService &m_service;
    ListScreen *m_list;
    QGroupBox *m_panel;
    QMap<QString, QLineEdit *> m_boxes;
    QVariant m_editing;
};

class TFrmCategoria : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCategoria(const data::stock::StockService &service, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QLineEdit *newBox() const { return m_new; }
    bool add();
    void removeCurrent();

private:
    void reload();
    const data::stock::StockService &m_service;
    QListWidget *m_list;
    QLineEdit *m_new;
};

} // namespace qv::ui
