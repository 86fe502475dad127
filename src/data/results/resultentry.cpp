/*
 * Loads and stores the result rows of one requisition's exams, with the requisition and exam marks
 * that go with them. A screen calls header() and exams(), then chooseExam() for the rows, layout
 * and previous results, then store(), runFormulas() or markAllEntered() to write values. Every
 * value write goes through writeRow(), which touches only RESULTADO, RESULTADO1 and FAIXA_REF of
 * the one row keyed by requisition, exam and controle. Rows are read through one shared column
 * list and readRow(). The free functions at the top work only on data already read.
 */
#include "data/results/resultentry.h"

#include "core/formula/resultvalue.h"
#include "core/results/referencecheck.h"
#include "data/activitylog.h"
#include "data/errors.h"
#include "data/recordstore.h"
#include "data/sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace qv::data::results {

namespace {

// A null column becomes nullopt, so an unset limit stays distinct from a stored 0.
std::optional<double> optionalDouble(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

std::optional<int> optionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// This column order is the index order readRow() uses. Adding or moving a column means shifting
// every index after it.
const QString kRowColumns = QStringLiteral(
    "controle, codigo_int, paciente, lab, c_exame, extenso, resultado, resultado1, unidade, texto, normal, lim, lsm, "
    "aparece, ordem, tipo, variavel, formula, data, faixa_ref");

core::ResultRow readRow(const QSqlQuery &q)
{
    core::ResultRow r;
    r.controle = q.value(0).toInt();
    r.codigoInt = text(q.value(1));
    r.paciente = text(q.value(2));
    r.lab = text(q.value(3));
    r.cExame = text(q.value(4));
    r.extenso = text(q.value(5));
    r.resultado = text(q.value(6));
    r.resultado1 = text(q.value(7));
    r.unidade = text(q.value(8));
    r.texto = text(q.value(9));
    r.normal = text(q.value(10));
    r.lim = optionalDouble(q.value(11));
    r.lsm = optionalDouble(q.value(12));
    r.aparece = optionalInt(q.value(13));
    r.ordem = text(q.value(14));
    r.tipo = text(q.value(15));
    r.variavel = text(q.value(16));
    r.formula = text(q.value(17));
    r.data = q.value(18).toDate();
    // FAIXA_REF, the twentieth column, is turned back into the verdict that writeRow() stores
    // through verdictCode().
    r.verdict = core::verdictFromCode(text(q.value(19)));
    return r;
}

QVariant textOrNull(const QString &s)
{
    // An empty string is bound as a typed null QString, so the column is written NULL rather than
    // ''.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

Binds examBinds(const QString &codigoInt, const QString &exame)
{
    return {{QStringLiteral(":vpac"), codigoInt}, {QStringLiteral(":vexame"), exame}};
}

// The exam's result rows in their order; locked until the transaction ends
// when `lock` (a row another workstation holds fails its fetch).
std::vector<core::ResultRow> examRows(const QSqlDatabase &db, const QString &codigoInt, const QString &exame, bool lock)
{
    // With lock, "with lock" follows the order by, so the rows stay locked until the surrounding
    // transaction ends. rows() passes false and runFormulas() passes true.
    QSqlQuery q = exec(db,
                       QStringLiteral("select ") + kRowColumns
                           + QStringLiteral(" from result where codigo_int = :vpac and c_exame = :vexame "
                                            "order by controle")
                           + (lock ? QStringLiteral(" with lock") : QString()),
                       examBinds(codigoInt, exame));
    std::vector<core::ResultRow> rows;
    while (nextRow(q))
        rows.push_back(readRow(q));
    return rows;
}

} // namespace

bool isHeading(const core::ResultRow &row)
{
    // Only APARECE exactly 0 is a heading. A null APARECE, or any other number, is an ordinary
    // line.
    return row.aparece == std::optional<int>(0);
}

QString previousResultNote(const PreviousResult &previous)
{
    // For resultado "12,5" and unidade "g/dL" the note reads "12,5 g/dL - Exame realizado no dia:
    // " followed by the date as dd/MM/yyyy.
    return previous.resultado + QLatin1Char(' ') + previous.unidade + QStringLiteral(" - Exame realizado no dia: ")
        + previous.data.toString(QStringLiteral("dd/MM/yyyy"));
}

QString withPreviousResult(const QString &obs, const PreviousResult &previous)
{
    QString text = obs;
    // Empty observations get no leading break. "" gives "Último Resultado:\n…", while "ok" gives
    // "ok\nÚltimo Resultado:\n…".
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text + QStringLiteral("Último Resultado:\n") + previousResultNote(previous);
}

LineTrend lineTrend(const core::ResultRow &row, const std::vector<PreviousResult> &previous,
                    const std::vector<core::LayoutLine> &catalog, const QLocale &locale)
{
    LineTrend trend;
    for (const PreviousResult &p : previous) {
        // A previous result belongs to this line only when both its controle and its caption
        // (texto) match the row's.
        if (p.controle != row.controle || p.texto != row.texto)
            continue;
        // Values readResultNumber cannot read for the locale are left out. Points keep the order
        // of previous, which previousResults returns newest first.
        if (const auto v = core::readResultNumber(p.resultado, locale))
            trend.points.emplace_back(p.data, double(*v));
    }
    const core::ReferenceLimits limits = core::catalogLimits(catalog, row.normal);
    // Limits of 0 and 0 count as no range, so lower and upper stay unset. Any other pair is copied
    // whole, including a 0 on one side.
    if (limits.lim != 0 || limits.lsm != 0) {
        trend.lower = limits.lim;
        trend.upper = limits.lsm;
    }
    return trend;
}

ResultEntryService::ResultEntryService(const Session &session, QLocale locale)
    : m_session(session), m_locale(std::move(locale))
{
}

EntryHeader ResultEntryService::header(const QString &codigoInt) const
{
    m_session.require(right::Resultado);
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select codigo_int, nome, idade, sexo, especie, paciente, email, liberado, "
                                      "lancado from paciente where codigo_int = :vpac"),
                       {{QStringLiteral(":vpac"), codigoInt}});
    // An unknown code is refused with kNoRequisition rather than returning an empty header.
    if (!q.next())
        throw Refusal(kNoRequisition);
    EntryHeader h;
    h.codigoInt = text(q.value(0));
    h.nome = text(q.value(1));
    h.idade = text(q.value(2));
    h.sexo = text(q.value(3));
    h.especie = text(q.value(4));
    h.paciente = text(q.value(5));
    h.email = text(q.value(6));
    h.liberado = text(q.value(7));
    h.lancado = text(q.value(8));
    return h;
}

