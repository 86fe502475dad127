/*
 * Validates and writes rows of the posto table through a RecordStore keyed by CO_POSTO. keys, read
 * and remove pass straight to the store. save first checks the three required boxes and the
 * sequence number, and only then lets writeRow refuse a code another post already holds.
 */
#include "data/registries/posts.h"

#include <cmath>

namespace qv::data::registries {

PostService::PostService(QSqlDatabase db)
    : m_store(std::move(db), "posto", "CO_POSTO", {{"CO_POSTO", "Código"}, {"NO_POSTO", "Descrição"}, {"CO_PACIENT", "Numeração"}})
{
}

QVariantList PostService::keys() const
{
    return m_store.keys(QStringLiteral("NO_POSTO"));
}

std::optional<Record> PostService::read(const QVariant &code) const
{
    return m_store.read(code);
}

QVariant PostService::save(const QVariant &code, const Record &values) const
{
    requireFilled(values, {"CO_POSTO", "NO_POSTO", "CO_PACIENT"},
                  QStringLiteral("Não posso gravar um registro incompleto!"));
    bool ok = false;
    const double number = values.value(QStringLiteral("CO_PACIENT")).toDouble(&ok);
    if (!ok || number < 0 || std::floor(number) != number)
        throw Refusal(QStringLiteral("O campo \"Numeração\" precisa de um número inteiro, zero ou maior."));
    // requisition numbers of a post have ten digits
    requireRange(values, "CO_PACIENT", m_store.caption("CO_PACIENT"), core::limits::kPostSequence,
                 core::Figure::Whole);
    return writeRow(m_store, code, values, QStringLiteral("Já existe um posto com o código %1."));
}

void PostService::remove(const QVariant &code) const
{
    m_store.remove(code);
}

} // namespace qv::data::registries
