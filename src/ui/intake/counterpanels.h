#pragma once
// The money of the requisition screen: the box "  Caixa  " (subtotal,
// discount, amount received, balance, the discount's kind, "Acerto" and
// "Caixa") and the panels its buttons show: "Desconto" (a percentage of the
// subtotal), "Faturamento e Observações" (how the client paid) and
// "A c e r t o" (the rest of a debt). Every write goes through
// data::PaymentService: cashing is written only by the payment panel's
// "Gravar" (the requisition's money, its observations and the cash-book
// entry at once), so leaving that panel by its exit image writes nothing.
// Each write carries what the screen showed (the subtotal, the amount owed):
// the service refuses it when another workstation changed the requisition
// since, and the screen then shows the requisition as it is.
#include "data/intake/payment.h"
#include "ui/intake/requisitionprints.h"

#include <QFrame>
#include <QString>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qv::ui {
class AppContext;
class DateBox;
}

namespace qv::ui::intake {

class CashCounter : public QWidget {
    Q_OBJECT
public:
    // Throws AccessDenied without the right "CADASTRO".
    CashCounter(AppContext &context, const QString &codigoInt, ProtocolState &protocol, QWidget *parent = nullptr);

    // Reads the requisition's money into the boxes.
    void refresh();
    // While an exam is being typed neither "Caixa" nor "Acerto" is offered;
    // otherwise "Caixa" is, and "Acerto" when the requisition was paid in part.
    void setIdle(bool idle);

    // The button beside "Desconto": the percentage panel, unless cashed or
    // "Valor (R$)" is chosen.
    void openDiscount();
    // The percentage panel's "Calcular" and "Aceitar".
    void calculateDiscount();
    void acceptDiscount();
    // "Caixa": asks, then shows the payment panel (client pays) or cashes
    // the plan-billed requisition at once.
    void cash();
    // The payment panel's "Gravar".
    void savePayment();
    // "Acerto": the settlement panel with the amount owed.
    void settle();
    // The settlement panel's "Gravar".
    void saveSettlement();

    QLineEdit *subtotalBox() const { return m_subtotal; }
    QLineEdit *discountBox() const { return m_discount; }
    QLineEdit *receivedBox() const { return m_received; }
    QLineEdit *balanceBox() const { return m_balance; }
    QLineEdit *balanceReaisBox() const { return m_balanceReais; }
    QRadioButton *percentChoice() const { return m_percent; }
    QRadioButton *valueChoice() const { return m_value; }
    QToolButton *discountButton() const { return m_discountButton; }
    QPushButton *settleButton() const { return m_settle; }
    QPushButton *cashButton() const { return m_cash; }
    QHBoxLayout *actions() const { return m_actions; }

    QFrame *discountPanel() const { return m_discountPanel; }
    QLineEdit *panelSubtotalBox() const { return m_panelSubtotal; }
    QLineEdit *percentBox() const { return m_percentBox; }
    QLineEdit *discountAmountBox() const { return m_discountAmount; }
    QLineEdit *netBox() const { return m_net; }

    QFrame *paymentPanel() const { return m_paymentPanel; }
    QLineEdit *paidInFullBox() const { return m_paidInFull; }
    QComboBox *paymentForm() const { return m_paymentForm; }
    DateBox *paymentPreDate() const { return m_paymentPreDate; }
    QPlainTextEdit *observationsBox() const { return m_obs; }

    QFrame *settlementPanel() const { return m_settlementPanel; }
    QLineEdit *owedBox() const { return m_owed; }
    QComboBox *settlementForm() const { return m_settlementForm; }
    DateBox *settlementPreDate() const { return m_settlementPreDate; }

Q_SIGNALS:
    // The requisition's money was written: the screen reads it again.
    void changed();
    // A plan-billed requisition was cashed: the screen shows "Observações".
    void observationsWanted();

private:
    QWidget *buildBox();
    QFrame *buildDiscountPanel();
    QFrame *buildPaymentPanel();
    QFrame *buildSettlementPanel();
    // Shows `panel` and hides the others (all of them for nullptr).
    void showOnly(QFrame *panel);
    // After a refused action: when another workstation changed the
    // requisition's money meanwhile, the panels close and the screen shows
    // it as it is now.
    void reconcile();
    // The amount typed in a box of "  Caixa  " (empty counts 0), or nothing
    // after telling what is wrong.
    std::optional<core::Cents> typedAmount(QLineEdit *box, const QString &caption);
    // The pre-date typed in a panel: nothing when empty; false after telling
    // that what was typed is not a date.
    bool typedPreDate(DateBox *box, std::optional<QDate> &date);

    AppContext &m_context;
    QString m_codigoInt;
    ProtocolState &m_protocol;
    data::PaymentService m_service;
    data::CounterMoney m_money;
    bool m_idle = true;
    // The last "Calcular" of the percentage panel.
    std::optional<core::PercentDiscount> m_calculated;
    // What "Caixa" took from the screen for the payment panel.
    data::AtCounter m_pending;
    // The "Saldo devedor" the settlement panel shows.
    core::Cents m_shownOwed = 0;

    QLineEdit *m_subtotal = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_received = nullptr;
    QLineEdit *m_balance = nullptr;
    QLineEdit *m_balanceReais = nullptr;
    QRadioButton *m_percent = nullptr;
    QRadioButton *m_value = nullptr;
    QToolButton *m_discountButton = nullptr;
    QPushButton *m_settle = nullptr;
    QPushButton *m_cash = nullptr;
    QHBoxLayout *m_actions = nullptr;

    QFrame *m_discountPanel = nullptr;
    QLineEdit *m_panelSubtotal = nullptr;
    QLineEdit *m_percentBox = nullptr;
    QLineEdit *m_discountAmount = nullptr;
    QLineEdit *m_net = nullptr;

    QFrame *m_paymentPanel = nullptr;
    QLineEdit *m_paidInFull = nullptr;
    QComboBox *m_paymentForm = nullptr;
    DateBox *m_paymentPreDate = nullptr;
    QPlainTextEdit *m_obs = nullptr;

    QFrame *m_settlementPanel = nullptr;
    QLineEdit *m_owed = nullptr;
    QComboBox *m_settlementForm = nullptr;
    DateBox *m_settlementPreDate = nullptr;
};

} // namespace qv::ui::intake
