#pragma once
// The main window's entries: the tiles and the three columns of the menu
// panel, each with the right column it tests and the screen it opens.
#include "ui/common/screens.h"

#include <QString>
#include <vector>

class QWidget;

namespace qv::ui {

class AppContext;

enum class MenuPlace { Tile, Cadastros, Ferramentas, RelatoriosEstoque, Faturamento };

struct MenuEntry {
    MenuPlace place;
    QString caption;
    QString hint;
    const char *right; // senhas column tested, or nullptr for none
    Screen screen;     // the screen it opens
};

const std::vector<MenuEntry> &menuEntries();

enum class OpenOutcome { Opened, Denied, Unavailable };

// Tests the entry's right (showing "Usuário sem acesso a esta função!" when
// it is not "S") and opens its screen.
OpenOutcome openEntry(const MenuEntry &entry, QWidget *parent, AppContext &context);

} // namespace qv::ui
