#pragma once
// The technician's day list of requisitions ("LANÇAMENTO DE RESULTADOS"):
// the requisitions registered on a date with their marks (entered, released,
// printed, paid), the pop-up actions on them, and the marks of the exams
// chosen for printing (resultdia.NET and the NET of the exam's result rows).
// Every call needs the right RESULTADO; releasing and blocking also need
// LIB_RESULTADO (see labprint.h, which holds the print checks and marks).
//
//   WorklistService w(session);
//   std::vector<WorklistRow> rows = w.day(date);
//   PrintableRequisition r = w.startPrint(code); // refusals, then the log row
#include "data/results/labprint.h"
#include "data/session.h"

#include <QDate>
#include <QString>

#include <optional>

#include <vector>

namespace qv::data::results {

// One requisition (paciente) of the day list.
struct WorklistRow {
    QString codigoInt, nome, responsavel, especie;
    QDate dCadastro;
    QString lancado, impresso, pago, prioridade, liberado;
    QString email;
};

// One exam line (resultdia) of the selection panel; `net` "X" when chosen.
struct ExamMark {
    QString exame, descricao, dep, net;
};

inline const QString kNoPatientForDate = QStringLiteral("Não temos paciente para data selecionada.");
inline const QString kTypeValidDate = QStringLiteral("Digite uma data válida!");

// The columns the list can be ordered by (a title click), in the grid's order.
const QStringList &worklistColumns();

class WorklistService {
public:
    explicit WorklistService(const Session &session) : m_session(session) {}

    // The requisitions registered on `day`; ordered by `orderBy` (one of
    // worklistColumns(), anything else is refused) when given, else in the
    // database's grouping order.
    std::vector<WorklistRow> day(const QDate &day, const QString &orderBy = QString(), bool descending = false) const;

    // One requisition's row as the list shows it, read again (after result
    // entry changed its marks); nothing when it is gone.
    std::optional<WorklistRow> row(const QString &codigoInt) const;

    // "Liberar Requisição" / "Bloquear Requisição".
    void setReleased(const QString &codigoInt, bool released) const;
    // "Desmarcar Impressão" for one requisition; "Desmarcar todos impressos"
    // for every requisition listed for `day`.
    void unmarkPrinted(const QString &codigoInt) const;
    void unmarkDayPrinted(const QDate &day) const;

    // The release and payment checks of every print of one requisition:
    // "Imprimir" and the selection panel's "Imprimir" (Refusal with the
    // screen's message, nothing written).
    PrintableRequisition checkPrintable(const QString &codigoInt) const;
    // "Imprimir": checkPrintable(), then the log row of the print.
    PrintableRequisition startPrint(const QString &codigoInt) const;
    // The requisition has a blood-typing exam ("ABO").
    bool hasBloodTyping(const QString &codigoInt) const;
    // IMPRESSO := "S" after a print of one requisition.
    void markPrinted(const QString &codigoInt) const;
    // After the whole-day print: IMPRESSO := "S" for the requisitions that
    // print held (not for one another workstation completed or released
    // meanwhile), all or nothing; the count.
    int markPrinted(const QStringList &codes) const;

    // The selection panel: the requisition's exams, and a double click that
    // flips the exam's mark ("X" or empty) on its line and on every result
    // row of the exam, all or nothing. Returns the new mark.
    std::vector<ExamMark> exams(const QString &codigoInt) const;
    QString toggleExamMark(const QString &codigoInt, const QString &exame) const;

private:
    const Session &m_session;
};

} // namespace qv::data::results