std::vector<EntryExam> ResultEntryService::exams(const QString &codigoInt) const
{
    m_session.require(right::Resultado);
    // Exam lines come in resultdia CONTROLE order.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select c_exame, descricao, obs, dep from resultdia where codigo_int = :vpac "
                                      "order by controle"),
                       {{QStringLiteral(":vpac"), codigoInt}});
    std::vector<EntryExam> exams;
    while (q.next())
        exams.push_back({text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3))});
    return exams;
}

std::vector<core::ResultRow> ResultEntryService::rows(const QString &codigoInt, const QString &exame) const
{
    m_session.require(right::Resultado);
    return examRows(m_session.db(), codigoInt, exame, false);
}

std::vector<core::LayoutLine> ResultEntryService::catalog(const QString &exame) const
{
    m_session.require(right::Resultado);
    // the layout in its stored order: the first line of a reference text is
    // the one the check reads
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select define, lim, lsm, unidade, texto, normal, aparece, tipo, variavel, "
                                      "formula from define where c_exame = :vexame order by controle"),
                       {{QStringLiteral(":vexame"), exame}});
    std::vector<core::LayoutLine> lines;
    while (q.next())
        lines.push_back({text(q.value(0)), optionalDouble(q.value(1)), optionalDouble(q.value(2)), text(q.value(3)),
                         text(q.value(4)), text(q.value(5)), optionalInt(q.value(6)), text(q.value(7)),
                         text(q.value(8)), text(q.value(9))});
    return lines;
}

