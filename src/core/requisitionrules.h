#pragma once
// Rules of requisition entry that need no database: what an ordered exam's
// line (resultdia) and result rows (result) hold, the delivery term, the
// requisition's totals and payment state, the patient's web password and the
// age text.
//
// Fields are named after the table columns they stand for.
#include "core/pricing.h"
#include "core/results/referenceverdict.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace qv::core {

// The columns of an exam (exame) that ordering it reads.
struct OrderedExam {
    QString cExame;
    QString nome;
    QString cSecao;
    std::optional<double> impressao; // 1: printed on a page of its own
    std::optional<int> prazo;        // delivery term in days
    QString cod;                     // AMB procedure code
    QString cod2;                    // SIA/SUS procedure code
    QString cod3;                    // the laboratory's own code
    QString pardini, alvaro, db;     // "SIM": done by that support laboratory
    PriceSlots prices;
};

// One result layout line (define), in layout order.
struct LayoutLine {
    QString define; // default result
    std::optional<double> lim, lsm;
    QString unidade;
    QString texto;
    QString normal;
    std::optional<int> aparece;
    QString tipo;
    QString variavel;
    QString formula;
};

// The plan of the requisition (convenio), as pricing reads it.
struct RequisitionPlan {
    QString cTab;
    QString tabelaTiss;
    double vUs = 0;
};

// What every row of a requisition repeats from its header (paciente).
struct RequisitionHeader {
    QString codigoInt;
    QString paciente;
    QString lab;
    QString cConv;
    QString crm;
    QDate dCadastro;
};

// An exam line (resultdia) as ordering writes it.
struct ExamLine {
    QString codigoInt, lab, paciente;
    QString cExame;
    QString cConv;
    QString cMedico;
    QString descricao;
    QString campo4;
    QString cSecao;
    QDate data;
    QString tabela, tabtiss;
    QString codigoProc;
    QString quantidade, quantidadeAutoriz;
    std::optional<double> valor, us; // empty when the plan's table prices nothing
    QString pardini, alvaro, db;
};

// A result row (result) as ordering writes it.
struct ResultRow {
    int controle = 0; // position within the exam, from 1
    QString codigoInt, paciente, lab;
    QString cExame;
    QString extenso;
    QString resultado;
    QString resultado1; // second value, written only by "H" formulas
    QString unidade, texto, normal;
    std::optional<double> lim, lsm;
    std::optional<int> aparece;
    QString ordem;
    QString tipo, variavel, formula;
    QDate data;
    // Not a column: the reference check's verdict on RESULTADO when the row
    // was last stored (core/results/referencecheck.h).
    ReferenceVerdict verdict = ReferenceVerdict::NotChecked;
};

// Whether ordering copies the exam's support-laboratory marks into the line:
// an exam added by its code does, a group member does not.
enum class SupportMarks { Copy, Leave };

// The exam's print mode (IMPRESSAO) as the text copied into CAMPO4 and
// ORDEM: "1" for 1, "0" for 0, empty when not set.
QString printModeText(std::optional<double> impressao);

// The procedure code that goes with the plan's table: the AMB code for the
// AMB, CIE and CBHPM tables, the SIA/SUS code for "SIASUS", the laboratory's
// own code for any other table.
QString procedureCode(const OrderedExam &exam, const QString &cTab);

// The exam line of an exam ordered in a requisition, priced by the plan.
ExamLine examLine(const RequisitionHeader &req, const OrderedExam &exam, const RequisitionPlan &plan,
                  SupportMarks marks);

// One result row per layout line, in layout order, CONTROLE from 1, each
// holding the line's default result.
std::vector<ResultRow> resultRows(const RequisitionHeader &req, const OrderedExam &exam,
                                  const std::vector<LayoutLine> &layout);

// The requisition's delivery term after ordering an exam: the larger of the
// current term and the exam's; an exam without a term leaves it.
int deliveryDays(int current, std::optional<int> prazo);

// The requisition's support-laboratory marks (paciente LABPARDINI/ENVPARDINI,
// LABALVARO/ENVALVARO, LABDB/ENVDB): "SIM" and "NAO" for each laboratory
// that does one of the lines' exams, empty for the others; the batch of that
// laboratory later sets "SIM" in the ENV column.
struct SupportLabs {
    QString labPardini, envPardini;
    QString labAlvaro, envAlvaro;
    QString labDb, envDb;
};
SupportLabs supportLabs(const std::vector<ExamLine> &lines);

// The requisition's support-laboratory marks after its exam lines changed,
// derived from the lines it holds now (`lines`, the ones just added among
// them): a laboratory that does one of the `added` lines is marked "SIM" and
// "NAO" (its next batch sends the requisition); a laboratory that none of
// the lines goes to loses both marks (nothing of it is left to send); the
// others keep `current` (what a batch sent stays sent), or get "SIM" and
// "NAO" when `current` did not mark them. Adding by code, adding a group
// and removing an exam all keep the marks by this rule.
SupportLabs supportLabsAfter(const SupportLabs &current, const std::vector<ExamLine> &lines,
                             const std::vector<ExamLine> &added);

// Money of a requisition (paciente), in reais.
struct RequisitionTotals {
    double preco = 0; // sum of the lines' values
    double us = 0;    // sum of the lines' units
    int tExame = 0;   // number of lines
    double desconto = 0;
    double sinal = 0;
    double saldo = 0;
};

// The totals of a requisition after an exam was added: value and units
// summed over its lines (an empty value counts 0; the subtotal is the sum of
// the values in cents, as the lines show them), discount, amount received
// and balance back to 0 until the requisition is cashed again.
RequisitionTotals requisitionTotals(const std::vector<ExamLine> &lines);

// PAGO: "SIM" paid in full, "NÃO" paid in part.
inline const QString kPaidInFull = QStringLiteral("SIM");
inline const QString kPaidInPart = QStringLiteral("NÃO");

struct PaymentState {
    double saldo = 0; // what is still owed
    QString pago;
};

// Cashing a requisition: the balance is subtotal − discount − amount
// received, compared in cents; "SIM" when the amount received covers the
// net amount, "NÃO" when it falls short.
PaymentState paymentState(double preco, double desconto, double sinal);

// The characters of the patient's web password: no zero, no letter O.
inline const QString kWebPasswordAlphabet = QStringLiteral("123456789ABCDEFGHIJKLMNPQRSTUVWXYZ");

// Six characters drawn uniformly from the alphabet by the system's
// cryptographic generator.
QString webPassword();

// The age from the birth date to today: whole years + " A" from one year
// on, else months + " M" when there are any, else days + " D". Days borrow
// the length of the month before today's month (February with 29 days when
// today's year is divisible by 4). A birth date after today, or none,
// gives an empty text.
QString ageText(const QDate &birth, const QDate &today);

// What is wrong with the animal's sex as typed ("M" or "F", blanks around
// ignored): "Preenchimento do sexo é obrigatório!" when empty, "Código para
// sexo inválido!" for anything else; empty when it is right.
QString sexProblem(const QString &sexo);

} // namespace qv::core
