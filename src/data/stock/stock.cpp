/*
 * Keeps the laboratory's stock: products, their suppliers and categories, entries that add to a
 * product's stock and become batches, and exits that take from them. An entry or exit runs in one
 * transaction that first locks the product row, so two workstations moving the same product take
 * turns. The product's ESTOQUE and each batch's remaining QUANT in estoque_entrada change
 * together, and every exit portion is written to saida_est. The report methods only build the
 * query and its parameters for a print.
 */
#include "data/stock/stock.h"

#include "core/limits.h"
#include "data/registries/rowservice.h"

#include <QLocale>

namespace qv::data::stock {

namespace {

using registries::isBlank;

// Refusal naming the box when a typed number passes its limit (its other
// rules, such as above zero, are checked with their own messages).
void requireAtMost(const QString &field, double value, double max, core::Figure figure)
{
    // core::rangeProblem gives an empty text when the value is within max for that kind of figure,
    // else the message naming the field.
    const QString problem = core::rangeProblem(field, value, max, figure);
    if (!problem.isEmpty())
        throw Refusal(problem);
}

// Column -> box name, which the row stores use when a refusal names a box; saveSupplier asks them
// for UF and CEP.
const Captions kProductCaptions{{"PRODUTO", "Produto"}, {"CATEGORIA", "Categoria"}, {"UNIDADE", "Unidade"}};
const Captions kSupplierCaptions{
    {"NOME", "Nome"},     {"ENDERECO", "Endereço"}, {"BAIRRO", "Bairro"},   {"CIDADE", "Cidade"},
    {"UF", "UF"},         {"CEP", "CEP"},           {"CONTATO", "contato"}, {"EMAIL", "E-mail"},
    {"TEL", "Telefones"}, {"CEL", "Celular"},       {"HOME", "Home Page"},
};

// Quantities are sums of typed decimals (0,1 + 0,2 is not exactly 0,3):
// they are compared to this precision.
constexpr double kSlack = 1e-9;

QString amount(double v)
{
    // Brazilian formatting with no more digits than needed: 2.5 shows as "2,5" and 3 as "3".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', QLocale::FloatingPointShortest);
}

// A typed quantity: above zero and within the limit.
double positiveQuantity(const std::optional<double> &q)
{
    // The negated comparison also refuses a value that is not a number; zero and negatives are
    // refused too.
    if (!q || !(*q > 0))
        throw Refusal(message::BadQuantity);
    requireAtMost(QStringLiteral("Quantidade"), *q, core::limits::kQuantity, core::Figure::Whole);
    return *q;
}

QVariant dateOrNull(const std::optional<QDate> &d)
{
    // An empty date is bound as a null of date type rather than an untyped invalid value.
    return d ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
}

std::optional<QDate> dateOf(const QVariant &v)
{
    // A null column, or one that does not read as a valid date, is empty.
    if (v.isNull() || !v.toDate().isValid())
        return std::nullopt;
    return v.toDate();
}

std::optional<double> numberOf(const QVariant &v)
{
    // Null stays empty instead of becoming 0, so a minimum or price never typed differs from a
    // zero.
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// The product row locked for this transaction: nobody else changes its
// stock until the caller commits. Refused when the product is gone.
struct LockedProduct {
    QString name;
    double stock;
};

LockedProduct lockProduct(const QSqlDatabase &db, const QVariant &code)
{
    // When another workstation holds the row, its fetch is refused and nextRow throws DbError, so
    // the product is never taken as deleted.
    QSqlQuery q = exec(db, QStringLiteral("select produto, estoque from estoque where cod_produto = :vprod with lock"),
                       {{":vprod", code}});
    if (!nextRow(q))
        throw Refusal(QStringLiteral("O produto escolhido não está mais cadastrado."));
    // A null stock reads as 0.
    return {text(q.value(0)), q.value(1).toDouble()};
}

void addToStock(const QSqlDatabase &db, const QVariant &product, double delta)
{
    // The change is added in the server, so the stored stock is never read and written back; a
    // null stock counts as 0. Exits pass a negative delta.
    exec(db, QStringLiteral("update estoque set estoque = coalesce(estoque, 0) + :vq where cod_produto = :vprod"),
         {{":vq", delta}, {":vprod", product}});
}

// Code and name of each row the query gives.
std::vector<Choice> choices(const QSqlDatabase &db, const QString &sql)
{
    std::vector<Choice> out;
    QSqlQuery q = exec(db, sql);
    while (q.next())
        out.push_back({q.value(0), text(q.value(1))});
    return out;
}

// A batch from the columns codigo, lote, validade, data, quant.
Batch batchOf(const QSqlQuery &q)
{
    // remaining is the entry's quant column, which exits lower; a null validity is an empty
    // expiry.
    return {q.value(0), text(q.value(1)), dateOf(q.value(2)), q.value(3).toDate(), q.value(4).toDouble()};
}

void requirePeriod(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    // Both ends must be given and valid dates.
    if (!from || !to || !from->isValid() || !to->isValid())
        throw Refusal(message::BadDate);
}

} // namespace

// Row stores over estoque and fornecedor, keyed by their code columns.
StockService::StockService(const Session &session)
    : m_session(session), m_products(session.db(), "estoque", "COD_PRODUTO", kProductCaptions),
      m_suppliers(session.db(), "fornecedor", "COD_FORNECEDOR", kSupplierCaptions)
{
}

void StockService::checkAccess() const
{
    // Every method that calls this needs the user's Faturamento right.
    m_session.require(right::Faturamento);
}

// ---- products ---------------------------------------------------------

std::optional<Product> StockService::product(const QVariant &code) const
{
    checkAccess();
    const std::optional<Record> r = m_products.read(code);
    if (!r)
        return std::nullopt;
    Product p;
    p.code = r->value("COD_PRODUTO");
    p.name = text(r->value("PRODUTO"));
    p.category = text(r->value("CATEGORIA"));
    p.unit = text(r->value("UNIDADE"));
    // A null stock reads as 0, while an empty minimum or last price stays empty.
    p.stock = r->value("ESTOQUE").toDouble();
    p.minimum = numberOf(r->value("ESTOQUE_MIN"));
    p.lastPrice = numberOf(r->value("ULTIMO_PRECO"));
    return p;
}

QVariant StockService::saveProduct(const Product &product) const
{
    checkAccess();
    if (product.name.trimmed().isEmpty() || product.category.trimmed().isEmpty())
        throw Refusal(message::ProductIncomplete);
    // An empty minimum is allowed; a negative one, or one that is not a number, is not.
    if (product.minimum && !(*product.minimum >= 0))
        throw Refusal(QStringLiteral("Estoque mínimo inválido: digite um número, zero ou maior."));
    if (product.minimum)
        requireAtMost(QStringLiteral("Estoque Mínimo"), *product.minimum, core::limits::kQuantity, core::Figure::Whole);
    // A typed null in ESTOQUE_MIN clears a minimum that was set.
    Record row{{"PRODUTO", product.name.trimmed()},
               {"CATEGORIA", product.category.trimmed()},
               {"UNIDADE", product.unit.trimmed()},
               {"ESTOQUE_MIN", product.minimum ? QVariant(*product.minimum) : QVariant(QMetaType(QMetaType::Double))}};
    // Only a new product gets ESTOQUE, as 0: saving an existing one leaves the stock that entries
    // and exits keep.
    if (!product.code.isValid())
        row.insert("ESTOQUE", 0.0);
    m_products.checkWidths(row); // before the category joins the list
    // A category typed on the form joins the list of categories.
    Transaction tx(m_session.db());
    // The category is inserted only when no row has that text; the same text is bound under two
    // names, one for each place, and the cast gives the selected value a type. The insert shares
    // the transaction with the product row, so a refused product leaves no new category.
    exec(m_session.db(),
         QStringLiteral("insert into categoria (descricao) select cast(:vdesc as varchar(50)) from rdb$database "
                        "where not exists (select 1 from categoria where descricao = :vdesc2)"),
         {{":vdesc", product.category.trimmed()}, {":vdesc2", product.category.trimmed()}});
    const QVariant code = registries::writeRow(m_products, product.code, row,
                                               QStringLiteral("Já existe um produto com o código %1."));
    tx.commit();
    return code;
}

void StockService::removeProduct(const QVariant &code) const
{
    checkAccess();
    m_products.remove(code);
}

std::vector<Choice> StockService::productChoices() const
{
    checkAccess();
    return choices(m_session.db(), QStringLiteral("select cod_produto, produto from estoque order by produto"));
}

std::vector<Entry> StockService::entriesOf(const QVariant &product) const
{
    checkAccess();
    std::vector<Entry> out;
    // Ordered by date and then by code, so entries of one day keep a fixed order.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select codigo, data, cod_produto, cod_fornecedor, lote, validade, quant, "
                                      "preco_unit, fornecedor from estoque_entrada where cod_produto = :vcodprod "
                                      "order by data, codigo"),
                       {{":vcodprod", product}});
    while (q.next()) {
        Entry e;
        e.code = q.value(0);
        e.date = dateOf(q.value(1));
        e.product = q.value(2);
        // A null supplier code becomes an invalid QVariant.
        e.supplier = q.value(3).isNull() ? QVariant() : q.value(3);
        e.supplierName = text(q.value(8));
        e.lot = text(q.value(4));
        e.expiry = dateOf(q.value(5));
        e.quantity = numberOf(q.value(6));
        e.unitPrice = numberOf(q.value(7));
        out.push_back(e);
    }
    return out;
}

