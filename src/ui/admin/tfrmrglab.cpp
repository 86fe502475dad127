/*
 * The dialog for the registration counter. It reads and stores the counter through a
 * SettingsService held by const reference, so the service must outlive the dialog. The constructor
 * ends by calling cancel(), which fills the box with the stored value. "Gravar" stores the typed
 * text, and "Cancelar" puts the stored value back.
 */
#include "ui/admin/tfrmrglab.h"

#include "data/settingsservice.h"
#include "ui/common/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmRglab::TFrmRglab(const data::SettingsService &service, QWidget *parent) : QDialog(parent), m_service(service)
{
    setWindowTitle(QStringLiteral("R G L A B"));
    m_save = new QToolButton(this);
    m_save->setText(QStringLiteral("Gravar"));
    m_cancel = new QToolButton(this);
    m_cancel->setText(QStringLiteral("Cancelar"));
    auto *exit = new QToolButton(this);
    exit->setText(QStringLiteral("X"));
    exit->setToolTip(QStringLiteral("Sair"));

    m_counter = new QLineEdit(this);
    // Accepts zero to ten digits, so the box can be left empty but can never hold signs or
    // letters.
    m_counter->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), m_counter));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_save);
    bar->addWidget(m_cancel);
    bar->addStretch(1);
    bar->addWidget(exit);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("RGLAB"), m_counter);
    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addLayout(form);

    connect(m_save, &QToolButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QToolButton::clicked, this, &TFrmRglab::cancel);
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    // Loads the stored value; if reading it fails, the box stays empty.
    cancel();
}

bool TFrmRglab::save()
{
    return guarded(this, [this] { m_service.storeRegistrationCounter(m_counter->text()); });
}

void TFrmRglab::cancel()
{
    // The stored number is shown in decimal, so a stored 1234 appears as "1234".
    guarded(this, [this] { m_counter->setText(QString::number(m_service.registrationCounter())); });
}

} // namespace qv::ui
