/*
 * A budget editor with two parts: a header to create and browse budgets (control number, name,
 * plan) and an exam panel to add or remove exam lines, apply a discount and print. Two flags
 * decide what is enabled. m_headerEditing is on while a new budget header is typed, and
 * m_examEntering is on while an exam code is typed. Only setHeaderEditing and setExamEntering
 * change these flags and the widgets that depend on them. Each change goes through the budget
 * service, which returns the stored budget. showBudget then replaces m_budget and redraws the
 * header, lines and money from it.
 */
#include "ui/intake/tfrmorcamento.h"

#include "ui/common/codelookup.h"

#include "documents/sqldataset.h"
#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/common/picker.h"
#include "ui/report/reportpreview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace qv::ui {

namespace {

// The prompt shown in the code box while no exam is being entered.
const QString kTypeTheCode = QStringLiteral("DIGITE O CÓDIGO");
const QString kPrintQuestion = QStringLiteral("Deseja imprimir Orçamento?");
const QString kRemoveQuestion = QStringLiteral("Você tem certeza que deseja Excluir este EXAME?");
const QString kTemplate = QStringLiteral("frOrcam.fr3");

// The panel's width: the header, the exam entry and the grid in one column
// centred on the maximised window.
constexpr int kPanelWidth = 900;

// The longest exam code accepted, applied as the code box's maximum length while entering.
constexpr int kExamCodeLength = 5; // exame.C_EXAME

// Converts stored integer cents with core::fromCents, then formats with two decimals and thousands
// grouping.
QString moneyText(qint64 cents)
{
    return numberText(QVariant(core::fromCents(cents)), 2, Grouping::Thousands);
}

// The hint is also set as the accessible name, so the button can be found by it. Callers may
// replace that name afterwards.
QToolButton *image(QWidget *parent, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    return b;
}

QPushButton *button(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    // Enter in a box must not press a button of the dialog as well
    b->setAutoDefault(false);
    return b;
}

// ClickFocus keeps these display boxes out of the Tab chain while still letting the user select
// their text.
QLineEdit *readOnlyBox(QWidget *parent, Qt::Alignment align = Qt::AlignLeft)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setAlignment(align | Qt::AlignVCenter);
    return box;
}

// The buddy lets the label's mnemonic move focus to its box.
QLabel *caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Enter on the plan's drop-down (its list closed) saves the new budget.
class ReturnFilter : public QObject {
public:
    ReturnFilter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Return and Enter are caught; every other event goes on to the combo box.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_action();
                // Returning true stops the combo box from handling the key as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

TFrmOrcamento::TFrmOrcamento(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    setWindowTitle(QStringLiteral("ORÇAMENTO"));

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFixedWidth(kPanelWidth);
    auto *column = new QVBoxLayout(panel);
    auto *title = new QLabel(QStringLiteral("ORÇAMENTO"), panel);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addWidget(buildHeader());
    m_panel = buildExamPanel();
    column->addWidget(m_panel, 1);

    // the panel centred on the maximised window
    auto *outer = new QGridLayout(this);
    // The panel sits in the centre cell of a 3×3 grid. The stretch on the outer rows and columns
    // keeps it centred in the maximised window.
    outer->addWidget(panel, 1, 1);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 1);
    setWindowState(Qt::WindowMaximized);

    // The plans are filled before any budget is shown, so selectPlan can find the budget's plan
    // code in the list.
    fillPlans();
    std::optional<core::Budget> newest;
    if (const std::optional<qint64> n = m_service.newest())
        newest = m_service.read(*n);
    // Shows the newest stored budget, or empty boxes when there is none.
    showBudget(newest);
    setHeaderEditing(false);
    setExamEntering(false);
    // The exam panel stays hidden until a budget is opened or a new one is saved.
    m_panel->hide();
    m_newBudget->setFocus();
}

