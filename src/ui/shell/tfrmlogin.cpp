#include "ui/shell/tfrmlogin.h"

#include "ui/common/casebox.h"
#include "ui/common/messages.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmLogin::TFrmLogin(QSqlDatabase db, QWidget *parent) : QDialog(parent), m_service(std::move(db))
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
    setStyleSheet(QStringLiteral("#TFrmLogin { border: 1px solid palette(mid); }"));

    connect(m_ok, &QPushButton::clicked, this, &TFrmLogin::confirm);
    connect(m_exit, &QPushButton::clicked, this, &TFrmLogin::leave);
    connect(m_cancel, &QPushButton::clicked, this, &TFrmLogin::leave);
    connect(m_support, &QPushButton::clicked, this, [this] {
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
            m_FPodeFechar = true;
            accept();
            return;
        case data::LoginService::Outcome::TryAgain:
            warn(this, result.message);
            m_passwordBox->clear();
            m_passwordBox->setFocus();
            return;
        case data::LoginService::Outcome::Refused:
            warn(this, result.message);
            m_passwordBox->clear();
            warn(this, result.finalMessage);
            m_refused = true;
            m_FPodeFechar = true;
            QDialog::reject();
            return;
        }
    });
}

void TFrmLogin::leave()
{
    m_refused = true;
    m_FPodeFechar = true;
    QDialog::reject();
}

void TFrmLogin::reject()
{
    // Escape does not close the login; "Sair" does.
    if (m_FPodeFechar)
        QDialog::reject();
}

void TFrmLogin::closeEvent(QCloseEvent *event)
{
    if (m_FPodeFechar)
        event->accept();
    else
        event->ignore();
}

bool TFrmLogin::event(QEvent *event)
{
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
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
}

} // namespace qv::ui
