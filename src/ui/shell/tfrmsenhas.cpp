/*
 * Edits user accounts one at a time inside a RecordEditor. The constructor lays out a name box, a
 * masked password box and one single-letter box per right, then calls start(). loadKeys fetches
 * every user from the service and keeps the rows in m_rows, which showRecord and writeRecord look
 * up by rid through find. deleteRecord hands the key straight to the service. The password box is
 * cleared on every showRecord, so a stored password never appears on screen.
 */
#include "ui/shell/tfrmsenhas.h"

#include "ui/common/casebox.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qv::ui {

TFrmSenhas::TFrmSenhas(const data::Session &session, QWidget *parent)
    : RecordEditor(QStringLiteral("CADASTRO DE SENHAS"), RecordToolbar::Gender::Feminine, parent), m_service(session)
{
    m_user = new CaseBox(CaseBox::Case::Upper, body());
    m_user->setMaxLength(25);
    m_password = new CaseBox(CaseBox::Case::Upper, body());
    m_password->setEchoMode(QLineEdit::Password);
    auto *who = new QFormLayout;
    who->addRow(QStringLiteral("Usuário"), m_user);
    who->addRow(QStringLiteral("Senha"), m_password);

    auto *group = new QGroupBox(QStringLiteral("Acessos"), body());
    auto *grid = new QGridLayout(group);
    int i = 0;
    for (const auto &f : data::rightFields()) {
        auto *box = new CaseBox(CaseBox::Case::Upper, group);
        box->setMaxLength(1);
        box->setFixedWidth(32);
        m_rights[QString::fromLatin1(f.column)] = box;
        // Rights fill columns of eight, each taking a label column and a box column: the tenth
        // right (i = 9) lands in row 1, label in column 2, box in column 3.
        const int row = i % 8, col = (i / 8) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), group), row, col);
        grid->addWidget(box, row, col + 1);
        ++i;
    }
    auto *legend = new QLabel(QStringLiteral("S - Autorizado     N - Não autorizado"), body());

    auto *box = new QVBoxLayout(body());
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(who);
    box->addWidget(group);
    box->addWidget(legend);

    start();
}

CaseBox *TFrmSenhas::rightBox(const char *column) const
{
    auto it = m_rights.find(QString::fromLatin1(column));
    return it == m_rights.end() ? nullptr : it->second;
}

const data::UserRecord *TFrmSenhas::find(const QVariant &rid) const
{
    // An invalid rid matches no row, so a record that has no key yet finds nothing.
    for (const data::UserRecord &u : m_rows)
        if (rid.isValid() && u.rid == rid)
            return &u;
    return nullptr;
}

QVariantList TFrmSenhas::loadKeys()
{
    m_rows = m_service.list();
    QVariantList keys;
    for (const data::UserRecord &u : m_rows)
        keys << u.rid;
    return keys;
}

void TFrmSenhas::showRecord(const QVariant &key)
{
    // An unknown or new key shows this default record, which blanks the name and every right.
    const data::UserRecord empty;
    const data::UserRecord *u = find(key);
    if (!u)
        u = &empty;
    m_user->setText(u->name);
    m_password->clear();
    // The placeholder tells the user a password is stored while the box itself stays empty.
    m_password->setPlaceholderText(u->hasPassword ? QStringLiteral("(inalterada)") : QString());
    for (auto &[col, box] : m_rights)
        box->setText(u->rights.value(col));
    if (isNew())
        m_user->setFocus();
}

QVariant TFrmSenhas::writeRecord(const QVariant &key)
{
    data::UserRecord u;
    // Only rid and hasPassword come from the stored row; for a new key both keep the UserRecord
    // defaults. newPassword is whatever was typed, which may be empty.
    if (const data::UserRecord *stored = find(key)) {
        u.rid = stored->rid;
        u.hasPassword = stored->hasPassword;
    }
    u.name = m_user->text();
    u.newPassword = m_password->text();
    for (const auto &[col, box] : m_rights)
        u.rights.insert(col, box->text());
    // The key the service returns is handed back to RecordEditor.
    return m_service.save(u);
}

void TFrmSenhas::deleteRecord(const QVariant &key)
{
    m_service.remove(key);
}

} // namespace qv::ui
