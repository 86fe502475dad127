#pragma once
// Result entry ("RESULTADOS"): the results of one requisition typed exam by
// exam. Every store of a result row runs the reference check first (its
// warnings are returned to be shown; the row is stored anyway) and keeps its
// verdict in result.FAIXA_REF.
//
// Two technicians may type results of the same requisition at once: a store
// writes only the row typed (its value and verdict), so neither loses the
// other's rows; a formula run locks the exam's rows, computes from what is
// stored at that moment and writes its rows in one transaction; the marks
// ("Todos Lançados", "Pendência") and the observations are written with the
// rows they go with, all or nothing. Every call needs the right RESULTADO.
//
//   ResultEntryService s(session);
//   EntryHeader h = s.header(code);
//   ChosenExam e = s.chooseExam(h, "HEM");            // rows, previous results, log row
//   QStringList warnings = s.store(e.rows[3], "12,5", e.catalog);
//   core::FormulaRun run = s.runFormulas(code, "HEM", e.catalog);
#include "core/requisitionrules.h"
#include "core/results/formularun.h"
#include "data/results/labprint.h"
#include "data/session.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace qv::data::results {

inline const QString kChooseAnExam = QStringLiteral("Favor selecionar um exame!");
inline const QString kAllEntered = QStringLiteral("Todos exames liberados!");
inline const QString kPrintThisReport = QStringLiteral("Imprimir somente este Laudo ?");
// %1: the heading's caption.
inline const QString kHeadingTakesNoValue = QStringLiteral("A linha \"%1\" é um título e não recebe resultado.");

// A heading line (APARECE 0, "LEUCOGRAMA") names the lines under it and
// takes no value: typing skips it and store() refuses it.
bool isHeading(const core::ResultRow &row);

// The requisition the screen works on (its paciente row).
struct EntryHeader {
    QString codigoInt, nome, idade, sexo, especie;
    QString paciente; // the animal's code: previous results are looked up by it
    QString email, liberado, lancado;
};

// One exam line (resultdia) of the requisition.
struct EntryExam {
    QString exame, descricao, obs, dep;
};

// A result of the same exam stored earlier for the animal (this
// requisition's own values included).
struct PreviousResult {
    QString codigoInt;
    int controle = 0;
    QString texto, resultado, unidade;
    QDate data;
};

// What choosing an exam gives the screen.
struct ChosenExam {
    std::vector<core::ResultRow> rows;          // CONTROLE order
    std::vector<core::LayoutLine> catalog;      // the exam's layout: the limits the check reads
    std::vector<PreviousResult> previous;       // newest first; empty for "HC" and "EAS"
};

// "Último Resultado:" and the line the "C" button appends to the
// observations: RESULTADO + " " + unidade + " - Exame realizado no dia: " + DATA.
QString previousResultNote(const PreviousResult &previous);
// The observations after "C": `obs`, a line break when it does not end in
// one, "Último Resultado:" and previousResultNote().
QString withPreviousResult(const QString &obs, const PreviousResult &previous);

// What the trend of a result line draws: the numeric values of the same
// line (CONTROLE and caption) among the earlier results, and the catalog
// limits of its reference text when they are not both 0.
struct LineTrend {
    std::vector<std::pair<QDate, double>> points;
    std::optional<double> lower, upper;
};
LineTrend lineTrend(const core::ResultRow &row, const std::vector<PreviousResult> &previous,
                    const std::vector<core::LayoutLine> &catalog, const QLocale &locale);

class ResultEntryService {
public:
    explicit ResultEntryService(const Session &session, QLocale locale = QLocale());

    // Throws Refusal when the requisition does not exist.
    EntryHeader header(const QString &codigoInt) const;
    std::vector<EntryExam> exams(const QString &codigoInt) const;

    // Closing the "Exames" drop-down on `exame`: the exam's rows and layout,
    // the log row ("Lançou resultado do exame: " + the first row's exam code,
    // written every time) and the animal's previous results of the exam.
    ChosenExam chooseExam(const EntryHeader &header, const QString &exame) const;
    std::vector<core::ResultRow> rows(const QString &codigoInt, const QString &exame) const;
    std::vector<core::LayoutLine> catalog(const QString &exame) const;
    std::vector<PreviousResult> previousResults(const QString &paciente, const QString &exame) const;

    // Stores `resultado` (upper case) as the row's value after the reference
    // check; `row` takes the value and its verdict. Returns the warnings.
    // A heading line is refused (kHeadingTakesNoValue), nothing written.
    QStringList store(core::ResultRow &row, const QString &resultado,
                      const std::vector<core::LayoutLine> &catalog) const;

    // "Lançar Fórmulas" on the exam's rows as stored now; the rows the run
    // stored are written in one transaction (a run that stopped keeps the
    // rows it stored before stopping). The run's rows replace the screen's.
    core::FormulaRun runFormulas(const QString &codigoInt, const QString &exame,
                                 const std::vector<core::LayoutLine> &catalog) const;

    // "Todos Lançados": the requisition's LANCADO "X", the exam's DEP
    // emptied and, when given, the current row stored with its value, all in
    // one transaction. Returns the current row's warnings.
    QStringList markAllEntered(const QString &codigoInt, const QString &exame, core::ResultRow *current,
                               const QString &resultado, const std::vector<core::LayoutLine> &catalog) const;
    // "Pendência": LANCADO "P" and the exam's DEP "P", together.
    void markPending(const QString &codigoInt, const QString &exame) const;

    // The exam line's observations (resultdia.OBS).
    void saveObservation(const QString &codigoInt, const QString &exame, const QString &obs) const;

private:
    void writeRow(const core::ResultRow &row) const;
    const Session &m_session;
    QLocale m_locale;
};

} // namespace qv::data::results
