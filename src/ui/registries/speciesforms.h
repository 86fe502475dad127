#pragma once
// Species and breeds: the species list (TFrmEspecieVisual) with its "Nova
// Espécie" panel, and the breeds of one species (TFrmRaca).
#include "data/session.h"
#include "ui/registries/registrylist.h"

class QGroupBox;
class QLineEdit;
class QTableView;

namespace qv::ui {

class ListScreen;

// "E S P É C I E S". "Editar" opens the breeds of the selected species.
class TFrmEspecieVisual : public RegistryList {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES".
    TFrmEspecieVisual(const data::Session &session, QWidget *parent = nullptr);

    QGroupBox *newPanel() const { return m_panel; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *nameBox() const { return m_name; }
    // "Gravar" of the panel; true when the species was written.
    bool saveNewSpecies();

private:
    const data::Session &m_session;
    QGroupBox *m_panel;
    QLineEdit *m_number;
    QLineEdit *m_name;
};

// "R A Ç A S": the breeds of one species.
class TFrmRaca : public QDialog {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES", DbError when the list cannot be read.
    TFrmRaca(const data::Session &session, const QString &species, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    QGroupBox *newPanel() const { return m_panel; }
    QLineEdit *breedBox() const { return m_breed; }
    int breedCount() const;
    // "Gravar" of the "Nova Raça" panel; true when the breed was written.
    bool saveNewBreed();
    // "Excluir Raça" on the selected breed, after the question.
    void removeSelected();

private:
    void reload();

    const data::Session &m_session;
    QString m_species;
    ListScreen *m_list;
    QTableView *m_grid;
    QGroupBox *m_panel;
    QLineEdit *m_breed;
};

} // namespace qv::ui
