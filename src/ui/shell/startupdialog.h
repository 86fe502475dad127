#pragma once
// A window of the start-up (the login, the first access) that stays until
// the person answers it: Escape and the window's close command are refused
// until the window allows itself to close (the login's FPodeFechar).
#include <QCloseEvent>
#include <QDialog>

namespace qv::ui {

class StartupDialog : public QDialog {
public:
    using QDialog::QDialog;

    void reject() override
    {
        if (m_FPodeFechar)
            QDialog::reject();
    }

protected:
    void allowClose() { m_FPodeFechar = true; }

    void closeEvent(QCloseEvent *event) override
    {
        if (m_FPodeFechar)
            event->accept();
        else
            event->ignore();
    }

private:
    bool m_FPodeFechar = false;
};

} // namespace qv::ui
