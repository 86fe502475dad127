/*
 * Runs result entry for one requisition. The dialog reads the requisition header and its exams.
 * Once an exam is picked in the combo, it builds a grid with one line per result row: caption,
 * value box, unit and reference. Typing is handled by the event filter on the value boxes, which
 * stores values through ResultEntryService on Enter, arrow moves, focus loss and shortcut keys,
 * and shows the trend of the focused line. m_chosen names the exam that the observations and most
 * actions apply to. keepObservation saves changed observations before the exam changes, the screen
 * closes, or printing or the long text starts. Returning from another screen reloads the exams and
 * lets the chosen exam go.
 */
#include "ui/results/tfrmresultado.h"

#include "data/errors.h"
#include "documents/labreports.h"
#include "documents/mailsettings.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/formboxes.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"
#include "ui/report/reportpreview.h"
#include "ui/results/longtextscreens.h"
#include "ui/results/resulttrend.h"
#include "ui/results/screenreturn.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

namespace {

using data::results::ResultEntryService;

const QString kTitle = QStringLiteral("RESULTADOS");

// The words a shortcut key puts into the value box, stored at once.
struct Shortcut {
    Qt::KeyboardModifier modifier;
    int key;
    const char *text;
};
// An entry matches only the exact modifier set among Control, Alt and Shift. Ctrl+Shift+F3
// therefore matches nothing, and Alt+F4 has no entry.
constexpr Shortcut kShortcuts[] = {
    {Qt::ControlModifier, Qt::Key_F3, "LÍMPIDO"},    {Qt::ControlModifier, Qt::Key_F4, "NORMAL"},
    {Qt::ControlModifier, Qt::Key_F5, "NEGATIVO"},   {Qt::ControlModifier, Qt::Key_F6, "AUSENTES"},
    {Qt::ControlModifier, Qt::Key_F7, "AUSENTE"},    {Qt::ControlModifier, Qt::Key_F8, "RARAS"},
    {Qt::ControlModifier, Qt::Key_F9, "POSITIVO"},   {Qt::AltModifier, Qt::Key_F3, "SENSíVEL"},
    {Qt::AltModifier, Qt::Key_F5, "RESISTENTE"},     {Qt::AltModifier, Qt::Key_F6, "NÃO TESTADO"},
};

const char *shortcutText(const QKeyEvent *key)
{
    // Any other modifiers, such as the keypad flag, are masked out before the compare. For
    // Ctrl+F5, mods equals ControlModifier and the text NEGATIVO is returned.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    for (const Shortcut &s : kShortcuts)
        if (key->key() == s.key && mods == s.modifier)
            return s.text;
    // nullptr means the key is not a shortcut, and the event filter goes on with its own key
    // handling.
    return nullptr;
}

QToolButton *button(QWidget *parent, const QString &text, const char *name, const QString &hint = QString())
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QLatin1String(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QLineEdit *readOnlyBox(QWidget *parent, const QString &value, int width)
{
    auto *box = new QLineEdit(value, parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    // A width of zero or less leaves the box free to stretch, as the patient name box does;
    // NoFocus keeps all these boxes out of Tab and clicks.
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

// Used only to size the scroll area: 18 lines at 24 pixels plus 30 gives a minimum height of 462.
constexpr int kVisibleLines = 18;

} // namespace

TFrmResultado::TFrmResultado(AppContext &context, const QString &codigoInt, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session()), m_return(new ScreenReturn(this))
{
    // The header is read outside guarded, so a failure here propagates out of the constructor.
    // openResultEntry builds the screen inside guarded.
    m_header = m_service.header(codigoInt);
    setWindowTitle(kTitle);
    const TitleBar title = makeTitleBar(this, kTitle);

    // "Paciente": the requisition, read-only
    auto *patient = new QGroupBox(QStringLiteral("Paciente"), this);
    auto *patientRow = new QHBoxLayout(patient);
    patientRow->addWidget(readOnlyBox(patient, m_header.codigoInt, 130));
    patientRow->addWidget(readOnlyBox(patient, m_header.nome, 0), 1);
    patientRow->addWidget(readOnlyBox(patient, m_header.idade, 150));
    patientRow->addWidget(readOnlyBox(patient, m_header.sexo, 80));
    patientRow->addWidget(readOnlyBox(patient, m_header.especie, 140));

    m_chooser = new QComboBox(this);
    m_chooser->setObjectName(QStringLiteral("Exames"));
    m_chooser->setMinimumWidth(110);
    m_description = boldLabel(QString(), this);
    m_description->setObjectName(QStringLiteral("DescricaoExame"));
    m_description->hide();

    // the entry grid
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_gridPanel = new QWidget(m_scroll);
    auto *grid = new QGridLayout(m_gridPanel);
    grid->setVerticalSpacing(2);
    grid->addWidget(boldLabel(QStringLiteral("Resultado"), m_gridPanel), 0, 1);
    grid->addWidget(boldLabel(QStringLiteral("Unidade"), m_gridPanel), 0, 2);
    grid->addWidget(boldLabel(QStringLiteral("Valor de Referência"), m_gridPanel), 0, 3);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 3);
    // The stretch on a far-off row keeps the result lines packed at the top of the panel instead
    // of spreading them over its height.
    grid->setRowStretch(1000, 1);
    m_scroll->setWidget(m_gridPanel);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes through the lines, not the frame
    m_scroll->setMinimumHeight(kVisibleLines * 24 + 30);

    m_obs = new QPlainTextEdit(this);
    m_obs->setObjectName(QStringLiteral("Observacoes"));
    m_obs->setMaximumHeight(90);
    // Observations stay disabled until an exam is chosen, because they are saved per exam.
    m_obs->setEnabled(false);
    m_obs->setTabChangesFocus(true);

    // " Últimos resultados "
    m_previous = new QGroupBox(QStringLiteral(" Últimos resultados "), this);
    m_previous->setObjectName(QStringLiteral("UltimosResultados"));
    m_previousValue = boldLabel(QString(), m_previous);
    m_previousUnit = new QLabel(m_previous);
    m_previousDate = new QLabel(m_previous);
    m_older = button(m_previous, QStringLiteral("▼"), "Anterior", QStringLiteral("Resultado mais antigo (F11)"));
    m_older->setShortcut(QKeySequence(Qt::Key_F11));
    m_newer = button(m_previous, QStringLiteral("▲"), "Proximo", QStringLiteral("Resultado mais recente (F12)"));
    m_newer->setShortcut(QKeySequence(Qt::Key_F12));
    m_copyPrevious = button(m_previous, QStringLiteral("&C"), "CopiarUltimo",
                            QStringLiteral("Copiar o resultado para as observações"));
    m_trend = new ResultTrendChart(m_previous);
    auto *previousBox = new QVBoxLayout(m_previous);
    auto *previousRow = new QHBoxLayout;
    previousRow->addWidget(m_previousValue, 1);
    previousRow->addWidget(m_previousUnit);
    previousRow->addWidget(m_previousDate);
    previousRow->addWidget(m_newer);
    previousRow->addWidget(m_older);
    previousRow->addWidget(m_copyPrevious);
    previousBox->addLayout(previousRow);
    previousBox->addWidget(m_trend);
    // Hidden until chooseExam finds previous results for the chosen exam.
    m_previous->hide();

    m_allEntered = button(this, QStringLiteral("&Todos Lançados"), "TodosLancados",
                          QStringLiteral("Sem pendências de resultados"));
    m_pending = button(this, QStringLiteral("&Pendência"), "Pendencia",
                       QStringLiteral("Paciente com pendências de resultados"));
    m_print = button(this, QStringLiteral("&Imprimir"), "Imprimir");
    m_longText = button(this, QStringLiteral("Laudos &Longos"), "LaudosLongos");
    m_formulas = button(this, QStringLiteral("Lançar &Fórmulas"), "LancarFormulas");

    auto *examRow = new QHBoxLayout;
    auto *examLabel = new QLabel(QStringLiteral("&Exames"), this);
    examLabel->setBuddy(m_chooser);
    examRow->addWidget(examLabel);
    examRow->addWidget(m_chooser);
    examRow->addWidget(m_description);
    examRow->addStretch(1);

    auto *side = new QVBoxLayout;
    side->addWidget(m_previous);
    auto *obsLabel = new QLabel(QStringLiteral("&Observações"), this);
    obsLabel->setBuddy(m_obs);
    side->addWidget(obsLabel);
    side->addWidget(m_obs);
    auto *actions = new QGridLayout;
    actions->addWidget(m_allEntered, 0, 0);
    actions->addWidget(m_pending, 0, 1);
    actions->addWidget(m_formulas, 1, 0);
    actions->addWidget(m_longText, 1, 1);
    actions->addWidget(m_print, 2, 0, 1, 2);
    for (QToolButton *b : {m_allEntered, m_pending, m_formulas, m_longText, m_print})
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    side->addLayout(actions);
    side->addStretch(1);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Digite o resultado e tecle ENTER para gravar"), this));
    left->addWidget(m_scroll, 1);
    middle->addLayout(left, 3);
    middle->addLayout(side, 1);

    auto *status = new QVBoxLayout;
    status->setSpacing(0);
    status->addWidget(new QLabel(QStringLiteral("Ctrl+F3 - Límpido   Ctrl+F4 - Normal   Ctrl+F5 - Neg.   "
                                                "Ctrl+F6 - Ausentes   Ctrl+F7 - Ausente   Ctrl+F8 - Raras   "
                                                "Ctrl+F9 - Pos."),
                                 this));
    status->addWidget(new QLabel(QStringLiteral("Alt+F3 - Sensível   Alt+F5 - Resistente   Alt+F6 - Ñ Testado"), this));

    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addWidget(patient);
    box->addLayout(examRow);
    box->addLayout(middle, 1);
    box->addLayout(status);
    resize(1180, 680); // within a 1366x768 screen's room
    keepOnScreen(this);

    connect(title.exit, &QToolButton::clicked, this, [this] {
        // Pending observations are saved before the dialog is accepted.
        keepObservation();
        m_description->hide();
        accept();
    });
    // activated fires only on a user's choice, not on the setCurrentIndex calls in chooseExam and
    // loadExams, so those calls do not reload the exam.
    connect(m_chooser, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            chooseExam(m_chooser->itemText(index));
    });
    // Any text change sets the flag, including setPlainText in chooseExam, which is why chooseExam
    // clears the flag after loading.
    connect(m_obs, &QPlainTextEdit::textChanged, this, [this] { m_obsChanged = true; });
    // Index 0 is the newest previous result. Older therefore adds one and newer subtracts one, and
    // showPrevious clamps the result.
    connect(m_older, &QToolButton::clicked, this, [this] { showPrevious(m_previousIndex + 1); });
    connect(m_newer, &QToolButton::clicked, this, [this] { showPrevious(m_previousIndex - 1); });
    connect(m_copyPrevious, &QToolButton::clicked, this, &TFrmResultado::copyPrevious);
    connect(m_allEntered, &QToolButton::clicked, this, &TFrmResultado::allEntered);
    connect(m_pending, &QToolButton::clicked, this, &TFrmResultado::pending);
    connect(m_print, &QToolButton::clicked, this, &TFrmResultado::print);
    connect(m_longText, &QToolButton::clicked, this, &TFrmResultado::longText);
    connect(m_formulas, &QToolButton::clicked, this, &TFrmResultado::runFormulas);

    // Tab in reading order: the exam, its lines (put after the exam when
    // drawn), the previous results, the observations, the actions, the exit
    QWidget *chain[] = {m_chooser, m_newer, m_older, m_copyPrevious, m_obs, m_allEntered,
                        m_pending, m_formulas, m_longText, m_print, title.exit};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // loadExams leaves no exam selected, so the grid stays empty until the user picks one.
    loadExams();
    m_chooser->setFocus();
}

void TFrmResultado::loadExams()
{
    guarded(this, [&] {
        m_context.rereadSettings();
        m_exams = m_service.exams(m_header.codigoInt);
    });
    // A failed read leaves m_exams as it was, and the combo is refilled from that older list.
    m_chooser->clear();
    for (const auto &e : m_exams)
        m_chooser->addItem(e.exame);
    // An index of -1 leaves the combo blank, so an exam must be picked again before its
    // observations and actions apply.
    m_chooser->setCurrentIndex(-1);
}

void TFrmResultado::reactivate()
{
    // the typed observations are kept before the exam is let go
    keepObservation();
    loadExams();
    // Clearing m_chosen makes keepObservation, copyPrevious and the exam-bound actions stop or
    // warn until an exam is picked again. The old grid lines stay shown and Lançar Fórmulas still
    // works, because it goes by m_gridExam.
    m_chosen.clear();
    m_allEntered->setEnabled(true);
    m_scroll->show();
    m_previous->hide();
    m_obs->setEnabled(false);
}

void TFrmResultado::changeEvent(QEvent *event)
{
    // Back from another screen (the long-text editor, a preview) the exams
    // are read again; back from a message box of this screen (a reference
    // warning) or the abbreviation picker the chosen exam stays.
    // Not again while doing it: a message it shows would bring it back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !m_reactivating
        && m_return->fromAnotherScreen()) {
        m_reactivating = true;
        reactivate();
        m_reactivating = false;
    }
    QDialog::changeEvent(event);
}

