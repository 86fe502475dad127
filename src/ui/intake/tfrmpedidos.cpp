/*
 * The exam entry screen for one requisition: the header shows the patient, the entry area takes an
 * exam code, the grid lists the requisition's exams, and the right side holds the money counter,
 * the observations panel and the promissory panel. An exam is added in steps: "Novo Exame" calls
 * setEntering(true), each keystroke in the code box previews the description and prazo, and
 * "Gravar" or Enter sends the code to the service, after which setEntering(false) and refresh()
 * redraw everything from the database. m_entering is the shared mode flag, and setEntering is the
 * only place that changes it. Adding or removing an exam on a cashed requisition first goes
 * through offeredReopening.
 */
#include "ui/intake/tfrmpedidos.h"

#include "core/budget.h"
#include "ui/common/codelookup.h"

#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/common/picker.h"
#include "ui/common/scaling.h"
#include "ui/common/titlebar.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui::intake {

namespace {

// The placeholder the code box holds while no exam is being entered; typedCode reads exactly this
// text as empty, so setEntering and typedCode must use the same constant.
const QString kTypeCode = QStringLiteral("DIGITE O CÓDIGO");
// The caption of the key legend; bindKeys wires F3 and F5 to F9 to the buttons they name and F4 to
// closing.
const QString kLegend = QStringLiteral("|    F3 - Caixa    |    F4 - Sair    |    F5 - Novo    |    F6 - Gravar    |    "
                                       "F7 - Cancelar    |    F8 - Excluir    |    F9 - Protocolo    ");

// A width of zero or less leaves the box's width to the layout.
QLineEdit *readOnlyBox(QWidget *parent, int width = 0)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

// The push buttons of this file are all made here.
QPushButton *button(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false); // Enter belongs to the box being typed in
    return b;
}

} // namespace

