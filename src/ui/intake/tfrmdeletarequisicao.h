#pragma once
// The requisition deletion dialog: the browser's message and two images,
// "Confirmar exclusão" (the requisition goes, with its cash entry, exam
// lines, results and texts, and a log row) and "Cancelar a Exclusão".
#include <QDialog>

class QAbstractButton;
class QPlainTextEdit;

namespace qv::data {
class RegistrationService;
}

namespace qv::ui::intake {

class TFrmDeletaRequisicao : public QDialog {
    Q_OBJECT
public:
    TFrmDeletaRequisicao(const data::RegistrationService &service, QString codigoInt, const QString &message,
                         QWidget *parent = nullptr);

    QAbstractButton *confirmButton() const { return m_confirm; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QPlainTextEdit *memo() const { return m_memo; }

private:
    void confirmDeletion();

    const data::RegistrationService &m_service;
    QString m_codigoInt;
    QPlainTextEdit *m_memo;
    QAbstractButton *m_confirm;
    QAbstractButton *m_cancel;
};

} // namespace qv::ui::intake
