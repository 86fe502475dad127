/*
 * Builds the cash register: two date boxes give a period, "Verificar Caixa" lists that period's
 * cash-book entries through a CashGrid proxy, and a label shows their totals per payment form.
 * Edits to "TIPO PG" or "PRÉ-DATADO" go from CashDelegate's editors to CashGrid::setData, which
 * passes both values to TFrmCaixa::correct; correct has the service change the entry and re-reads
 * that row afterwards. m_model holds the listed rows and is replaced on each listing, and m_listed
 * keeps the period the totals are computed for. The delete button's visibility is checked again
 * whenever the window is activated, and the prints read the period from the date boxes each time.
 */
#include "ui/common/formboxes.h"
#include "ui/intake/tfrmcaixa.h"

#include "documents/cashbookprint.h"
#include "ui/common/appcontext.h"
#include "ui/common/datebox.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/report/reportpreview.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui::intake {

namespace {

// Shown for invalid dates when listing; kPrintMessage is the text used when printing.
const QString kListMessage = QStringLiteral("Data Inválida. Digite uma data válida!");
const QString kPrintMessage = QStringLiteral("Escolha uma data válida!");

// Gives the caption as both text and tooltip, and puts it under a standard style icon.
QToolButton *toolButton(QWidget *parent, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(caption);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return b;
}

// The grid over the listed entries: dates shown without their time, and
// "TIPO PG" and "PRÉ-DATADO" editable; an edit goes to the screen, which
// has the service correct the entry.
class CashGrid : public QIdentityProxyModel {
public:
    // Parented to the screen, so the proxy is deleted with the dialog.
    CashGrid(TFrmCaixa *screen) : QIdentityProxyModel(screen), m_screen(screen) {}

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        // Only the payment form and pre-date columns can be edited; every other column keeps the
        // source's flags.
        if (index.column() == TFrmCaixa::kForma || index.column() == TFrmCaixa::kDataPre)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The edit role reads the source's display value, so an editor starts from what the cell
        // shows.
        QVariant v = QIdentityProxyModel::data(index, role == Qt::EditRole ? Qt::DisplayRole : role);
        if ((role == Qt::DisplayRole || role == Qt::EditRole)
            && (index.column() == TFrmCaixa::kData || index.column() == TFrmCaixa::kDataPre) && !v.isNull())
            return v.toDateTime().date();
        return v;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        const QModelIndex forma = index.siblingAtColumn(TFrmCaixa::kForma);
        const QModelIndex pre = index.siblingAtColumn(TFrmCaixa::kDataPre);
        // Only the edited column takes the new value and the other keeps the cell's current one:
        // changing "TIPO PG" on a row with no pre-date passes the new form and the blank pre-date.
        const QString typedForma = index.column() == TFrmCaixa::kForma ? value.toString() : forma.data().toString();
        const QString typedPre = index.column() == TFrmCaixa::kDataPre ? displayText(value) : displayText(pre.data());
        // The proxy never writes the source; the result of correct decides whether the edit
        // counts, and the reload it schedules updates the cell.
        return m_screen->correct(index.row(), typedForma, typedPre);
    }

private:
    TFrmCaixa *m_screen;
};

// "TIPO PG" picked from the forms a row may take; "PRÉ-DATADO" typed in a
// date box.
class CashDelegate : public ValueDelegate {
public:
    using ValueDelegate::ValueDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == TFrmCaixa::kForma) {
            auto *box = new QComboBox(parent);
            // The combo offers only the forms the service allows as corrections.
            box->addItems(data::correctableForms());
            return box;
        }
        if (index.column() == TFrmCaixa::kDataPre)
            return new DateBox(parent);
        return ValueDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentText(index.data().toString());
        else if (auto *date = qobject_cast<DateBox *>(editor))
            date->setDate(index.data().toDate());
        else
            ValueDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // Writes only on a real change, so opening and closing an editor doesn't start a
            // correction.
            if (box->currentText() != index.data().toString())
                model->setData(index, box->currentText());
        } else if (auto *date = qobject_cast<DateBox *>(editor)) {
            // A blank box becomes an empty string, which correct takes as clearing the pre-date.
            const QString typed = date->isBlank() ? QString() : date->rawText();
            if (typed != qv::ui::displayText(index.data()))
                model->setData(index, typed);
        } else {
            ValueDelegate::setModelData(editor, model, index);
        }
    }
};

} // namespace

