// Every screen the main window can open, and the windows reached from inside
// them, opened as the program opens them on a demonstration laboratory with
// the administrator logged in, and looked at as a receptionist working from
// the keyboard sees them: each fits the screen, Tab reaches every box and
// button in reading order, each button has its own key, no English reaches
// the person and no number shows as 1e+06.
#include "dbfixture.h"
#include "keyboardcheck.h"
#include "recordingsink.h"
#include "testregistry.h"

#include "data/demo/demo.h"
#include "ui/allscreens.h"
#include "ui/common/appcontext.h"
#include "ui/common/fitscreen.h"
#include "ui/common/formboxes.h"
#include "ui/common/screens.h"
#include "ui/common/translation.h"
#include "ui/results/tfrmresultado.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

using namespace qv;
using qvtest::RecordingSink;
using qvtest::TempDatabase;

namespace {

// Screens whose form reads down one column and then the next: the day's
// lists at the left with the prints stacked at their right; the users' rights
// in two columns.
const QStringList columnWise = {QStringLiteral("TFrmMapa"), QStringLiteral("TFrmSenhas")};

// Words of English a screen must never show (whole words, as written).
const QRegularExpression english(
    QStringLiteral("\\b(OK|Cancel|Yes|No|Close|Apply|Save|Open|File|Print|Search|Delete|Edit|Name|Date|Value|"
                   "Error|Help|New|Exit|Back|Next|Previous|Browse|Select|Reset|Find|Add|Remove)\\b"));
// A number written as 1e+06 or 2.5E-3.
const QRegularExpression scientific(QStringLiteral("(^|[^\\w.,])-?\\d+([.,]\\d+)?[eE][+-]?\\d+($|[^\\w])"));

bool isSubControl(const QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QAbstractItemView *>(p)
            || qobject_cast<QTabBar *>(p) || qobject_cast<QScrollBar *>(p))
            return true;
    return false;
}

// The boxes and buttons a person types into or presses, shown and enabled,
// but the exit of the title bar (Esc stands for it).
QList<QWidget *> keyboardWidgets(QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractButton *>(w)
            || qobject_cast<QAbstractItemView *>(w);
        if (!input || !w->isVisible() || !w->isEnabled() || isSubControl(w) || w->window() != window)
            continue;
        // a box that only shows, and Qt's own parts of a tool bar
        if (auto *line = qobject_cast<QLineEdit *>(w); line && line->isReadOnly() && !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto *memo = qobject_cast<QPlainTextEdit *>(w); memo && memo->isReadOnly() && !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto *memo = qobject_cast<QTextEdit *>(w); memo && memo->isReadOnly() && !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QAbstractButton *>(w) && static_cast<QAbstractButton *>(w)->toolTip() == QLatin1String("Sair"))
            continue;
        found << w;
    }
    return found;
}

QString nameOf(const QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return QString(b->text()).remove(u'&');
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return QStringLiteral("%1@%2,%3").arg(QString::fromLatin1(w->metaObject()->className())).arg(at.x()).arg(at.y());
}

// The panel a widget sits in, the outermost below `within`.
QWidget *groupOf(QWidget *w, QWidget *within)
{
    QWidget *group = nullptr;
    for (QWidget *p = w->parentWidget(); p && p != within && !p->isWindow(); p = p->parentWidget())
        group = p;
    return group;
}

