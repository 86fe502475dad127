#pragma once
// Promissory notes of a requisition (promissoria): the panel "Nota
// Promissória" of the requisition screen writes one note per "Gravar". Every
// value is stored already written out for printing ("frpromo.fr3").
//
// Numbering: the counter codigos.PROMISSORIA holds the last note's number.
// The panel shows the counter + 1 when it opens; the save takes the number
// with counters::takeNoteNumber in the transaction that writes the note, so
// two workstations never write the same number. When another workstation
// saved a note in between, the note gets the next number and the panel shows
// the number saved.
#include "data/session.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace qv::data {

// One promissory-note row.
struct PromissoryNote {
    qint64 id = 0;             // ID: the note's number
    QString codigoInt;         // CODIGOINT: the requisition
    QString paciente;          // PACIENTE: the requisition's patient code
    QString nome;              // NOME: the animal's name
    QString emitente;          // EMITENTE: the requisition's RESPONSAVEL (the owner)
    QString cpf;               // CPF: the issuer's tax number ("CPF/CNPJ")
    QString endereco;          // ENDERECO: the issuer's address
    QString cidadeUf;          // CIDADEUF: the place of payment ("Cidade - UF")
    QString valor;             // VALOR: the amount as typed ("Valor R$")
    QString valorExtenso;      // VALOREXTENSO: the amount in words, upper case
    QDate vencimento;          // VENCIMENTO: the due date
    QString vencimentoExtenso; // VENCIMENTOEXTENSO: "5  de  março  de 2026"
    QString data;              // DATA: the issue date, dd/MM/yyyy
    QString dataExtenso;       // DATAEXTENSO: "Cidade - UF" + " - " + "5 de março de 2026"
    QString para;              // PARA: the laboratory's legal name (laborato.LICENCA)
    QString paraCnpj;          // PARACNPJ: the laboratory's tax number (laborato.CNPJ)
};

// What the person types in the panel.
struct PromissoryInput {
    QString valor;      // "Valor R$"
    QString vencimento; // "Vencimento" as typed, dd/mm/yyyy
    QString cpf;        // "CPF/CNPJ"
    QString cidadeUf;   // "Cidade - UF"
    QString endereco;   // "Endereço"
};

// The longest texts the note's columns hold.
namespace promissoryLimits {
constexpr int kValor = 50;
constexpr int kValorExtenso = 150;
constexpr int kCpf = 15;
constexpr int kCidadeUf = 50;
constexpr int kEndereco = 150;
} // namespace promissoryLimits

class PromissoryService {
public:
    // Throws AccessDenied without the right "CADASTRO".
    explicit PromissoryService(const Session &session);

    // The number the panel shows when it opens: the counter + 1 (1 before
    // the first note). Reads only. Throws DbError.
    qint64 nextNumber() const;

    // Writes a new note for the requisition in one transaction and returns
    // it with the number it took. Refused (Refusal, nothing written) for an
    // amount that is not a number, not above zero, with more than two
    // decimals, too large to be written in words or whose words do not fit
    // the note; for a due date that is empty or impossible; for texts longer
    // than their columns; and for a requisition that does not exist. Month
    // names and the amount are read in `locale` (the application's). Throws
    // DbError.
    PromissoryNote save(const QString &codigoInt, const PromissoryInput &input, const QDate &today = QDate::currentDate(),
                        const QLocale &locale = QLocale()) const;

private:
    const Session &m_session;
};

} // namespace qv::data
