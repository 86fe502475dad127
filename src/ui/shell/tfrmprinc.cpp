/*
 * Implements the main window: a title row of labels and two buttons, a grid of tiles, a hidden
 * full-size menu panel with three columns, and a status bar with user, time and date.
 * connectDatabase opens the database and prepares it, and runLogin works on that connection. A
 * successful login goes to acceptLogin, which fills the window through becomeActive, starts a
 * one-second clock and, only once, a background thread that refreshes index statistics. Tiles and
 * panel buttons come from menuEntries, leaving out those whose screen is not registered, and each
 * button opens its entry through openEntry. becomeActive runs again at every reactivation after
 * login, and the destructor waits for the statistics thread.
 */
#include "ui/shell/tfrmprinc.h"

#include "data/schema.h"
#include "data/startup.h"
#include "data/statistics.h"
#include "data/sql.h"
#include "ui/common/appcontext.h"
#include "ui/common/messages.h"
#include "ui/common/scaling.h"
#include "ui/common/screens.h"
#include "ui/shell/menuentries.h"
#include "ui/shell/tfrmcaminhobanco.h"
#include "ui/shell/tfrmfim.h"
#include "ui/shell/tfrmlogin.h"
#include "ui/shell/tfrmsplash.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <map>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

// The text askExit puts on the exit screen.
const QString TFrmPrinc::kExitMessage =
    QStringLiteral("O sistema será encerrado em segurança. Não esqueça de fazer o Backup dos dados!");

namespace {

// A tile gets its own picture from the table, or SP_DirIcon when its screen is not listed; every
// panel entry gets one picture per column place. The last return covers only a place value outside
// the enum.
QStyle::StandardPixmap iconFor(const MenuEntry &entry)
{
    // The tiles each get a picture of their own.
    static const std::map<Screen, QStyle::StandardPixmap> tiles = {
        {Screen::TFrmCadastroVisual, QStyle::SP_FileIcon},
        {Screen::TFrmOrcamento, QStyle::SP_FileDialogListView},
        {Screen::TFrmAgendaVisual, QStyle::SP_FileDialogDetailedView},
        {Screen::TFrmResultdia, QStyle::SP_DialogApplyButton},
        {Screen::TFrmMapa, QStyle::SP_DirOpenIcon},
        {Screen::TFrmInternet, QStyle::SP_DriveNetIcon},
        {Screen::TFrmExamesVisual, QStyle::SP_FileDialogContentsView},
        {Screen::TFrmTrabPosto, QStyle::SP_DirLinkIcon},
        {Screen::TFrmconfig, QStyle::SP_ComputerIcon},
        {Screen::TFrmBackup, QStyle::SP_DriveHDIcon},
        {Screen::TFrmCaixa, QStyle::SP_DialogSaveButton},
    };
    if (entry.place == MenuPlace::Tile) {
        const auto it = tiles.find(entry.screen);
        return it != tiles.end() ? it->second : QStyle::SP_DirIcon;
    }
    switch (entry.place) {
    case MenuPlace::Tile: return QStyle::SP_DirIcon;
    case MenuPlace::Cadastros: return QStyle::SP_FileDialogDetailedView;
    case MenuPlace::Ferramentas: return QStyle::SP_ComputerIcon;
    case MenuPlace::RelatoriosEstoque: return QStyle::SP_FileDialogContentsView;
    case MenuPlace::Faturamento: return QStyle::SP_FileDialogInfoView;
    }
    return QStyle::SP_FileIcon;
}

// A bold label at the given point size; the title uses 26.
QLabel *heading(const QString &text, QWidget *parent, int points)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(points);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFrmPrinc::TFrmPrinc(AppContext &context, data::ConfigFile config, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_config(std::move(config))
{
    setWindowTitle(QStringLiteral("Quorvane 2.0"));
    // Every window's title is exactly its own: the platform would append the
    // program's display name to each, cutting dialog titles short.
    QGuiApplication::setApplicationDisplayName(QString());
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    resize(1366, 768);
    applyScaling(this);

    auto *central = new QWidget(this);
    auto *box = new QVBoxLayout(central);
    auto *title = heading(QStringLiteral("Q U O R V A N E  2.0"), central, 26);
    auto *subtitle = new QLabel(QStringLiteral("Sistema para Laboratórios Veterinários"), central);
    // Filled with the CNPJ setting by becomeActive.
    m_cnpj = new QLabel(central);

    auto *openMenu = new QToolButton(central);
    openMenu->setToolTip(QStringLiteral("Abrir o menu"));
    openMenu->setText(QStringLiteral("Menu"));
    openMenu->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton));
    openMenu->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    openMenu->setIconSize(QSize(40, 40));
    auto *end = new QToolButton(central);
    end->setToolTip(QStringLiteral("Encerrar o Zentrova"));
    end->setText(QStringLiteral("Encerrar"));
    end->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    end->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    end->setIconSize(QSize(40, 40));