// Reading order: rows from the top (a widget whose middle is within half a
// height of the middle of the row's first belongs to it), left to right
// within a row; a panel is read whole where it stands, its own boxes in the
// same order; or, on a column-wise screen, down the left half of each
// panel and then its right half.
QList<QWidget *> readingOrder(QList<QWidget *> widgets, QWidget *window, bool byColumn)
{
    const auto rect = [window](QWidget *w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    // the panels stand in for what they hold
    QList<QWidget *> units;
    QHash<QWidget *, QList<QWidget *>> held;
    for (QWidget *w : widgets) {
        QWidget *group = byColumn ? nullptr : groupOf(w, window);
        QWidget *unit = group ? group : w;
        if (!units.contains(unit))
            units << unit;
        if (group)
            held[group] << w;
    }
    std::stable_sort(units.begin(), units.end(),
                     [&](QWidget *a, QWidget *b) { return rect(a).center().y() < rect(b).center().y(); });
    QList<QWidget *> ordered;
    for (qsizetype i = 0; i < units.size();) {
        const QRect anchor = rect(units[i]);
        qsizetype j = i + 1;
        while (j < units.size()
               && rect(units[j]).center().y()
                      <= anchor.center().y() + std::min(anchor.height(), rect(units[j]).height()) / 2)
            ++j;
        QList<QWidget *> row = units.mid(i, j - i);
        std::stable_sort(row.begin(), row.end(), [&](QWidget *a, QWidget *b) { return rect(a).left() < rect(b).left(); });
        for (QWidget *unit : row)
            if (held.contains(unit))
                ordered << readingOrder(held.value(unit), unit, false);
            else
                ordered << unit;
        i = j;
    }
    if (!byColumn)
        return ordered;
    // in columns: the boxes of one panel down its left half, then its right
    for (qsizetype i = 0; i < ordered.size();) {
        QWidget *panel = ordered[i]->parentWidget();
        qsizetype j = i + 1;
        while (j < ordered.size() && ordered[j]->parentWidget() == panel)
            ++j;
        const auto inPanel = [panel](QWidget *w) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); };
        std::stable_sort(ordered.begin() + i, ordered.begin() + j, [&](QWidget *a, QWidget *b) {
            const QRect ra = inPanel(a), rb = inPanel(b);
            const bool la = ra.left() < panel->width() / 2, lb = rb.left() < panel->width() / 2;
            if (la != lb)
                return la;
            return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
        });
        i = j;
    }
    return ordered;
}

QStringList problemsOf(QWidget *window, const QString &screen)
{
    QStringList problems;
    // fits a 1366x768 screen with its task bar and title bar (a maximized
    // window, or one held to the room of the screen it shows on, takes what
    // that screen gives it: the test's screen is 800x800)
    const QSize room(1366, 768 - ui::kTaskBarHeight - ui::kTitleBarHeight);
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    const bool heldToTheScreen = window->isMaximized() || window->height() == ui::roomOnScreen(window).height();
    if (least.width() > room.width() || least.height() > room.height()
        || (!heldToTheScreen && (window->width() > room.width() || window->height() > room.height())))
        problems << QStringLiteral("não cabe: mínimo %1x%2, janela %3x%4")
                        .arg(least.width()).arg(least.height()).arg(window->width()).arg(window->height());

    // Tab reaches every box and button, in reading order
    const QList<QWidget *> widgets = keyboardWidgets(window);
    const QList<QWidget *> expected = readingOrder(widgets, window, columnWise.contains(screen));
    QStringList missed;
    for (QWidget *w : widgets)
        if (!(w->focusPolicy() & Qt::TabFocus))
            missed << nameOf(w);
    if (!missed.isEmpty())
        problems << QStringLiteral("Tab não alcança: ") + missed.join(u',');
    QList<QWidget *> focusable;
    for (QWidget *w : expected)
        if (w->focusPolicy() & Qt::TabFocus)
            focusable << w;
    if (!focusable.isEmpty()) {
        QList<QWidget *> walked{focusable.first()};
        for (QWidget *w = focusable.first()->nextInFocusChain(); w && w != focusable.first(); w = w->nextInFocusChain())
            if (focusable.contains(w) && !walked.contains(w))
                walked << w;
        if (walked != focusable) {
            QStringList want, got;
            for (QWidget *w : focusable)
                want << nameOf(w);
            for (QWidget *w : walked)
                got << nameOf(w);
            qsizetype at = 0;
            while (at < want.size() && at < got.size() && want[at] == got[at])
                ++at;
            problems << QStringLiteral("ordem do Tab: depois de %1 vem %2 em vez de %3 (%4 em vez de %5)")
                            .arg(at > 0 ? want[at - 1] : QString(), got.value(at), want.value(at), got.join(u','),
                                 want.join(u','));
        }
    }
    // one key for each button
    if (const QString keys = qvtest::keyProblems(window); !keys.isEmpty())
        problems << keys;

    // what the person reads
    QStringList texts{window->windowTitle()};
    QStringList values;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            texts << QString(l->text()).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            values << l->text();
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            texts << QString(b->text()).remove(u'&') << b->toolTip();
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            texts << QString(g->title()).remove(u'&');
        } else if (auto *t = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < t->count(); ++i)
                texts << QString(t->tabText(i)).remove(u'&');
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            values << e->text();
        } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
            values << s->text();
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            values << c->currentText();
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model()) {
            const QAbstractItemModel *m = v->model();
            for (int c = 0; c < m->columnCount(); ++c) {
                texts << m->headerData(c, Qt::Horizontal).toString();
                for (int r = 0; r < std::min(m->rowCount(), 200); ++r)
                    values << m->index(r, c).data().toString();
            }
        }
    }
    QStringList words;
    for (const QString &t : texts)
        if (const auto m = english.match(t); m.hasMatch())
            words << QStringLiteral("\"%1\" em \"%2\"").arg(m.captured(1), t.left(60));
    if (!words.isEmpty())
        problems << QStringLiteral("inglês: ") + words.join(u',');
    for (const QString &v : values)
        if (scientific.match(v).hasMatch()) {
            problems << QStringLiteral("notação científica: ") + v.left(60);
            break;
        }
    return problems;
}

