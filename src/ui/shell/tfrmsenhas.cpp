#include "ui/shell/tfrmsenhas.h"

#include "ui/common/casebox.h"
#include "ui/common/messages.h"
#include "ui/common/recordtoolbar.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

TFrmSenhas::TFrmSenhas(const data::Session &session, QWidget *parent) : QDialog(parent), m_service(session)
{
    setWindowTitle(QStringLiteral("CADASTRO DE SENHAS"));
    m_toolbar = new RecordToolbar(RecordToolbar::Gender::Feminine, this);
    auto *exit = new QToolButton(this);
    exit->setText(QStringLiteral("X"));
    exit->setToolTip(QStringLiteral("Sair"));

    m_user = new CaseBox(CaseBox::Case::Upper, this);
    m_user->setMaxLength(25);
    m_password = new CaseBox(CaseBox::Case::Upper, this);
    m_password->setEchoMode(QLineEdit::Password);
    auto *who = new QFormLayout;
    who->addRow(QStringLiteral("Usuário"), m_user);
    who->addRow(QStringLiteral("Senha"), m_password);

    auto *group = new QGroupBox(QStringLiteral("Acessos"), this);
    auto *grid = new QGridLayout(group);
    int i = 0;
    for (const auto &f : data::rightFields()) {
        auto *box = new CaseBox(CaseBox::Case::Upper, group);
        box->setMaxLength(1);
        box->setFixedWidth(32);
        m_rights[QString::fromLatin1(f.column)] = box;
        const int row = i % 8, col = (i / 8) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), group), row, col);
        grid->addWidget(box, row, col + 1);
        ++i;
    }
    auto *legend = new QLabel(QStringLiteral("S - Autorizado     N - Não autorizado"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(m_toolbar, 1);
    top->addWidget(exit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(who);
    box->addWidget(group);
    box->addWidget(legend);

    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_toolbar, &RecordToolbar::previousClicked, this, &TFrmSenhas::previous);
    connect(m_toolbar, &RecordToolbar::nextClicked, this, &TFrmSenhas::next);
    connect(m_toolbar, &RecordToolbar::newClicked, this, &TFrmSenhas::startNew);
    connect(m_toolbar, &RecordToolbar::saveClicked, this, [this] { save(); });
    connect(m_toolbar, &RecordToolbar::cancelClicked, this, &TFrmSenhas::cancel);
    connect(m_toolbar, &RecordToolbar::deleteClicked, this, &TFrmSenhas::remove);

    reload();
}

CaseBox *TFrmSenhas::rightBox(const char *column) const
{
    auto it = m_rights.find(QString::fromLatin1(column));
    return it == m_rights.end() ? nullptr : it->second;
}

void TFrmSenhas::reload(const QVariant &selectRid)
{
    m_rows = m_service.list();
    int at = m_rows.empty() ? -1 : 0;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (selectRid.isValid() && m_rows[i].rid == selectRid)
            at = i;
    show(at);
}

void TFrmSenhas::show(int index)
{
    m_index = index;
    m_new = false;
    const data::UserRecord empty;
    const data::UserRecord &u = index >= 0 ? m_rows[index] : empty;
    m_user->setText(u.name);
    m_password->clear();
    m_password->setPlaceholderText(u.hasPassword ? QStringLiteral("(inalterada)") : QString());
    for (auto &[col, box] : m_rights)
        box->setText(u.rights.value(col));
}

void TFrmSenhas::previous()
{
    if (m_index > 0)
        show(m_index - 1);
}

void TFrmSenhas::next()
{
    if (m_index + 1 < int(m_rows.size()))
        show(m_index + 1);
}

void TFrmSenhas::startNew()
{
    if (!m_toolbar->inserting())
        m_toolbar->startInsert();
    show(-1);
    m_new = true;
    m_user->setFocus();
}

data::UserRecord TFrmSenhas::fromBoxes() const
{
    data::UserRecord u;
    if (!m_new && m_index >= 0) {
        u.rid = m_rows[m_index].rid;
        u.hasPassword = m_rows[m_index].hasPassword;
    }
    u.name = m_user->text();
    u.newPassword = m_password->text();
    for (const auto &[col, box] : m_rights)
        u.rights.insert(col, box->text());
    return u;
}

bool TFrmSenhas::save()
{
    QVariant rid;
    if (!guarded(this, [&] { rid = m_service.save(fromBoxes()); }))
        return false;
    m_toolbar->endInsert();
    guarded(this, [&] { reload(rid); });
    return true;
}

void TFrmSenhas::cancel()
{
    m_toolbar->endInsert();
    show(m_rows.empty() ? -1 : qBound(0, m_index, int(m_rows.size()) - 1));
}

void TFrmSenhas::remove()
{
    if (m_index < 0 || m_new)
        return;
    if (!confirm(this, QStringLiteral("Você tem certeza que deseja apagar o Registro?")))
        return;
    const QVariant rid = m_rows[m_index].rid;
    guarded(this, [&] {
        m_service.remove(rid);
        reload();
    });
}

} // namespace qv::ui
