/*
 * Reads every row of the promissoria table into PromissoryRow values for the list screen, ordered
 * by the animal's name and then by note number, so notes for the same name sit together in the
 * order they were numbered.
 */
#include "data/intake/promissorylist.h"

#include "data/sql.h"

namespace qv::data {

PromissoryList::PromissoryList(const Session &session) : m_session(session)
{
    m_session.require(right::Faturamento);
}

std::vector<PromissoryRow> PromissoryList::notes() const
{
    // The right is checked again on each read as well as at construction, so an AccessDenied can
    // come from either call.
    m_session.require(right::Faturamento);
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select id, codigoint, paciente, nome, valor, vencimento, data, cpf, cidadeuf, "
                                      "endereco from promissoria order by nome, id"));
    std::vector<PromissoryRow> rows;
    while (q.next()) {
        PromissoryRow r;
        r.id = q.value(0).toLongLong();
        r.codigoInt = q.value(1).toString();
        r.paciente = q.value(2).toString();
        r.nome = q.value(3).toString();
        r.valor = q.value(4).toString();
        // VENCIMENTO is turned into a QDate, while DATA stays the issue date exactly as it was
        // written out on the note.
        r.vencimento = q.value(5).toDate();
        r.data = q.value(6).toString();
        r.cpf = q.value(7).toString();
        r.cidadeUf = q.value(8).toString();
        r.endereco = q.value(9).toString();
        rows.push_back(std::move(r));
    }
    return rows;
}

} // namespace qv::data
