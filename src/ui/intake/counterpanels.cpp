/*
 * Builds the money box and its three hidden panels, and drives them through a PaymentService made
 * from the session. refresh copies a read of the requisition into m_money and into the boxes; the
 * actions read again before acting and, when a write fails, call reconcile, which redraws only
 * when the stored money really differs. cash validates the boxes, asks the service what cashing
 * would give, and keeps those amounts in m_pending for savePayment to write. settle keeps the owed
 * amount it shows in m_shownOwed for saveSettlement to send. m_idle, set from outside, decides
 * whether the action buttons are offered.
 */
#include "ui/intake/counterpanels.h"

#include "ui/common/formboxes.h"

#include "core/requisitionrules.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/common/messages.h"
#include "ui/common/titlebar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui::intake {

namespace {

const QString kCashed = QStringLiteral("O Caixa já foi lançado.");
const QString kCashedUseSettlement =
    QStringLiteral("O Caixa já foi lançado. Para completar o valor devido, clique no botão Acerto!");
const QString kNoDebt = QStringLiteral("Paciente não tem débito com o laboratório!");
// These are the values of the requisition's faturado field that cash understands: kPlanBilled
// cashes at once, kClientPays opens the payment panel, and any other value makes cash stop with
// nothing written and nothing said.
const QString kPlanBilled = QStringLiteral("S");
const QString kClientPays = QStringLiteral("N");

// "###0.00": the box shows the amount to the cent.
QString boxText(core::Cents amount)
{
    // moneyText8 may pad the amount to a fixed width, which the settlement panel's monospaced box
    // relies on; trimmed drops that padding so the right-aligned boxes show only the amount.
    return core::moneyText8(amount).trimmed();
}

QLineEdit *amountBox(QWidget *parent, bool readOnly)
{
    // Read-only boxes only show amounts that refresh or cash put there; editable ones reformat
    // what is typed when editing ends.
    auto *box = new QLineEdit(parent);
    box->setFixedWidth(110);
    box->setAlignment(Qt::AlignRight);
    box->setReadOnly(readOnly);
    box->setMaxLength(16);
    // An amount left reads as it is kept, "###0.00": "5" as 5,00 and an
    // emptied box as 0,00; what is no amount stays for cashing to name.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        // This is checked when the edit ends rather than once at connection, because refresh
        // switches the discount and Sinal boxes between read-only and editable as the requisition
        // is cashed or the discount kind changes.
        if (box->isReadOnly())
            return;
        const QString typed = box->text().trimmed();
        const std::optional<core::Cents> amount = typed.isEmpty() ? core::Cents(0) : core::parseMoney(typed);
        if (amount)
            box->setText(boxText(*amount));
    });
    return box;
}

QPushButton *button(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    // Without auto-default, a focused button does not become the default one, so Enter in a box
    // stays with the box, as the percentage box's returnPressed needs.
    b->setAutoDefault(false);
    return b;
}

QComboBox *formBox(QWidget *parent, const QStringList &forms)
{
    // The blank first entry means no form is chosen; cash and settle return the box to it each
    // time their panel opens, so a form from an earlier opening is never carried over.
    auto *box = new QComboBox(parent);
    box->addItem(QString()); // nothing chosen yet
    box->addItems(forms);
    return box;
}

QFrame *panel(QWidget *parent, const QString &title, QToolButton *&exit, QVBoxLayout *&body)
{
    // The title bar's exit button and the body layout come back through the reference arguments,
    // so each builder adds its own rows and connects exit to its own handling.
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    const TitleBar bar = makeTitleBar(frame, title);
    exit = bar.exit;
    body = new QVBoxLayout(frame);
    body->addLayout(bar.layout);
    frame->hide();
    return frame;
}

} // namespace

