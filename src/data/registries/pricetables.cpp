/*
 * Keeps the tabpreco rows through a RecordStore keyed by C_TAB, whose keys come in the store's
 * default key order. save requires code and description, then writeRow refuses a code another
 * table holds.
 */
#include "data/registries/pricetables.h"

namespace qv::data::registries {

PriceTableService::PriceTableService(QSqlDatabase db)
    : m_store(std::move(db), "tabpreco", "C_TAB", {{"C_TAB", "Código"}, {"DESCRICAO", "Descrição"}, {"TABTISS", "Código TISS"}})
{
}

QVariantList PriceTableService::keys() const
{
    return m_store.keys();
}

std::optional<Record> PriceTableService::read(const QVariant &code) const
{
    return m_store.read(code);
}

QVariant PriceTableService::save(const QVariant &code, const Record &values) const
{
    requireFilled(values, {"C_TAB", "DESCRICAO"}, QStringLiteral("Não posso gravar um registro em branco!"));
    return writeRow(m_store, code, values, QStringLiteral("Já existe uma tabela com o código %1."));
}

void PriceTableService::remove(const QVariant &code) const
{
    m_store.remove(code);
}

QStringList PriceTableService::codes() const
{
    QStringList out;
    // Each key of keys() is turned to text in turn, so the list keeps the order keys() gives.
    for (const QVariant &k : keys())
        out << k.toString();
    return out;
}

} // namespace qv::data::registries
