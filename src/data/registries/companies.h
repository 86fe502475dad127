#pragma once
// The client companies (`empresa`): clinics, hospitals and other companies
// that refer patients. A company's code is the laboratory's web code
// (`laborato.CODNET`) followed by the counter `codigos.EMPRESA` written with
// at least three digits; the counter holds the number of the next company.
// Every call requires the session's right "CADASTRO".
#include "data/listmodel.h"
#include "data/registries/rowservice.h"
#include "data/session.h"

namespace qv::data::registries {

class CompanyService final : public RowService {
public:
    explicit CompanyService(const Session &session);

    void checkAccess() const;

    // Codes in ascending order.
    QVariantList keys() const override;
    std::optional<Record> read(const QVariant &code) const override;
    // "Código" and "Nome" are required ("Não posso gravar um registro
    // incompleto!"). A new company takes its number from the counter when it
    // is written, in one transaction with the row, so two workstations never
    // get the same code; the code written is returned (it differs from the
    // proposal only when another workstation took that number meanwhile).
    QVariant save(const QVariant &code, const Record &values) const override;
    void remove(const QVariant &code) const override;

    // The code a new company would get now; the counter is left unchanged,
    // so cancelling proposes the same code again.
    QString proposeCode() const;

    // Code, name and telephone, by name; searched by name.
    std::unique_ptr<ListModel> list() const;

private:
    QString codnet() const;
    const Session &m_session;
    RecordStore m_store;
};

} // namespace qv::data::registries