    auto *top = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(title);
    titles->addWidget(subtitle);
    titles->addWidget(m_cnpj);
    top->addLayout(titles, 1);
    top->addWidget(openMenu);
    top->addWidget(end);
    box->addLayout(top);
    // Stretch 1, so the tiles take all the height left over by the title row and the count.
    box->addWidget(buildTiles(), 1);

    m_totalPac = new QLabel(central);
    box->addWidget(m_totalPac);
    setCentralWidget(central);

    m_nomeUsuario = new QLabel(this);
    m_hora = new QLabel(this);
    m_datahoje = new QLabel(this);
    statusBar()->addWidget(m_nomeUsuario, 1);
    statusBar()->addPermanentWidget(m_hora);
    statusBar()->addPermanentWidget(m_datahoje);

    // Must follow setCentralWidget: buildPanel parents the panel on centralWidget(), which is null
    // before that call.
    m_panel = buildPanel();
    m_panel->hide();

    connect(openMenu, &QToolButton::clicked, this, &TFrmPrinc::openMenuPanel);
    // The end button's menu: Minimizar minimises, and Sair quits only after the exit screen is
    // confirmed. A dismissed menu returns null, which matches neither action, so nothing happens.
    connect(end, &QToolButton::clicked, this, [this] {
        QMenu menu(this);
        QAction *minimise = menu.addAction(QStringLiteral("Minimizar"));
        QAction *leave = menu.addAction(QStringLiteral("Sair"));
        QAction *chosen = menu.exec(QCursor::pos());
        if (chosen == minimise)
            showMinimized();
        else if (chosen == leave && askExit())
            qApp->quit();
    });

    // Created here but started only by acceptLogin, so the clock runs only after login.
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TFrmPrinc::tick);
}

TFrmPrinc::~TFrmPrinc()
{
    // A QThread must not be destroyed while it runs, so the window waits for the statistics
    // refresh to finish.
    if (m_statistics)
        m_statistics->wait(); // a second or two on the largest database
}

