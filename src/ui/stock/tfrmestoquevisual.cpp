/*
 * Builds the stock screen: a grid over the stock list model, filter controls that re-read it, and
 * two side panels for recording entries and exits. openEntry and openExit each hide the other
 * panel, so at most one panel is visible. MarkDelegate paints rows from the model's ExpiringRole
 * and BelowMinimumRole. The search, sort, filter and movement calls run inside guarded. After a
 * change, refresh reapplies the filter and restores the selection by product key. The panels
 * report movements through stockChanged, which makes the screen refresh and select the moved
 * product. The product form, supplier and category dialogs open modally from here.
 */
#include "ui/stock/tfrmestoquevisual.h"

#include "ui/common/appcontext.h"
#include "ui/common/casebox.h"
#include "ui/common/datebox.h"
#include "ui/common/fitscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/common/titlebar.h"
#include "ui/stock/stockwidgets.h"
#include "ui/stock/supplierforms.h"
#include "ui/stock/tfrmcadestoque.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv::ui {

using data::stock::StockListModel;

namespace {

// Colours of the marks: the row of a product below its minimum in red, a
// product with a batch expiring soon on an orange ground.
const QColor kBelowMinimum(0xc6, 0x28, 0x28);
const QColor kExpiring(0xff, 0xe0, 0xb2);

class MarkDelegate : public ValueDelegate {
public:
    using ValueDelegate::ValueDelegate;
    // Adds the marks on top of ValueDelegate's styling. An expiring row gets the orange ground. A
    // row below its minimum gets bold red text, with a light red for highlighted text so it stays
    // readable on the selection colour.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        ValueDelegate::initStyleOption(option, index);
        if (index.data(StockListModel::ExpiringRole).toBool())
            option->backgroundBrush = kExpiring;
        if (index.data(StockListModel::BelowMinimumRole).toBool()) {
            option->palette.setColor(QPalette::Text, kBelowMinimum);
            option->palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xcd, 0xd2));
            option->font.setBold(true);
        }
    }
};

// A swatch label in the same colours as the marks, so the legend beside each filter matches the
// grid.
QLabel *legend(QWidget *parent, const QString &text, const QColor &ground, const QColor &ink)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; padding: 2px 6px; border: 1px solid #bbb; }")
                         .arg(ground.name(), ink.name()));
    return l;
}

// With autoDefault off, Enter in a panel box is handled only by the returnPressed chain that
// layOut builds.
QPushButton *panelButton(QWidget *parent, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- the panels -----------------------------------------------------------

MovementPanel::MovementPanel(const QString &title, const data::stock::StockService &service, QWidget *parent)
    : QGroupBox(title, parent), m_service(service)
{
    // Creates the boxes both panels share. Each subclass creates its own boxes and then calls
    // layOut, so the rows follow the subclass's order.
    m_date = new DateBox(this);
    m_product = productCombo(this);
    m_new = panelButton(this, QStringLiteral("Novo"));
    m_save = panelButton(this, QStringLiteral("Gravar"));
    m_cancel = panelButton(this, QStringLiteral("Cancelar"));
}

void MovementPanel::layOut(const std::vector<std::pair<QString, QWidget *>> &rows)
{
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Data"), m_date);
    for (const auto &[caption, box] : rows)
        form->addRow(caption, box);
    // Enter moves on as Tab does; on the last box it saves.
    std::vector<QLineEdit *> typed{m_date};
    // Only editable QLineEdits join the Enter chain. Combos and read-only boxes, such as the
    // exit's expiry, are skipped. The date box comes first, as in the form.
    for (const auto &row : rows)
        if (auto *line = qobject_cast<QLineEdit *>(row.second); line && !line->isReadOnly())
            typed.push_back(line);
    for (QLineEdit *line : typed)
        connect(line, &QLineEdit::returnPressed, this, [this, line, last = typed.back()] {
            if (line == last)
                m_save->click();
            else
                focusNextChild();
        });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addLayout(buttons);
    box->addStretch(1);
}

// Resets the panel for a new movement. Novo stays disabled until a save succeeds. Focus goes to
// the product combo while it is on its first item, otherwise to firstBox.
void MovementPanel::restart(QWidget *firstBox)
{
    m_date->setDate(QDate::currentDate());
    m_new->setEnabled(false);
    (m_product->currentIndex() > 0 ? firstBox : m_product)->setFocus();
}

EntryPanel::EntryPanel(const data::stock::StockService &service, QWidget *parent)
    : MovementPanel(QStringLiteral("ENTRADA NO ESTOQUE"), service, parent)
{
    m_supplier = new QComboBox(this);
    m_lot = new CaseBox(CaseBox::Case::Upper, this);
    m_expiry = new DateBox(this);
    m_quantity = new QLineEdit(this);
    m_price = new QLineEdit(this);
    layOut({{QStringLiteral("Fornecedor"), m_supplier},
            {QStringLiteral("Produto"), m_product},
            {QStringLiteral("Lote"), m_lot},
            {QStringLiteral("Validade"), m_expiry},
            {QStringLiteral("Quantidade"), m_quantity},
            {QStringLiteral("Preço Unitário"), m_price}});

    connect(m_new, &QPushButton::clicked, this, &EntryPanel::startNew);
    connect(m_save, &QPushButton::clicked, this, &EntryPanel::save);
    // Forgets the written entry's code, so saved() reports false and the next start begins clean.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_code = QVariant();
        hide();
        emit closed();
    });
}

