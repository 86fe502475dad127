/*
 * Builds the product form and handles its two actions. The constructor loads the product by code,
 * or starts blank when the code is invalid, then fills the boxes, the category combo and the
 * read-only grid of the product's entries. save copies the loaded product, overwrites the typed
 * fields, checks the minimum and hands the product to the service. On success it keeps the written
 * code for savedCode and accepts the dialog. removeProduct asks before deleting and then closes
 * the dialog. Code, stock and last price are shown read-only because the database and stock
 * movements keep them.
 */
#include "ui/stock/tfrmcadestoque.h"

#include "ui/common/casebox.h"
#include "ui/common/listscreen.h"
#include "ui/common/messages.h"
#include "ui/common/numbers.h"
#include "ui/common/titlebar.h"
#include "ui/stock/stockwidgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace qv::ui {

namespace {

// Makes the grey box for values the user never types. NoFocus also keeps Tab from stopping on it.
QLineEdit *shown(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setToolTip(QStringLiteral("Mantido pelas entradas e saídas do estoque"));
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #f0f0f0; }"));
    return box;
}

// Builds one grid cell. Numbers go through numberText with the given decimals and are
// right-aligned; everything else goes through displayText.
QTableWidgetItem *cellOf(const QVariant &value, bool number = false, int decimals = -1)
{
    auto *item = new QTableWidgetItem(number ? numberText(value, decimals) : displayText(value));
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Turns an absent date into an invalid QVariant, so the cell gets a null value instead of a
// default date.
QVariant orNull(const std::optional<QDate> &d)
{
    return d ? QVariant(*d) : QVariant();
}

} // namespace

TFrmCadEstoque::TFrmCadEstoque(const data::stock::StockService &service, const QVariant &code, QWidget *parent)
    : QDialog(parent), m_service(service)
{
    setWindowTitle(QStringLiteral("E S T O Q U E"));
    // An invalid code leaves m_product default-constructed, which is the new-product case. A valid
    // code the service no longer finds refuses the whole form before any widget is built.
    if (code.isValid()) {
        const auto p = service.product(code);
        if (!p)
            throw data::Refusal(QStringLiteral("Este produto não está mais cadastrado."));
        m_product = *p;
    }
    const TitleBar title = makeTitleBar(this, QStringLiteral("E S T O Q U E"));

    m_code = shown(this);
    m_code->setToolTip(QStringLiteral("Dado pelo sistema ao gravar"));
    m_category = new QComboBox(this);
    m_name = new CaseBox(CaseBox::Case::Upper, this);
    m_unit = new CaseBox(CaseBox::Case::Upper, this);
    m_stock = shown(this);
    m_minimum = new QLineEdit(this);
    m_lastPrice = shown(this);

    // The product's own category is appended when the service list lacks it, so setCurrentText
    // below can show it. The empty first item lets a product have no category.
    QStringList categories = service.categories();
    if (!m_product.category.isEmpty() && !categories.contains(m_product.category))
        categories << m_product.category;
    m_category->addItem(QString());
    m_category->addItems(categories);
    // A category not yet listed may be typed: it joins the list when saved.
    m_category->setEditable(true);
    // NoInsert keeps a typed category out of the item list; save reads it through currentText.
    m_category->setInsertPolicy(QComboBox::NoInsert);
    m_category->setCurrentText(m_product.category);
    // Typed text is upper-cased in place and the cursor is put back. For example, typing "ab"
    // shows "AB" with the cursor still at 2. textEdited fires only on user edits, so the setText
    // here does not run this lambda again.
    connect(m_category->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (typed != typed.toUpper()) {
            const int at = m_category->lineEdit()->cursorPosition();
            m_category->lineEdit()->setText(typed.toUpper());
            m_category->lineEdit()->setCursorPosition(at);
        }
    });