// ---- movements --------------------------------------------------------

QVariant StockService::saveEntry(const Entry &entry) const
{
    checkAccess();
    if (!entry.date || !entry.date->isValid() || isBlank(entry.product))
        throw Refusal(message::EntryIncomplete);
    const double quantity = positiveQuantity(entry.quantity);
    // An empty price is written as 0.
    const double price = entry.unitPrice.value_or(0.0);
    if (entry.unitPrice && !(*entry.unitPrice >= 0))
        throw Refusal(message::BadPrice);
    requireAtMost(QStringLiteral("Preço Unitário"), price, core::limits::kMoney, core::Figure::Money);
    checkTextWidth(QStringLiteral("ESTOQUE_ENTRADA"), QStringLiteral("LOTE"), QStringLiteral("Lote"), entry.lot.trimmed());
    // An expiry on the entry date itself is accepted.
    if (entry.expiry && entry.expiry->isValid() && *entry.expiry < *entry.date)
        throw Refusal(message::ExpiryBeforeEntry);

    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    // Locked before anything is written, so this entry and any exit of the same product run one
    // after the other; a product deleted meanwhile is refused.
    const LockedProduct product = lockProduct(db, entry.product);
    QVariant supplierName(QMetaType(QMetaType::QString));
    if (!isBlank(entry.supplier)) {
        const QVariant n = scalar(db, QStringLiteral("select nome from fornecedor where cod_fornecedor = :vforn"),
                                  {{":vforn", entry.supplier}});
        // An invalid QVariant means no row: the supplier was deleted after being chosen.
        if (!n.isValid())
            throw Refusal(QStringLiteral("O fornecedor escolhido não está mais cadastrado."));
        supplierName = text(n);
    }
    // The values shared by the insert and the update; the quantity is bound only for the insert.
    const Binds fields{{":vdata", *entry.date},
                       {":vprod", entry.product},
                       {":vprodnome", product.name},
                       {":vforn", isBlank(entry.supplier) ? QVariant(QMetaType(QMetaType::Int)) : entry.supplier},
                       {":vfornnome", supplierName},
                       {":vlote", entry.lot.trimmed()},
                       {":vval", dateOrNull(entry.expiry)},
                       {":vpreco", price}};

    QVariant code = entry.code;
    if (!code.isValid()) {
        // The stock first, then the batch: one transaction, so either both
        // are written or neither.
        addToStock(db, entry.product, quantity);
        // A new entry always becomes the last price, 0 when none was typed.
        exec(db, QStringLiteral("update estoque set ultimo_preco = :vpreco where cod_produto = :vprod"),
             {{":vpreco", price}, {":vprod", entry.product}});
        Binds binds = fields;
        binds.emplace_back(":vquant", quantity);
        QSqlQuery q = exec(db,
                           QStringLiteral("insert into estoque_entrada (data, cod_produto, produto, cod_fornecedor, "
                                          "fornecedor, lote, validade, quant, preco_unit) values (:vdata, :vprod, "
                                          ":vprodnome, :vforn, :vfornnome, :vlote, :vval, :vquant, :vpreco) "
                                          "returning codigo"),
                           binds);
        if (!q.next())
            throw DbError(QStringLiteral("A entrada não devolveu o seu código."));
        code = q.value(0);
    } else {
        // Written before: its details change, its quantity was counted
        // once and is not counted again.
        QSqlQuery old = exec(db,
                             QStringLiteral("select cod_produto, quant from estoque_entrada "
                                            "where codigo = :vcod with lock"),
                             {{":vcod", code}});
        if (!nextRow(old))
            throw Refusal(QStringLiteral("Esta entrada não está mais gravada."));
        // Codes are compared as integers.
        if (old.value(0).toLongLong() != entry.product.toLongLong())
            throw Refusal(QStringLiteral("O produto de uma entrada gravada não pode ser trocado: faça uma saída "
                                         "desta entrada e uma nova entrada do outro produto."));
        // Compared with the batch's quant as it stands now, which exits have lowered: an entry of
        // 10 with 3 taken out holds 7, and only 7 saves. A batch used up holds 0, which
        // positiveQuantity refuses.
        if (old.value(1).toDouble() != quantity)
            throw Refusal(QStringLiteral("A quantidade de uma entrada gravada não muda (o lote tem %1): para "
                                         "acertar o estoque, faça uma nova entrada ou uma saída.")
                              .arg(amount(old.value(1).toDouble())));
        exec(db,
             QStringLiteral("update estoque_entrada set data = :vdata, produto = :vprodnome, cod_fornecedor = :vforn, "
                            "fornecedor = :vfornnome, lote = :vlote, validade = :vval, preco_unit = :vpreco "
                            "where codigo = :vcod and cod_produto = :vprod"),
             [&] {
                 Binds b = fields;
                 b.emplace_back(":vcod", code);
                 return b;
             }());
        // The last price is this entry's while no later entry came.
        exec(db,
             QStringLiteral("update estoque set ultimo_preco = :vpreco where cod_produto = :vprod and not exists "
                            "(select 1 from estoque_entrada e where e.cod_produto = :vprod2 and e.codigo > :vcod)"),
             {{":vpreco", price}, {":vprod", entry.product}, {":vprod2", entry.product}, {":vcod", code}});
    }
    tx.commit();
    return code;
}

