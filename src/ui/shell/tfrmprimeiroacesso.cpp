/*
 * Builds the first-access dialog and carries out its one action: create the first administrator
 * from the three boxes, then log in as that user through the same LoginService the login window
 * uses. create runs inside guarded, so any exception not handled here is shown to the person and
 * the dialog stays open. The dialog ends only through finish, which allows closing before done.
 * Its result and the loginInstead flag tell the login window whether to accept, fall back to the
 * ordinary login, or stop.
 */
#include "ui/shell/tfrmprimeiroacesso.h"

#include "core/installation.h"
#include "data/login.h"
#include "data/users.h"
#include "ui/common/casebox.h"
#include "ui/common/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmPrimeiroAcesso::TFrmPrimeiroAcesso(QSqlDatabase db, QWidget *parent) : StartupDialog(parent), m_db(std::move(db))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Primeiro acesso"));
    setObjectName(QStringLiteral("TFrmPrimeiroAcesso"));

    auto *title = new QLabel(QStringLiteral("<b>Primeiro acesso</b>"), this);
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QStringLiteral("Este banco de dados ainda não tem usuários. Cadastre o administrador "
                                           "do laboratório: ele terá acesso a todas as funções e poderá cadastrar "
                                           "os demais usuários em \"Senhas\".\n\n"
                                           "A senha deve ter pelo menos %1 caracteres.")
                                .arg(data::kMinimumPasswordLength),
                            this);
    text->setWordWrap(true);

    m_userBox = new CaseBox(CaseBox::Case::Upper, this);
    m_passwordBox = new CaseBox(CaseBox::Case::Upper, this);
    m_passwordBox->setEchoMode(QLineEdit::Password);
    m_repeatBox = new CaseBox(CaseBox::Case::Upper, this);
    m_repeatBox->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    // Each label takes its box as buddy, so the & in the captions below moves focus to that box
    // with Alt and the marked letter.
    auto addRow = [&](const QString &caption, QWidget *box) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        form->addRow(label, box);
    };
    addRow(QStringLiteral("&Usuário"), m_userBox);
    addRow(QStringLiteral("&Senha"), m_passwordBox);
    addRow(QStringLiteral("&Repita a senha"), m_repeatBox);

    m_create = new QPushButton(QStringLiteral("&Criar e entrar"), this);
    m_create->setDefault(true);
    m_exit = new QPushButton(QStringLiteral("Sai&r do sistema"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(m_exit);

    auto *box = new QVBoxLayout(this);
    box->addWidget(title);
    box->addWidget(text);
    box->addLayout(form);
    box->addLayout(buttons);
    setStyleSheet(QStringLiteral("#TFrmPrimeiroAcesso { border: 1px solid palette(mid); }"));
    setMinimumWidth(440);

    // The tab order runs user, password, repeat, create, exit, the same order as the fields are
    // filled.
    setTabOrder(m_userBox, m_passwordBox);
    setTabOrder(m_passwordBox, m_repeatBox);
    setTabOrder(m_repeatBox, m_create);
    setTabOrder(m_create, m_exit);
    // The user box gets focus, so typing starts there.
    m_userBox->setFocus();

    connect(m_create, &QPushButton::clicked, this, &TFrmPrimeiroAcesso::create);
    // Leaving sets no loginInstead, so the login window ends the run.
    connect(m_exit, &QPushButton::clicked, this, [this] { finish(QDialog::Rejected); });
}

void TFrmPrimeiroAcesso::create()
{
    guarded(this, [this] {
        try {
            // Both typed passwords go to createFirstAdministrator together with the shipped
            // reports folder; a rule it refuses arrives as data::Refusal, handled below.
            const data::SetupResult made =
                data::createFirstAdministrator(m_db, m_userBox->text(), m_passwordBox->text(), m_repeatBox->text(),
                                               core::shippedReportsFolder());
            // The same login as the login window's, so it leaves the same
            // log row.
            data::LoginService login(m_db);
            // Logs in with the name the creation returned, not the box's text, and with the
            // password passed through data::asLoginSends.
            const auto result = login.attempt(made.name, data::asLoginSends(m_passwordBox->text()));
            // The user now exists but the login did not accept, so the person is sent to the
            // ordinary login with the reason shown.
            if (result.outcome != data::LoginService::Outcome::Accepted) {
                warn(this, result.message);
                m_loginInstead = true;
                finish(QDialog::Rejected);
                return;
            }
            m_user = result.user;
            finish(QDialog::Accepted);
        } catch (const data::FirstUserExists &e) {
            warn(this, e.text());
            m_loginInstead = true;
            finish(QDialog::Rejected);
        } catch (const data::Refusal &) {
            m_passwordBox->clear();
            m_repeatBox->clear();
            m_passwordBox->setFocus();
            throw;
        }
    });
}

void TFrmPrimeiroAcesso::finish(int result)
{
    // allowClose comes first, so done can end a window that otherwise refuses to close.
    allowClose();
    done(result);
}

} // namespace qv::ui