// Closes a window as its exit does.
void leave(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

// Looks at a window, then closes it with Esc, wherever the focus is.
void lookAndLeave(QWidget *window, const QString &screen, QStringList &problems)
{
    QPointer<QWidget> w(window);
    QCoreApplication::processEvents();
    for (const QString &p : problemsOf(w, screen))
        problems << QStringLiteral("[%1] %2").arg(w->windowTitle(), p);
    w->activateWindow();
    QTest::qWaitForWindowActive(w);
    // (a first Esc may give up what is being typed, the second closes)
    for (int esc = 0; esc < 2 && w && w->isVisible(); ++esc) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == w ? focus : w.data(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    if (!w || !w->isVisible())
        return;
    problems << QStringLiteral("[%1] Esc não fecha").arg(w->windowTitle());
    leave(w);
}

// A window reached from inside another screen: how the program opens it, and
// the buttons pressed or keys typed on the way, each on the window in front
// at that moment.
struct InnerWindow {
    const char *name;
    const char *window; // the class of the window reached
    ui::ScreenOpener open;
    QStringList steps; // a button's caption, hint or name; "key:F3" types a key, "text:REX" a text
    QList<bool> answers = {}; // to the questions asked on the way (No after them)
};

ui::ScreenOpener fromScreen(ui::Screen s)
{
    return [s](QWidget *parent, ui::AppContext &context) { ui::screens().open(s, parent, context); };
}

// Presses the button a step names, or types its key; false when the window
// has no such button.
bool press(QWidget *window, const QString &step, QStringList &problems)
{
    if (step.startsWith(QLatin1String("key:"))) {
        const QKeyCombination key = QKeySequence(step.mid(4))[0];
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window ? focus : window, key.key(), key.keyboardModifiers());
        return true;
    }
    // a step that may have nothing to press ("?Novo Exame": a second press
    // needed only the first time)
    if (step.startsWith(u'?')) {
        QStringList absent;
        press(window, step.mid(1), absent);
        return true;
    }
    if (step.startsWith(QLatin1String("text:"))) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClicks(focus && focus->window() == window ? focus : window, step.mid(5));
        return true;
    }
    static const QRegularExpression altKey(QStringLiteral(" \\(Alt\\+.\\)$"));
    QStringList there;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || !b->isEnabled() || b->window() != window)
            continue;
        const QString caption = QString(b->text()).remove(u'&').trimmed();
        const QString hint = QString(b->toolTip()).remove(altKey);
        if (caption == step || hint == step || b->objectName() == step || b->accessibleName() == step) {
            b->click();
            return true;
        }
        there << (caption.isEmpty() ? hint : caption);
    }
    problems << QStringLiteral("[%1] sem o botão \"%2\" (há: %3)").arg(window->windowTitle(), step, there.join(u','));
    return false;
}