std::vector<PreviousResult> ResultEntryService::previousResults(const QString &paciente, const QString &exame) const
{
    m_session.require(right::Resultado);
    // Null results are skipped, and exame "HC" or "EAS" always gives an empty list. The newest
    // date comes first, ties going to the higher requisition code and then to controle.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select codigo_int, controle, texto, resultado, unidade, data from result "
                                      "where resultado is not null and paciente = :vcod and (c_exame = :vexame and "
                                      "c_exame <> 'HC' and c_exame <> 'EAS') order by data desc, codigo_int desc, "
                                      "controle"),
                       {{QStringLiteral(":vcod"), paciente}, {QStringLiteral(":vexame"), exame}});
    std::vector<PreviousResult> previous;
    while (q.next())
        previous.push_back({text(q.value(0)), q.value(1).toInt(), text(q.value(2)), text(q.value(3)),
                            text(q.value(4)), q.value(5).toDate()});
    return previous;
}

ChosenExam ResultEntryService::chooseExam(const EntryHeader &header, const QString &exame) const
{
    ChosenExam chosen;
    chosen.rows = rows(header.codigoInt, exame);
    chosen.catalog = catalog(exame);
    // The log row is written on every call, even when the exam has no rows, in which case its exam
    // code is empty. It shares no transaction with the reads around it.
    retryingConflicts([&] {
        appendLog(m_session.db(), {Activity::ResultEntered, m_session.user(),
                                   chosen.rows.empty() ? QString() : chosen.rows.front().cExame, header.codigoInt,
                                   header.nome});
    });
    // Previous results are looked up by the animal code paciente, not by the requisition.
    chosen.previous = previousResults(header.paciente, exame);
    return chosen;
}

void ResultEntryService::writeRow(const core::ResultRow &row) const
{
    // The where clause names requisition, exam and controle, so only the row typed changes. Other
    // rows of the exam keep whatever another workstation wrote.
    exec(m_session.db(),
         QStringLiteral("update result set resultado = :vres, resultado1 = :vres1, faixa_ref = :vfaixa "
                        "where codigo_int = :vpac and c_exame = :vexame and controle = :vcontrole"),
         {{QStringLiteral(":vres"), textOrNull(row.resultado)},
          {QStringLiteral(":vres1"), textOrNull(row.resultado1)},
          {QStringLiteral(":vfaixa"), textOrNull(core::verdictCode(row.verdict))},
          {QStringLiteral(":vpac"), row.codigoInt},
          {QStringLiteral(":vexame"), row.cExame},
          {QStringLiteral(":vcontrole"), row.controle}});
}

namespace {

// The driver would cut a value longer than its column without a word: it is
// refused whole instead, naming the line.
void refuseTooLong(const core::ResultRow &row)
{
    checkTextWidth(QStringLiteral("RESULT"), QStringLiteral("RESULTADO"),
                   QStringLiteral("Resultado de %1").arg(row.texto.trimmed()), row.resultado);
}

} // namespace

QStringList ResultEntryService::store(core::ResultRow &row, const QString &resultado,
                                      const std::vector<core::LayoutLine> &catalog) const
{
    m_session.require(right::Resultado);
    if (isHeading(row))
        throw Refusal(kHeadingTakesNoValue.arg(row.texto));
    // The value is prepared on a copy. The caller's row changes only after writeRow returns, so an
    // exception from the width check, the reference check or the write leaves it as it was.
    core::ResultRow next = row;
    next.resultado = resultado.toUpper();
    refuseTooLong(next);
    // Warnings are returned, not thrown, so the row is written whatever they say.
    const QStringList warnings = core::checkBeforeStore(next, catalog, m_locale);
    retryingConflicts([&] { writeRow(next); });
    row = next;
    return warnings;
}