TFrmCaixa::TFrmCaixa(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    setWindowTitle(QStringLiteral("C A I X A"));

    auto *periodBox = new QGroupBox(QStringLiteral("Período para o Caixa"), this);
    m_start = new DateBox(periodBox);
    m_end = new DateBox(periodBox);
    m_start->setToolTip(QStringLiteral("Escolha uma data"));
    m_end->setToolTip(QStringLiteral("Escolha uma data"));
    m_verify = toolButton(periodBox, QStringLiteral("Verificar Caixa"), QStyle::SP_FileDialogContentsView);
    auto *dates = new QHBoxLayout(periodBox);
    dates->addWidget(m_start);
    dates->addWidget(m_end);
    dates->addWidget(m_verify);

    m_summary = toolButton(this, QStringLiteral("Imprimir Caixa"), QStyle::SP_FileIcon);
    m_detailed = toolButton(this, QStringLiteral("Imprimir Caixa Detalhado"), QStyle::SP_FileDialogDetailedView);
    m_delete = toolButton(this, QStringLiteral("Excluir Item"), QStyle::SP_TrashIcon);
    auto *exit = new QToolButton(this);
    exit->setText(QStringLiteral("X"));
    exit->setToolTip(QStringLiteral("Sair"));

    auto *top = new QHBoxLayout;
    top->addWidget(periodBox);
    top->addWidget(m_summary);
    top->addWidget(m_detailed);
    top->addWidget(m_delete);
    top->addStretch(1);
    top->addWidget(exit, 0, Qt::AlignTop);

    auto *legend = new QLabel(
        QStringLiteral("  CH - Cheque, DI - Dinheiro, PR - Pré-datado, CA - Cartão de Crédito , CV - Convênio  "), this);
    legend->setFrameShape(QFrame::StyledPanel);

    // The proxy starts without a source, so rows() returns null until the first listing.
    m_proxy = new CashGrid(this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_proxy);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key pressed on an editable cell starts editing it.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->setItemDelegate(new CashDelegate(m_grid));
    m_grid->setItemDelegateForColumn(kCredito, new ValueDelegate(m_grid, 2));
    m_grid->verticalHeader()->hide();

    m_totals = new QLabel(this);
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Copies windowTitle, so this must come after setWindowTitle.
    auto *title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    // 1.3 times the default size: a 10-point font becomes 13 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);

    auto *box = new QVBoxLayout(this);
    box->addWidget(title);
    box->addLayout(top);
    box->addWidget(legend);
    box->addWidget(m_grid, 1);
    box->addWidget(m_totals);
    resize(1000, 600);

    connect(m_verify, &QToolButton::clicked, this, &TFrmCaixa::verify);
    connect(m_delete, &QToolButton::clicked, this, &TFrmCaixa::removeSelected);
    connect(m_summary, &QToolButton::clicked, this, [this] { print(false); });
    connect(m_detailed, &QToolButton::clicked, this, [this] { print(true); });
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    // Whether deletion is allowed; changeEvent reads it again on each activation.
    m_delete->setVisible(m_service.maySeeDelete());
    tabChain({m_start, m_end, m_verify, m_summary, m_detailed, m_delete, m_grid});
    m_start->setFocus();
}

QAbstractItemModel *TFrmCaixa::rows() const
{
    // Exposes the proxy, not m_model, so callers see the dates as the grid shows them.
    return m_model ? m_proxy : nullptr;
}

void TFrmCaixa::changeEvent(QEvent *event)
{
    // Whether the user may delete is read again each time the window comes
    // to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [&] {
            m_context.session().refreshRights();
            m_delete->setVisible(m_service.maySeeDelete());
        });
    QDialog::changeEvent(event);
}

std::optional<data::CashPeriod> TFrmCaixa::period(const QString &message)
{
    std::optional<data::CashPeriod> p;
    // p stays empty when the dates are refused; message is the text used for invalid dates.
    guarded(this, [&] { p = data::CashBookService::period(m_start->rawText(), m_end->rawText(), message); });
    return p;
}

void TFrmCaixa::showRows(const data::CashPeriod &period)
{
    // If this throws, m_model and m_listed keep the previous listing.
    std::unique_ptr<data::ListModel> rows = m_service.rows(period);
    const QStringList titles = {QStringLiteral("DATA"),     QStringLiteral("DOC"),        QStringLiteral("HISTÓRICO"),
                                QStringLiteral("TIPO PG"),  QStringLiteral("VALOR R$"),   QStringLiteral("DÉBITO"),
                                QStringLiteral("PRÉ-DATADO"), QStringLiteral("FATURADO?")};
    // The captions assume the first eight columns come in the order of kData to kFaturado.
    for (int c = 0; c < titles.size(); ++c)
        rows->setHeaderData(c, Qt::Horizontal, titles[c]);
    rows->setParent(this);
    data::ListModel *old = m_model;
    m_model = rows.release();
    // The proxy switches to the new model before the old one is deleted, so it never points at a
    // freed model.
    m_proxy->setSourceModel(m_model);
    delete old;
    m_listed = period;
    // Columns past kFaturado hold the key, which must stay in the model for key() and reloadAt.
    for (int c = kFaturado + 1; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, true); // the key
    m_grid->setColumnHidden(kDebito, true); // always 0 as the program writes it
    fitColumns(m_grid, kHistorico);
    showTotals();
}