void TFrmResultado::keepObservation()
{
    // Nothing is saved without a chosen exam or when the text is unchanged, so the repeated calls
    // from exit, exam changes and printing do not store anything needlessly.
    if (m_chosen.isEmpty() || !m_obsChanged)
        return;
    const QString obs = m_obs->toPlainText();
    // The flag is cleared and the cached exam entry is updated only on success. A failed save
    // keeps the flag set, so the next call tries again.
    if (guarded(this, [&] { m_service.saveObservation(m_header.codigoInt, m_chosen, obs); })) {
        m_obsChanged = false;
        // Updating m_exams lets chooseExam show the saved text if the exam is picked again before
        // the exams are reloaded.
        for (auto &e : m_exams)
            if (e.exame == m_chosen)
                e.obs = obs;
    }
}

void TFrmResultado::chooseExam(const QString &exame)
{
    // The observations of the exam being left are saved before the new exam is read.
    keepObservation();
    data::results::ChosenExam chosen;
    // A failed choice returns early and keeps the previous exam, grid and observations.
    if (!guarded(this, [&] { chosen = m_service.chooseExam(m_header, exame); }))
        return;
    m_chosen = exame;
    // m_gridExam names the exam whose lines are in the grid. Unlike m_chosen, it survives
    // reactivate.
    m_gridExam = exame;
    m_chooser->setCurrentIndex(m_chooser->findText(exame));
    m_rows = std::move(chosen.rows);
    m_catalog = std::move(chosen.catalog);
    m_previousRows = std::move(chosen.previous);
    // Only the entry with the same name fills the description and observations. If no entry
    // matches, the earlier text stays.
    for (const auto &e : m_exams) {
        if (e.exame != exame)
            continue;
        m_description->setText(e.descricao);
        m_obs->setPlainText(e.obs);
    }
    m_obsChanged = false;
    m_obs->setEnabled(true);
    m_description->show();
    showRows();
    m_previous->setVisible(!m_previousRows.empty());
    // With no previous rows, showPrevious returns at once and the box stays hidden.
    showPrevious(0);
    // the first line a value is typed in (headings come first)
    const int first = inputLineFrom(0, 1);
    // If an exam has only headings, inputLineFrom gives -1 and the focus stays where it was.
    if (first >= 0)
        m_lines[std::size_t(first)].value->setFocus();
}