// The build order matters: buildMoney creates m_counter before bindKeys reads its cash button, and
// buildEntry creates the code box and buttons before the lookup and connections below use them.
TFrmPedidos::TFrmPedidos(AppContext &context, const QString &codigoInt, RegistrationMode mode, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session(), codigoInt), m_mode(mode)
{
    setWindowTitle(QStringLiteral("E X A M E S"));

    auto *title = new QLabel(QStringLiteral("E X A M E S"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    auto *left = new QVBoxLayout;
    left->addWidget(buildEntry());
    // Three columns (code, description, value), filled only by refresh; column 2 is drawn by
    // ValueDelegate.
    m_lines = new QStandardItemModel(0, 3, this);
    m_lines->setHorizontalHeaderLabels(
        {QStringLiteral("CÓD EXAME"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR (R$)")});
    m_grid = new QTableView(this);
    m_grid->setModel(m_lines);
    // The grid is read-only, and one whole row at most is selected; removeExam acts on that
    // selected row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setItemDelegateForColumn(2, new ValueDelegate(m_grid, 2));
    m_grid->verticalHeader()->hide();
    left->addWidget(m_grid, 1);

    // The panels shown by the buttons open beside the money box.
    auto *right = new QVBoxLayout;
    right->addWidget(buildMoney());
    right->addWidget(buildObservations());
    // Hidden until "Nota Promissoria" asks it to start for this requisition.
    m_promissory = new PromissoryPanel(m_context, this);
    m_promissory->hide();
    right->addWidget(m_promissory);
    right->addStretch();

    auto *body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(right, 2);

    auto *legend = new QLabel(kLegend, this);
    legend->setFrameShape(QFrame::StyledPanel);

    auto *box = new QVBoxLayout(this);
    box->addWidget(title);
    box->addWidget(buildHeader());
    box->addLayout(body, 1);
    box->addWidget(legend);

    bindKeys();
    // F2 opens the list; leaving the box for another box (Tab, a click, a
    // shortcut) checks the code; leaving it for "Gravar" (which checks it)
    // or "Cancelar" does not. A click on "..." leaves the focus in the box.
    attachLookup(this, {m_code, nullptr, [this] { pickExam(); },
                        [this](const QString &typed) -> std::optional<QString> {
                            // Resolves a typed code through the same service preview the
                            // description box uses, giving nullopt when no exam is found.
                            const std::optional<data::ExamPreview> exam = m_service.preview(typed);
                            return exam ? std::optional(exam->nome) : std::nullopt;
                        },
                        core::kUnknownExamCode,
                        [this] {
                            // At this point the focus widget is where the focus is going; while
                            // the box holds the placeholder, typedCode is empty and nothing is
                            // checked.
                            QWidget *next = QApplication::focusWidget();
                            return m_entering && !typedCode().isEmpty() && next != m_save && next != m_cancel;
                        }});
    // The preview follows every text change; showPreview ignores changes made while not entering.
    connect(m_code, &QLineEdit::textChanged, this, &TFrmPedidos::showPreview);
    // Enter in the code box saves the exam, because no button on the screen takes Enter as
    // default.
    connect(m_code, &QLineEdit::returnPressed, this, &TFrmPedidos::saveExam);
    connect(m_pick, &QToolButton::clicked, this, &TFrmPedidos::pickExam);
    connect(m_new, &QPushButton::clicked, this, &TFrmPedidos::startExam);
    connect(m_save, &QPushButton::clicked, this, &TFrmPedidos::saveExam);
    connect(m_cancel, &QPushButton::clicked, this, &TFrmPedidos::cancelExam);
    connect(m_delete, &QPushButton::clicked, this, &TFrmPedidos::removeExam);
    connect(m_byGroup, &QPushButton::clicked, this, &TFrmPedidos::addGroup);
    connect(m_labels, &QPushButton::clicked, this, [this] { printLabels(this, m_context, m_service.codigoInt()); });
    connect(m_protocolButton, &QPushButton::clicked, this, &TFrmPedidos::showObservations);
    connect(m_note, &QPushButton::clicked, this, [this] { m_promissory->start(m_service.codigoInt()); });

    // the money at the right before the lines below the entry
    setTabOrder(m_counter->cashButton(), m_grid);

    // setEntering(false) puts the placeholder in the code box, hides "Gravar" and idles the
    // counter before the first refresh loads the data.
    resize(1280, 640);
    setEntering(false);
    refresh();
    reloadGroups();
    m_new->setFocus(); // nothing is typed before "Novo Exame"
}

QWidget *TFrmPedidos::buildHeader()
{
    auto *header = new QFrame(this);
    header->setFrameShape(QFrame::StyledPanel);
    // The header boxes are read-only and are filled only by refresh.
    m_codigoInt = readOnlyBox(header, 130);
    m_nome = readOnlyBox(header);
    m_idade = readOnlyBox(header, 60);
    m_sexo = readOnlyBox(header, 40);
    m_conv = readOnlyBox(header, 60);
    auto *row = new QHBoxLayout(header);
    // Only the patient name box stretches; the others keep their fixed widths.
    const std::pair<const char *, QLineEdit *> fields[] = {
        {"Código Pac", m_codigoInt}, {"Paciente", m_nome}, {"Idade", m_idade}, {"Sexo", m_sexo}, {"Convênio", m_conv}};
    for (const auto &[caption, box] : fields) {
        // The captions are char literals with accented letters, so they are decoded as UTF-8.
        row->addWidget(new QLabel(QString::fromUtf8(caption), header));
        row->addWidget(box, box == m_nome ? 1 : 0);
    }
    return header;
}

QWidget *TFrmPedidos::buildEntry()
{
    auto *entry = new QFrame(this);
    entry->setFrameShape(QFrame::StyledPanel);
    m_code = new CaseBox(CaseBox::Case::Upper, entry);
    m_code->setFixedWidth(140);
    m_pick = new QToolButton(entry);
    m_pick->setText(QStringLiteral("..."));
    m_pick->setToolTip(QStringLiteral("Clique aqui para pesquisar o código do exame"));
    m_description = readOnlyBox(entry);
    m_prazo = readOnlyBox(entry, 50);
    m_groups = new QComboBox(entry);
    m_groups->setMinimumWidth(220);
    m_byGroup = button(entry, QStringLiteral("Por Grupo"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Código"), entry), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Descrição"), entry), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Prazo"), entry), 0, 3);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code);
    codeRow->addWidget(m_pick);
    // The code box and "..." span columns 0 and 1, so the description sits under its label in
    // column 2.
    grid->addLayout(codeRow, 1, 0, 1, 2);
    grid->addWidget(m_description, 1, 2);
    grid->addWidget(m_prazo, 1, 3);
    grid->setColumnStretch(2, 1);

    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(QStringLiteral("Grupo"), entry));
    groupRow->addWidget(m_groups);
    groupRow->addWidget(m_byGroup);
    groupRow->addStretch();

    m_new = button(entry, QStringLiteral("Novo Exame"));
    m_save = button(entry, QStringLiteral("Gravar"));
    m_cancel = button(entry, QStringLiteral("Cancelar"));
    m_delete = button(entry, QStringLiteral("Excluir"));
    m_labels = button(entry, QStringLiteral("Etiquetas"));
    m_protocolButton = button(entry, QStringLiteral("Protocolo"));
    m_note = button(entry, QStringLiteral("Nota Promissoria"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_new, m_save, m_cancel, m_delete, m_labels, m_protocolButton, m_note})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *box = new QVBoxLayout(entry);
    box->addLayout(grid);
    box->addLayout(groupRow);
    box->addLayout(buttons);
    return entry;
}

QWidget *TFrmPedidos::buildMoney()
{
    auto *panel = new QWidget(this);
    m_paid = readOnlyBox(panel, 60);
    auto *paidRow = new QHBoxLayout;
    paidRow->addWidget(new QLabel(QStringLiteral("PAGO?"), panel));
    paidRow->addWidget(m_paid);
    paidRow->addStretch();

    // The counter shares this requisition's codigoInt; each change it reports reloads the whole
    // screen through refresh.
    m_counter = new CashCounter(m_context, m_service.codigoInt(), m_protocol, panel);
    connect(m_counter, &CashCounter::changed, this, &TFrmPedidos::refresh);
    connect(m_counter, &CashCounter::observationsWanted, this, &TFrmPedidos::showObservations);

    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(paidRow);
    box->addWidget(m_counter);
    return panel;
}

QWidget *TFrmPedidos::buildObservations()
{
    m_observations = new QFrame(this);
    m_observations->setFrameShape(QFrame::StyledPanel);
    const TitleBar bar = makeTitleBar(m_observations, QStringLiteral("Observações"));
    m_obs = new QPlainTextEdit(m_observations);
    auto *save = button(m_observations, QStringLiteral("Gravar"));
    save->setObjectName(QStringLiteral("gravarPanel")); // F6 presses it while the panel is open
    save->setToolTip(QStringLiteral("Gravar (F6)"));
    auto *box = new QVBoxLayout(m_observations);
    box->addLayout(bar.layout);
    box->addWidget(new QLabel(QStringLiteral("Observações (exames pendentes de material, etc.)"), m_observations));
    box->addWidget(m_obs, 1);
    box->addWidget(save, 0, Qt::AlignRight);
    // The panel's exit only hides it; the text is read again on the next showObservations.
    connect(bar.exit, &QToolButton::clicked, this, &TFrmPedidos::hideObservations);
    connect(save, &QPushButton::clicked, this, &TFrmPedidos::saveObservations);
    m_observations->hide();
    return m_observations;
}

void TFrmPedidos::bindKeys()
{
    // The legend's keys press the buttons they name, while those are offered.
    const std::pair<Qt::Key, QPushButton *> keys[] = {{Qt::Key_F3, m_counter->cashButton()},
                                                      {Qt::Key_F5, m_new},
                                                      {Qt::Key_F6, m_save},
                                                      {Qt::Key_F7, m_cancel},
                                                      {Qt::Key_F8, m_delete},
                                                      {Qt::Key_F9, m_protocolButton}};
    // The key and target are copied into init-captures because structured bindings cannot be
    // captured by a lambda before C++20.
    for (const auto &[key, target] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, key = key, target = target] {
            // F6 saves what is open: a panel (payment, settlement,
            // observations) before the exam being entered
            if (key == Qt::Key_F6)
                for (QPushButton *panelSave : findChildren<QPushButton *>(QStringLiteral("gravarPanel")))
                    if (panelSave->isVisible() && panelSave->isEnabled()) {
                        panelSave->click();
                        return;
                    }
            // Hidden or disabled buttons are skipped, so F5 does nothing while an exam is being
            // entered ("Novo Exame" is hidden) and F6 does nothing outside entry.
            if (target->isVisible() && target->isEnabled())
                target->click();
        });
    }
    // F4 closes the dialog as Esc does.
    auto *leave = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(leave, &QShortcut::activated, this, &QDialog::reject);
}

// If the service throws, guarded stops the header and grid update partway, but the counter is
// still refreshed afterwards.
void TFrmPedidos::refresh()
{
    guarded(this, [&] {
        const data::Requisition r = m_service.requisition();
        m_codigoInt->setText(r.codigoInt);
        m_nome->setText(r.nome);
        m_idade->setText(r.idade);
        m_sexo->setText(r.sexo);
        m_conv->setText(r.cConv);
        m_paid->setText(r.pago);

        const std::vector<data::RequisitionExam> exams = m_service.exams();
        // All rows are dropped before the exams are appended, so the grid matches the service's
        // current list and its order.
        m_lines->setRowCount(0);
        for (const data::RequisitionExam &e : exams) {
            auto *value = new QStandardItem;
            // An exam without a value gets an empty value cell rather than zero.
            if (e.valor)
                value->setData(*e.valor, Qt::DisplayRole);
            m_lines->appendRow({new QStandardItem(e.cExame), new QStandardItem(e.descricao), value});
        }
        fitColumns(m_grid, 1);
    });
    m_counter->refresh();
}

// The earlier choice is kept by its text: if "HEMATO" was chosen and is still listed it stays
// chosen; if it is gone the first group is chosen; an empty list leaves no choice (index -1).
void TFrmPedidos::reloadGroups()
{
    const QString current = m_groups->currentText();
    guarded(this, [&] {
        const QStringList names = m_service.groups();
        m_groups->clear();
        m_groups->addItems(names);
        const int at = m_groups->findText(current);
        m_groups->setCurrentIndex(at >= 0 ? at : (names.isEmpty() ? -1 : 0));
    });
}

// The codes in grid order; each row has an item in column 0 because refresh always appends three
// items.
QStringList TFrmPedidos::examCodes() const
{
    QStringList codes;
    for (int row = 0; row < m_lines->rowCount(); ++row)
        codes << m_lines->item(row, 0)->text();
    return codes;
}

QString TFrmPedidos::typedCode() const
{
    // Surrounding spaces are ignored, so " HB " and "HB" are the same code.
    const QString text = m_code->text().trimmed();
    return text == kTypeCode ? QString() : text;
}

// Switches between entering and idle: "Gravar" and "Novo Exame" swap places, the code box and
// "..." are enabled only while entering, and the preview boxes are cleared both ways.
void TFrmPedidos::setEntering(bool entering)
{
    m_entering = entering;
    // Signals are blocked so writing the empty text or the placeholder does not fire showPreview;
    // when entering starts, m_entering is already true and the preview would query the service
    // with an empty code.
    m_code->blockSignals(true);
    m_code->setText(entering ? QString() : kTypeCode);
    m_code->blockSignals(false);
    m_code->setEnabled(entering);
    m_pick->setEnabled(entering);
    m_description->clear();
    m_prazo->clear();
    m_save->setVisible(entering);
    m_new->setVisible(!entering);
    m_counter->setIdle(!entering);
    if (entering)
        m_code->setFocus();
}

// Entry starts only on a requisition that is not cashed; otherwise the operator is offered a
// reopening and must press "Novo Exame" again.
void TFrmPedidos::startExam()
{
    if (offeredReopening())
        return;
    setEntering(true);
}

// Returns true when the caller must stop: the state could not be read, or the requisition is
// cashed, whether or not it was reopened now. It returns false only for a requisition read as not
// cashed.
bool TFrmPedidos::offeredReopening()
{
    // Starting from true means a failed read counts as cashed, so nothing goes on.
    bool cashed = true;
    if (!guarded(this, [&] { cashed = m_service.requisition().cashed(); }))
        return true;
    if (!cashed)
        return false;
    // A cashed requisition takes new exams only once reopened; the operator
    // then presses the button again.
    if (confirm(this, data::RequisitionEntry::reopenQuestion()))
        guarded(this, [&] { m_service.reopen(); });
    // Refreshes whether or not the operator reopened, so a reopening shows at once.
    refresh();
    return true;
}

void TFrmPedidos::showPreview(const QString &typed)
{
    if (!m_entering)
        return;
    std::optional<data::ExamPreview> exam;
    guarded(this, [&] { exam = m_service.preview(typed); });
    m_description->setText(exam ? exam->nome : QString());
    // The prazo box stays blank when the exam is unknown or has no prazo.
    m_prazo->setText(exam && exam->prazo ? QString::number(*exam->prazo) : QString());
}


void TFrmPedidos::saveExam()
{
    const QString code = typedCode();
    // Does nothing outside entry or with only the placeholder, so Enter on an empty box adds
    // nothing.
    if (!m_entering || code.isEmpty())
        return;
    data::AddedExam added;
    if (!guarded(this, [&] { added = m_service.addExam(code); })) {
        // When the service refuses the code, entry stays open with the code still typed, and the
        // focus goes to "..." to search for another code.
        m_pick->setFocus();
        return;
    }
    setEntering(false);
    refresh();
    // For a duplicate the service's message is shown and no row is selected; the grid has already
    // been refreshed.
    if (!added.duplicate.isEmpty()) {
        warn(this, added.duplicate);
        return;
    }
    // The new exam's row is found by its code, and the first match is selected.
    const QList<QStandardItem *> found = m_lines->findItems(added.line.cExame, Qt::MatchExactly, 0);
    if (!found.isEmpty())
        m_grid->selectRow(found.first()->row());
    m_conv->setFocus();
}

void TFrmPedidos::cancelExam()
{
    setEntering(false);
    m_new->setFocus();
}

// Removing needs a row that is both current and selected; a current cell with no selection is
// refused with a hint.
void TFrmPedidos::removeExam()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || !m_grid->selectionModel()->isRowSelected(current.row(), {})) {
        inform(this, QStringLiteral("Selecione na lista o exame a excluir."));
        return;
    }
    // An exam being typed is dropped first, so the screen leaves entry before the question is
    // asked.
    if (m_entering)
        cancelExam();
    // The money of a cashed requisition is in the cash book: it is reopened
    // first, as for adding, and the operator then removes the exam.
    if (offeredReopening())
        return;
    // The code and description are read from the grid before confirming, because refresh rebuilds
    // the rows.
    const QString code = m_lines->item(current.row(), 0)->text();
    const QString description = m_lines->item(current.row(), 1)->text();
    if (!confirm(this, data::RequisitionEntry::removeQuestion(description)))
        return;
    guarded(this, [&] { m_service.removeExam(code); });
    refresh();
}