// Refills the supplier list with nothing selected and the product list with the given product
// selected, then empties the boxes and shows the panel.
void EntryPanel::start(const QVariant &product)
{
    fillChoices(m_supplier, m_service.supplierChoices(), QVariant(), true);
    fillChoices(m_product, m_service.productChoices(), product, true);
    startNew();
    show();
}

void EntryPanel::startNew()
{
    // With m_code cleared the next save sends no code. A save repeated without Novo sends the code
    // just written.
    m_code = QVariant();
    m_lot->clear();
    m_expiry->clearDate();
    m_quantity->clear();
    m_price->clear();
    // Supplier and product are not cleared, so a run of entries for the same product and supplier
    // needs only lot, expiry, quantity and price.
    restart(m_lot);
}

bool EntryPanel::save()
{
    data::stock::Entry e;
    e.code = m_code;
    e.date = m_date->date();
    e.product = chosenCode(m_product);
    e.supplier = m_supplier->currentData();
    e.lot = m_lot->text();
    e.expiry = m_expiry->date();
    // A blank expiry means no expiry. Text that is not blank but does not parse is refused, and
    // the panel keeps what was typed.
    if (!m_expiry->isBlank() && !e.expiry) {
        warn(this, QStringLiteral("Validade inválida: digite a data como dd/mm/aaaa."));
        return false;
    }
    e.quantity = typedNumber(m_quantity);
    // An empty price is sent as 0.0, while the quantity is passed exactly as typedNumber returns
    // it.
    e.unitPrice = m_price->text().trimmed().isEmpty() ? std::optional<double>(0.0) : typedNumber(m_price);
    QVariant written;
    if (!guarded(this, [&] { written = m_service.saveEntry(e); }))
        return false;
    // Keeping the returned code makes saved() true, and a second Gravar sends this code again.
    m_code = written;
    // The screen reacts by re-reading the list and selecting this product.
    emit stockChanged(e.product);
    inform(this, QStringLiteral("Item incluído com sucesso!."));
    m_new->setEnabled(true);
    return true;
}