// Walks from line in steps of step (1 or -1) and returns the first row that is not a heading, or
// -1 past either end. With headings at rows 0 and 1, inputLineFrom(0, 1) gives 2.
int TFrmResultado::inputLineFrom(int line, int step) const
{
    for (int i = line; i >= 0 && i < lineCount(); i += step)
        if (!data::results::isHeading(m_rows[std::size_t(i)]))
            return i;
    return -1;
}

void TFrmResultado::moveToLine(int line)
{
    if (line >= 0)
        m_lines[std::size_t(line)].value->setFocus(Qt::OtherFocusReason);
}

void TFrmResultado::clearLines()
{
    // The event filter is removed and all four widgets of each line are deleted.
    for (Line &l : m_lines) {
        l.value->removeEventFilter(this);
        delete l.caption;
        delete l.value;
        delete l.unit;
        delete l.reference;
    }
    m_lines.clear();
    // m_currentLine is reset so that showPrevious, allEntered and runFormulas never use an index
    // from the old grid.
    m_currentLine = -1;
}

void TFrmResultado::showRows()
{
    clearLines();
    // The cast relies on the constructor having given m_gridPanel a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(m_gridPanel->layout());
    const QColor panel = palette().color(QPalette::Window);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const core::ResultRow &r = m_rows[i];
        Line l;
        l.caption = new QLabel(r.texto, m_gridPanel);
        auto *value = new CaseBox(CaseBox::Case::Upper, m_gridPanel);
        // no length limit on the box: a pasted value longer than the column
        // would be cut without a word; the store refuses it instead
        value->setText(r.resultado);
        // The object name carries the row's controle: controle 7 gives Resultado7.
        value->setObjectName(QStringLiteral("Resultado%1").arg(r.controle));
        value->setContextMenuPolicy(Qt::DefaultContextMenu);
        if (data::results::isHeading(r)) {
            // a heading: no border, on the panel's colour; it takes no value,
            // so neither the keys nor a click stop on it
            value->setReadOnly(true);
            value->setFocusPolicy(Qt::NoFocus);
            value->setFrame(false);
            value->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: %1; }").arg(panel.name()));
        } else {
            // the line being typed shows it: a wider border in the
            // highlight colour
            value->setStyleSheet(
                QStringLiteral("QLineEdit { border: 1px solid #808080; background: rgb(234, 234, 234); } "
                               "QLineEdit:focus { border: 2px solid palette(highlight); }"));
        }
        value->installEventFilter(this);
        l.value = value;
        l.unit = new QLabel(r.unidade, m_gridPanel);
        l.reference = new QLabel(r.normal, m_gridPanel);
        // Grid row 0 holds the column titles, so row i of m_rows goes to grid row i + 1, and the
        // first result row lands on row 1.
        const int at = int(i) + 1;
        grid->addWidget(l.caption, at, 0);
        grid->addWidget(l.value, at, 1);
        grid->addWidget(l.unit, at, 2);
        grid->addWidget(l.reference, at, 3);
        // shown now, so that the first line can take the focus at once
        for (QWidget *w : {static_cast<QWidget *>(l.caption), static_cast<QWidget *>(l.value),
                           static_cast<QWidget *>(l.unit), static_cast<QWidget *>(l.reference)})
            w->show();
        m_lines.push_back(l);
    }
    // the lines come right after the exam in the Tab order
    QWidget *previous = m_chooser;
    for (const Line &l : m_lines) {
        // Headings have NoFocus and are skipped, so Tab goes from the chooser straight through the
        // value lines in row order.
        if (l.value->focusPolicy() == Qt::NoFocus)
            continue;
        setTabOrder(previous, l.value);
        previous = l.value;
    }
    m_scroll->show();
}

