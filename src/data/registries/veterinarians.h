#pragma once
// The requesting veterinarians (`medico`). The code is the council
// registration number, typed by the user; nothing numbers it. Requisitions
// keep a copy of the code and the name, so deleting a veterinarian leaves
// them as they are.
//
// Every call requires the session's right: "PROFISSIONAIS" for the
// register, "CADASTRO" where patient registration registers one on the spot.
#include "data/listmodel.h"
#include "data/registries/rowservice.h"
#include "data/session.h"

namespace qv::data::registries {

class VeterinarianService final : public RowService {
public:
    explicit VeterinarianService(const Session &session, const char *right = right::Profissionais);

    void checkAccess() const;

    // Codes in ascending order.
    QVariantList keys() const override;
    std::optional<Record> read(const QVariant &code) const override;
    // "Nome" and "Código" are required ("Não posso gravar um cadastro
    // incompleto!"); a code another veterinarian holds is refused. Here and
    // in saveOccupation(), "UF" and "UF do conselho" must be states and
    // "CEP" eight digits (kept as 99999-999), each refusal naming its box.
    QVariant save(const QVariant &code, const Record &values) const override;
    void remove(const QVariant &code) const override;

    // Choosing an occupation writes the row at once with CODIGO_CBOS set,
    // without the name check of save(); the code is still needed, being the
    // row's key. Returns the row's key.
    QVariant saveOccupation(const QVariant &code, Record values, const QString &occupation) const;

    // The council codes offered by "Conselho", in code order.
    QStringList councils() const;

    // The register and picker: code, name, council, state and telephones,
    // by name; searched by name.
    std::unique_ptr<ListModel> list() const;
    // The occupations (`tb_ocupacao`) offered by "CBO S", by title.
    std::unique_ptr<ListModel> occupations() const;

private:
    QVariant write(const QVariant &code, const Record &values) const;
    const Session &m_session;
    const char *m_right;
    RecordStore m_store;
};

} // namespace qv::data::registries
