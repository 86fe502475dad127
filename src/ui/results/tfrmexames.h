#pragma once
// The exam editor ("CADASTRO DE EXAMES"): the boxes of one exam with its
// fifteen price slots, and the ways to its result layout and its long-report
// template. Opened from the exam list on a chosen exam or on a new one.
#include "data/catalog/exams.h"
#include "ui/common/bindings.h"
#include "ui/common/recordeditor.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace qv::ui {

class AppContext;
class CaseBox;

class TFrmExames : public RecordEditor {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "EXAMES". Call start() next.
    explicit TFrmExames(AppContext &context, QWidget *parent = nullptr);

    CaseBox *codeBox() const { return m_code; }
    CaseBox *nameBox() const { return m_name; }
    QComboBox *tableBox(int slot) const { return m_tables[size_t(slot - 1)]; }
    QLineEdit *unitsBox(int slot) const { return m_units[size_t(slot - 1)]; }
    QToolButton *layoutButton() const { return m_layoutButton; }
    QToolButton *longTemplateButton() const { return m_longButton; }
    // "Laboratórios de apoio": one row per laboratory (Pardini, then DB).
    struct SupportBoxes {
        QCheckBox *flag;
        QLineEdit *code;
        QLineEdit *material;
    };
    const std::vector<SupportBoxes> &supportBoxes() const { return m_support; }

    // "Excluir Exames": asks, deletes on Yes, and closes whatever the answer.
    void deleteAndClose();
    // "Configurar Laudo" and "Gabarito Laudo Longo".
    void openLayout();
    void openLongTemplate();

protected:
    QVariantList loadKeys() override;
    void showRecord(const QVariant &key) override;
    QVariant writeRecord(const QVariant &key) override;
    void deleteRecord(const QVariant &key) override;
    QString deleteQuestion() const override;
    void recordShown() override;

private:
    void fillLists();

    AppContext &m_context;
    data::catalog::ExamService m_service;
    Bindings m_bindings;
    CaseBox *m_code;
    CaseBox *m_name;
    QComboBox *m_section;
    QComboBox *m_sex;
    QComboBox *m_material;
    std::array<QComboBox *, 15> m_tables{};
    std::array<QLineEdit *, 15> m_units{};
    QToolButton *m_layoutButton;
    QToolButton *m_longButton;
    std::vector<SupportBoxes> m_support;
};

} // namespace qv::ui