core::FormulaRun ResultEntryService::runFormulas(const QString &codigoInt, const QString &exame,
                                                 const std::vector<core::LayoutLine> &catalog) const
{
    m_session.require(right::Resultado);
    return retryingConflicts([&] {
        // The transaction is opened inside the lambda, so each run of it re-reads and re-locks the
        // stored rows and recomputes, rather than reusing an earlier read.
        Transaction t(m_session.db());
        // the exam's rows locked for the run: a value typed on another
        // workstation meanwhile waits for the run, and is not overwritten by it
        std::vector<core::ResultRow> current = examRows(m_session.db(), codigoInt, exame, true);
        core::FormulaRun run = core::runFormulas(std::move(current), catalog, m_locale);
        // Only rows whose indexes the run lists in stored are written. The other rows in run.rows
        // are returned to the caller without being written.
        for (std::size_t i : run.stored)
            writeRow(run.rows[i]);
        t.commit();
        return run;
    });
}

QStringList ResultEntryService::markAllEntered(const QString &codigoInt, const QString &exame,
                                               core::ResultRow *current, const QString &resultado,
                                               const std::vector<core::LayoutLine> &catalog) const
{
    m_session.require(right::Resultado);
    QStringList warnings;
    std::optional<core::ResultRow> stored;
    if (current) {
        // The current row is copied, upper-cased and checked before the transaction. A value too
        // wide refuses the whole call before LANCADO or DEP change.
        stored = *current;
        stored->resultado = resultado.toUpper();
        refuseTooLong(*stored);
        warnings = core::checkBeforeStore(*stored, catalog, m_locale);
    }
    retryingConflicts([&] {
        Transaction t(m_session.db());
        if (stored)
            writeRow(*stored);
        // The LANCADO and DEP updates share the transaction with the row write, so all three
        // commit together.
        exec(m_session.db(), QStringLiteral("update paciente set lancado = 'X' where codigo_int = :vpac"),
             {{QStringLiteral(":vpac"), codigoInt}});
        exec(m_session.db(),
             QStringLiteral("update resultdia set dep = null where codigo_int = :vpac and c_exame = :vexame"),
             examBinds(codigoInt, exame));
        t.commit();
    });
    // The caller's row takes the stored value only after the transaction has committed.
    if (current)
        *current = *stored;
    return warnings;
}

void ResultEntryService::markPending(const QString &codigoInt, const QString &exame) const
{
    m_session.require(right::Resultado);
    retryingConflicts([&] {
        Transaction t(m_session.db());
        // LANCADO and DEP are set to 'P' together. markAllEntered sets LANCADO to 'X' and DEP back
        // to null.
        exec(m_session.db(), QStringLiteral("update paciente set lancado = 'P' where codigo_int = :vpac"),
             {{QStringLiteral(":vpac"), codigoInt}});
        exec(m_session.db(),
             QStringLiteral("update resultdia set dep = 'P' where codigo_int = :vpac and c_exame = :vexame"),
             examBinds(codigoInt, exame));
        t.commit();
    });
}

void ResultEntryService::saveObservation(const QString &codigoInt, const QString &exame, const QString &obs) const
{
    m_session.require(right::Resultado);
    retryingConflicts([&] {
        // An empty observation is stored as NULL through textOrNull.
        exec(m_session.db(),
             QStringLiteral("update resultdia set obs = :vobs where codigo_int = :vpac and c_exame = :vexame"),
             {{QStringLiteral(":vobs"), textOrNull(obs)},
              {QStringLiteral(":vpac"), codigoInt},
              {QStringLiteral(":vexame"), exame}});
    });
}

} // namespace qv::data::results
