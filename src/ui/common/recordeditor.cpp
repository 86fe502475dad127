/*
 * Drives a derived registry screen through its hooks. reload() fetches the keys with loadKeys()
 * and picks an index. showAt() stores the index and key, then calls showRecord() and
 * recordShown(). Save, cancel and delete each end in reload() or showAt(). Every hook call goes
 * through guarded(), so a failure is shown as a message and does not propagate.
 */
#include "ui/common/recordeditor.h"

#include "ui/common/fitscreen.h"

#include "ui/common/messages.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

RecordEditor::RecordEditor(const QString &title, RecordToolbar::Gender gender, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    m_toolbar = new RecordToolbar(gender, this);
    auto *exit = new QToolButton(this);
    exit->setText(QStringLiteral("X"));
    exit->setToolTip(QStringLiteral("Sair"));
    m_body = new QWidget(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_toolbar, 1);
    top->addWidget(exit);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    // A long form scrolls inside the window rather than leave the screen.
    m_scroll = new FormScroll(m_body, this);
    box->addWidget(m_scroll, 1);
    keepOnScreen(this);

    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_toolbar, &RecordToolbar::previousClicked, this, &RecordEditor::previous);
    connect(m_toolbar, &RecordToolbar::nextClicked, this, &RecordEditor::next);
    connect(m_toolbar, &RecordToolbar::newClicked, this, &RecordEditor::startNew);
    connect(m_toolbar, &RecordToolbar::saveClicked, this, [this] { save(); });
    connect(m_toolbar, &RecordToolbar::cancelClicked, this, &RecordEditor::cancel);
    connect(m_toolbar, &RecordToolbar::deleteClicked, this, &RecordEditor::remove);
}

QString RecordEditor::deleteQuestion() const
{
    return QStringLiteral("Você tem certeza que deseja apagar o Registro?");
}

void RecordEditor::start(const QVariant &key, bool startNewRecord)
{
    reload(key);
    if (startNewRecord)
        startNew();
}

void RecordEditor::reload(const QVariant &select)
{
    // If loadKeys() fails, the assignment is skipped and m_keys keeps its previous list.
    guarded(this, [&] { m_keys = loadKeys(); });
    // Example: with keys {10, 20, 30}, selecting 20 gives index 1. Selecting 99, or nothing, gives
    // 0. An empty list gives -1, and the boxes are shown empty.
    int at = m_keys.isEmpty() ? -1 : 0;
    if (select.isValid()) {
        const int found = m_keys.indexOf(select);
        if (found >= 0)
            at = found;
    }
    showAt(at);
}

void RecordEditor::showAt(int index)
{
    m_index = index;
    m_new = false;
    m_key = index >= 0 ? m_keys.at(index) : QVariant();
    guarded(this, [&] { showRecord(m_key); });
    recordShown();
}

void RecordEditor::previous()
{
    if (m_index > 0)
        showAt(m_index - 1);
}

void RecordEditor::next()
{
    if (m_index + 1 < m_keys.size())
        showAt(m_index + 1);
}

void RecordEditor::startNew()
{
    // The toolbar's own "Novo" click has already started inserting; this call covers start() and
    // other callers.
    if (!m_toolbar->inserting())
        m_toolbar->startInsert();
    m_new = true;
    m_key = QVariant();
    guarded(this, [&] { showRecord(QVariant()); });
    recordShown();
}

bool RecordEditor::save()
{
    QVariant written;
    // A new record is written with an invalid key. On failure the toolbar stays in insert mode and
    // the boxes keep what was typed.
    if (!guarded(this, [&] { written = writeRecord(m_new ? QVariant() : m_key); }))
        return false;
    m_toolbar->endInsert();
    // The list is reloaded and positioned on the written key, so a newly created record is found
    // in its place in the screen's order.
    reload(written);
    return true;
}

void RecordEditor::cancel()
{
    m_toolbar->endInsert();
    // Cancelling a new record returns to the first record; cancelling an edit reshows the stored
    // record, discarding the typed values.
    reload(m_new ? QVariant() : m_key);
}

void RecordEditor::remove()
{
    if (m_new || !m_key.isValid())
        return;
    if (!confirm(this, deleteQuestion()))
        return;
    // The position is kept across the delete and clamped afterwards: deleting index 4 of 5 records
    // shows index 3.
    const int at = m_index;
    if (!guarded(this, [&] { deleteRecord(m_key); }))
        return;
    guarded(this, [&] { m_keys = loadKeys(); });
    showAt(m_keys.isEmpty() ? -1 : qMin(at, int(m_keys.size()) - 1));
}

} // namespace qv::ui
