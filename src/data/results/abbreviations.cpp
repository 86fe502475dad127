/*
 * Lists an exam's abrev rows for a picker and turns a row of that list into an Abbreviation. The
 * constructor checks the right once, and the service keeps only a reference to the session, which
 * must outlive it. list() passes that same right to openList().
 */
#include "data/results/abbreviations.h"

#include "data/sql.h"

namespace qv::data::results {

AbbreviationService::AbbreviationService(const Session &session) : m_session(session)
{
    m_session.require(right::Resultado);
}

std::unique_ptr<ListModel> AbbreviationService::list(const QString &exam) const
{
    ListSpec spec;
    spec.table = QStringLiteral("ABREV");
    spec.key = QStringLiteral("CONTROLE");
    spec.columns = {QStringLiteral("DESCRICAO"), QStringLiteral("C_ABREV"), QStringLiteral("C_EXAME")};
    spec.searchColumn = QStringLiteral("DESCRICAO");
    spec.order = {QStringLiteral("DESCRICAO")};
    // Only rows whose C_EXAME equals the given exam are listed.
    spec.equal.emplace_back(QStringLiteral("C_EXAME"), exam);
    return openList(m_session, right::Resultado, std::move(spec));
}

Abbreviation abbreviationOf(const Record &row)
{
    // Fields follow the struct's order: controle, exam, description, code.
    return {row.value(QStringLiteral("CONTROLE")).toLongLong(), text(row.value(QStringLiteral("C_EXAME"))),
            text(row.value(QStringLiteral("DESCRICAO"))), text(row.value(QStringLiteral("C_ABREV")))};
}

} // namespace qv::data::results
