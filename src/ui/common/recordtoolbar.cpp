/*
 * Builds six tool buttons in a row and keeps their enabled state tied to one insert flag. Each
 * click is turned into a signal. "Novo" sets the flag before emitting newClicked, and "Cancelar"
 * clears it before emitting cancelClicked, so the screen's handler already finds the toolbar in
 * its new state. applyRule() enables navigation, "Novo" and "Excluir" only outside insert mode;
 * "Gravar" and "Cancelar" are never disabled here.
 */
#include "ui/common/recordtoolbar.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace qv::ui {

namespace {
QToolButton *makeButton(QWidget *parent, const QString &text, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    // The ampersand marks the Alt mnemonic in the text and is dropped from the tooltip: "&Gravar"
    // gives "Gravar".
    b->setToolTip(QString(text).remove(u'&'));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    return b;
}
} // namespace

RecordToolbar::RecordToolbar(Gender gender, QWidget *parent) : QWidget(parent)
{
    const bool fem = gender == Gender::Feminine;
    // Each button answers Alt and its underlined letter.
    m_prev = makeButton(this, QStringLiteral("&Anterior"), QStyle::SP_ArrowBack);
    m_next = makeButton(this, fem ? QStringLiteral("&Próxima") : QStringLiteral("&Próximo"), QStyle::SP_ArrowForward);
    m_new = makeButton(this, fem ? QStringLiteral("&Nova") : QStringLiteral("&Novo"), QStyle::SP_FileIcon);
    m_save = makeButton(this, QStringLiteral("&Gravar"), QStyle::SP_DialogSaveButton);
    m_cancel = makeButton(this, QStringLiteral("&Cancelar"), QStyle::SP_DialogCancelButton);
    m_delete = makeButton(this, QStringLiteral("&Excluir"), QStyle::SP_TrashIcon);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *b : {m_prev, m_next, m_new, m_save, m_cancel, m_delete})
        row->addWidget(b);
    row->addStretch();

    connect(m_prev, &QToolButton::clicked, this, &RecordToolbar::previousClicked);
    connect(m_next, &QToolButton::clicked, this, &RecordToolbar::nextClicked);
    connect(m_new, &QToolButton::clicked, this, [this] {
        startInsert();
        Q_EMIT newClicked();
    });
    connect(m_save, &QToolButton::clicked, this, &RecordToolbar::saveClicked);
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        endInsert();
        Q_EMIT cancelClicked();
    });
    connect(m_delete, &QToolButton::clicked, this, &RecordToolbar::deleteClicked);
    // The flag starts false, so all six buttons begin enabled.
    applyRule();
}

void RecordToolbar::startInsert()
{
    m_inserting = true;
    applyRule();
}

void RecordToolbar::endInsert()
{
    m_inserting = false;
    applyRule();
}

void RecordToolbar::applyRule()
{
    for (QToolButton *b : {m_prev, m_next, m_new, m_delete})
        b->setEnabled(!m_inserting);
}

} // namespace qv::ui