// Result entry, with the requisition a row of the day's list gives it.
void resultEntry(QWidget *parent, ui::AppContext &context)
{
    QSqlQuery first(context.db());
    first.exec(QStringLiteral("SELECT FIRST 1 CODIGO_INT FROM PACIENTE ORDER BY CODIGO_INT"));
    ui::openResultEntry(parent, context, first.next() ? first.value(0).toString() : QString());
}

const std::vector<InnerWindow> &innerWindows()
{
    using ui::Screen;
    const QString editar = QStringLiteral("Editar");
    static const std::vector<InnerWindow> all{
        {"TFrmMedicos", "TFrmMedicos", fromScreen(Screen::TFrmMedicoVisual), {editar}},
        {"TFrmConv", "TFrmConv", fromScreen(Screen::TFrmConvenioVisual), {editar}},
        {"TFrmEmpresas", "TFrmEmpresas", fromScreen(Screen::TFrmEmpresaVisual), {editar}},
        {"TFrmRaca", "TFrmRaca", fromScreen(Screen::TFrmEspecieVisual), {editar}},
        {"TFrmCatalogo", "TFrmCatalogo", fromScreen(Screen::TFrmSecaoVisual), {editar}},
        {"TFrmExames", "TFrmExames", fromScreen(Screen::TFrmExamesVisual), {editar}},
        {"TFrmExamesPrecos", "TFrmExamesPrecos", fromScreen(Screen::TFrmExamesVisual), {QStringLiteral("Preço")}},
        {"TFrmlaudos", "TFrmlaudos", fromScreen(Screen::TFrmExamesVisual), {editar, QStringLiteral("Configurar Laudo")}},
        {"TFrmLaudosLongos", "TFrmLaudosLongos", fromScreen(Screen::TFrmExamesVisual),
         {editar, QStringLiteral("Gabarito Laudo Longo")}},
        {"TFrmExamesGrupo", "TFrmExamesGrupo", fromScreen(Screen::TFrmExamesGrupoVisual), {editar}},
        // records started new, and the panels the lists show beside them
        {"TFrmMedicos novo", "TFrmMedicos", fromScreen(Screen::TFrmMedicoVisual), {QStringLiteral("Novo Profis.")}},
        {"TFrmConv novo", "TFrmConv", fromScreen(Screen::TFrmConvenioVisual), {QStringLiteral("Novo convênio")}},
        {"TFrmEmpresas novo", "TFrmEmpresas", fromScreen(Screen::TFrmEmpresaVisual), {QStringLiteral("Novo Empresa")}},
        {"TFrmExames novo", "TFrmExames", fromScreen(Screen::TFrmExamesVisual), {QStringLiteral("Novo")}},
        {"nova espécie", "TFrmEspecieVisual", fromScreen(Screen::TFrmEspecieVisual), {QStringLiteral("Nova Espécie")}},
        {"nova raça", "TFrmRaca", fromScreen(Screen::TFrmEspecieVisual), {editar, QStringLiteral("Incluir Raça")}},
        {"novo grupo", "TFrmExamesGrupoVisual", fromScreen(Screen::TFrmExamesGrupoVisual), {QStringLiteral("Novo Grupo")}},
        {"lista de exames", "TFrmExamesVisual", fromScreen(Screen::TFrmExamesVisual),
         {QStringLiteral("Imprimir tabela de preços")}},
        {"repetir requisição", "TFrmCadastroVisual", fromScreen(Screen::TFrmCadastroVisual), {QStringLiteral("Repetir")}},
        {"TFrmCadastro", "TFrmCadastro", fromScreen(Screen::TFrmCadastroVisual), {editar}},
        {"TFrmCadastro novo", "TFrmCadastro", fromScreen(Screen::TFrmCadastroVisual), {QStringLiteral("Novo")}},
        {"TFrmListaClientes", "TFrmListaClientes", fromScreen(Screen::TFrmCadastroVisual), {QStringLiteral("Novo")}, {true}},
        {"TFrmDeletaRequisicao", "TFrmDeletaRequisicao", fromScreen(Screen::TFrmCadastroVisual), {QStringLiteral("Excluir")}},
        {"localizar médico", "Picker", fromScreen(Screen::TFrmCadastroVisual), {editar, QStringLiteral("Localizar Médicos")}},
        {"localizar convênio", "Picker", fromScreen(Screen::TFrmCadastroVisual), {editar, QStringLiteral("Localizar Convênio")}},
        {"TFrmPedidos", "TFrmPedidos", fromScreen(Screen::TFrmCadastroVisual), {editar, QStringLiteral("EXAMES")}},
        {"TFrmPedidos caixa", "TFrmPedidos", fromScreen(Screen::TFrmCadastroVisual), {editar, QStringLiteral("EXAMES"), QStringLiteral("key:F3")}},
        {"TFrmPedidos protocolo", "TFrmPedidos", fromScreen(Screen::TFrmCadastroVisual), {editar, QStringLiteral("EXAMES"), QStringLiteral("key:F9")}},
        {"TFrmPedidos novo exame", "TFrmPedidos", fromScreen(Screen::TFrmCadastroVisual),
         {editar, QStringLiteral("EXAMES"), QStringLiteral("Novo Exame"), QStringLiteral("?Novo Exame")},
         {true}},
        {"novo médico da requisição", "TFrmMedicos", fromScreen(Screen::TFrmCadastroVisual),
         {editar, QStringLiteral("Cadastro de Médicos")}},
        {"novo convênio da requisição", "TFrmConv", fromScreen(Screen::TFrmCadastroVisual),
         {editar, QStringLiteral("Cadastro de Convênios")}},
        {"TFrmPedidos desconto", "TFrmPedidos", fromScreen(Screen::TFrmCadastroVisual),
         {editar, QStringLiteral("EXAMES"), QStringLiteral("Desconto percentual")}},
        {"TFrmPedidos promissória", "TFrmPedidos", fromScreen(Screen::TFrmCadastroVisual),
         {editar, QStringLiteral("EXAMES"), QStringLiteral("Nota Promissoria")}},
        {"localizar exame", "Picker", fromScreen(Screen::TFrmCadastroVisual), {editar, QStringLiteral("EXAMES"), QStringLiteral("Novo Exame"), QStringLiteral("?Novo Exame"),
          QStringLiteral("Clique aqui para pesquisar o código do exame")},
         {true}},
        {"TFrmResultado", "TFrmResultado", resultEntry, {}},
        {"TFrmAgenda", "TFrmAgenda", fromScreen(Screen::TFrmAgendaVisual), {QStringLiteral("Novo")}},
        {"TFrmAgendaP", "TFrmAgendaP", fromScreen(Screen::TFrmAgendaVisual), {QStringLiteral("Imprimir")}},
        {"orçamento: exames", "TFrmOrcamento", fromScreen(Screen::TFrmOrcamento), {QStringLiteral("Novo orçamento"), QStringLiteral("text:REX"), QStringLiteral("key:Tab"), QStringLiteral("key:Down"),
          QStringLiteral("Gravar o cadastro de orçamento"), QStringLiteral("Abrir Orçamento")}},
        {"orçamento: novo exame", "TFrmOrcamento", fromScreen(Screen::TFrmOrcamento),
         {QStringLiteral("Novo orçamento"), QStringLiteral("text:REX"), QStringLiteral("key:Tab"), QStringLiteral("key:Down"),
          QStringLiteral("Gravar o cadastro de orçamento"), QStringLiteral("Novo")}},
        {"orçamento: localizar exame", "Picker", fromScreen(Screen::TFrmOrcamento), {QStringLiteral("Novo orçamento"), QStringLiteral("text:REX"), QStringLiteral("key:Tab"), QStringLiteral("key:Down"),
          QStringLiteral("Gravar o cadastro de orçamento"), QStringLiteral("Abrir Orçamento"), QStringLiteral("Novo"),
          QStringLiteral("Clique aui para pesquisar o código do exame")}},
    };
    return all;
}