CashCounter::CashCounter(AppContext &context, const QString &codigoInt, ProtocolState &protocol, QWidget *parent)
    : QWidget(parent), m_context(context), m_codigoInt(codigoInt), m_protocol(protocol),
      m_service(context.session())
{
    // Nothing is read here: the boxes stay empty and m_money stays default until the owner calls
    // refresh. The panels sit below the box in this order, and each one appears there when shown.
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(buildBox());
    box->addWidget(buildDiscountPanel());
    box->addWidget(buildPaymentPanel());
    box->addWidget(buildSettlementPanel());
}

QWidget *CashCounter::buildBox()
{
    auto *cash = new QGroupBox(QStringLiteral("  Caixa  "), this);
    m_subtotal = amountBox(cash, true); // the sum of the exam lines
    m_discount = amountBox(cash, false);
    m_received = amountBox(cash, false);
    m_balance = amountBox(cash, true);
    m_balanceReais = amountBox(cash, true);
    m_discountButton = new QToolButton(cash);
    m_discountButton->setText(QStringLiteral("%"));
    m_discountButton->setToolTip(QStringLiteral("Desconto percentual"));
    auto *discountRow = new QHBoxLayout;
    discountRow->addWidget(m_discount);
    discountRow->addWidget(m_discountButton);
    discountRow->addStretch();

    auto *kind = new QGroupBox(QStringLiteral(" Desconto "), cash);
    m_percent = new QRadioButton(QStringLiteral("Percentual"), kind);
    m_value = new QRadioButton(QStringLiteral("Valor (R$)"), kind);
    // This is checked before the toggled connection at the end of this method, so building the box
    // triggers no read of the requisition.
    m_value->setChecked(true);
    auto *kinds = new QVBoxLayout(kind);
    kinds->addWidget(m_percent);
    kinds->addWidget(m_value);
    auto *choice = new QButtonGroup(cash);
    choice->addButton(m_percent);
    choice->addButton(m_value);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Subtotal (R$)"), m_subtotal);
    form->addRow(QStringLiteral("Desconto"), discountRow);
    form->addRow(QStringLiteral("Sinal"), m_received);
    form->addRow(QStringLiteral("Saldo"), m_balance);
    form->addRow(QStringLiteral("Saldo R$"), m_balanceReais);
    auto *top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(kind, 0, Qt::AlignTop);

    m_settle = button(cash, QStringLiteral("Acerto"));
    m_cash = button(cash, QStringLiteral("Caixa"));
    m_actions = new QHBoxLayout;
    m_actions->addWidget(m_settle);
    m_actions->addWidget(m_cash);
    auto *cashBox = new QVBoxLayout(cash);
    cashBox->addLayout(top);
    cashBox->addLayout(m_actions);

    // the kind of discount is chosen beside the discount, before the deposit
    tabChain({m_discount, m_discountButton, m_percent, m_value, m_received});

    connect(m_discountButton, &QToolButton::clicked, this, &CashCounter::openDiscount);
    connect(m_cash, &QPushButton::clicked, this, &CashCounter::cash);
    connect(m_settle, &QPushButton::clicked, this, &CashCounter::settle);
    // Only the value choice is connected, so one switch of kind reads the requisition once;
    // refresh then leaves the discount box editable only under Valor (R$) and only while uncashed.
    connect(m_value, &QRadioButton::toggled, this, [this] { refresh(); });
    return cash;
}