QToolButton *TFrmPrinc::makeEntry(const MenuEntry &entry, QWidget *parent, bool tile)
{
    auto *b = new QToolButton(parent);
    b->setText(entry.caption);
    b->setToolTip(entry.hint.isEmpty() ? entry.caption : entry.hint);
    // 64 pixels for tiles, 24 for panel entries.
    const QSize size = tile ? QSize(64, 64) : QSize(24, 24);
    // Some of the style's pictures exist only small: they are enlarged so
    // every tile shows one of the same size.
    QPixmap picture = style()->standardIcon(iconFor(entry)).pixmap(size);
    // QIcon::pixmap never returns more than the size asked for, so only smaller pictures need
    // scaling; with KeepAspectRatio a picture that is not square stays short in one dimension.
    if (picture.width() < size.width())
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    b->setIcon(QIcon(picture));
    b->setIconSize(size);
    b->setToolButtonStyle(tile ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    if (tile)
        b->setMinimumSize(170, 120);
    // entry is captured by reference; it points into the vector menuEntries returns, which must
    // stay unchanged while the window exists.
    connect(b, &QToolButton::clicked, this, [this, &entry] { openEntry(entry, this, m_context); });
    // Each button is kept with its kind, for entryButton to search.
    m_entries.emplace_back(b, tile);
    return b;
}

QWidget *TFrmPrinc::buildTiles()
{
    auto *tiles = new QWidget(this);
    auto *grid = new QGridLayout(tiles);
    int i = 0;
    for (const MenuEntry &e : menuEntries()) {
        // Skipped entries do not advance i, so the grid has no gaps.
        if (e.place != MenuPlace::Tile || !screens().has(e.screen))
            continue;
        // Four per row: the sixth tile placed (i = 5) goes to row 1, column 1.
        grid->addWidget(makeEntry(e, tiles, true), i / 4, i % 4);
        ++i;
    }
    // rowCount() is the first empty row here, so the stretch goes below the tiles and keeps them
    // at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return tiles;
}

QFrame *TFrmPrinc::buildPanel()
{
    // A child of the central widget, so that widget's rect() is exactly the area the panel has to
    // cover.
    auto *panel = new QFrame(centralWidget());
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(panel);
    auto *close = new QToolButton(panel);
    close->setToolTip(QStringLiteral("Fechar o Menu"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);
    outer->addLayout(closeRow);
    connect(close, &QToolButton::clicked, this, &TFrmPrinc::closeMenuPanel);

    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);
    // Column headings are flat buttons that close the panel when clicked.
    auto addHeading = [this, panel](QVBoxLayout *col, const QString &text) {
        auto *h = new QPushButton(text, panel);
        h->setFlat(true);
        QFont f = h->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 3);
        h->setFont(f);
        h->setStyleSheet(QStringLiteral("text-align: left;"));
        connect(h, &QPushButton::clicked, this, &TFrmPrinc::closeMenuPanel);
        col->addWidget(h);
    };
    auto addColumn = [&](const QString &title, std::initializer_list<MenuPlace> places) {
        auto *col = new QVBoxLayout;
        addHeading(col, title);
        for (MenuPlace place : places) {
            // The stock reports get their sub-heading only when at least one of them has a
            // registered screen, so an empty heading never appears.
            if (place == MenuPlace::RelatoriosEstoque) {
                bool any = false;
                for (const MenuEntry &e : menuEntries())
                    any = any || (e.place == place && screens().has(e.screen));
                if (any)
                    addHeading(col, QStringLiteral("Relatórios do estoque"));
            }
            for (const MenuEntry &e : menuEntries())
                if (e.place == place && screens().has(e.screen))
                    col->addWidget(makeEntry(e, panel, false));
        }
        col->addStretch();
        columns->addLayout(col, 1);
    };
    addColumn(QStringLiteral("Cadastros"), {MenuPlace::Cadastros});
    // The middle column lists the tools first, then the stock reports under their sub-heading.
    addColumn(QStringLiteral("Configurações e ferramentas"), {MenuPlace::Ferramentas, MenuPlace::RelatoriosEstoque});
    addColumn(QStringLiteral("Faturamento e Relatórios"), {MenuPlace::Faturamento});
    return panel;
}

void TFrmPrinc::openMenuPanel()
{
    // Resized on each opening, since the window may have changed size while the panel was hidden;
    // raise puts it over the tiles.
    m_panel->setGeometry(centralWidget()->rect());
    m_panel->raise();
    m_panel->show();
}

void TFrmPrinc::closeMenuPanel()
{
    m_panel->hide();
}

bool TFrmPrinc::menuPanelVisible() const
{
    return m_panel->isVisible();
}

QToolButton *TFrmPrinc::entryButton(const QString &caption, bool tile) const
{
    // Tile and panel buttons can share a caption, so the tile flag tells them apart; the first
    // match in build order is returned.
    for (const auto &[button, isTile] : m_entries)
        if (isTile == tile && button->text() == caption)
            return button;
    return nullptr;
}

QString TFrmPrinc::countText(qint64 count)
{
    // countText(3) gives "3 Paciente(s) cadastrado(s).".
    return QString::number(count) + QStringLiteral(" Paciente(s) cadastrado(s).");
}

void TFrmPrinc::refreshCount()
{
    // Queries the database on each call; tick calls this every second and catches the DbError it
    // may throw.
    m_totalPac->setText(countText(data::schema::patientCount(m_context.db())));
}