// Every key of the registry, in declaration order.
QList<ui::Screen> allScreens()
{
    QList<ui::Screen> all;
    for (int s = int(ui::Screen::TFrmCadastroVisual); s <= int(ui::Screen::MinimumStockReport); ++s)
        all << ui::Screen(s);
    return all;
}

} // namespace

class AllScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QObject> m_rule, m_altGuard;
    std::unique_ptr<TempDatabase> m_db;
    std::unique_ptr<ui::AppContext> m_context;

private Q_SLOTS:
    void initTestCase()
    {
        // as the program starts
        ui::TTraducao::ChangeValues();
        m_rule.reset(ui::keyboardRuleEverywhere(QCoreApplication::instance()));
        m_altGuard.reset(ui::keepAltKeysOutEverywhere(QCoreApplication::instance()));
        ui::registerAllScreens();
        m_db = std::make_unique<TempDatabase>();
        data::demo::DemoOptions options;
        options.requisitions = 30;
        options.months = 1;
        options.reportsDir = QStringLiteral(QV_REPORTS_DIR);
        data::demo::writeDemo(m_db->db(), options);
        m_context = std::make_unique<ui::AppContext>(m_db->database());
        m_context->setUser(QStringLiteral("ADMIN"));
    }

    void cleanupTestCase()
    {
        m_context.reset();
        m_db.reset();
        m_rule.reset();
        m_altGuard.reset();
        ui::screens() = ui::ScreenRegistry(); // the other tests register their own
    }

    void screenWorksFromTheKeyboard_data()
    {
        QTest::addColumn<int>("screen");
        for (ui::Screen s : allScreens())
            QTest::newRow(qPrintable(ui::screenName(s))) << int(s);
    }

    // Each window the screen opens is looked at, then closed as Esc closes
    // it, so the opener returns; questions are answered No.
    void screenWorksFromTheKeyboard()
    {
        QFETCH(int, screen);
        const ui::Screen s = ui::Screen(screen);
        if (!ui::screens().has(s))
            QSKIP("not registered in this build");
        RecordingSink sink;
        QWidget parent; // the main window, maximized on a 1366x768 screen
        parent.resize(1366, 768 - ui::kTaskBarHeight - ui::kTitleBarHeight);
        parent.show();
        QStringList problems;
        QList<QPointer<QWidget>> seen;
        const auto look = [&](QWidget *w) {
            if (seen.contains(w) || seen.size() > 6)
                return;
            seen << w;
            lookAndLeave(w, ui::screenName(s), problems);
        };
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget())
                look(w);
        });
        poll.start();
        const auto before = QApplication::topLevelWidgets();
        ui::screens().open(s, &parent, *m_context);
        poll.stop();
        // a screen shown without a modal loop
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && w != &parent) {
                look(w);
                w->deleteLater();
            }
        QCoreApplication::processEvents();
        QVERIFY2(!seen.isEmpty(), qPrintable("nada abriu: " + sink.messages.join(u'|')));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n    "))));
    }

    void innerWindowWorksFromTheKeyboard_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < innerWindows().size(); ++i)
            QTest::newRow(innerWindows()[i].name) << int(i);
    }

    // The window is reached as a person reaches it, looked at as the screens
    // are, closed with Esc; the windows passed on the way are closed after it.
    void innerWindowWorksFromTheKeyboard()
    {
        QFETCH(int, row);
        const InnerWindow &inner = innerWindows()[size_t(row)];
        RecordingSink sink;
        sink.answers = inner.answers;
        QWidget parent; // the main window, maximized on a 1366x768 screen
        parent.resize(1366, 768 - ui::kTaskBarHeight - ui::kTitleBarHeight);
        parent.show();
        QStringList problems;
        qsizetype step = 0;
        int settle = 0;
        bool looked = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w && QApplication::activeWindow() != &parent)
                w = QApplication::activeWindow();
            if (!w)
                return;
            if (looked) {
                leave(w);
                return;
            }
            if (settle > 0) {
                --settle;
                return;
            }
            if (step < inner.steps.size()) {
                settle = 5;
                QTimer::singleShot(0, w, [&, w, what = inner.steps[step++]] {
                    if (!press(w, what, problems))
                        looked = true;
                });
                return;
            }
            looked = true;
            if (!QString::fromLatin1(w->metaObject()->className()).endsWith(QLatin1String(inner.window))) {
                problems << QStringLiteral("chegou a %1 (%2)").arg(w->windowTitle(), w->metaObject()->className());
                leave(w);
                return;
            }
            lookAndLeave(w, QString::fromUtf8(inner.name), problems);
        });
        poll.start();
        const auto before = QApplication::topLevelWidgets();
        inner.open(&parent, *m_context);
        // a screen shown without a modal loop is walked the same way
        QTest::qWaitFor([&] { return looked; }, 5000);
        poll.stop();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && w != &parent) {
                leave(w);
                w->deleteLater();
            }
        QCoreApplication::processEvents();
        QVERIFY2(looked, qPrintable("não chegou: " + sink.messages.join(u'|')));
        QVERIFY2(problems.isEmpty(),
                 qPrintable(problems.join(QStringLiteral("\n    ")) + QStringLiteral("\n    mensagens: ")
                            + (sink.messages + sink.questions).join(u'|')));
    }
};
QV_TEST(AllScreensTest)

