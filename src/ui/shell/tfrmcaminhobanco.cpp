/*
 * Builds the borderless database path dialog: server, file path, user and password boxes that work
 * on a configuration file it holds as a member. Each time the dialog is shown, load fills the
 * boxes from that file. "Salvar" collects the boxes into connection settings and writes them, and
 * the dialog is accepted only when that write succeeds; the X button rejects it without writing.
 * The "..." picker puts the file it returns straight into the path box, and load does not run
 * again until the next show, so the choice is kept.
 */
#include "ui/shell/tfrmcaminhobanco.h"

#include "ui/common/filedialogs.h"
#include "ui/common/messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TfrmCaminhoBanco::TfrmCaminhoBanco(data::ConfigFile config, QWidget *parent)
    : QDialog(parent), m_config(std::move(config))
{
    // Frameless, so the dialog has no system close button; the X button in its own top row takes
    // that place.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Banco de Dados"));

    auto *title = new QLabel(QStringLiteral("<b>Banco de Dados</b>"), this);
    m_exit = new QToolButton(this);
    m_exit->setText(QStringLiteral("X"));
    m_exit->setToolTip(QStringLiteral("Sair"));

    auto *group = new QGroupBox(QStringLiteral(" Caminho do Banco "), this);
    m_server = new QLineEdit(group);
    m_path = new QLineEdit(group);
    m_browse = new QPushButton(QStringLiteral("..."), group);
    m_browse->setFixedWidth(32);
    m_browse->setToolTip(QStringLiteral("Procurar o arquivo do banco"));
    m_user = new QLineEdit(group);
    m_password = new QLineEdit(group);
    m_password->setEchoMode(QLineEdit::Password);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(m_browse);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Servidor"), m_server);
    form->addRow(QStringLiteral("Banco de dados"), pathRow);
    form->addRow(QStringLiteral("Usuário do banco"), m_user);
    form->addRow(QStringLiteral("Senha do banco"), m_password);
    auto *hint = new QLabel(QStringLiteral("Deixe o servidor em branco para abrir o arquivo neste computador."), group);
    hint->setWordWrap(true);
    form->addRow(hint);

    m_save = new QPushButton(QStringLiteral("Salvar"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(m_exit);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_save);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(group);
    box->addLayout(bottom);
    resize(520, 260);

    // Closing with X writes nothing; the caller sees Rejected.
    connect(m_exit, &QToolButton::clicked, this, &QDialog::reject);
    // A failed save leaves the dialog open with the values as typed, so the person can correct
    // them and try again.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // The picker starts from whatever the path box holds and lists only .fdb files; when it is
        // cancelled it returns an empty string and the box keeps its text.
        const QString file = chooseFileToOpen(this, QStringLiteral("Banco de dados"), m_path->text(),
                                                          QStringLiteral("*.fdb"));
        if (!file.isEmpty())
            m_path->setText(file);
    });
}

void TfrmCaminhoBanco::load()
{
    m_server->setText(m_config.value(QStringLiteral("computador")));
    m_path->setText(m_config.value(QStringLiteral("banco")));
    const QString user = m_config.value(QStringLiteral("usuario"));
    // An empty stored user falls back to "sysdba", so an unconfigured file still shows an account
    // to start from.
    m_user->setText(user.isEmpty() ? QStringLiteral("sysdba") : user);
    m_password->setText(m_config.value(QStringLiteral("senha")));
}

bool TfrmCaminhoBanco::save()
{
    data::ConnectionSettings s;
    // Host, path and user are trimmed; the password is taken exactly as typed, so leading or
    // trailing spaces in it are kept.
    s.host = m_server->text().trimmed();
    s.path = m_path->text().trimmed();
    s.user = m_user->text().trimmed();
    s.password = m_password->text();
    // When the write throws, guarded shows the error and returns false, so the notice below and
    // the acceptance are both skipped.
    if (!guarded(this, [&] { m_config.write(s); }))
        return false;
    // Shown only after a successful write, because accepting the dialog makes the caller end the
    // application.
    inform(this, QStringLiteral("O sistema será finalizado para que as alterações sejam processadas!"));
    return true;
}

void TfrmCaminhoBanco::showEvent(QShowEvent *event)
{
    // Filled when shown, not on every activation: coming back from the file
    // dialog must keep the path just chosen.
    load();
    QDialog::showEvent(event);
}

} // namespace qv::ui
