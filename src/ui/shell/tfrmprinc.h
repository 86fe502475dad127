#pragma once
// The main window: tiles for the daily work, the slide-in menu panel with
// every other function in three columns, the clock, the date, the logged-in
// user and the count of registered requisitions.
#include "data/configfile.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class QThread;
class QFrame;
class QTimer;
class QToolButton;

namespace qv::ui {

class AppContext;
class TFrmSplash;
struct MenuEntry;

class TFrmPrinc : public QMainWindow {
    Q_OBJECT
public:
    TFrmPrinc(AppContext &context, data::ConfigFile config, QWidget *parent = nullptr);
    ~TFrmPrinc() override;

    // Opens the connection from the configuration file; on failure offers the
    // database path dialog and tries once more. False when the application
    // must end: the dialog saved new values, or the second attempt failed
    // (its error was shown), or the database is not one of this system.
    bool connectDatabase();
    // Shows the login modally; false when it was refused or abandoned.
    bool runLogin(TFrmSplash *splash = nullptr);
    // What follows an accepted login: the user is taken over, the window
    // becomes active and the clock starts.
    void acceptLogin(const QString &user);

    // Runs every time the window becomes active (after the login and after
    // each modal screen): count, settings row, user, rights.
    void becomeActive();
    // The clock: time, date and the count, once a second.
    void tick();

    void openMenuPanel();
    void closeMenuPanel();
    bool menuPanelVisible() const;
    // The button of a tile or panel entry by its caption, or nullptr when
    // that entry is not offered (its screen is not part of this build).
    QToolButton *entryButton(const QString &caption, bool tile) const;
    // "Sair": the exit screen; true when the user chose to end.
    bool askExit();

    QString v_usuario() const { return m_user; }
    QLabel *userLabel() const { return m_nomeUsuario; }
    QLabel *countLabel() const { return m_totalPac; }
    QLabel *timeLabel() const { return m_hora; }
    QLabel *dateLabel() const { return m_datahoje; }
    QLabel *cnpjLabel() const { return m_cnpj; }

    static QString countText(qint64 count);
    static const QString kExitMessage;

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *buildTiles();
    QFrame *buildPanel();
    QToolButton *makeEntry(const MenuEntry &entry, QWidget *parent, bool tile);
    void refreshCount();

    AppContext &m_context;
    data::ConfigFile m_config;
    QString m_user;
    QString m_loginUser; // handed over by the login, taken once
    QLabel *m_nomeUsuario, *m_totalPac, *m_hora, *m_datahoje, *m_cnpj;
    QFrame *m_panel = nullptr;
    QTimer *m_clock;
    std::vector<std::pair<QToolButton *, bool>> m_entries; // button, is tile
    // Computes the index statistics again when they are a week old, on a
    // connection of its own, while the person works.
    std::unique_ptr<QThread> m_statistics;
};

} // namespace qv::ui