// Adds every exam of the chosen group through the service; the service's messages (for example
// duplicates) come back as a list and are shown together, one per line.
void TFrmPedidos::addGroup()
{
    // A typed but unsaved code blocks the group; entry with an empty code box is simply closed at
    // setEntering(false).
    if (m_entering && !typedCode().isEmpty()) {
        warn(this, QStringLiteral("Grave ou cancele o exame digitado antes de incluir um grupo."));
        return;
    }
    const QString group = m_groups->currentText();
    if (group.isEmpty()) {
        inform(this, QStringLiteral("Escolha um grupo de exames."));
        return;
    }
    if (offeredReopening())
        return;
    setEntering(false);
    data::AddedGroup added;
    const bool done = guarded(this, [&] { added = m_service.addGroup(group); });
    // Refreshes even when the service failed, since part of the group may already be written.
    refresh();
    if (done && !added.messages.isEmpty())
        warn(this, added.messages.join(QLatin1Char('\n')));
    m_conv->setFocus();
}

void TFrmPedidos::pickExam()
{
    guarded(this, [&] {
        // A row chosen in the picker writes its C_EXAME into the code box, which fires showPreview
        // as if it had been typed.
        Picker picker(pickers::exams(m_context.session(), pickers::ExamCaller::Requisition),
                      {[this](const data::Record &row) { m_code->setText(row.value(QStringLiteral("C_EXAME")).toString()); },
                       {}},
                      this);
        picker.exec();
    });
    m_code->setFocus();
}