QWidget *TFrmOrcamento::buildHeader()
{
    auto *header = new QWidget(this);
    m_control = readOnlyBox(header, Qt::AlignRight);
    m_control->setMaximumWidth(110);
    m_name = new CaseBox(CaseBox::Case::Upper, header); // a name too long is refused by the service, not cut
    m_plan = new QComboBox(header);
    m_plan->setMinimumWidth(260);
    m_planCode = new QLabel(header);
    m_planCode->setMinimumWidth(40);

    m_newBudget = image(header, QStyle::SP_FileIcon, QStringLiteral("Novo orçamento"));
    m_saveBudget = image(header, QStyle::SP_DialogSaveButton, QStringLiteral("Gravar o cadastro de orçamento"));
    m_cancelBudget = image(header, QStyle::SP_DialogCancelButton, QStringLiteral("Cancelar"));
    m_previous = image(header, QStyle::SP_ArrowLeft, QStringLiteral("Cancelar"));
    // The previous and next arrows share the tooltip "Cancelar" and are told apart only by the
    // accessible names set below.
    m_next = image(header, QStyle::SP_ArrowRight, QStringLiteral("Cancelar"));
    m_open = image(header, QStyle::SP_DirOpenIcon, QStringLiteral("Abrir Orçamento"));
    m_exit = image(header, QStyle::SP_DialogCloseButton, QStringLiteral("Sair"));
    m_previous->setAccessibleName(QStringLiteral("Orçamento anterior"));
    m_next->setAccessibleName(QStringLiteral("Próximo orçamento"));

    auto *grid = new QGridLayout(header);
    grid->addWidget(caption(QStringLiteral("Controle"), m_control, header), 0, 0);
    grid->addWidget(caption(QStringLiteral("Nome"), m_name, header), 0, 1);
    grid->addWidget(caption(QStringLiteral("Convênio"), m_plan, header), 0, 2, 1, 2);
    grid->addWidget(m_control, 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(m_plan, 1, 2);
    grid->addWidget(m_planCode, 1, 3);
    grid->setColumnStretch(1, 1);
    auto *images = new QHBoxLayout;
    for (QToolButton *b : {m_newBudget, m_saveBudget, m_cancelBudget, m_previous, m_next, m_open})
        images->addWidget(b);
    images->addStretch(1);
    images->addWidget(m_exit);
    grid->addLayout(images, 2, 0, 1, 4);

    connect(m_newBudget, &QToolButton::clicked, this, &TFrmOrcamento::newBudget);
    connect(m_saveBudget, &QToolButton::clicked, this, &TFrmOrcamento::saveBudget);
    connect(m_cancelBudget, &QToolButton::clicked, this, &TFrmOrcamento::cancelBudget);
    connect(m_previous, &QToolButton::clicked, this, &TFrmOrcamento::showPrevious);
    connect(m_next, &QToolButton::clicked, this, &TFrmOrcamento::showNext);
    connect(m_open, &QToolButton::clicked, this, &TFrmOrcamento::openBudget);
    connect(m_exit, &QToolButton::clicked, this, &QDialog::accept);
    // Enter in the name moves to the plan; Enter on the plan then saves through ReturnFilter.
    connect(m_name, &QLineEdit::returnPressed, m_plan, [this] { m_plan->setFocus(); });
    // The label shows the chosen plan's code (its item data) and is cleared when no item is
    // chosen.
    connect(m_plan, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_planCode->setText(index < 0 ? QString() : m_plan->itemData(index).toString()); });
    // The filter is parented to the combo box and is deleted with it.
    m_plan->installEventFilter(new ReturnFilter(m_plan, [this] { saveBudget(); }));
    return header;
}

