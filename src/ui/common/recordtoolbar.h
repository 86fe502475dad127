#pragma once
// The record editors' toolbar: "Anterior", "Próximo"/"Próxima",
// "Novo"/"Nova", "Gravar", "Cancelar", "Excluir". One enabling rule for all:
// "Novo" disables navigation, "Novo" and "Excluir" until "Gravar" succeeds or
// "Cancelar" is pressed.
#include <QWidget>

class QToolButton;

namespace qv::ui {

class RecordToolbar : public QWidget {
    Q_OBJECT
public:
    enum class Gender { Masculine, Feminine }; // "Próximo/Novo" or "Próxima/Nova"
    explicit RecordToolbar(Gender gender = Gender::Masculine, QWidget *parent = nullptr);

    bool inserting() const { return m_inserting; }
    // The screen calls these when "Gravar" succeeded or "Cancelar" ran, and
    // startInsert() when it began a new record by other means.
    void startInsert();
    void endInsert();

    QToolButton *previousButton() const { return m_prev; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *newButton() const { return m_new; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *cancelButton() const { return m_cancel; }
    QToolButton *deleteButton() const { return m_delete; }

Q_SIGNALS:
    void previousClicked();
    void nextClicked();
    void newClicked();
    void saveClicked();
    void cancelClicked();
    void deleteClicked();

private:
    void applyRule();
    QToolButton *m_prev, *m_next, *m_new, *m_save, *m_cancel, *m_delete;
    bool m_inserting = false;
};

} // namespace qv::ui
