#pragma once
// "R G L A B": the last patient registration number issued
// (`codigos.CODLAB`); the next registration takes this value + 1, so lowering
// it makes numbers repeat.
#include <QDialog>

class QLineEdit;
class QToolButton;

namespace qv::data {
class SettingsService;
}

namespace qv::ui {

class TFrmRglab : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRglab(const data::SettingsService &service, QWidget *parent = nullptr);

    QLineEdit *counterBox() const { return m_counter; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *cancelButton() const { return m_cancel; }

    // "Gravar": true when the counter was stored.
    bool save();
    // "Cancelar": the stored value again.
    void cancel();

private:
    const data::SettingsService &m_service;
    QLineEdit *m_counter;
    QToolButton *m_save;
    QToolButton *m_cancel;
};

} // namespace qv::ui
