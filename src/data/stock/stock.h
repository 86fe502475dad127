#pragma once
// The laboratory's stock of supplies: products (`estoque`), entries by batch
// (`estoque_entrada`), exits (`saida_est`), suppliers (`fornecedor`) and
// categories (`categoria`). Every call requires the session's right
// "FATURAMENTO", except the report queries, which the menu offers to all.
//
// The quantity of a product (`ESTOQUE`) changes only here, with an entry or
// an exit, in the same transaction as that movement's row: a failure midway
// writes nothing. An entry adds its quantity and records its price as the
// product's last price; an exit lowers the product and the batch it was
// taken from (the batch's `QUANT` is what is left of it).
//
// Codes of entries, exits and suppliers are filled by the database
// (identity columns), so two workstations never get the same one.
#include "data/listmodel.h"
#include "data/recordstore.h"
#include "data/session.h"
#include "data/sql.h"

#include <QDate>
#include <optional>
#include <vector>

namespace qv::data::stock {

// A product as the product form edits it. `stock` and `lastPrice` are read
// only: entries and exits keep them.
struct Product {
    QVariant code; // COD_PRODUTO; invalid for a product not yet written
    QString name;
    QString category;
    QString unit;
    double stock = 0;
    std::optional<double> minimum;
    std::optional<double> lastPrice;
};

// An entry: one batch received. Quantities and prices are what the person
// typed, read as numbers: nothing when the text was not a number.
struct Entry {
    QVariant code; // CODIGO once written; an entry written again keeps it
    std::optional<QDate> date;
    QVariant product;  // COD_PRODUTO
    QVariant supplier; // COD_FORNECEDOR, invalid for none
    QString supplierName; // as read back (FORNECEDOR); not written from here
    QString lot;
    std::optional<QDate> expiry;
    std::optional<double> quantity;
    std::optional<double> unitPrice; // an empty box reads as 0
};

// An exit. Without a batch it is taken from the batches that expire first
// (as many as the quantity needs).
struct Exit {
    std::optional<QDate> date;
    QVariant product;
    QVariant batch; // CODIGO of the entry, invalid for "the first to expire"
    std::optional<double> quantity;
    QString destination; // DESTINO, may be empty
};

// What is left of one batch.
struct Batch {
    QVariant code; // CODIGO of the entry
    QString lot;
    std::optional<QDate> expiry;
    QDate received;
    double remaining = 0;
};

// One exit row written (an exit taken from two batches writes two).
struct ExitRow {
    QVariant code;
    QString lot;
    double quantity = 0;
};

struct Choice {
    QVariant code;
    QString name;
};

// A query a print opens with its binds.
struct ReportQuery {
    QString sql;
    Binds binds;
};

// What the stock list keeps (both may be on).
struct StockFilter {
    bool belowMinimum = false;   // only products whose stock is under their minimum
    bool expiringOnly = false;   // only products with a batch expiring within `days`
    int days = 30;               // the window of the "expiring" mark and filter
};

class StockService {
public:
    explicit StockService(const Session &session);

    void checkAccess() const;

    // ---- products
    std::optional<Product> product(const QVariant &code) const;
    // "Produto" and "Categoria" are required ("Não posso gravar registro
    // incompleto!"); "Estoque Mínimo" may be empty, else from 0 to
    // core::limits::kQuantity; a category not yet listed joins the categories. A new
    // product's code is filled by the database. Stock and last price are
    // never written here. Returns the code.
    QVariant saveProduct(const Product &product) const;
    // Deletes the product; its entries and exits stay, for the period
    // reports, and keep the product's name.
    void removeProduct(const QVariant &code) const;
    // Code and name of every product, by name.
    std::vector<Choice> productChoices() const;
    // The entries of a product by date (the product form's grid).
    std::vector<Entry> entriesOf(const QVariant &product) const;

    // ---- movements
    // Writes a new entry (its quantity added to the product, its price
    // recorded as the last price) or, for an entry already written, its
    // changes: the quantity is then added only by the difference, so
    // "Gravar" pressed twice does not add twice. Returns the entry's code.
    // Refused, nothing written: no date or product ("Cadastro incompleto!."),
    // a quantity that is not a number above zero or is above
    // core::limits::kQuantity, a negative price or one above
    // core::limits::kMoney, a "Lote" longer than its column, an expiry
    // before the entry's date, a product that is gone, a change of product
    // on a written entry.
    QVariant saveEntry(const Entry &entry) const;
    // Writes the exit: the product and the batch are lowered and the exit
    // row written, all at once. Refused, nothing written: no date or
    // quantity ("Dados incompletos!."), no product, a quantity that is not a
    // number above zero or is above core::limits::kQuantity, a "Destino"
    // longer than its column, more than the product has in stock or the
    // chosen batch has left.
    std::vector<ExitRow> recordExit(const Exit &exit) const;
    // The batches of a product that still hold something, the first to
    // expire first (batches without expiry last).
    std::vector<Batch> batchesOf(const QVariant &product) const;

    // ---- suppliers (a plain registry)
    // Code, name, city, state, contact and telephone; by name.
    std::unique_ptr<ListModel> supplierList() const;
    std::vector<Choice> supplierChoices() const;
    std::optional<Record> supplier(const QVariant &code) const;
    // "Nome" is required ("Cadastro incompleto!."); a filled "UF" must be one
    // of the states and a filled "CEP" eight digits (kept as 99999-999); a
    // new supplier's code comes from the database. Returns the code.
    QVariant saveSupplier(const QVariant &code, const Record &values) const;
    void removeSupplier(const QVariant &code) const;

    // ---- categories
    QStringList categories() const;
    // Refused when blank, longer than its column or already there.
    void addCategory(const QString &description) const;
    void removeCategory(const QString &description) const;

    // ---- prints (no right: the menu offers them to all)
    static ReportQuery stockReport();
    static ReportQuery minimumReport();
    // "digite uma data válida!" when a date is missing.
    static ReportQuery entriesReport(const std::optional<QDate> &from, const std::optional<QDate> &to);
    static ReportQuery exitsReport(const std::optional<QDate> &from, const std::optional<QDate> &to);

private:
    const Session &m_session;
    RecordStore m_products;
    RecordStore m_suppliers;
};

// Messages of the refusals, as the screens show them.
namespace message {
inline const QString EntryIncomplete = QStringLiteral("Cadastro incompleto!.");
inline const QString ExitIncomplete = QStringLiteral("Dados incompletos!.");
inline const QString ProductIncomplete = QStringLiteral("Não posso gravar registro incompleto!");
inline const QString BadQuantity = QStringLiteral("Quantidade inválida: digite um número maior que zero.");
inline const QString BadPrice = QStringLiteral("Preço unitário inválido: digite um número, zero ou maior.");
inline const QString ExpiryBeforeEntry = QStringLiteral("A validade não pode ser anterior à data da entrada.");
inline const QString BadDate = QStringLiteral("digite uma data válida!");
} // namespace message

} // namespace qv::data::stock