std::vector<Batch> StockService::batchesOf(const QVariant &product) const
{
    checkAccess();
    std::vector<Batch> out;
    // Only batches with something left: those expiring soonest first, batches without expiry last,
    // older entries before newer.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select codigo, lote, validade, data, quant from estoque_entrada "
                                      "where cod_produto = :vprod and quant > 0 "
                                      "order by validade nulls last, data, codigo"),
                       {{":vprod", product}});
    while (q.next())
        out.push_back(batchOf(q));
    return out;
}

std::vector<ExitRow> StockService::recordExit(const Exit &exit) const
{
    checkAccess();
    // A missing quantity is refused here with the incomplete message; one of zero or below is
    // refused by positiveQuantity.
    if (!exit.date || !exit.date->isValid() || !exit.quantity)
        throw Refusal(message::ExitIncomplete);
    if (isBlank(exit.product))
        throw Refusal(message::ExitIncomplete);
    const double quantity = positiveQuantity(exit.quantity);
    checkTextWidth(QStringLiteral("SAIDA_EST"), QStringLiteral("DESTINO"), QStringLiteral("Destino"),
                   exit.destination.trimmed());

    const QSqlDatabase db = m_session.db();
    Transaction tx(db);
    const LockedProduct product = lockProduct(db, exit.product);
    // kSlack keeps a sum of decimals from refusing an exact request: a stock a hair below 0,3
    // after adding 0,1 and 0,2 still allows an exit of 0,3.
    if (quantity > product.stock + kSlack)
        throw Refusal(QStringLiteral("Estoque insuficiente: %1 tem %2 em estoque; a saída pedida é de %3. "
                                     "Nada foi gravado.")
                          .arg(product.name, amount(product.stock), amount(quantity)));

    // The batches it is taken from, each locked until the commit.
    std::vector<Batch> batches;
    // A batch chosen on the form must be this product's and hold the whole quantity; it is locked
    // like the product.
    if (exit.batch.isValid()) {
        QSqlQuery q = exec(db,
                           QStringLiteral("select codigo, lote, validade, data, quant, cod_produto from "
                                          "estoque_entrada where codigo = :vcod with lock"),
                           {{":vcod", exit.batch}});
        if (!nextRow(q) || q.value(5).toLongLong() != exit.product.toLongLong())
            throw Refusal(QStringLiteral("O lote escolhido não é deste produto."));
        const Batch b = batchOf(q);
        if (quantity > b.remaining + kSlack)
            throw Refusal(QStringLiteral("O lote %1 tem só %2; a saída pedida é de %3. Nada foi gravado.")
                              .arg(b.lot, amount(b.remaining), amount(quantity)));
        batches.push_back(b);
    } else {
        // Otherwise batches are taken in the order batchesOf() shows, each locked as it is
        // fetched.
        QSqlQuery q = exec(db,
                           QStringLiteral("select codigo, lote, validade, data, quant from estoque_entrada "
                                          "where cod_produto = :vprod and quant > 0 "
                                          "order by validade nulls last, data, codigo with lock"),
                           {{":vprod", exit.product}});
        double covered = 0;
        // Rows are fetched only while the quantity is not yet covered: for 5 with batches of 3 and
        // 4, both are taken and the rest is not read.
        while (covered + kSlack < quantity && nextRow(q)) {
            batches.push_back(batchOf(q));
            covered += batches.back().remaining;
        }
        // Stock with no batch behind it (kept before batches were): taken
        // without one.
        if (covered + kSlack < quantity)
            batches.push_back({QVariant(), QString(), std::nullopt, QDate(), quantity - covered});
    }

    std::vector<ExitRow> written;
    double left = quantity;
    for (const Batch &b : batches) {
        // Each batch gives what is left or all it has: for 5 from batches of 3 and 4, 3 then 2,
        // and the loop ends with 0 left.
        const double part = left < b.remaining + kSlack ? left : b.remaining;
        left -= part;
        addToStock(db, exit.product, -part);
        // Only a real batch has its quant lowered.
        if (b.code.isValid())
            exec(db, QStringLiteral("update estoque_entrada set quant = quant - :vq where codigo = :vcod"),
                 {{":vq", part}, {":vcod", b.code}});
        // The lot is written null for the portion without a batch.
        QSqlQuery q = exec(db,
                           QStringLiteral("insert into saida_est (cod_produto, produto, lote, quant, destino, usuario, "
                                          "data, validade) values (:vprod, :vnome, :vlote, :vquant, :vdest, :vusu, "
                                          ":vdata, :vval) returning codigo"),
                           {{":vprod", exit.product},
                            {":vnome", product.name},
                            {":vlote", b.code.isValid() ? QVariant(b.lot) : QVariant(QMetaType(QMetaType::QString))},
                            {":vquant", part},
                            {":vdest", exit.destination.trimmed()},
                            {":vusu", m_session.user()},
                            {":vdata", *exit.date},
                            {":vval", dateOrNull(b.expiry)}});
        if (!q.next())
            throw DbError(QStringLiteral("A saída não devolveu o seu código."));
        // One returned row per portion: the saida_est code, the lot and the quantity taken.
        written.push_back({q.value(0), b.lot, part});
        if (left <= kSlack)
            break;
    }
    tx.commit();
    return written;
}