bool TFrmPrinc::connectDatabase()
{
    // Returns the error text, or nothing when the connection opened; only DbError is caught.
    auto attempt = [this]() -> std::optional<QString> {
        try {
            m_context.database().open(m_config.connection());
            return std::nullopt;
        } catch (const data::DbError &e) {
            return e.text();
        }
    };
    // On failure the path dialog is offered. If it was accepted, the settings were saved and the
    // application is to end.
    if (auto failure = attempt()) {
        TfrmCaminhoBanco dialog(m_config, this);
        if (dialog.exec() == QDialog::Accepted)
            return false; // new values take effect at the next start
        // A rejected dialog wrote nothing, so the second attempt uses the same settings and
        // succeeds only if the cause has gone meanwhile.
        if (auto again = attempt()) {
            showError(this, *again);
            return false;
        }
    }
    // Prepares the database at the opened path; guarded shows any failure and returns false.
    return guarded(this, [&] { data::startup::prepareDatabase(m_context.db(), m_context.database().settings().path); });
}

bool TFrmPrinc::runLogin(TFrmSplash *splash)
{
    TFrmLogin login(m_context.db(), this);
    // The splash closes when the login emits activated, on either route of TFrmLogin::exec.
    if (splash)
        connect(&login, &TFrmLogin::activated, splash, &QWidget::close);
    // The launch benchmark ends the run as soon as the login is on screen.
    if (qEnvironmentVariableIsSet("QUORVANE_EXIT_AT_LOGIN"))
        QTimer::singleShot(0, &login, [&login] { login.done(QDialog::Rejected); });
    if (login.exec() != QDialog::Accepted)
        return false;
    acceptLogin(login.v_usuario());
    return true;
}

void TFrmPrinc::acceptLogin(const QString &user)
{
    m_loginUser = user;
    becomeActive();
    m_clock->start();
    tick();
    // Never in the person's way: a failure here only leaves the statistics
    // as they were, for the next start or the nightly care.
    if (!m_statistics) {
        // The settings are copied into the lambda, so the thread does not touch m_context.
        const data::ConnectionSettings settings = m_context.database().settings();
        m_statistics.reset(QThread::create([settings] {
            try {
                data::statistics::refreshWhenStale(settings);
            } catch (const data::DbError &e) {
                qWarning("estatísticas dos índices: %s", qPrintable(e.text()));
            }
        }));
        // Low priority, so the refresh gives way to the window's own work.
        m_statistics->start(QThread::LowPriority);
    }
}

void TFrmPrinc::becomeActive()
{
    guarded(this, [this] {
        const QSqlDatabase db = m_context.db();
        // With the database closed, nothing is refreshed.
        if (!db.isOpen())
            return;
        refreshCount();
        if (!m_context.settingsOpen())
            m_context.rereadSettings();
        m_cnpj->setText(data::text(m_context.settings().value(QStringLiteral("CNPJ"))));
        // The login user is taken over once; later activations keep m_user.
        if (m_user.isEmpty() && !m_loginUser.isEmpty()) {
            m_user = m_loginUser;
            m_context.setUser(m_user);
        }
        // The session's rights are refreshed on every activation while someone is logged in.
        if (m_context.loggedIn())
            m_context.session().refreshRights();
        m_nomeUsuario->setText(QStringLiteral("Usuário logado - ") + m_user);
    });
}

void TFrmPrinc::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_hora->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
    m_datahoje->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    // With the database closed only the clock moves.
    if (!m_context.db().isOpen())
        return;
    try {
        refreshCount();
    } catch (const data::DbError &) {
        // A passing failure (the server restarting) leaves the last count.
    }
}

bool TFrmPrinc::askExit()
{
    TFrmFim fim(this);
    fim.setMessage(kExitMessage);
    return fim.exec() == QDialog::Accepted;
}

void TFrmPrinc::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Runs only once someone has logged in, and only when the window became active, not when it
    // lost activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_loginUser.isEmpty())
        becomeActive();
}

bool TFrmPrinc::event(QEvent *event)
{
    // m_panel is tested because a resize can arrive before buildPanel has run; an open panel is
    // kept covering the central widget.
    if (event->type() == QEvent::Resize && m_panel && m_panel->isVisible())
        m_panel->setGeometry(centralWidget()->rect());
    return QMainWindow::event(event);
}

} // namespace qv::ui
