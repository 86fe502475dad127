#pragma once
#include <QDialog>

class QPlainTextEdit;
class QToolButton;
class QFrame;

namespace qv::ui {

// The exit screen: borderless, maximised, slightly transparent, with a panel
// centred on it. "Fechar" ends the application (accept()); "Cancelar e
// retornar" goes back to the main window (reject()).
class TFrmFim : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFim(QWidget *parent = nullptr);
    void setMessage(const QString &text);
    QString message() const;
    QToolButton *closeButton() const { return m_close; }
    QToolButton *returnButton() const { return m_return; }
    QFrame *panel() const { return m_panel; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void centrePanel();
    QFrame *m_panel;
    QPlainTextEdit *m_text;
    QToolButton *m_close, *m_return;
};

} // namespace qv::ui