// A linear search of the value boxes. It returns -1 for any other object, which is how eventFilter
// tells line events apart from the rest.
int TFrmResultado::lineOf(const QObject *box) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].value == box)
            return int(i);
    return -1;
}

bool TFrmResultado::storeLine(int line, const QString &value)
{
    if (line < 0 || line >= lineCount())
        return false;
    core::ResultRow &row = m_rows[std::size_t(line)];
    QStringList warnings;
    // A refused store returns false before the box is touched, so the typed text stays for the
    // user to correct.
    if (!guarded(this, [&] { warnings = m_service.store(row, value, m_catalog); }))
        return false;
    // The box is refilled from row.resultado after the store, so it shows whatever the row holds
    // then rather than the value as typed.
    m_lines[std::size_t(line)].value->setText(row.resultado);
    m_lines[std::size_t(line)].value->setModified(false);
    // Each warning from the store gets its own message box, shown after the box is refreshed.
    for (const QString &w : warnings)
        warn(this, w);
    return true;
}

bool TFrmResultado::storeIfChanged(int line)
{
    if (line < 0 || line >= lineCount())
        return false;
    QLineEdit *box = m_lines[std::size_t(line)].value;
    // Compares the box against the row's stored text rather than isModified. An unchanged value
    // counts as success, so callers can move on; for example, a box holding 12 against a stored 12
    // returns true without a store.
    if (box->text() != m_rows[std::size_t(line)].resultado)
        return storeLine(line, box->text());
    return true;
}