void TFrmCaixa::showTotals()
{
    // Nothing is listed yet, so there is no period to total.
    if (!m_listed)
        return;
    data::CashTotals totals;
    if (!guarded(this, [&] { totals = m_service.totals(*m_listed); }))
        return;
    QStringList parts;
    for (const auto &[forma, t] : totals.byForm)
        parts << QStringLiteral("%1: %2").arg(forma.isEmpty() ? QStringLiteral("?") : forma,
                                              documents::groupedMoney(t.credito));
    // The entry count and overall balance come first, then one "form: amount" per form, separated
    // by four spaces.
    m_totals->setText(QStringLiteral("Lançamentos: %1    Total R$: %2    %3")
                          .arg(totals.all.entries)
                          .arg(documents::groupedMoney(totals.all.saldo()), parts.join(QStringLiteral("    "))));
}

void TFrmCaixa::verify()
{
    // Validates with the listing message, then builds the grid; a refused period lists nothing.
    if (const auto p = period(kListMessage))
        guarded(this, [&] { showRows(*p); });
}

bool TFrmCaixa::correct(int row, const QString &forma, const QString &preDate)
{
    // Rejects edits before the first listing or outside the current rows.
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return false;
    std::optional<QDate> pre;
    // A blank text and DateBox::kEmpty both mean no pre-date, leaving pre empty.
    if (!preDate.trimmed().isEmpty() && preDate != DateBox::kEmpty) {
        pre = QDate::fromString(preDate.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!pre->isValid()) {
            warn(this, QStringLiteral("Data do pré-datado inválida: digite dd/mm/aaaa."));
            return false;
        }
    }
    // The key is taken now because the row's position can change once the entry is reloaded.
    const QVariant key = m_model->key(row);
    if (!guarded(this, [&] { m_service.correct(key, forma, pre); }))
        return false;
    // Read again once the grid has closed its editor.
    QTimer::singleShot(0, this, [this, key] {
        guarded(this, [&] {
            // reloadAt gives the entry's new row, negative when it is not found, so the selection
            // follows the corrected entry.
            const int at = m_model->reloadAt(key);
            if (at >= 0)
                m_grid->selectRow(at);
        });
        showTotals();
    });
    // True tells the proxy the edit was taken.
    return true;
}

void TFrmCaixa::removeSelected()
{
    const QModelIndex current = m_grid->currentIndex();
    // An empty or absent listing gets its own message before the selection is checked.
    if (!m_model || m_model->rowCount() == 0) {
        inform(this, QStringLiteral("Nenhum item para excluir!"));
        return;
    }
    if (!current.isValid()) {
        inform(this, QStringLiteral("Selecione na lista o item a excluir."));
        return;
    }
    const QVariant key = m_model->key(current.row());
    // The description is read before the confirmation, which quotes it.
    const QString historico = m_model->value(current.row(), QStringLiteral("HISTORICO")).toString();
    if (!confirm(this, QStringLiteral("Você tem certeza que deseja Excluir o Item ") + historico + QStringLiteral("?")))
        return;
    // The removal and the reload are guarded separately, so the grid is re-read even when the
    // removal fails.
    guarded(this, [&] { m_service.remove(key); });
    guarded(this, [&] { m_model->reload(); });
    showTotals();
}

void TFrmCaixa::print(bool detailed)
{
    // Reads the period from the boxes again rather than using m_listed, so a print needs no prior
    // listing.
    const auto p = period(kPrintMessage);
    if (!p)
        return;
    documents::CashBookPrint data;
    // If reading the data fails, no preview opens.
    if (!guarded(this, [&] { data = documents::readCashBook(m_service, m_context.db(), *p); }))
        return;
    PreviewOptions options;
    options.title = detailed ? QStringLiteral("Caixa Detalhado") : QStringLiteral("Caixa Resumido");
    // The detailed flag picks both the template and the preview's title.
    previewReport(
        this, m_context, detailed ? documents::kCashBookTemplate : documents::kCashSummaryTemplate,
        [&](report::ReportEngine &engine) { documents::bindCashBook(engine, data); }, options);
}

} // namespace qv::ui::intake
