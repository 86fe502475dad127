#pragma once
// The price tables (`tabpreco`): a code, a description and the table's code
// under the TISS exchange standard. Plans and exams name a table by its code;
// no code has a meaning of its own here. Open to every user.
#include "data/registries/rowservice.h"

namespace qv::data::registries {

class PriceTableService final : public RowService {
public:
    explicit PriceTableService(QSqlDatabase db);

    // Codes in ascending order.
    QVariantList keys() const override;
    std::optional<Record> read(const QVariant &code) const override;
    // "Código" and "Descrição" are required ("Não posso gravar um registro
    // em branco!").
    QVariant save(const QVariant &code, const Record &values) const override;
    // Only the table goes: plans and exams that name it keep the code.
    void remove(const QVariant &code) const override;

    // The codes offered by a plan's "Tabela" list.
    QStringList codes() const;

private:
    RecordStore m_store;
};

} // namespace qv::data::registries