QWidget *TFrmOrcamento::buildExamPanel()
{
    auto *panel = new QWidget(this);

    m_code = new CaseBox(CaseBox::Case::Upper, panel);
    m_code->setMaximumWidth(150);
    m_pick = new QToolButton(panel);
    m_pick->setText(QStringLiteral("..."));
    m_pick->setToolTip(QStringLiteral("Clique aui para pesquisar o código do exame"));
    m_pick->setFocusPolicy(Qt::NoFocus); // clicking it keeps the code being typed
    m_description = readOnlyBox(panel);
    m_delivery = readOnlyBox(panel, Qt::AlignRight);
    m_delivery->setMaximumWidth(110);

    auto *entry = new QGridLayout;
    entry->addWidget(caption(QStringLiteral("Código"), m_code, panel), 0, 0);
    entry->addWidget(caption(QStringLiteral("Descrição"), m_description, panel), 0, 2);
    entry->addWidget(caption(QStringLiteral("Prazo p/ entrega"), m_delivery, panel), 0, 3);
    entry->addWidget(m_code, 1, 0);
    entry->addWidget(m_pick, 1, 1);
    entry->addWidget(m_description, 1, 2);
    entry->addWidget(m_delivery, 1, 3);
    entry->setColumnStretch(2, 1);

    // Column 0 items also carry the line's id in Qt::UserRole, which removeExam reads back.
    m_lines = new QTableWidget(0, 3, panel);
    m_lines->setHorizontalHeaderLabels(
        {QStringLiteral("CÓD. EXAME"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR (R$)")});
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lines->verticalHeader()->hide();
    m_lines->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_lines->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_lines->setMinimumHeight(160);

    m_box = new QGroupBox(QStringLiteral("  CAIXA  "), panel);
    m_total = readOnlyBox(m_box, Qt::AlignRight);
    m_discount = new QLineEdit(m_box);
    m_discount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_balance = readOnlyBox(m_box, Qt::AlignRight);
    m_calculate = button(m_box, QStringLiteral("Calcular"));
    auto *choice = new QGroupBox(QStringLiteral("Desconto"), m_box);
    m_percent = new QRadioButton(QStringLiteral("Percentual"), choice);
    m_value = new QRadioButton(QStringLiteral("Valor (R$)"), choice);
    // The discount is taken as an amount unless Percentual is chosen.
    m_value->setChecked(true);
    auto *modes = new QButtonGroup(choice);
    modes->addButton(m_percent);
    modes->addButton(m_value);
    auto *choiceLayout = new QVBoxLayout(choice);
    choiceLayout->addWidget(m_percent);
    choiceLayout->addWidget(m_value);

    auto *money = new QGridLayout(m_box);
    money->addWidget(caption(QStringLiteral("Total (R$)"), m_total, m_box), 0, 0, Qt::AlignBottom);
    money->addWidget(caption(QStringLiteral("Desconto"), m_discount, m_box), 0, 1, Qt::AlignBottom);
    money->addWidget(caption(QStringLiteral("Saldo"), m_balance, m_box), 0, 2, Qt::AlignBottom);
    money->addWidget(m_total, 1, 0, Qt::AlignTop);
    money->addWidget(m_discount, 1, 1, Qt::AlignTop);
    money->addWidget(m_balance, 1, 2, Qt::AlignTop);
    money->addWidget(m_calculate, 1, 3, Qt::AlignTop);
    money->addWidget(choice, 0, 4, 2, 1);

    m_newExam = button(panel, QStringLiteral("Novo"));
    m_saveExam = button(panel, QStringLiteral("Gravar"));
    m_cancelExam = button(panel, QStringLiteral("Cancelar"));
    m_print = button(panel, QStringLiteral("Imprimir"));
    m_remove = button(panel, QStringLiteral("Excluir"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_newExam, m_saveExam, m_cancelExam, m_print, m_remove})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(entry);
    layout->addWidget(m_lines, 1);
    layout->addWidget(m_box);
    layout->addLayout(buttons);
    // the kind of discount, chosen at the top of the box, before its value
    setTabOrder(m_lines, m_percent);
    setTabOrder(m_percent, m_value);
    setTabOrder(m_value, m_discount);
    setTabOrder(m_discount, m_calculate);

    connect(m_pick, &QToolButton::clicked, this, &TFrmOrcamento::pickExam);
    connect(m_code, &QLineEdit::textChanged, this, &TFrmOrcamento::followCode);
    // Enter in the code box saves the exam line directly.
    connect(m_code, &QLineEdit::returnPressed, this, &TFrmOrcamento::saveExam);
    // F2 opens the list; leaving the box for another box or button (not for
    // "Cancelar") checks the code typed.
    attachLookup(this, {m_code, nullptr, [this] { pickExam(); },
                        [this](const QString &typed) -> std::optional<QString> {
                            // Maps a typed code to the exam's name, or to nothing when the service
                            // has no such exam.
                            const std::optional<core::BudgetExam> exam = m_service.exam(typed);
                            return exam ? std::optional(exam->nome) : std::nullopt;
                        },
                        core::kUnknownExamCode,
                        [this] { return m_examEntering && QApplication::focusWidget() != m_cancelExam; }});
    connect(m_discount, &QLineEdit::returnPressed, this, &TFrmOrcamento::calculate);
    connect(m_calculate, &QPushButton::clicked, this, &TFrmOrcamento::calculate);
    connect(m_newExam, &QPushButton::clicked, this, &TFrmOrcamento::newExam);
    connect(m_saveExam, &QPushButton::clicked, this, &TFrmOrcamento::saveExam);
    connect(m_cancelExam, &QPushButton::clicked, this, &TFrmOrcamento::cancelExam);
    connect(m_print, &QPushButton::clicked, this, &TFrmOrcamento::print);
    connect(m_remove, &QPushButton::clicked, this, &TFrmOrcamento::removeExam);
    return panel;
}

void TFrmOrcamento::fillPlans()
{
    m_plan->clear();
    for (const data::BudgetPlan &p : m_service.plans())
        m_plan->addItem(p.name, p.code);
    // Index -1 leaves no plan chosen. The change signal clears the code label as well.
    m_plan->setCurrentIndex(-1);
}

void TFrmOrcamento::selectPlan(const QString &code)
{
    // findData gives -1 for a code that is not in the list, which leaves the combo box blank.
    const int index = code.isEmpty() ? -1 : m_plan->findData(code);
    m_plan->setCurrentIndex(index);
    // This must follow setCurrentIndex: the index change handler has just set or cleared the label
    // from the combo box's data.
    m_planCode->setText(code); // a plan deleted since still shows its code
}

void TFrmOrcamento::showNumber(const std::optional<qint64> &number)
{
    // No number, such as stepping past the first or last budget, leaves everything as it is.
    if (!number)
        return;
    guarded(this, [&] {
        // Any exam code being typed is dropped before the displayed budget changes.
        if (m_examEntering)
            setExamEntering(false);
        showBudget(m_service.read(*number));
    });
}

void TFrmOrcamento::showBudget(const std::optional<core::Budget> &budget, bool discount)
{
    // The discount parameter decides whether the discount box is refreshed from the stored value
    // or keeps what the user typed.
    m_budget = budget;
    if (m_budget) {
        const core::BudgetHeader &h = m_budget->header;
        m_control->setText(QString::number(h.cPaciente));
        m_name->setText(h.nome);
        selectPlan(h.conv);
    } else {
        m_control->clear();
        m_name->clear();
        selectPlan(QString());
    }
    showLines();
    showMoney(discount);
    // Abrir needs a budget and must not be used while a header is being typed.
    m_open->setEnabled(m_budget.has_value() && !m_headerEditing);
    if (!m_budget)
        m_panel->hide();
}

void TFrmOrcamento::showMoney(bool discount)
{
    // Without a budget, a default header is used and every money box is blanked.
    const core::BudgetHeader h = m_budget ? m_budget->header : core::BudgetHeader{};
    m_total->setText(m_budget ? moneyText(h.preco) : QString());
    m_balance->setText(m_budget ? moneyText(h.saldo) : QString());
    if (discount)
        m_discount->setText(m_budget ? moneyText(h.desconto) : QString());
}

void TFrmOrcamento::showLines()
{
    m_lines->setRowCount(0);
    if (!m_budget)
        return;
    m_lines->setRowCount(int(m_budget->lines.size()));
    int row = 0;
    for (const core::BudgetLine &l : m_budget->lines) {
        auto *code = new QTableWidgetItem(l.cExame);
        code->setData(Qt::UserRole, l.codigo);
        // A line with no price shows an empty value cell.
        auto *value = new QTableWidgetItem(l.valor ? moneyText(*l.valor) : QString());
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_lines->setItem(row, 0, code);
        m_lines->setItem(row, 1, new QTableWidgetItem(l.descricao));
        m_lines->setItem(row, 2, value);
        ++row;
    }
    // The last row becomes current when the budget has any lines.
    if (row > 0)
        m_lines->selectRow(row - 1);
}

void TFrmOrcamento::setHeaderEditing(bool editing)
{
    m_headerEditing = editing;
    m_name->setEnabled(editing);
    m_plan->setEnabled(editing);
    m_saveBudget->setEnabled(editing);
    m_cancelBudget->setEnabled(editing);
    m_newBudget->setEnabled(!editing);
    m_previous->setEnabled(!editing);
    m_next->setEnabled(!editing);
    m_open->setEnabled(!editing && m_budget.has_value());
}

void TFrmOrcamento::setExamEntering(bool entering)
{
    m_examEntering = entering;
    m_code->setEnabled(entering);
    m_pick->setEnabled(entering);
    // Novo and Gravar swap places, so only one of them shows at a time.
    m_newExam->setVisible(!entering);
    m_saveExam->setVisible(entering);
    m_print->setEnabled(!entering);
    m_remove->setEnabled(!entering);
    {
        // Signals are blocked so that changing the box text does not run followCode; the
        // description and delivery boxes are cleared explicitly afterwards.
        const QSignalBlocker quiet(m_code);
        // exam codes have at most 5 letters; the prompt is longer
        m_code->setMaxLength(entering ? kExamCodeLength : 32767);
        m_code->setText(entering ? QString() : kTypeTheCode);
    }
    m_description->clear();
    m_delivery->clear();
}

// ---- header --------------------------------------------------------------

void TFrmOrcamento::newBudget()
{
    if (m_examEntering)
        setExamEntering(false);
    // The plans are read again so newly added ones appear. On failure the old list stays.
    guarded(this, [&] { fillPlans(); });
    // m_budget is kept as it was, so cancelBudget can show it again.
    m_panel->hide();
    m_control->clear();
    m_name->clear();
    selectPlan(QString());
    setHeaderEditing(true);
    m_name->setFocus();
}

void TFrmOrcamento::saveBudget()
{
    if (!m_headerEditing)
        return;
    // With no plan chosen, an empty plan code is sent to the service.
    const QString plan = m_plan->currentIndex() < 0 ? QString() : m_plan->currentData().toString();
    std::optional<core::Budget> saved;
    // On failure header editing stays on, so the user can correct the name or plan and save again.
    if (!guarded(this, [&] { saved = m_service.create(m_name->text(), plan); }))
        return;
    setHeaderEditing(false);
    showBudget(saved);
    // A saved budget goes straight to the exam panel, where lines can be added.
    showExamPanel();
}

void TFrmOrcamento::cancelBudget()
{
    if (!m_headerEditing)
        return;
    setHeaderEditing(false);
    showBudget(m_budget);
    m_newBudget->setFocus();
}

void TFrmOrcamento::showPrevious()
{
    browse(false);
}

void TFrmOrcamento::showNext()
{
    browse(true);
}

void TFrmOrcamento::browse(bool forward)
{
    if (m_headerEditing)
        return;
    std::optional<qint64> number;
    // Without a current budget, either arrow goes to the newest one. Otherwise the service gives
    // the neighbour by control number, or nothing at the end.
    if (!guarded(this, [&] {
            if (!m_budget)
                number = m_service.newest();
            else
                number = forward ? m_service.next(m_budget->header.cPaciente)
                                 : m_service.previous(m_budget->header.cPaciente);
        }))
        return;
    showNumber(number);
}

void TFrmOrcamento::openBudget()
{
    if (m_headerEditing || !m_budget)
        return;
    // The budget is read again first. If it no longer exists, showBudget clears m_budget and hides
    // the panel, so the panel is not shown.
    showNumber(m_budget->header.cPaciente);
    if (m_budget)
        showExamPanel();
}

// ---- exam panel ------------------------------------------------------------

void TFrmOrcamento::showExamPanel()
{
    setExamEntering(false);
    m_panel->show();
    m_newExam->setFocus();
}

void TFrmOrcamento::newExam()
{
    if (!m_budget)
        return;
    showNumber(m_budget->header.cPaciente); // the lines and header as stored
    // The reread may find the budget gone, and then there is nothing to add lines to.
    if (!m_budget)
        return;
    setExamEntering(true);
    m_code->setFocus();
}

void TFrmOrcamento::followCode(const QString &text)
{
    if (!m_examEntering)
        return;
    std::optional<core::BudgetExam> exam;
    // The lookup runs on every keystroke. An unknown code or a failed read blanks the description
    // and delivery boxes.
    guarded(this, [&] { exam = m_service.exam(text); });
    m_description->setText(exam ? exam->nome : QString());
    m_delivery->setText(exam && exam->prazo ? QString::number(*exam->prazo) : QString());
}

void TFrmOrcamento::reject()
{
    // Esc first gives up what is being typed: an exam's code, a new budget
    if (m_examEntering)
        cancelExam();
    else if (m_headerEditing)
        cancelBudget();
    else
        QDialog::reject();
}

void TFrmOrcamento::saveExam()
{
    if (!m_examEntering || !m_budget)
        return;
    // Surrounding spaces are trimmed, and an empty code is ignored rather than sent to the
    // service.
    const QString typed = m_code->text().trimmed();
    if (typed.isEmpty())
        return;
    std::optional<core::Budget> updated;
    if (!guarded(this, [&] { updated = m_service.addExam(m_budget->header.cPaciente, typed); })) {
        // an unknown code: cleared, ready for another
        m_code->clear();
        m_code->setFocus();
        return;
    }
    setExamEntering(false);
    // false keeps the user's discount text in its box.
    showBudget(updated, false);
    m_newExam->setFocus();
}

void TFrmOrcamento::cancelExam()
{
    if (!m_examEntering)
        return;
    setExamEntering(false);
    m_newExam->setFocus();
}

void TFrmOrcamento::pickExam()
{
    if (!m_examEntering)
        return;
    // The picker gives a row, or nothing when closed without a choice. Setting the text runs
    // followCode, which fills the description.
    const std::optional<data::Record> row =
        Picker::choose(pickers::exams(m_context.session(), pickers::ExamCaller::Budget), this);
    if (row)
        m_code->setText(row->value(QStringLiteral("C_EXAME")).toString());
    m_code->setFocus();
}

void TFrmOrcamento::calculate()
{
    if (!m_budget || m_examEntering)
        return;
    // The radio buttons decide whether the service reads the discount text as a percentage or as
    // an amount.
    const core::DiscountMode mode = m_percent->isChecked() ? core::DiscountMode::Percent : core::DiscountMode::Value;
    std::optional<core::Budget> updated;
    // On a refused discount the box is focused with its text selected so it can be typed again.
    if (!guarded(this, [&] { updated = m_service.calculate(m_budget->header.cPaciente, m_discount->text(), mode); })) {
        m_discount->setFocus();
        m_discount->selectAll();
        return;
    }
    // the box keeps what was typed (a percentage stays a percentage)
    showBudget(updated, false);
    if (confirm(this, kPrintQuestion))
        printNow();
    m_print->setEnabled(true);
    m_remove->setEnabled(true);
}

void TFrmOrcamento::print()
{
    if (m_examEntering)
        return;
    if (confirm(this, kPrintQuestion))
        printNow();
}

void TFrmOrcamento::printNow()
{
    if (!m_budget) {
        warn(this, data::kNoBudgetToPrint);
        return;
    }
    std::vector<data::BudgetPrintSet> sets;
    // Each print set is a named SQL query with its bind values. Each is bound to the template
    // under its own name.
    if (!guarded(this, [&] { sets = m_service.printSets(m_budget->header.cPaciente); }))
        return;
    // The database handle is copied once here for the binding lambda to use.
    const QSqlDatabase db = m_context.db();
    PreviewOptions options;
    options.title = windowTitle();
    previewReport(
        this, m_context, kTemplate,
        [&](report::ReportEngine &engine) {
            for (const data::BudgetPrintSet &s : sets)
                engine.setDataSet(s.name, documents::queryDataSet(db, s.sql, s.binds));
        },
        options);
}

void TFrmOrcamento::removeExam()
{
    if (!m_budget || m_examEntering)
        return;
    const int row = m_lines->currentRow();
    // No current row, or a row without a code cell, leaves nothing to remove.
    if (row < 0 || !m_lines->item(row, 0))
        return;
    // The line's id comes from the user data that showLines stored in column 0.
    const qint64 line = m_lines->item(row, 0)->data(Qt::UserRole).toLongLong();
    if (!confirm(this, kRemoveQuestion))
        return;
    std::optional<core::Budget> updated;
    // The default discount argument refreshes the discount box from the stored budget after the
    // line is gone.
    if (guarded(this, [&] { updated = m_service.removeLine(m_budget->header.cPaciente, line); }))
        showBudget(updated);
}

} // namespace qv::ui
