#pragma once
// The list of promissory notes (TFrmListaPromi): every note by name, for
// finding one and printing it again. Requires the right "FATURAMENTO".
// Notes are few (one per debt left at the counter), so the list is read
// whole.
#include "data/session.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qv::data {

struct PromissoryRow {
    qint64 id = 0;     // ID
    QString codigoInt; // CODIGOINT
    QString paciente;  // PACIENTE
    QString nome;      // NOME
    QString valor;     // VALOR, as typed
    QDate vencimento;  // VENCIMENTO
    QString data;      // DATA, the issue date as written
    QString cpf;       // CPF
    QString cidadeUf;  // CIDADEUF
    QString endereco;  // ENDERECO
};

class PromissoryList {
public:
    // Throws AccessDenied without the right "FATURAMENTO".
    explicit PromissoryList(const Session &session);
    // "Select * from promissoria order by nome". Throws DbError.
    std::vector<PromissoryRow> notes() const;

private:
    const Session &m_session;
};

} // namespace qv::data