// ---- suppliers --------------------------------------------------------

std::unique_ptr<ListModel> StockService::supplierList() const
{
    // This one passes the Faturamento right to openList instead of calling checkAccess().
    return openList(m_session, right::Faturamento,
                    {"FORNECEDOR", "COD_FORNECEDOR", {"NOME", "CIDADE", "UF", "CONTATO", "TEL"}, "NOME", {"NOME"}});
}

std::vector<Choice> StockService::supplierChoices() const
{
    checkAccess();
    return choices(m_session.db(), QStringLiteral("select cod_fornecedor, nome from fornecedor order by nome"));
}

std::optional<Record> StockService::supplier(const QVariant &code) const
{
    checkAccess();
    return m_suppliers.read(code);
}

QVariant StockService::saveSupplier(const QVariant &code, const Record &values) const
{
    checkAccess();
    registries::requireFilled(values, {"NOME"}, message::EntryIncomplete);
    Record row = values;
    // The code is dropped from the values, so saving never changes a supplier's key.
    row.remove("COD_FORNECEDOR");
    // UF is checked and CEP handled by the row helpers, which name the boxes by their captions.
    registries::requireState(row, "UF", m_suppliers.caption("UF"));
    registries::normaliseCep(row, "CEP", m_suppliers.caption("CEP"));
    // An invalid code inserts a new supplier and returns the code it got.
    if (!code.isValid())
        return m_suppliers.insert(row);
    m_suppliers.update(code, row);
    return code;
}

