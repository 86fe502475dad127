/*
 * Asks for confirmation before deleting one requisition, showing the caller's message and the
 * requisition's code in a read-only box. "Confirmar exclusão" deletes it through the service, and
 * "Cancelar a Exclusão", the default button, rejects. The dialog ends Accepted only once the
 * removal has succeeded, so a caller can refresh on Accepted alone.
 */
#include "ui/intake/tfrmdeletarequisicao.h"

#include "data/intake/registration.h"
#include "ui/common/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::ui::intake {

TFrmDeletaRequisicao::TFrmDeletaRequisicao(const data::RegistrationService &service, QString codigoInt,
                                           const QString &message, QWidget *parent)
    : QDialog(parent), m_service(service), m_codigoInt(std::move(codigoInt))
{
    setWindowTitle(QStringLiteral("Excluir requisição"));
    auto *face = new QLabel(QStringLiteral(":)"), this);
    QFont big = face->font();
    big.setPointSize(big.pointSize() * 4);
    big.setBold(true);
    face->setFont(big);
    auto *heading = new QLabel(QStringLiteral("Seu procedimento"), this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    // The message on the first line and the code on the second.
    m_memo->setPlainText(message + QStringLiteral("\n") + m_codigoInt);
    m_memo->setFixedHeight(m_memo->fontMetrics().lineSpacing() * 4);
    m_confirm = new QPushButton(QStringLiteral("Confirmar exclusão"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar a Exclusão"), this);
    cancel->setDefault(true); // Enter keeps the requisition
    m_cancel = cancel;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_confirm);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(face);
    layout->addWidget(heading);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());

    connect(m_confirm, &QAbstractButton::clicked, this, &TFrmDeletaRequisicao::confirmDeletion);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

void TFrmDeletaRequisicao::confirmDeletion()
{
    // accept runs only when guarded reports success, so after a failed removal the dialog stays
    // open for another try or a cancel.
    if (guarded(this, [&] { m_service.remove(m_codigoInt); }))
        accept();
}

} // namespace qv::ui::intake