// The rule every window gets as it shows.
class KeyboardRuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonsGetKeysTakeEnterAndEscCloses()
    {
        const std::unique_ptr<QObject> rule(ui::keyboardRuleEverywhere(QCoreApplication::instance()));
        QWidget window; // a window that is not a dialog
        window.setWindowModality(Qt::ApplicationModal);
        auto *save = new QPushButton(QStringLiteral("&Gravar"), &window);
        auto *again = new QToolButton(&window); // the same key on a second panel
        again->setText(QStringLiteral("&Gravar"));
        auto *browse = new QToolButton(&window); // no letter in the caption
        browse->setText(QStringLiteral("..."));
        browse->setToolTip(QStringLiteral("Procurar"));
        auto *box = new QLineEdit(&window);
        box->setFocus();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QCOMPARE(qvtest::keyProblems(&window), QString());
        QCOMPARE(save->text(), QStringLiteral("&Gravar")); // a key of its own is kept
        QCOMPARE(again->text(), QStringLiteral("G&ravar"));
        QCOMPARE(browse->toolTip(), QStringLiteral("Procurar (Alt+P)"));
        // Enter on a focused button presses it, a push button as a tool button
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{save, again, browse}) {
            QSignalSpy pressed(b, &QAbstractButton::clicked);
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Return);
            QTRY_COMPARE(pressed.count(), 1);
        }
        // and its key from a box presses it too
        QSignalSpy browsed(browse, &QAbstractButton::clicked);
        QTest::keyClick(box, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(browsed.count(), 1);
        // Esc closes it, as it closes a dialog
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // A dialog that closes gives the keyboard back to the window it was
    // opened from, so the keys of that window's buttons work again.
    void closingADialogGivesTheKeyboardBack()
    {
        const std::unique_ptr<QObject> rule(ui::keyboardRuleEverywhere(QCoreApplication::instance()));
        QDialog list;
        auto *box = new QLineEdit(&list);
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        box->setFocus();
        QDialog editor(&list);
        QTimer::singleShot(0, &editor, [&editor] { QTest::keyClick(&editor, Qt::Key_Escape); });
        editor.exec();
        QTRY_COMPARE(QApplication::activeWindow(), &list);
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!list.isVisible());
    }
};
QV_TEST(KeyboardRuleTest)

#include "tst_allscreens.moc"