QFrame *CashCounter::buildDiscountPanel()
{
    QToolButton *exit = nullptr;
    QVBoxLayout *body = nullptr;
    m_discountPanel = panel(this, QStringLiteral("Desconto"), exit, body);
    m_panelSubtotal = amountBox(m_discountPanel, true);
    m_percentBox = amountBox(m_discountPanel, false);
    // Six characters are enough for a percentage such as 100,00 or 12,5.
    m_percentBox->setMaxLength(6);
    m_discountAmount = amountBox(m_discountPanel, true);
    m_net = amountBox(m_discountPanel, true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Subtotal (R$)"), m_panelSubtotal);
    form->addRow(QStringLiteral("Desconto (%)"), m_percentBox);
    form->addRow(QStringLiteral("Valor do Desconto"), m_discountAmount);
    form->addRow(QStringLiteral("Valor Final com desconto"), m_net);
    auto *calculate = button(m_discountPanel, QStringLiteral("Calcular"));
    auto *accept = button(m_discountPanel, QStringLiteral("Aceitar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(calculate);
    buttons->addWidget(accept);
    body->addLayout(form);
    body->addLayout(buttons);
    connect(exit, &QToolButton::clicked, m_discountPanel, &QWidget::hide);
    connect(calculate, &QPushButton::clicked, this, &CashCounter::calculateDiscount);
    connect(accept, &QPushButton::clicked, this, &CashCounter::acceptDiscount);
    connect(m_percentBox, &QLineEdit::returnPressed, this, &CashCounter::calculateDiscount);
    // A percentage changed after "Calcular" needs a new calculation.
    connect(m_percentBox, &QLineEdit::textEdited, this, [this] {
        m_calculated.reset();
        m_discountAmount->clear();
        m_net->clear();
    });
    return m_discountPanel;
}

QFrame *CashCounter::buildPaymentPanel()
{
    QToolButton *exit = nullptr;
    QVBoxLayout *body = nullptr;
    m_paymentPanel = panel(this, QStringLiteral("Faturamento e Observações"), exit, body);
    m_paidInFull = new QLineEdit(m_paymentPanel);
    m_paidInFull->setReadOnly(true);
    m_paidInFull->setFixedWidth(60);
    // There are seven payment forms; NP and PD are offered only here and not in the settlement
    // panel, and the legend below spells out every code.
    m_paymentForm = formBox(m_paymentPanel, {QStringLiteral("NP"), QStringLiteral("DI"), QStringLiteral("CH"),
                                             QStringLiteral("CA"), QStringLiteral("PR"), QStringLiteral("CV"),
                                             QStringLiteral("PD")});
    m_paymentPreDate = new DateBox(m_paymentPanel);
    m_obs = new QPlainTextEdit(m_paymentPanel);
    m_obs->setMaximumHeight(90);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Foi pago o valor total?"), m_paidInFull);
    form->addRow(QStringLiteral("Forma de pagamento"), m_paymentForm);
    form->addRow(QStringLiteral("Data do pré-data"), m_paymentPreDate);
    auto *legend = new QLabel(QStringLiteral("CH - Cheque, DI - Dinheiro, PR - Pré-datado,\nNP - Nota Promissoria, CA - "
                                             "Cartão de Crédito,\nCV - Convênio , PD - Pendente "),
                              m_paymentPanel);
    auto *save = button(m_paymentPanel, QStringLiteral("Gravar"));
    save->setObjectName(QStringLiteral("gravarPanel")); // F6 presses it while the panel is open
    save->setToolTip(QStringLiteral("Gravar (F6)"));
    body->addLayout(form);
    body->addWidget(legend);
    body->addWidget(new QLabel(QStringLiteral("Observações (exames pendentes de material, etc.)"), m_paymentPanel));
    body->addWidget(m_obs);
    body->addWidget(save, 0, Qt::AlignRight);
    // Leaving by the exit image writes nothing: the requisition stays open.
    connect(exit, &QToolButton::clicked, m_paymentPanel, &QWidget::hide);
    connect(save, &QPushButton::clicked, this, &CashCounter::savePayment);
    return m_paymentPanel;
}

QFrame *CashCounter::buildSettlementPanel()
{
    QToolButton *exit = nullptr;
    QVBoxLayout *body = nullptr;
    m_settlementPanel = panel(this, QStringLiteral("A c e r t o"), exit, body);
    m_owed = new QLineEdit(m_settlementPanel);
    m_owed->setReadOnly(true);
    m_owed->setFixedWidth(130);
    QFont mono = m_owed->font();
    mono.setFamily(QStringLiteral("DejaVu Sans Mono")); // "R$    60,00" keeps its columns
    m_owed->setFont(mono);
    // NP and PD are not offered here, so a remaining debt can only be settled in one of these five
    // forms.
    m_settlementForm = formBox(m_settlementPanel, {QStringLiteral("DI"), QStringLiteral("CH"), QStringLiteral("CA"),
                                                   QStringLiteral("PR"), QStringLiteral("CV")});
    m_settlementPreDate = new DateBox(m_settlementPanel);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Saldo devedor"), m_owed);
    form->addRow(QStringLiteral("Forma de pagamento"), m_settlementForm);
    form->addRow(QStringLiteral("Data do pré-data"), m_settlementPreDate);
    auto *save = button(m_settlementPanel, QStringLiteral("Gravar"));
    save->setObjectName(QStringLiteral("gravarPanel")); // F6 presses it while the panel is open
    save->setToolTip(QStringLiteral("Gravar (F6)"));
    body->addLayout(form);
    body->addWidget(save, 0, Qt::AlignRight);
    connect(exit, &QToolButton::clicked, m_settlementPanel, &QWidget::hide);
    connect(save, &QPushButton::clicked, this, &CashCounter::saveSettlement);
    return m_settlementPanel;
}

void CashCounter::refresh()
{
    // The result of guarded is ignored: when the read fails, m_money keeps its previous values and
    // the boxes show those again.
    guarded(this, [&] { m_money = m_service.read(m_codigoInt); });
    m_subtotal->setText(boxText(m_money.preco));
    m_discount->setText(boxText(m_money.desconto));
    m_received->setText(boxText(m_money.sinal));
    m_balance->setText(boxText(m_money.saldo));
    m_balanceReais->setText(boxText(m_money.saldo));
    const bool open = m_money.pago.isEmpty();
    // The discount is typed only as an amount, and only before cashing.
    m_discount->setReadOnly(!open || !m_value->isChecked());
    m_received->setReadOnly(!open);
    // This is re-applied because whether Acerto is offered depends on m_money.pago, which the read
    // just replaced.
    setIdle(m_idle);
}

void CashCounter::setIdle(bool idle)
{
    m_idle = idle;
    m_cash->setEnabled(idle);
    // For example, idle with pago equal to kPaidInPart offers both buttons, idle and not yet
    // cashed offers only Caixa, and not idle offers neither.
    m_settle->setEnabled(idle && m_money.pago == core::kPaidInPart);
}

void CashCounter::showOnly(QFrame *shown)
{
    for (QFrame *p : {m_discountPanel, m_paymentPanel, m_settlementPanel})
        p->setVisible(p == shown);
}

void CashCounter::openDiscount()
{
    refresh();
    if (!m_money.pago.isEmpty()) {
        inform(this, kCashed);
        return;
    }
    if (m_value->isChecked()) {
        inform(this, QStringLiteral("Adicione diretamente o valor para o desconto!"));
        return;
    }
    // Everything from an earlier opening is cleared, so Aceitar cannot write a discount calculated
    // on another subtotal or percentage.
    m_calculated.reset();
    m_panelSubtotal->setText(boxText(m_money.preco));
    m_percentBox->clear();
    m_discountAmount->clear();
    m_net->clear();
    showOnly(m_discountPanel);
    m_percentBox->setFocus();
}

void CashCounter::calculateDiscount()
{
    // The percentage applies to m_money.preco, the subtotal read when the panel opened, not to the
    // text of any box.
    const std::optional<core::PercentDiscount> d = core::percentDiscount(m_money.preco, m_percentBox->text());
    if (!d) {
        warn(this, QStringLiteral("Digite um percentual de 0 a 100."));
        m_percentBox->setFocus();
        return;
    }
    // The result is kept so that Aceitar writes the calculated figures rather than parsing the
    // shown boxes back; those boxes show the amounts untrimmed, unlike the Caixa boxes.
    m_calculated = d;
    m_discountAmount->setText(core::moneyText8(d->discount));
    m_net->setText(core::moneyText8(d->net));
}

void CashCounter::acceptDiscount()
{
    // m_calculated is the figure that gets written; the box checks add that nothing was left
    // blank, and the textEdited handler empties all three whenever the percentage changes after
    // Calcular.
    if (m_percentBox->text().trimmed().isEmpty() || m_discountAmount->text().trimmed().isEmpty() || !m_calculated) {
        inform(this, QStringLiteral("Execute o calculo antes de aceitar!"));
    } else if (guarded(this, [&] { m_service.acceptDiscount(m_codigoInt, *m_calculated); })) {
        refresh();
        emit changed();
    } else {
        reconcile();
    }
    // The panel closes in every case, even after the reminder to calculate first.
    m_discountPanel->hide();
}

std::optional<core::Cents> CashCounter::typedAmount(QLineEdit *box, const QString &caption)
{
    // Empty counts as zero, so a blank discount or Sinal cashes with none.
    if (box->text().trimmed().isEmpty())
        return core::Cents(0);
    const std::optional<core::Cents> amount = core::parseMoney(box->text());
    if (!amount) {
        // The caption names the box: for "Desconto" the warning reads Valor inválido em
        // "Desconto": digite um valor como 10,50.
        warn(this, QStringLiteral("Valor inválido em \"%1\": digite um valor como 10,50.").arg(caption));
        box->setFocus();
        box->selectAll();
    }
    return amount;
}

void CashCounter::reconcile()
{
    data::CounterMoney now;
    if (!guarded(this, [&] { now = m_service.read(m_codigoInt); }))
        return;
    // When the subtotal, payment state and amount owed are all unchanged, the screen is left as it
    // is, open panel included, for another try.
    if (now.preco == m_money.preco && now.pago == m_money.pago && now.owed() == m_money.owed())
        return;
    // Another workstation changed the requisition: what was on screen is
    // put away and the requisition shown as it is now.
    showOnly(nullptr);
    refresh();
    emit changed();
}

void CashCounter::cash()
{
    // This repeats the button's disabled state for callers that reach cash without the button, so
    // nothing happens while an exam is being typed.
    if (!m_idle)
        return;
    // m_money keeps the subtotal on screen: cashing charges that or nothing
    data::CounterMoney now;
    if (!guarded(this, [&] { now = m_service.read(m_codigoInt); }))
        return;
    // The requisition was cashed meanwhile; reconcile then shows the stored state.
    if (!now.pago.isEmpty()) {
        inform(this, kCashedUseSettlement);
        reconcile();
        return;
    }
    // The question comes before the subtotal check, so it is asked even when there turns out to be
    // nothing to charge.
    if (!confirm(this, QStringLiteral("Deseja lançar o Caixa?")))
        return;
    if (m_money.preco <= 0) {
        inform(this, QStringLiteral("Não existe nenhum exame cadastrado ou não foi lançado o valor recebido!"));
        reconcile();
        return;
    }
    // The discount is checked before branching because both kinds of billing use it; the Sinal
    // only matters when the client pays.
    const std::optional<core::Cents> discount = typedAmount(m_discount, QStringLiteral("Desconto"));
    if (!discount)
        return;
    if (now.faturado == kPlanBilled) {
        // Plan-billed cashing writes at once, with a Sinal of zero and no payment panel; the
        // screen then asks for observations through observationsWanted.
        if (guarded(this, [&] { m_service.cashPlanBilled(m_codigoInt, {m_money.preco, *discount, 0}); })) {
            refresh();
            emit changed();
            emit observationsWanted();
        } else {
            reconcile();
        }
        return;
    }
    if (now.faturado != kClientPays)
        return;
    const std::optional<core::Cents> received = typedAmount(m_received, QStringLiteral("Sinal"));
    if (!received)
        return;
    const data::AtCounter amounts{m_money.preco, *discount, *received};
    core::Cashing c;
    // Only the amounts that cashing would give are asked for here; nothing is written until the
    // panel's Gravar.
    if (!guarded(this, [&] { c = m_service.cashing(m_codigoInt, amounts); })) {
        reconcile();
        return;
    }
    // These are kept so that Gravar writes exactly these amounts, even if the Caixa boxes are
    // edited while the panel is open.
    m_pending = amounts;
    // What the panel's "Gravar" will write, shown before it is written.
    m_received->setText(boxText(c.sinal));
    m_balance->setText(boxText(c.saldo));
    m_balanceReais->setText(boxText(c.saldo));
    m_paidInFull->setText(c.pago);
    m_paymentForm->setCurrentIndex(0);
    m_paymentPreDate->clearDate();
    // The observations start from the stored ones, read just now, so Gravar writes them back
    // together with whatever is added.
    m_obs->setPlainText(now.obs);
    showOnly(m_paymentPanel);
    m_paymentForm->setFocus();
}

bool CashCounter::typedPreDate(DateBox *box, std::optional<QDate> &date)
{
    date = box->date();
    if (!box->isBlank() && !date) {
        warn(this, QStringLiteral("Data do pré-datado inválida: digite dd/mm/aaaa."));
        box->setFocus();
        return false;
    }
    return true;
}

void CashCounter::savePayment()
{
    std::optional<QDate> preDate;
    if (!typedPreDate(m_paymentPreDate, preDate))
        return;
    // The form is taken once, so the promissory-note reminder below matches the form that was
    // written.
    const QString forma = m_paymentForm->currentText();
    core::Cashing c;
    if (!guarded(this, [&] { c = m_service.cash(m_codigoInt, m_pending, forma, preDate, m_obs->toPlainText()); })) {
        reconcile();
        return;
    }
    refresh();
    emit changed();
    inform(this, QStringLiteral("Faturamento executado com sucesso!"));
    m_paymentPanel->hide();
    m_cash->setFocus(Qt::OtherFocusReason); // not lost with the panel
    // The protocol is offered only after a successful write, and the NP reminder comes only when
    // the protocol is printed.
    if (confirm(this, QStringLiteral("Deseja imprimir o Protocolo?"))) {
        printProtocol(this, m_context, m_codigoInt, m_protocol);
        if (forma == QLatin1String("NP"))
            inform(this, QStringLiteral("Caso tenha marcado Nota Promissoria, não esqueça da impressão!"));
    }
}

void CashCounter::settle()
{
    // The read goes straight into m_money, so a failed read leaves the screen and panels as they
    // were.
    if (!guarded(this, [&] { m_money = m_service.read(m_codigoInt); }))
        return;
    if (m_money.pago != core::kPaidInPart) {
        inform(this, kNoDebt);
        // refresh here also updates the buttons, so Acerto is withdrawn when nothing is owed.
        refresh();
        return;
    }
    // This is kept apart from m_money, which a refresh while the panel is open may replace; Gravar
    // sends this figure, the one the user saw.
    m_shownOwed = m_money.owed();
    // For 60,00 owed the box reads "R$    60,00": one space comes from here and the rest from
    // moneyText8.
    m_owed->setText(QStringLiteral("R$ ") + core::moneyText8(m_shownOwed));
    m_settlementForm->setCurrentIndex(0);
    m_settlementPreDate->clearDate();
    showOnly(m_settlementPanel);
    m_settlementForm->setFocus();
}

void CashCounter::saveSettlement()
{
    std::optional<QDate> preDate;
    if (!typedPreDate(m_settlementPreDate, preDate))
        return;
    if (!guarded(this, [&] { m_service.settle(m_codigoInt, m_shownOwed, m_settlementForm->currentText(), preDate); })) {
        reconcile();
        return;
    }
    inform(this, QStringLiteral("Débito do cliente finalizado!"));
    m_settlementPanel->hide();
    refresh();
    emit changed();
}

} // namespace qv::ui::intake
