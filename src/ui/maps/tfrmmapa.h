#pragma once
// "RELATÓRIO DO DIA": the bench work maps of a day. The date of "Data para o
// Mapa" lists the requisitions registered that day ("PACIENTE DO DIA"); a
// click on one shows its exams and makes it the requisition of "Por
// Paciente" and "Especial Pac" (the first of the list until another is
// clicked). Each button previews one map; "Exames Pendentes" opens the panel
// of the pending exams of a period. The rules and queries live in
// data/maps/workmaps.h.
#include "data/maps/workmaps.h"

#include <QDialog>
#include <map>
#include <vector>

class QFrame;
class QTableWidget;
class QToolButton;

namespace qv::ui {

class AppContext;
class DateBox;

class TFrmMapa : public QDialog {
    Q_OBJECT
public:
    // Throws data::AccessDenied without the right MAPAS.
    explicit TFrmMapa(AppContext &context, QWidget *parent = nullptr);

    // For tests and the keyboard.
    DateBox *dateBox() const { return m_date; }
    QTableWidget *dayGrid() const { return m_day; }
    QTableWidget *examGrid() const { return m_exams; }
    QToolButton *mapButton(data::maps::MapKind kind) const { return m_buttons.at(kind); }
    QFrame *pendingPanel() const { return m_panel; }
    DateBox *fromBox() const { return m_from; }
    DateBox *toBox() const { return m_to; }
    QToolButton *pendingPrintButton() const { return m_pendingPrint; }
    QString selectedRequisition() const { return m_selected; }

    // Previews one map; false when refused or nothing was shown.
    bool print(data::maps::MapKind kind);

private:
    void listDay();
    void select(int row);

    AppContext &m_context;
    data::maps::MapsService m_service;
    std::vector<data::maps::DayRequisition> m_rows;
    QString m_selected;

    DateBox *m_date = nullptr;
    QTableWidget *m_day = nullptr;
    QTableWidget *m_exams = nullptr;
    std::map<data::maps::MapKind, QToolButton *> m_buttons;
    QFrame *m_panel = nullptr;
    DateBox *m_from = nullptr;
    DateBox *m_to = nullptr;
    QToolButton *m_pendingPrint = nullptr;
};

} // namespace qv::ui
