#pragma once
// Insurance plans (`convenio`) and their contacts (`contato`).
//
// A plan names one price table and the money value of one unit of service;
// its code is three digits, the last code + 1. Saving a plan copies the
// chosen table's TISS code and description into the plan. Deleting a plan
// leaves its contacts and the requisitions that name it where they are.
//
// Every call requires the session's right: "CONVENIO" for the plan register,
// "CADASTRO" where patient registration registers a plan on the spot.
#include "data/listmodel.h"
#include "data/registries/rowservice.h"
#include "data/session.h"

namespace qv::data::registries {

class PlanService final : public RowService {
public:
    explicit PlanService(const Session &session, const char *right = right::Convenio);

    // Throws AccessDenied unless the session has the service's right.
    void checkAccess() const;

    // Codes in ascending order.
    QVariantList keys() const override;
    std::optional<Record> read(const QVariant &code) const override;
    // The code and "Convênio" are required ("Não posso gravar registro
    // incompleto!"). "Valor US" may not be negative nor above
    // core::limits::kMoney, "Faturado?" is S, N or empty, "UF" one of the
    // states and "CEP" eight digits, kept as 99-999-999; each refusal names
    // its box. TABELATISS and TABELA_DESCRICAO are rewritten from the
    // price table in C_TAB. A new plan whose code another workstation took in
    // the meantime gets the next free code; the code written is returned.
    QVariant save(const QVariant &code, const Record &values) const override;
    // Deletes the plan row only.
    void remove(const QVariant &code) const override;

    // The code of a new plan: the last code + 1 in three digits ("009" gives
    // "010"); "001" for the first plan. Refusal when the last code is not a
    // number or no three-digit code is left.
    QString nextCode() const;

    // The plan list and picker: code, name, company name, operator code and
    // ANS registration, by name; searched by name.
    std::unique_ptr<ListModel> list() const;

private:
    const Session &m_session;
    const char *m_right;
    RecordStore m_store;
};

// The contacts of one plan, in name order.
class ContactService final : public RowService {
public:
    explicit ContactService(const Session &session, const char *right = right::Convenio);

    void setPlan(const QString &planCode) { m_plan = planCode; }
    QString plan() const { return m_plan; }

    // Row ids of the plan's contacts, by name.
    QVariantList keys() const override;
    std::optional<Record> read(const QVariant &rid) const override;
    // "Nome" is required ("Não posso gravar registro incompleto!"); the
    // contact gets the plan's code.
    QVariant save(const QVariant &rid, const Record &values) const override;
    void remove(const QVariant &rid) const override;

private:
    const Session &m_session;
    const char *m_right;
    RecordStore m_store;
    QString m_plan;
};

} // namespace qv::data::registries
