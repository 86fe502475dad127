/*
 * Runs the login window and the support window it opens. exec first asks the database whether any
 * user exists; with none it runs the first-access dialog in its place and returns that outcome,
 * and it falls back to the ordinary login only when that dialog asks for it. In the login, OK
 * hands the typed pair to the login service, whose three outcomes accept, ask again or refuse.
 * Each route that ends the window calls allowClose first, because the start-up base refuses reject
 * and the close command until then. The refused flag tells the caller whether the person left or
 * was turned away.
 */
#include "ui/shell/tfrmlogin.h"

#include "data/users.h"
#include "ui/common/casebox.h"
#include "ui/common/messages.h"
#include "ui/shell/tfrmprimeiroacesso.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

// m_db is declared before m_service, so it copies db before the move hands db to the service; if
// those members were reordered, the copy would come after the move.
TFrmLogin::TFrmLogin(QSqlDatabase db, QWidget *parent) : StartupDialog(parent), m_db(db), m_service(std::move(db))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Login"));
    setObjectName(QStringLiteral("TFrmLogin"));

    auto *title = new QLabel(QStringLiteral("<b>Q U O R V A N E</b> 2.0"), this);
    title->setAlignment(Qt::AlignCenter);
    m_userBox = new CaseBox(CaseBox::Case::Upper, this);
    m_passwordBox = new CaseBox(CaseBox::Case::Upper, this);
    m_passwordBox->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Usuário"), m_userBox);
    form->addRow(QStringLiteral("Senha"), m_passwordBox);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // Default button, so Enter in either box presses OK.
    m_ok->setDefault(true);
    m_exit = new QPushButton(QStringLiteral("Sair"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_support = new QPushButton(QStringLiteral("Suporte"), this);
    // "Sair" takes the place of "Cancelar" in this window.
    m_cancel->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_support);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    buttons->addWidget(m_cancel);

    auto *box = new QVBoxLayout(this);
    box->addWidget(title);
    box->addLayout(form);
    box->addLayout(buttons);
    // The selector names this window's object name, so only the window gets the border and its
    // child widgets do not; a frameless window has no edge of its own.
    setStyleSheet(QStringLiteral("#TFrmLogin { border: 1px solid palette(mid); }"));

    connect(m_ok, &QPushButton::clicked, this, &TFrmLogin::confirm);
    connect(m_exit, &QPushButton::clicked, this, &TFrmLogin::leave);
    // Cancelar is hidden but wired exactly like Sair.
    connect(m_cancel, &QPushButton::clicked, this, &TFrmLogin::leave);
    connect(m_support, &QPushButton::clicked, this, [this] {
        // Modal over the login; closing it returns to the login unchanged.
        TFrmSuporte support(this);
        support.exec();
    });
}

void TFrmLogin::confirm()
{
    guarded(this, [this] {
        const auto result = m_service.attempt(m_userBox->text(), m_passwordBox->text());
        switch (result.outcome) {
        case data::LoginService::Outcome::Accepted:
            m_user = result.user;
            // The window is made closable before it ends, as on every route that ends it.
            allowClose();
            accept();
            return;
        // Only the password is cleared; the user name stays for the next attempt.
        case data::LoginService::Outcome::TryAgain:
            warn(this, result.message);
            m_passwordBox->clear();
            m_passwordBox->setFocus();
            return;
        case data::LoginService::Outcome::Refused:
            warn(this, result.message);
            m_passwordBox->clear();
            // Two warnings in a row: the message of this attempt, then the final one.
            warn(this, result.finalMessage);
            m_refused = true;
            allowClose();
            // The base QDialog::reject is called directly, so the refusal does not depend on
            // StartupDialog::reject's check.
            QDialog::reject();
            return;
        }
    });
}

int TFrmLogin::exec()
{
    // When the check throws, guarded shows the error and noUsers stays false, so the ordinary
    // login follows.
    bool noUsers = false;
    guarded(this, [&] { noUsers = !data::hasUsers(m_db); });
    if (noUsers) {
        // Emitted by hand because on this route the login window is never shown, so its own
        // activation never fires.
        Q_EMIT activated(); // the splash closes
        TFrmPrimeiroAcesso first(m_db, parentWidget());
        // Whatever ends the login (the launch benchmark) ends this too.
        bool ended = false;
        // Using &first as the context ends this connection when first is destroyed at the end of
        // the block, so the references the lambda captures are never used after that. If the login
        // is finished while first is running, first is rejected and ended is set.
        connect(this, &QDialog::finished, &first, [&first, &ended] {
            ended = true;
            first.done(QDialog::Rejected);
        });
        if (first.exec() == QDialog::Accepted) {
            m_user = first.v_usuario();
            allowClose();
            // setResult keeps result() in step with the returned value, though the login's own
            // event loop never ran.
            setResult(QDialog::Accepted);
            return QDialog::Accepted;
        }
        // The person left first access, or the login was ended from outside: the run stops. Only a
        // fall-back request without an ended login reaches the ordinary login.
        if (!first.loginInstead() || ended) {
            m_refused = true;
            allowClose();
            setResult(QDialog::Rejected);
            return QDialog::Rejected;
        }
    }
    // Reached when users exist, or when first access asked for the login instead.
    return QDialog::exec();
}

void TFrmLogin::leave()
{
    // Same three steps as the refusal branch of confirm.
    m_refused = true;
    allowClose();
    QDialog::reject();
}

bool TFrmLogin::event(QEvent *event)
{
    // Emitted on every activation, not only the first.
    if (event->type() == QEvent::WindowActivate)
        Q_EMIT activated();
    return QDialog::event(event);
}

TFrmSuporte::TFrmSuporte(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Suporte"));
    auto *title = new QLabel(QStringLiteral("<b>Suporte</b>"), this);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("X"));
    close->setToolTip(QStringLiteral("Sair"));
    auto *text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setPlainText(QStringLiteral(
        "Suporte técnico\n\n"
        "O suporte técnico atende de segunda a sexta-feira, das 8h às 18h, em dias úteis.\n\n"
        "Antes de chamar o suporte, anote a mensagem exibida pelo sistema e o que estava sendo feito "
        "quando ela apareceu. Tenha à mão o nome do usuário e o computador em que o problema ocorreu.\n\n"
        "Atendimentos incluídos no contrato de manutenção: dúvidas de uso, correção de falhas, "
        "atualização de versão e orientação sobre cópias de segurança (backup).\n\n"
        "Não estão incluídos: recuperação de dados sem cópia de segurança, configuração de "
        "impressoras e equipamentos de terceiros, e treinamento de novos funcionários.\n\n"
        "Mantenha o backup dos dados em dia: ele é a única garantia contra perda de informações."));
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(text);
    resize(460, 320);
    // The X button accepts; the caller does not read the result.
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
}

} // namespace qv::ui
