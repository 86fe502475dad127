#pragma once
// The small registries of the exam catalog, one list and one editor class
// serving all four: sections, collection materials, priorities and the
// abbreviations of each exam. Each list opens from the main menu with the
// right "EXAMES"; its editor shows one record and closes on "Gravar" or
// "Cancelar".
#include "data/session.h"
#include "ui/registries/registryeditor.h"
#include "ui/registries/registrylist.h"

class QLabel;

namespace qv::ui {

enum class CatalogRegistry { Sections, Materials, Priorities, Abbreviations };

// One record of a registry.
class TFrmCatalogo : public RegistryEditor {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES". Call start() next.
    TFrmCatalogo(const data::Session &session, CatalogRegistry registry, QWidget *parent = nullptr);

    // Abbreviations: the exam's name beside its code, filled when the code
    // box is left; F2 (or the button beside the box) picks the exam.
    QLabel *examName() const { return m_examName; }
    void pickExam();
    void showExamName();

protected:
    void recordShown() override;

private:
    const data::Session &m_session;
    QLabel *m_examName = nullptr;
};

// The list of a registry with "Editar", its "Nova ..." and "Excluir".
class TFrmCatalogoVisual : public RegistryList {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES".
    TFrmCatalogoVisual(const data::Session &session, CatalogRegistry registry, QWidget *parent = nullptr);
};

} // namespace qv::ui
