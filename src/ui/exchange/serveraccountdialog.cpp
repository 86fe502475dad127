/*
 * Edits the account of one exchange server. The constructor checks the Configuracao right, reads
 * the stored account through serverAccount and fills the boxes with it. save validates the boxes
 * and writes them back through saveServerAccount, using the same config and secret box, and closes
 * the dialog only when that succeeds.
 */
#include "ui/exchange/serveraccountdialog.h"

#include "data/exchange/webpublish.h"
#include "ui/common/messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace qv::ui {

ServerAccountDialog::ServerAccountDialog(const data::Session &session, data::ExchangeServer server, QWidget *parent,
                                         data::ConfigFile config, data::SecretBox secrets)
    : QDialog(parent), m_server(server), m_config(std::move(config)), m_secrets(std::move(secrets))
{
    // Checked before any widget exists, so a user without the right gets the exception and no
    // dialog.
    session.require(data::right::Configuracao);
    setWindowTitle(server == data::ExchangeServer::WebService ? QStringLiteral("SERVIDOR DOS LAUDOS NA INTERNET")
                                                              : QStringLiteral("SERVIDOR DOS POSTOS DE COLETA"));
    const data::ServerAccount account = data::serverAccount(m_config, m_secrets, server);

    m_host = new QLineEdit(account.host, this);
    m_port = new QSpinBox(this);
    // The valid TCP port range; a stored value outside it is clamped by the spin box.
    m_port->setRange(1, 65535);
    m_port->setValue(account.port);
    m_user = new QLineEdit(account.user, this);
    m_password = new QLineEdit(account.password, this);
    m_password->setEchoMode(QLineEdit::Password);
    m_web = new QLineEdit(account.web, this);
    m_web->setPlaceholderText(QStringLiteral("http://"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Servidor FTP"), m_host);
    form->addRow(QStringLiteral("Porta"), m_port);
    form->addRow(QStringLiteral("Usuário"), m_user);
    form->addRow(QStringLiteral("Senha"), m_password);
    form->addRow(QStringLiteral("Endereço web"), m_web);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Gravar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    resize(520, sizeHint().height());

    // Gravar is wired to save directly rather than to the button box's accepted signal, so invalid
    // input leaves the dialog open.
    connect(save, &QPushButton::clicked, this, &ServerAccountDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_host->setFocus();
}

void ServerAccountDialog::save()
{
    data::ServerAccount account;
    account.host = m_host->text().trimmed();
    account.port = m_port->value();
    account.user = m_user->text().trimmed();
    // The password is the only field not trimmed: leading and trailing spaces are saved as typed.
    account.password = m_password->text();
    account.web = m_web->text().trimmed();
    if (account.host.isEmpty() || account.user.isEmpty() || account.web.isEmpty()) {
        warn(this, QStringLiteral("Informe o servidor, o usuário e o endereço web."));
        return;
    }
    if (!data::exchange::isWebAddress(account.web)) {
        warn(this, QStringLiteral("O endereço web deve começar com http:// ou https://."));
        return;
    }
    // When the save fails, guarded returns false and the dialog stays open with the typed values.
    if (guarded(this, [&] { data::saveServerAccount(m_config, m_secrets, m_server, account); }))
        accept();
}

} // namespace qv::ui