ExitPanel::ExitPanel(const data::stock::StockService &service, QWidget *parent)
    : MovementPanel(QStringLiteral("SAÍDA DO ESTOQUE"), service, parent)
{
    m_batch = new QComboBox(this);
    m_expiry = new DateBox(this);
    // The exit's expiry is only shown: showExpiry fills it from the batch, and it stays out of the
    // Enter chain and the tab order.
    m_expiry->setReadOnly(true);
    m_expiry->setFocusPolicy(Qt::NoFocus);
    m_quantity = new QLineEdit(this);
    m_destination = new CaseBox(CaseBox::Case::Upper, this);
    layOut({{QStringLiteral("Produto"), m_product},
            {QStringLiteral("Lote"), m_batch},
            {QStringLiteral("Validade"), m_expiry},
            {QStringLiteral("Quantidade"), m_quantity},
            {QStringLiteral("Destino"), m_destination}});

    // Changing the product re-reads its batches. This runs from a signal with no caller to handle
    // a failure, hence the guarded wrapper.
    connect(m_product, &QComboBox::currentIndexChanged, this, [this] { guarded(this, [this] { listBatches(); }); });
    connect(m_batch, &QComboBox::currentIndexChanged, this, &ExitPanel::showExpiry);
    connect(m_new, &QPushButton::clicked, this, &ExitPanel::startNew);
    connect(m_save, &QPushButton::clicked, this, &ExitPanel::save);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

void ExitPanel::start(const QVariant &product)
{
    fillChoices(m_product, m_service.productChoices(), product, true);
    listBatches();
    startNew();
    show();
}

void ExitPanel::startNew()
{
    // Clears the lock that save sets after a written exit, so Gravar works again.
    m_saved = false;
    m_quantity->clear();
    m_destination->clear();
    guarded(this, [this] { listBatches(); });
    restart(m_quantity);
}

void ExitPanel::listBatches()
{
    // Signals are blocked while the combo is rebuilt, so showExpiry does not run for each added
    // item against a half-filled m_batches. It runs once at the end. Item 0 carries no data; item
    // i stands for m_batches[i-1], with that batch's code as data.
    m_batch->blockSignals(true);
    m_batch->clear();
    m_batches.clear();
    const QVariant product = m_product->currentData();
    if (product.isValid())
        m_batches = m_service.batchesOf(product);
    m_batch->addItem(QStringLiteral("(o primeiro a vencer)"));
    for (const data::stock::Batch &b : m_batches)
        m_batch->addItem(QStringLiteral("%1 - val. %2 - saldo %3")
                             .arg(b.lot.isEmpty() ? QStringLiteral("(sem lote)") : b.lot,
                                  b.expiry ? b.expiry->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("--"),
                                  numberText(b.remaining)),
                         b.code);
    m_batch->blockSignals(false);
    showExpiry();
}

void ExitPanel::showExpiry()
{
    // The expiry of the batch the exit will take from: the chosen one, or
    // the first to expire.
    const int at = m_batch->currentIndex();
    // Index 0 shows m_batches[0], taken as the first to expire; index 2 shows m_batches[1]. With
    // no batches, or a batch without expiry, the box is cleared.
    const data::stock::Batch *b = at > 0 ? &m_batches[size_t(at - 1)] : (m_batches.empty() ? nullptr : &m_batches[0]);
    if (b && b->expiry)
        m_expiry->setDate(*b->expiry);
    else
        m_expiry->clearDate();
}

bool ExitPanel::save()
{
    // A written exit is never sent twice: Gravar does nothing until Novo clears m_saved.
    if (m_saved)
        return false;
    data::stock::Exit x;
    x.date = m_date->date();
    x.product = chosenCode(m_product);
    // Item 0 has no data, so keeping the first-to-expire choice sends an invalid batch.
    x.batch = m_batch->currentData();
    x.quantity = typedNumber(m_quantity);
    x.destination = m_destination->text();
    std::vector<data::stock::ExitRow> rows;
    if (!guarded(this, [&] { rows = m_service.recordExit(x); }))
        return false;
    m_saved = true;
    emit stockChanged(x.product);
    inform(this, QStringLiteral("Baixa no estoque executada com sucesso\"."));
    m_new->setEnabled(true);
    // Batches are re-read so each item's saldo reflects the exit just written.
    guarded(this, [this] { listBatches(); });
    return true;
}

// ---- the stock screen ------------------------------------------------------

TFrmEstoqueVisual::TFrmEstoqueVisual(AppContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_service(context.session())
{
    setWindowTitle(QStringLiteral("CONTROLE DE ESTOQUE"));
    // Opens with a default filter; refresh later sets it from the check boxes and the days.
    m_list = data::stock::openStockList(context.session(), {});

    const TitleBar title = makeTitleBar(this, QStringLiteral("CONTROLE DE ESTOQUE"));

    m_search = new CaseBox(CaseBox::Case::Upper, this);
    m_belowMinimum = new QCheckBox(QStringLiteral("Só abaixo do mínimo"), this);
    m_expiring = new QCheckBox(QStringLiteral("Só com lote vencendo em"), this);
    m_days = new QSpinBox(this);
    m_days->setRange(0, 3650);
    m_days->setValue(30);
    m_days->setSuffix(QStringLiteral(" dias"));
    m_days->setToolTip(QStringLiteral("Lotes que vencem até esta quantidade de dias a partir de hoje "
                                      "(os já vencidos também) ficam marcados"));
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    filters->addWidget(m_search, 2);
    filters->addSpacing(12);
    filters->addWidget(m_belowMinimum);
    filters->addWidget(legend(this, QStringLiteral("Abaixo do mínimo"), Qt::white, kBelowMinimum));
    filters->addSpacing(12);
    filters->addWidget(m_expiring);
    filters->addWidget(m_days);
    filters->addWidget(legend(this, QStringLiteral("Lote vencendo"), kExpiring, Qt::black));
    filters->addStretch(1);

    m_grid = new QTableView(this);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // The delegate is parented to the grid and is deleted with it. The model is owned by m_list,
    // which is declared before the grid's parent dialog releases its children.
    m_grid->setItemDelegate(new MarkDelegate(m_grid));
    m_grid->setModel(m_list.get());
    m_grid->horizontalHeader()->setSectionsClickable(true);

    m_entry = new EntryPanel(m_service, this);
    m_exit = new ExitPanel(m_service, this);
    // Both panels start hidden at a fixed width beside the grid.
    m_entry->hide();
    m_exit->hide();
    m_entry->setFixedWidth(360);
    m_exit->setFixedWidth(360);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addWidget(m_entry);
    middle->addWidget(m_exit);

    auto *newItem = new QPushButton(QStringLiteral("Novo Item"), this);
    auto *edit = new QPushButton(QStringLiteral("Editar"), this);
    auto *remove = new QPushButton(QStringLiteral("Excluir"), this);
    m_entryButton = new QPushButton(QStringLiteral("Entrada"), this);
    m_exitButton = new QPushButton(QStringLiteral("Saída"), this);
    auto *suppliers = new QPushButton(QStringLiteral("Fornecedores"), this);
    auto *categories = new QPushButton(QStringLiteral("Categoria"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {newItem, edit, remove, m_entryButton, m_exitButton, suppliers, categories}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addLayout(filters);
    box->addLayout(middle, 1);
    box->addLayout(buttons);
    resize(1200, 640);
    keepOnScreen(this);

    connect(title.exit, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_search, &QLineEdit::textChanged, this, &TFrmEstoqueVisual::search);
    connect(m_belowMinimum, &QCheckBox::toggled, this, &TFrmEstoqueVisual::refresh);
    connect(m_expiring, &QCheckBox::toggled, this, &TFrmEstoqueVisual::refresh);
    // Any filter change re-reads the list at once. The days go to setFilter whether or not the
    // expiring box is checked.
    connect(m_days, &QSpinBox::valueChanged, this, &TFrmEstoqueVisual::refresh);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmEstoqueVisual::sortByColumn);
    connect(m_grid, &QTableView::doubleClicked, this, &TFrmEstoqueVisual::editCurrent);
    connect(newItem, &QPushButton::clicked, this, &TFrmEstoqueVisual::newItem);
    connect(edit, &QPushButton::clicked, this, &TFrmEstoqueVisual::editCurrent);
    connect(remove, &QPushButton::clicked, this, &TFrmEstoqueVisual::removeCurrent);
    connect(m_entryButton, &QPushButton::clicked, this, &TFrmEstoqueVisual::openEntry);
    connect(m_exitButton, &QPushButton::clicked, this, &TFrmEstoqueVisual::openExit);
    connect(suppliers, &QPushButton::clicked, this, &TFrmEstoqueVisual::openSuppliers);
    connect(categories, &QPushButton::clicked, this, &TFrmEstoqueVisual::openCategories);
    // After a movement the list shows the product moved.
    auto moved = [this](const QVariant &product) {
        refresh();
        selectKey(product);
    };
    connect(m_entry, &EntryPanel::stockChanged, this, moved);
    connect(m_exit, &ExitPanel::stockChanged, this, moved);

    fit();
    // Selects the first row so Editar, Excluir and the panels start with a product.
    if (m_list->rowCount() > 0)
        m_grid->selectRow(0);
    m_search->setFocus();
}

void TFrmEstoqueVisual::fit()
{
    fitColumns(m_grid, 1);
}

QVariant TFrmEstoqueVisual::currentKey() const
{
    const QModelIndex at = m_grid->currentIndex();
    // Maps the grid's current row to the model's key. With no current index the key is invalid,
    // and the callers that need a product return early.
    return at.isValid() ? m_list->key(at.row()) : QVariant();
}

bool TFrmEstoqueVisual::selectKey(const QVariant &key)
{
    int row = -1;
    // If guarded returns without the lambda finishing, row keeps -1 and nothing is selected.
    guarded(this, [&] { row = m_list->findKey(key); });
    if (row < 0)
        return false;
    m_grid->selectRow(row);
    m_grid->scrollTo(m_list->index(row, 0));
    return true;
}

void TFrmEstoqueVisual::refresh()
{
    // The key is read before setFilter rebuilds the rows, so the same product can be reselected.
    // When it has been filtered out the first row is taken instead, and an empty list leaves no
    // selection.
    const QVariant key = currentKey();
    guarded(this, [&] {
        m_list->setFilter({m_belowMinimum->isChecked(), m_expiring->isChecked(), m_days->value()});
        fit();
        if (!selectKey(key) && m_list->rowCount() > 0)
            m_grid->selectRow(0);
    });
}

void TFrmEstoqueVisual::sortByColumn(int column)
{
    // Clicks on a column without a field name in StockListModel::fields() are ignored.
    const QString field = StockListModel::fields().value(column);
    if (field.isEmpty())
        return;
    const QVariant key = currentKey();
    const bool ascending = m_toggle.next();
    guarded(this, [&] {
        m_list->sortBy(field, ascending);
        selectKey(key);
    });
}

void TFrmEstoqueVisual::search(const QString &text)
{
    int row = -1;
    guarded(this, [&] { row = m_list->locate(text); });
    // A miss leaves the selection where it was; the search moves the selection but filters nothing
    // out. A hit is scrolled to the top of the grid.
    if (row >= 0) {
        m_grid->selectRow(row);
        m_grid->scrollTo(m_list->index(row, 0), QAbstractItemView::PositionAtTop);
    }
}

void TFrmEstoqueVisual::newItem()
{
    guarded(this, [&] {
        // If the form's constructor throws, the rest of the lambda is skipped and the list is not
        // re-read.
        TFrmCadEstoque form(m_service, QVariant(), this);
        form.exec();
        // Clearing the search emits textChanged, which runs search with empty text before the
        // refresh.
        m_search->clear();
        refresh();
        // After the refresh, the new product is selected by the code the form wrote.
        selectKey(form.savedCode());
    });
}

void TFrmEstoqueVisual::editCurrent()
{
    const QVariant key = currentKey();
    if (!key.isValid())
        return;
    guarded(this, [&] {
        TFrmCadEstoque form(m_service, key, this);
        form.exec();
        m_search->clear();
        refresh();
    });
}

void TFrmEstoqueVisual::removeCurrent()
{
    const QVariant key = currentKey();
    if (!key.isValid())
        return;
    // The name for the question comes from the model's PRODUTO value on the current row.
    const QString name = m_list->value(m_grid->currentIndex().row(), QStringLiteral("PRODUTO")).toString();
    if (!confirm(this, QStringLiteral("Você tem certeza que deseja Excluir o Item ") + name + QStringLiteral("?")))
        return;
    // refresh runs whether or not the removal went through.
    guarded(this, [&] { m_service.removeProduct(key); });
    refresh();
}

void TFrmEstoqueVisual::openEntry()
{
    // The exit panel is hidden first. An invalid currentKey starts the entry panel with no product
    // chosen.
    m_exit->hide();
    guarded(this, [&] { m_entry->start(currentKey()); });
}

void TFrmEstoqueVisual::openExit()
{
    m_entry->hide();
    // Mirrors openEntry: the entry panel is hidden before the exit panel starts.
    guarded(this, [&] { m_exit->start(currentKey()); });
}

void TFrmEstoqueVisual::openSuppliers()
{
    // Both constructor and exec run inside guarded. A throw from the constructor skips exec.
    guarded(this, [&] {
        TFrmFornecedores form(m_service, this);
        form.exec();
    });
}

void TFrmEstoqueVisual::openCategories()
{
    // The categories dialog opens the same way, with exec skipped if its constructor throws.
    guarded(this, [&] {
        TFrmCategoria form(m_service, this);
        form.exec();
    });
}

} // namespace qv::ui