void TFrmResultado::putText(int line, const QString &text)
{
    if (line < 0 || line >= lineCount())
        return;
    // The text is shown before the store, so it stays visible even if the store is refused. On
    // success, storeLine replaces it with the row's value.
    m_lines[std::size_t(line)].value->setText(text);
    storeLine(line, text);
}

void TFrmResultado::pickAbbreviation(int line)
{
    if (line < 0)
        return;
    // the picker lists the phrases of the exam the line belongs to; it is
    // part of typing the line, the exam stays chosen after it
    std::optional<QString> phrase;
    m_return->asOwn([&] { phrase = chooseAbbreviation(this, m_context, m_gridExam); });
    // A cancelled picker gives no phrase and leaves the line alone.
    if (phrase)
        putText(line, *phrase);
}

bool TFrmResultado::eventFilter(QObject *watched, QEvent *event)
{
    // Only value boxes of the grid are handled here; any other watched object goes straight to the
    // base filter.
    const int line = lineOf(watched);
    if (line < 0)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // the line is scrolled into sight, however the focus came to it
        m_scroll->ensureWidgetVisible(m_lines[std::size_t(line)].value);
        // m_currentLine follows the focus and is not reset on FocusOut. allEntered and runFormulas
        // therefore act on the last focused line even after the focus moves to a button.
        m_currentLine = line;
        showTrend(line);
        break;
    case QEvent::FocusOut:
        // leaving the box stores a changed value (not when a message box
        // of this very store takes the focus)
        if (leftByTheUser(static_cast<QFocusEvent *>(event)))
            storeIfChanged(line);
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (const char *text = shortcutText(key)) {
            putText(line, QString::fromUtf8(text));
            // Returning true consumes the key, so the box never sees the shortcut itself.
            return true;
        }
        // Enter stores the line and goes to the next line that takes a
        // value; the arrows go up and down the same way, storing a change
        // first (a move by the program's focus is not "leaving" the box)
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // A refused store keeps the focus on the line. On the last input line, inputLineFrom
            // gives -1 and moveToLine does nothing.
            if (storeLine(line, m_lines[std::size_t(line)].value->text()))
                moveToLine(inputLineFrom(line + 1, 1));
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            const int next = inputLineFrom(line + step, step);
            // The change is stored only when there is a line to move to, so Down on the last input
            // line neither stores nor moves.
            if (next >= 0 && storeIfChanged(line))
                moveToLine(next);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        // A double click on an input line opens the abbreviation picker. On a heading the click is
        // swallowed.
        if (!data::results::isHeading(m_rows[std::size_t(line)]))
            pickAbbreviation(line);
        return true;
    case QEvent::ContextMenu: {
        // Headings swallow the context menu as well, so they get no menu at all.
        if (data::results::isHeading(m_rows[std::size_t(line)]))
            return true;
        QMenu menu(this);
        QAction *abbreviation = menu.addAction(QStringLiteral("Abreviatura"));
        // The menu runs modally, and only the Abreviatura choice opens the picker.
        if (menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos()) == abbreviation)
            pickAbbreviation(line);
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmResultado::showPrevious(int index)
{
    if (m_previousRows.empty())
        return;
    // The index is clamped to the valid range, so F11 at the oldest result stays there. With 3
    // results, index 5 becomes 2 and index -1 becomes 0.
    m_previousIndex = std::clamp(index, 0, int(m_previousRows.size()) - 1);
    const auto &p = m_previousRows[std::size_t(m_previousIndex)];
    m_previousValue->setText(p.resultado);
    m_previousUnit->setText(p.unidade);
    m_previousDate->setText(p.data.toString(QStringLiteral("dd/MM/yyyy")));
    m_newer->setEnabled(m_previousIndex > 0);
    m_older->setEnabled(m_previousIndex + 1 < int(m_previousRows.size()));
    showTrend(m_currentLine >= 0 ? m_currentLine : 0);
}

void TFrmResultado::showTrend(int line)
{
    // A line out of range, or no history at all, clears the chart with no points and no bounds.
    if (line < 0 || line >= int(m_rows.size()) || m_previousRows.empty()) {
        m_trend->setPoints({}, std::nullopt, std::nullopt);
        return;
    }
    const data::results::LineTrend trend =
        data::results::lineTrend(m_rows[std::size_t(line)], m_previousRows, m_catalog, QLocale());
    std::vector<TrendPoint> points;
    // Each date and value pair is copied into the chart's own point type.
    for (const auto &[date, value] : trend.points)
        points.push_back({date, value});
    m_trend->setPoints(std::move(points), trend.lower, trend.upper);
}

void TFrmResultado::copyPrevious()
{
    // Needs both history and a chosen exam, because the observation is saved right after.
    if (m_previousRows.empty() || m_chosen.isEmpty())
        return;
    m_obs->setPlainText(data::results::withPreviousResult(m_obs->toPlainText(),
                                                          m_previousRows[std::size_t(m_previousIndex)]));
    // The flag is set explicitly so that keepObservation cannot skip the save of the appended
    // text.
    m_obsChanged = true;
    keepObservation();
}

void TFrmResultado::allEntered()
{
    if (m_chosen.isEmpty()) {
        warn(this, data::results::kChooseAnExam);
        return;
    }
    const int line = m_currentLine;
    // The current line is passed only when it is a valid input line. Otherwise the service gets
    // nullptr and an empty value.
    core::ResultRow *current = line >= 0 && line < lineCount() && !data::results::isHeading(m_rows[std::size_t(line)])
                                   ? &m_rows[std::size_t(line)]
                                   : nullptr;
    const QString value = current ? m_lines[std::size_t(line)].value->text() : QString();
    QStringList warnings;
    if (!guarded(this, [&] {
            warnings = m_service.markAllEntered(m_header.codigoInt, m_chosen, current, value, m_catalog);
        }))
        return;
    if (current)
        m_lines[std::size_t(line)].value->setText(current->resultado);
    for (const QString &w : warnings)
        warn(this, w);
    m_header.lancado = QStringLiteral("X");
    inform(this, data::results::kAllEntered);
}

void TFrmResultado::pending()
{
    if (m_chosen.isEmpty()) {
        warn(this, data::results::kChooseAnExam);
        return;
    }
    if (!guarded(this, [&] { m_service.markPending(m_header.codigoInt, m_chosen); }))
        return;
    m_header.lancado = QStringLiteral("P");
    m_allEntered->setEnabled(false);
}

void TFrmResultado::print()
{
    data::results::EntryHeader now;
    // The header is read fresh, so a release made since the screen opened counts. Only liberado
    // equal to S allows printing.
    if (!guarded(this, [&] { now = m_service.header(m_header.codigoInt); }))
        return;
    if (now.liberado != QLatin1String("S")) {
        warn(this, data::results::kNotReleased);
        return;
    }
    // Observations are saved before the exam check and the question, and before the report is
    // read.
    keepObservation();
    if (m_chosen.isEmpty()) {
        warn(this, data::results::kChooseAnExam);
        return;
    }
    if (!confirm(this, data::results::kPrintThisReport))
        return;
    documents::LabReport report;
    PreviewOptions options;
    options.title = kTitle;
    // Everything that can fail runs in one guarded call, so any failure skips the preview.
    if (!guarded(this, [&] {
            m_context.rereadSettings();
            const documents::ReportMail mail =
                documents::examMail(m_context.settings(), now.nome, now.email, now.codigoInt);
            // a port or time-out that is not a whole number stops here, with
            // or without an address to send to
            try {
                documents::readMailSettings(m_context.settings());
            } catch (const documents::MailSettingsError &e) {
                // A mail settings error is rethrown as data::Refusal with the same text, so it
                // leaves through guarded like the other errors.
                throw data::Refusal(e.text());
            }
            if (!now.email.trimmed().isEmpty())
                options.mail = mail;
            report = documents::readExamReport(m_context.db(), now.codigoInt, m_chosen);
        }))
        return;
    previewReport(
        this, m_context, report.templateFile,
        [&](report::ReportEngine &engine) { documents::bindLabReport(engine, report); }, options);
}

void TFrmResultado::longText()
{
    // Without a chosen exam the button does nothing and shows no message.
    if (m_chosen.isEmpty())
        return;
    keepObservation();
    openLongText(this, m_context, m_header.codigoInt, m_chosen);
}

void TFrmResultado::runFormulas()
{
    // Goes by m_gridExam, so it still works on the lines shown after reactivate cleared m_chosen.
    if (m_gridExam.isEmpty() || m_rows.empty())
        return;
    // a value typed and not yet stored goes in first
    if (m_currentLine >= 0)
        storeIfChanged(m_currentLine);
    core::FormulaRun run;
    if (!guarded(this, [&] { run = m_service.runFormulas(m_header.codigoInt, m_gridExam, m_catalog); }))
        return;
    m_rows = std::move(run.rows);
    // Boxes are refreshed up to the shorter of the two lists and marked unmodified. Each run
    // message is then shown as a warning.
    for (std::size_t i = 0; i < m_rows.size() && i < m_lines.size(); ++i) {
        m_lines[i].value->setText(m_rows[i].resultado);
        m_lines[i].value->setModified(false);
    }
    for (const core::ResultMessage &m : run.messages)
        warn(this, m.text);
}

void openResultEntry(QWidget *parent, AppContext &context, const QString &codigoInt)
{
    guarded(parent, [&] {
        // The screen lives on the stack for the modal exec. A throw from its constructor, such as
        // the header read, ends inside guarded before exec is reached.
        TFrmResultado screen(context, codigoInt, parent);
        screen.exec();
    });
}

} // namespace qv::ui
