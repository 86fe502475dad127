/*
 * Keeps the client companies through a RecordStore under the right "CADASTRO". A code is
 * core::companyCode() of the laboratory's codnet and a counter number. proposeCode() only reads
 * the counter. save() for a new company takes the number with counters::takeCompanyNumber() inside
 * the same transaction as the insert, and overwrites any CODIGO in the values.
 */
#include "data/registries/companies.h"

#include "core/codes.h"
#include "data/counters.h"
#include "data/schema.h"
#include "data/sql.h"

namespace qv::data::registries {

namespace {
const QString kIncomplete = QStringLiteral("Não posso gravar um registro incompleto!");

const Captions kCaptions{
    {"CODIGO", "Código"}, {"NOME", "Nome"},   {"TELEFONE", "Telefone"},
    {"ENDERECO", "Endereço"}, {"SENHA", "Senha"}, {"LANCA_NET", "Lança NET"},
};
} // namespace

CompanyService::CompanyService(const Session &session)
    : m_session(session), m_store(session.db(), "empresa", "CODIGO", kCaptions)
{
}

void CompanyService::checkAccess() const
{
    m_session.require(right::Cadastro);
}

QVariantList CompanyService::keys() const
{
    checkAccess();
    return m_store.keys();
}

std::optional<Record> CompanyService::read(const QVariant &code) const
{
    checkAccess();
    return m_store.read(code);
}

QString CompanyService::codnet() const
{
    // The first `laborato` row's web code, trimmed; it is the prefix of every company code.
    return text(scalar(m_session.db(), QStringLiteral("select first 1 codnet from laborato"))).trimmed();
}

QString CompanyService::proposeCode() const
{
    checkAccess();
    const QVariant n = scalar(m_session.db(), QStringLiteral("select first 1 empresa from codigos"));
    // Without a counter row no code can be proposed.
    if (!n.isValid())
        throw DbError(QStringLiteral("A tabela de códigos (codigos) está vazia."));
    return core::companyCode(codnet(), n.toLongLong());
}

QVariant CompanyService::save(const QVariant &code, const Record &values) const
{
    checkAccess();
    requireFilled(values, {"CODIGO", "NOME"}, kIncomplete);
    const QString taken = QStringLiteral("Já existe uma empresa com o código %1.");
    // An existing company keeps its code; the counter is not touched.
    if (code.isValid())
        return writeRow(m_store, code, values, taken);

    Transaction tx(m_session.db());
    // Taking the number inside the transaction commits the counter and the row together.
    const QString newCode = core::companyCode(codnet(), counters::takeCompanyNumber(m_session.db()));
    const int width = schema::textWidth("EMPRESA", "CODIGO");
    // A long codnet can push the code past the column's width, so this is refused here with its
    // own message.
    if (newCode.size() > width)
        throw Refusal(QStringLiteral("O código da empresa (%1) passa de %2 caracteres: verifique o \"Código Net\" "
                                     "do laboratório.")
                          .arg(newCode)
                          .arg(width));
    Record row = values;
    row.insert(QStringLiteral("CODIGO"), newCode);
    const QVariant written = writeRow(m_store, QVariant(), row, taken);
    tx.commit();
    return written;
}

void CompanyService::remove(const QVariant &code) const
{
    checkAccess();
    // Deletes without checking whether anything refers to the company.
    m_store.remove(code);
}

std::unique_ptr<ListModel> CompanyService::list() const
{
    return openList(m_session, right::Cadastro, {"EMPRESA", "CODIGO", {"CODIGO", "NOME", "TELEFONE"}, "NOME", {"NOME"}});
}

} // namespace qv::data::registries
