#pragma once
// The stock prints: the period forms of entries (TFrmEstEntrada, "ENTRADA NO
// ESTOQUE", "frEstEntrada.fr3") and exits (TFrmEstSaida, "SAÍDA DO
// ESTOQUE", "frEstSaida.fr3"), one class with a mode, and the menu's stock
// list ("frEstoque.fr3") and items below their minimum ("frEstMin.fr3").
#include <QDialog>

class QPushButton;

namespace qv::ui {

class AppContext;
class DateBox;

class TFrmEstPeriodo : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Entries, Exits }; // TFrmEstEntrada, TFrmEstSaida
    TFrmEstPeriodo(AppContext &context, Mode mode, QWidget *parent = nullptr);

    DateBox *startBox() const { return m_start; }
    DateBox *endBox() const { return m_end; }
    QPushButton *printButton() const { return m_print; }
    // "Imprimir": the period's movements in the preview; false when refused.
    bool print();

private:
    AppContext &m_context;
    Mode m_mode;
    DateBox *m_start;
    DateBox *m_end;
    QPushButton *m_print;
};

// "Relatório de Estoque" (minimum false) and "Relatório de Estoque Mínimo".
bool printStockList(QWidget *parent, AppContext &context, bool belowMinimum);

} // namespace qv::ui