    m_code->setText(m_product.code.isValid() ? m_product.code.toString() : QStringLiteral("(novo)"));
    m_name->setText(m_product.name);
    m_unit->setText(m_product.unit);
    m_stock->setText(numberText(m_product.stock));
    // An unset minimum or last price leaves the box empty instead of showing zero. The price
    // always shows two decimals.
    m_minimum->setText(m_product.minimum ? numberText(*m_product.minimum) : QString());
    m_lastPrice->setText(m_product.lastPrice ? numberText(*m_product.lastPrice, 2) : QString());

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), m_code);
    form->addRow(QStringLiteral("Categoria"), m_category);
    form->addRow(QStringLiteral("Produto"), m_name);
    form->addRow(QStringLiteral("Unidade"), m_unit);
    form->addRow(QStringLiteral("Estoque"), m_stock);
    form->addRow(QStringLiteral("Estoque Mínimo"), m_minimum);
    form->addRow(QStringLiteral("Último Preço"), m_lastPrice);

    m_entries = new QTableWidget(this);
    m_entries->setColumnCount(6);
    m_entries->setHorizontalHeaderLabels({QStringLiteral("DATA"), QStringLiteral("FORNECEDOR"), QStringLiteral("LOTE"),
                                          QStringLiteral("VALIDADE"), QStringLiteral("SALDO"),
                                          QStringLiteral("PREÇO UNIT")});
    m_entries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entries->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entries->verticalHeader()->hide();
    // A new product has no code, so its entries grid stays empty.
    if (m_product.code.isValid()) {
        const std::vector<data::stock::Entry> entries = service.entriesOf(m_product.code);
        m_entries->setRowCount(int(entries.size()));
        for (int r = 0; r < int(entries.size()); ++r) {
            const data::stock::Entry &e = entries[size_t(r)];
            m_entries->setItem(r, 0, cellOf(orNull(e.date)));
            m_entries->setItem(r, 1, cellOf(e.supplierName));
            m_entries->setItem(r, 2, cellOf(e.lot));
            m_entries->setItem(r, 3, cellOf(orNull(e.expiry)));
            // Quantity uses numberText's default decimals; the unit price is fixed at two.
            m_entries->setItem(r, 4, cellOf(e.quantity ? QVariant(*e.quantity) : QVariant(), true));
            m_entries->setItem(r, 5, cellOf(e.unitPrice ? QVariant(*e.unitPrice) : QVariant(), true, 2));
        }
    }
    fitColumns(m_entries, 1);

    m_save = new QPushButton(QStringLiteral("Gravar"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_delete = new QPushButton(QStringLiteral("Excluir"), this);
    // Excluir is enabled only for a product that already has a code.
    m_delete->setEnabled(m_product.code.isValid());
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_save, cancel, m_delete}) {
        // With autoDefault off, none of these buttons becomes the default, so Enter in a box does
        // not press Gravar or Excluir.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto *box = new QVBoxLayout(this);
    box->addLayout(title.layout);
    box->addLayout(buttons);
    box->addLayout(form);
    box->addWidget(new QLabel(QStringLiteral("Entradas do produto"), this));
    box->addWidget(m_entries, 1);
    resize(720, 560);

    connect(title.exit, &QToolButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &TFrmCadEstoque::save);
    connect(m_delete, &QPushButton::clicked, this, &TFrmCadEstoque::removeProduct);
    (m_product.code.isValid() ? static_cast<QWidget *>(m_name) : m_category)->setFocus();
}

bool TFrmCadEstoque::save()
{
    // Starts from the loaded product, so the fields the form does not edit (code, stock, last
    // price) are sent as loaded. For a new product the code stays invalid.
    data::stock::Product p = m_product;
    p.name = m_name->text();
    p.category = m_category->currentText();
    p.unit = m_unit->text();
    const QString minimum = m_minimum->text().trimmed();
    // An empty minimum means no minimum. Text that typedNumber cannot read becomes NaN, so the
    // check below refuses it and the form stays open.
    p.minimum = minimum.isEmpty() ? std::nullopt : std::optional<double>(typedNumber(m_minimum).value_or(std::nan("")));
    if (p.minimum && std::isnan(*p.minimum)) {
        warn(this, QStringLiteral("Estoque mínimo inválido: digite um número, zero ou maior."));
        return false;
    }
    QVariant written;
    // When guarded returns false the dialog stays open and m_saved is untouched, so savedCode
    // stays invalid.
    if (!guarded(this, [&] { written = m_service.saveProduct(p); }))
        return false;
    // Kept for savedCode, which the stock screen uses to select the new product.
    m_saved = written;
    accept();
    return true;
}

void TFrmCadEstoque::removeProduct()
{
    // A product that was never saved has nothing to delete.
    if (!m_product.code.isValid())
        return;
    if (confirm(this, QStringLiteral("Você tem certeza que deseja Excluir o Item ") + m_product.name + QStringLiteral("?")))
        guarded(this, [&] { m_service.removeProduct(m_product.code); });
    accept();
}

} // namespace qv::ui