void TFrmPedidos::showObservations()
{
    // The observations are read from the service each time the panel opens, so unsaved text from
    // an earlier opening is lost.
    if (!guarded(this, [&] { m_obs->setPlainText(m_service.requisition().obs); }))
        return;
    QWidget *focused = QApplication::focusWidget();
    // The focus is remembered only when the panel was closed and the focus is in this window, so
    // opening it again does not store the panel's own editor as the place to return to.
    if (!m_observations->isVisible() && focused && focused->window() == this)
        m_beforeObservations = focused;
    m_observations->show();
    m_obs->setFocus();
}

void TFrmPedidos::hideObservations()
{
    m_observations->hide();
    // the cursor goes back where it was before the panel, else to "Novo Exame"
    QWidget *back = m_beforeObservations;
    // If the remembered widget is gone from view or disabled, the focus goes to "Novo Exame" when
    // it is shown, otherwise to the code box, since one of the two is always visible.
    if (!back || !back->isVisible() || !back->isEnabled())
        back = m_new->isVisible() ? static_cast<QWidget *>(m_new) : m_code;
    back->setFocus(Qt::OtherFocusReason);
}

void TFrmPedidos::saveObservations()
{
    // On a failed save the panel stays open with the text kept.
    if (!guarded(this, [&] { m_service.saveObservations(m_obs->toPlainText()); }))
        return;
    hideObservations();
    if (confirm(this, QStringLiteral("Deseja imprimir o Protocolo?")))
        printProtocol(this, m_context, m_service.codigoInt(), m_protocol);
}

void TFrmPedidos::changeEvent(QEvent *event)
{
    // The group list is read anew each time the window comes to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        reloadGroups();
    QDialog::changeEvent(event);
}

// Opens the screen modally; a failure while building it (the service reads in the constructor) is
// caught by guarded against the parent.
void openRequisitionEntry(QWidget *parent, AppContext &context, const QString &codigoInt, RegistrationMode mode)
{
    guarded(parent, [&] {
        TFrmPedidos form(context, codigoInt, mode, parent);
        applyScaling(&form);
        // Maximised; where the window manager does not maximise, as large
        // as the screen allows.
        form.resize(roomOnScreen(&form));
        form.setWindowState(Qt::WindowMaximized);
        form.exec();
    });
}

} // namespace qv::ui::intake
