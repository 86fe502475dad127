#pragma once
// What a window offers the keyboard: the key of each of its buttons (its
// mnemonic, else its shortcut), and the widgets Tab walks through from one
// of them until it comes back.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeySequence>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <vector>

namespace qvtest {

struct ButtonKey {
    QAbstractButton *button;
    QKeySequence key; // empty when it has none
};

// Every button of `window`, shown or not (a panel's buttons too), but the
// exit of the title bar, which Esc stands for, the corner of a grid and the
// arrows of a tab bar, and Qt's own parts (a tool bar's "more" arrow).
inline std::vector<ButtonKey> buttonKeys(QWidget *window)
{
    std::vector<ButtonKey> keys;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (b->toolTip() == QStringLiteral("Sair") || qobject_cast<QAbstractItemView *>(b->parentWidget())
            || qobject_cast<QTabBar *>(b->parentWidget()) || b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
        keys.push_back({b, mnemonic.isEmpty() ? b->shortcut() : mnemonic});
    }
    return keys;
}

// What keeps the keyboard from a button of `window`: one without a key,
// with a key another button has, or that Tab never reaches; empty when none.
inline QString keyProblems(QWidget *window)
{
    QStringList problems;
    QList<QKeySequence> seen;
    for (const ButtonKey &k : buttonKeys(window)) {
        const QString name = k.button->objectName() + QLatin1Char(' ') + k.button->text();
        if (k.key.isEmpty())
            problems << QStringLiteral("sem tecla: ") + name;
        else if (seen.contains(k.key))
            problems << QStringLiteral("tecla repetida: ") + name;
        if (!(k.button->focusPolicy() & Qt::TabFocus))
            problems << QStringLiteral("sem foco: ") + name;
        seen << k.key;
    }
    return problems.join(QStringLiteral("; "));
}

// The object names of the widgets Tab goes through from `start`, in order,
// until the chain comes back to it; hidden, disabled and unfocusable ones
// are passed as Tab passes them.
inline QStringList tabWalk(QWidget *start)
{
    QStringList names;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(start->window()) && w->isEnabled())
            names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return names;
}

} // namespace qvtest
