#pragma once
// The collection posts (`posto`). CO_PACIENT is the last requisition number
// issued at the post: a new requisition takes it + 1 and stores it back.
// Opened from the laboratory settings; no right of its own.
#include "data/registries/rowservice.h"

namespace qv::data::registries {

class PostService final : public RowService {
public:
    explicit PostService(QSqlDatabase db);

    // Codes in the order of the posts' descriptions.
    QVariantList keys() const override;
    std::optional<Record> read(const QVariant &code) const override;
    // "Código", "Descrição" and "Numeração" are required ("Não posso gravar
    // um registro incompleto!"); "Numeração" must be a whole number, not
    // negative, since requisition numbers are counted from it, and at most
    // core::limits::kPostSequence, since they have ten digits.
    QVariant save(const QVariant &code, const Record &values) const override;
    void remove(const QVariant &code) const override;

private:
    RecordStore m_store;
};

} // namespace qv::data::registries