void StockService::removeSupplier(const QVariant &code) const
{
    checkAccess();
    m_suppliers.remove(code);
}

// ---- categories -------------------------------------------------------

QStringList StockService::categories() const
{
    checkAccess();
    QStringList out;
    QSqlQuery q = exec(m_session.db(), QStringLiteral("select descricao from categoria order by descricao"));
    while (q.next())
        out << text(q.value(0));
    return out;
}

void StockService::addCategory(const QString &description) const
{
    checkAccess();
    const QString d = description.trimmed();
    if (d.isEmpty())
        throw Refusal(QStringLiteral("Digite a descrição da categoria."));
    checkTextWidth(QStringLiteral("CATEGORIA"), QStringLiteral("DESCRICAO"), QStringLiteral("Categoria"), d);
    // Compared with the trimmed text before the insert, so an existing category is refused by
    // name.
    if (scalar(m_session.db(), QStringLiteral("select count(*) from categoria where descricao = :vdesc"),
               {{":vdesc", d}})
            .toInt()
        > 0)
        throw Refusal(QStringLiteral("A categoria %1 já está cadastrada.").arg(d));
    exec(m_session.db(), QStringLiteral("insert into categoria (descricao) values (:vdesc)"), {{":vdesc", d}});
}

void StockService::removeCategory(const QString &description) const
{
    checkAccess();
    // The description is used as given, untrimmed; one not stored deletes nothing and raises no
    // error.
    exec(m_session.db(), QStringLiteral("delete from categoria where descricao = :vdesc"), {{":vdesc", description}});
}

// ---- prints -----------------------------------------------------------

ReportQuery StockService::stockReport()
{
    // The prints check no right here: they only give the statement and its parameters.
    return {QStringLiteral("Select *  from estoque order by produto"), {}};
}

ReportQuery StockService::minimumReport()
{
    // A product with a null minimum or a null stock is not listed: a comparison with null is not
    // true.
    return {QStringLiteral("Select *  from estoque where estoque_min > estoque order by produto"), {}};
}

ReportQuery StockService::entriesReport(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    requirePeriod(from, to);
    // Both dates are included.
    return {QStringLiteral("Select * from estoque_entrada where data >= :idata and data <= :fdata order by data"),
            {{":idata", *from}, {":fdata", *to}}};
}

ReportQuery StockService::exitsReport(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    requirePeriod(from, to);
    return {QStringLiteral("Select * from saida_est where data >= :idata and data <= :fdata order by data"),
            {{":idata", *from}, {":fdata", *to}}};
}

} // namespace qv::data::stock
