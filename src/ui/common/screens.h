#pragma once
// The screens the main window can open, by their class name ("TFrmSenhas").
// A menu entry is offered only when its screen is registered, so nothing
// opens an empty screen. Each subsystem registers its screens once at start.
#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace qv::ui {

class AppContext;

// Creates the screen, shows it modally and frees it when it closes.
using ScreenOpener = std::function<void(QWidget *parent, AppContext &context)>;

class ScreenRegistry {
public:
    void add(const QString &name, ScreenOpener opener) { m_openers[name] = std::move(opener); }
    bool has(const QString &name) const { return m_openers.count(name) != 0; }
    // False when no such screen is registered.
    bool open(const QString &name, QWidget *parent, AppContext &context) const;

private:
    std::map<QString, ScreenOpener> m_openers;
};

ScreenRegistry &screens();

} // namespace qv::ui
