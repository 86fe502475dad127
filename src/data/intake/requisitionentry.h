#pragma once
// Requisition entry: the exams of one saved requisition (paciente), added by
// code or by group, each priced through the requisition's plan, removed, and
// the requisition's money kept in step with its exam lines.
//
// Every call requires the right "CADASTRO". Every action that writes does so
// in one transaction that begins by locking the requisition's row, so two
// workstations adding exams to the same requisition take turns and the totals
// are always those of the lines the requisition holds. The totals (PRECO, US,
// T_EXAME) are summed over the lines, values in cents (core::requisitionTotals).
#include "core/requisitionrules.h"
#include "data/session.h"

#include <QSqlDatabase>

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qv::data {

// The requisition row as requisition entry reads it.
struct Requisition {
    QString codigoInt;
    QString lab, paciente;
    QString nome, idade, sexo, responsavel;
    QString cConv, dConv;
    QString crm, noMedico;
    QString noUsuario;
    QDate dCadastro;
    // money
    double preco = 0;   // sum of the lines' values
    double us = 0;      // sum of the lines' units
    int tExame = 0;     // number of lines
    double desconto = 0;
    double sinal = 0;   // amount received
    double saldo = 0;   // amount still owed
    QString pago;       // empty: not cashed; "SIM" paid in full; "NÃO" in part
    QString faturado;   // "S": the plan is billed; "N": the client pays
    int entrega = 0;    // delivery term in days
    QString obs;
    // support laboratories and the collection-post exchange
    QString labPardini, envPardini, labAlvaro, envAlvaro, labDb, envDb;
    QString transp;

    // Cashed: PAGO holds anything.
    bool cashed() const { return !pago.trimmed().isEmpty(); }
    core::RequisitionHeader header() const;
    core::SupportLabs supportLabs() const;
};

// Reads the requisition and locks its row until the caller's transaction
// ends: the first statement of every write of a requisition's exams or
// money, so that two workstations writing the same requisition take turns
// and each reads what the other committed. Refusal when the requisition
// does not exist; DbError (in Portuguese) when another workstation holds it
// past the lock wait.
Requisition lockRequisition(const QSqlDatabase &db, const QString &codigoInt);

// PRECO, US and T_EXAME as the requisition's exam lines sum them now
// (core::requisitionTotals: the subtotal to the cent).
core::RequisitionTotals lineTotals(const QSqlDatabase &db, const QString &codigoInt);

// One exam line of the requisition (resultdia), as the grid lists it.
struct RequisitionExam {
    QString cExame;
    QString descricao;
    std::optional<double> valor; // empty: the plan's table prices nothing
    std::optional<double> us;
};

// What "Descrição" and "Prazo" show for a typed code.
struct ExamPreview {
    QString cExame; // as the catalog spells it
    QString nome;
    std::optional<int> prazo; // empty: the exam has no delivery term
};

// The outcome of adding one exam.
struct AddedExam {
    bool added = false;
    QString duplicate; // the duplicate message when the requisition had the exam already
    RequisitionExam line;
};

// The outcome of adding a group.
struct AddedGroup {
    QStringList added;    // exam codes added, in the group's order
    QStringList messages; // one per member skipped (already in the requisition, or no longer in the catalog)
};

class RequisitionEntry {
public:
    // Throws AccessDenied without the right "CADASTRO", Refusal when the
    // requisition does not exist, DbError.
    RequisitionEntry(const Session &session, QString codigoInt);

    const QString &codigoInt() const { return m_codigoInt; }

    // The requisition row, read anew.
    Requisition requisition() const;
    // Its exam lines in the order they were added.
    std::vector<RequisitionExam> exams() const;
    // The exam groups (grupos.GRUPO), by name.
    QStringList groups() const;

    // The exam a typed code names, the code compared without regard to case;
    // nothing for an unknown code.
    std::optional<ExamPreview> preview(const QString &typed) const;
    // The same, refusing an unknown code with "Código do Exame não
    // cadastrado. Confira o código digitado!".
    ExamPreview lookUp(const QString &typed) const;

    // Every write below is one transaction, run again whole when another
    // workstation's write made the database refuse it
    // (retryingConflicts()).

    // Adds the exam of the typed code, all or nothing: its line priced by the
    // plan with the exam's support-laboratory marks, its result rows from its
    // layout, its standing remark; the requisition's support-laboratory pairs
    // ("SIM"/"NAO") of the marks the exam has (core::supportLabsAfter),
    // TRANSP "NAO", the delivery term (the larger of the two; an exam without
    // a term leaves it), the totals, and SINAL, DESCONTO, SALDO 0. An exam
    // the requisition has already is not added: the result holds "O exame
    // <descrição> já foi cadastrada nesta requisição!". Refused: an unknown
    // code, and a cashed requisition (it is reopened first).
    AddedExam addExam(const QString &typed) const;
    // Adds every member of the group (grupo, in the order of the group's
    // listing), all or nothing, each with exactly what addExam() gives it
    // (its line's marks, the requisition's marks and TRANSP). Members the
    // requisition has already, and members no longer in the catalog, are
    // skipped with a message each. Refused for a cashed requisition and for
    // a group without members.
    AddedGroup addGroup(const QString &group) const;

    // "Deseja excluir o exame " + description + " da requisição?"
    static QString removeQuestion(const QString &descricao);
    // Removes the exam line with its result rows and long texts, all or
    // nothing: logs "Exclusão do exame: " + code under the requisition's
    // NO_USUARIO, totals down, SINAL, DESCONTO, SALDO 0, and the
    // support-laboratory marks of the laboratories none of the remaining
    // lines goes to emptied (core::supportLabsAfter). The delivery term
    // stays. Refused when the requisition has no such line, and for a cashed
    // requisition: its money is in the cash book, so it is reopened first
    // (reopen()), as for adding.
    void removeExam(const QString &cExame) const;

    // "Requisição finalizada, deseja reabrir a requisição?"
    static QString reopenQuestion();
    // Reopens a cashed requisition, all or nothing: PAGO empty, SINAL,
    // DESCONTO, SALDO 0, its cash-book entries (the payment and a
    // settlement, if any) deleted, so that cashing it again counts its money
    // once; "Reaberta a requisição:" logged under the logged-in user. False
    // when it was not cashed (nothing changes).
    bool reopen() const;

    // OBS: the observations printed on the protocol.
    void saveObservations(const QString &obs) const;

private:
    const Session &m_session;
    QString m_codigoInt;
};

} // namespace qv::data
