/*
 * Reads a requisition (its paciente row) and its exam lines (resultdia), and changes them for the
 * requisition entry form: adding an exam by its code or a whole group, removing an exam, reopening
 * a cashed requisition and saving its observations. Each public method of RequisitionEntry first
 * requires the session's Cadastro right. Each write runs in its own Transaction inside
 * retryingConflicts and locks the paciente row before reading anything it decides on. Exam changes
 * go through lockOpen, which refuses a cashed requisition, and end with rewriteFromLines. That
 * call recomputes the header from the lines as stored at that point, then the transaction commits.
 */
#include "data/intake/requisitionentry.h"

#include "core/budget.h"

#include "data/activitylog.h"
#include "data/intake/cashbook.h"
#include "data/requisitionwriter.h"
#include "data/sql.h"
#include "data/transactionmode.h"

#include <QSqlQuery>

#include <cmath>

namespace qv::data {

namespace {

// Refusal text shared by lookUp and addExam when a typed code matches no catalog exam.
const QString kUnknownExam = core::kUnknownExamCode;
const QString kCashedAdding = QStringLiteral("Requisição finalizada: reabra a requisição antes de incluir exames.");
const QString kCashedRemoving = QStringLiteral("Requisição finalizada: reabra a requisição antes de excluir exames.");

// Built from the description the requisition's line holds, not the catalog's name. addExam returns
// it in out.duplicate; addGroup collects it in messages and carries on with the group's other
// members.
QString duplicateMessage(const QString &descricao)
{
    return QStringLiteral("O exame ") + descricao + QStringLiteral(" já foi cadastrada nesta requisição!");
}

// A null money column reads as 0, so sums and the rounding in requisitionOf never meet a null.
double money(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Unlike money, this keeps null apart from 0, so an exam line without a price or units stays
// without one.
std::optional<double> optionalDouble(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// requisitionOf reads these columns by position. Adding, removing or moving a name here needs the
// same index change there, or every field after it shifts.
const QString kRequisitionColumns = QStringLiteral(
    "pago, sinal, faturado, preco, desconto, saldo, obs, idade, sexo, c_conv, nome, codigo_int, d_cadastro, "
    "d_conv, crm, no_medico, entrega, t_exame, us, no_usuario, lab, paciente, labpardini, labalvaro, labdb, "
    "envpardini, envalvaro, envdb, transp, responsavel");

// Maps one row selected with kRequisitionColumns onto a Requisition, by index.
Requisition requisitionOf(const QSqlQuery &q)
{
    Requisition r;
    r.pago = q.value(0).toString();
    r.sinal = money(q.value(1));
    r.faturado = q.value(2).toString();
    r.preco = money(q.value(3));
    r.desconto = money(q.value(4));
    r.saldo = money(q.value(5));
    r.obs = text(q.value(6));
    r.idade = q.value(7).toString();
    r.sexo = q.value(8).toString();
    r.cConv = q.value(9).toString();
    r.nome = q.value(10).toString();
    r.codigoInt = q.value(11).toString();
    r.dCadastro = q.value(12).toDate();
    r.dConv = q.value(13).toString();
    r.crm = q.value(14).toString();
    r.noMedico = q.value(15).toString();
    // ENTREGA and T_EXAME are stored as numbers but held as ints, rounded to the nearest: 2.5
    // becomes 3, and null becomes 0.
    r.entrega = static_cast<int>(std::lround(money(q.value(16))));
    r.tExame = static_cast<int>(std::lround(money(q.value(17))));
    r.us = money(q.value(18));
    r.noUsuario = q.value(19).toString();
    r.lab = q.value(20).toString();
    r.paciente = q.value(21).toString();
    r.labPardini = q.value(22).toString();
    r.labAlvaro = q.value(23).toString();
    r.labDb = q.value(24).toString();
    r.envPardini = q.value(25).toString();
    r.envAlvaro = q.value(26).toString();
    r.envDb = q.value(27).toString();
    r.transp = q.value(28).toString();
    r.responsavel = q.value(29).toString();
    return r;
}

// With lock set, " with lock" is appended, so the row stays held by this transaction until it
// commits or rolls back. A missing row yields nothing.
std::optional<Requisition> readRequisition(const QSqlDatabase &db, const QString &codigoInt, bool lock)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("select %1 from paciente where codigo_int = :vcod%2")
                           .arg(kRequisitionColumns, lock ? QStringLiteral(" with lock") : QString()),
                       {{":vcod", codigoInt}});
    if (!nextRow(q))
        return std::nullopt;
    return requisitionOf(q);
}

QString missingRequisition(const QString &codigoInt)
{
    return QStringLiteral("Requisição não encontrada: %1").arg(codigoInt);
}

// Exams are added and removed only while the requisition is not cashed.
Requisition lockOpen(const QSqlDatabase &db, const QString &codigoInt, const QString &refusal)
{
    // The row is locked before the cashed check. A workstation that cashes the requisition at the
    // same moment then has to wait for this transaction, so the check stays true until the commit.
    Requisition r = lockRequisition(db, codigoInt);
    if (r.cashed())
        throw Refusal(refusal);
    return r;
}

// The requisition's exam lines as the totals and the marks read them.
std::vector<core::ExamLine> currentLines(const QSqlDatabase &db, const QString &codigoInt)
{
    QSqlQuery q = exec(db,
                       QStringLiteral("select valor, us, pardini, alvaro, db from resultdia where codigo_int = :vcod"),
                       {{":vcod", codigoInt}});
    std::vector<core::ExamLine> lines;
    // This reads inside the caller's transaction, so lines inserted or deleted just before are
    // already counted.
    while (q.next()) {
        core::ExamLine l;
        l.valor = optionalDouble(q.value(0));
        l.us = optionalDouble(q.value(1));
        l.pardini = q.value(2).toString();
        l.alvaro = q.value(3).toString();
        l.db = q.value(4).toString();
        lines.push_back(std::move(l));
    }
    return lines;
}

// What every change of the requisition's lines rewrites, from the lines it
// holds now (the `added` ones among them): PRECO, US and T_EXAME summed
// over them, the support-laboratory marks (core::supportLabsAfter), the
// delivery term, TRANSP "NAO" when exams were added, and the discount, the
// amount received and the balance back to 0 until it is cashed again.
void rewriteFromLines(const QSqlDatabase &db, const Requisition &r, const std::vector<core::ExamLine> &added,
                      int entrega)
{
    // PRECO, US and T_EXAME come from every stored line, old and new. `added` only tells
    // supportLabsAfter which of those lines are new.
    const std::vector<core::ExamLine> lines = currentLines(db, r.codigoInt);
    const core::RequisitionTotals t = core::requisitionTotals(lines);
    const core::SupportLabs marks = core::supportLabsAfter(r.supportLabs(), lines, added);
    // The TRANSP clause is spliced in only when lines were added, so a removal (added empty)
    // leaves TRANSP as it was.
    exec(db,
         QStringLiteral("update paciente set preco = :vpreco, us = :vus, t_exame = :vtexame, sinal = 0, desconto = 0, "
                        "saldo = 0, entrega = :ventrega, labpardini = :vlabpardini, envpardini = :venvpardini, "
                        "labalvaro = :vlabalvaro, envalvaro = :venvalvaro, labdb = :vlabdb, envdb = :venvdb%1 "
                        "where codigo_int = :vcod")
             .arg(added.empty() ? QString() : QStringLiteral(", transp = 'NAO'")),
         {{":vcod", r.codigoInt},
          {":vpreco", t.preco},
          {":vus", t.us},
          {":vtexame", t.tExame},
          {":ventrega", entrega},
          {":vlabpardini", textOrNull(marks.labPardini)},
          {":venvpardini", textOrNull(marks.envPardini)},
          {":vlabalvaro", textOrNull(marks.labAlvaro)},
          {":venvalvaro", textOrNull(marks.envAlvaro)},
          {":vlabdb", textOrNull(marks.labDb)},
          {":venvdb", textOrNull(marks.envDb)}});
}

// The description of the requisition's line of this exam, if it has one.
std::optional<QString> existingLine(const QSqlDatabase &db, const QString &codigoInt, const QString &cExame)
{
    // Used as the duplicate test. The code compared is the catalog spelling from catalogCode, so a
    // code typed in another case still matches its line.
    QSqlQuery q = exec(db,
                       QStringLiteral("select descricao from resultdia where codigo_int = :vcod and c_exame = :vexame"),
                       {{":vcod", codigoInt}, {":vexame", cExame}});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// The catalog's spelling of a code typed in any case; empty when unknown.
QString catalogCode(const QSqlDatabase &db, const QString &typed)
{
    // Surrounding blanks are dropped first; a blank entry is unknown without any query.
    const QString code = typed.trimmed();
    if (code.isEmpty())
        return {};
    // The exact code is found through the key; other spellings by a scan of
    // the (small) catalog.
    QVariant found = scalar(db, QStringLiteral("select c_exame from exame where c_exame = :vexame"),
                            {{":vexame", code}});
    // Only when the exact spelling is missing is the catalog compared in upper case. A null result
    // turns into an empty string, which callers treat as an unknown exam.
    if (found.isNull())
        found = scalar(db, QStringLiteral("select first 1 c_exame from exame where upper(c_exame) = :vexame"),
                       {{":vexame", code.toUpper()}});
    return found.toString();
}

} // namespace

core::RequisitionHeader Requisition::header() const
{
    return core::RequisitionHeader{codigoInt, paciente, lab, cConv, crm, dCadastro};
}

core::SupportLabs Requisition::supportLabs() const
{
    return core::SupportLabs{labPardini, envPardini, labAlvaro, envAlvaro, labDb, envDb};
}

// Locks and returns the requisition, refusing when its row is gone. Callers open a Transaction
// first, so the lock lasts until their commit or rollback.
Requisition lockRequisition(const QSqlDatabase &db, const QString &codigoInt)
{
    // While another workstation writes the same requisition the statement
    // waits; once that one commits, Firebird refuses with an update
    // conflict, and run again (read committed) it reads the row just
    // committed.
    return retryingConflicts(
        [&] {
            std::optional<Requisition> r = readRequisition(db, codigoInt, true);
            if (!r)
                throw Refusal(missingRequisition(codigoInt));
            return *r;
        },
        QStringLiteral("Outro computador está gravando esta requisição há mais de %1 segundos. Nada foi gravado; "
                       "tente de novo.")
            .arg(transactionmode::kLockTimeoutSeconds));
}

// The same sums rewriteFromLines writes, read from the stored lines without locking or writing.
core::RequisitionTotals lineTotals(const QSqlDatabase &db, const QString &codigoInt)
{
    return core::requisitionTotals(currentLines(db, codigoInt));
}

// Checks the right and that the requisition exists, refusing otherwise. Nothing is locked here, so
// later calls read the row again and refuse if it has been deleted since.
RequisitionEntry::RequisitionEntry(const Session &session, QString codigoInt)
    : m_session(session), m_codigoInt(std::move(codigoInt))
{
    m_session.require(right::Cadastro);
    if (scalar(m_session.db(), QStringLiteral("select count(*) from paciente where codigo_int = :vcod"),
               {{":vcod", m_codigoInt}})
            .toInt()
        == 0)
        throw Refusal(missingRequisition(m_codigoInt));
}

Requisition RequisitionEntry::requisition() const
{
    m_session.require(right::Cadastro);
    // A plain read for display, without a lock; it refuses when the requisition is gone.
    std::optional<Requisition> r = readRequisition(m_session.db(), m_codigoInt, false);
    if (!r)
        throw Refusal(missingRequisition(m_codigoInt));
    return *r;
}

std::vector<RequisitionExam> RequisitionEntry::exams() const
{
    m_session.require(right::Cadastro);
    // Lines are listed in CONTROLE order.
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select c_exame, descricao, valor, us from resultdia where codigo_int = :vcod "
                                      "order by controle"),
                       {{":vcod", m_codigoInt}});
    std::vector<RequisitionExam> rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), optionalDouble(q.value(2)),
                        optionalDouble(q.value(3))});
    return rows;
}

QStringList RequisitionEntry::groups() const
{
    m_session.require(right::Cadastro);
    QSqlQuery q = exec(m_session.db(), QStringLiteral("select grupo from grupos order by grupo"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<ExamPreview> RequisitionEntry::preview(const QString &typed) const
{
    m_session.require(right::Cadastro);
    // A blank or unknown code gives nothing instead of a refusal; lookUp is the refusing form of
    // this method.
    const QString code = catalogCode(m_session.db(), typed);
    if (code.isEmpty())
        return std::nullopt;
    QSqlQuery q = exec(m_session.db(), QStringLiteral("select nome, prazo from exame where c_exame = :vexame"),
                       {{":vexame", code}});
    if (!q.next())
        return std::nullopt;
    ExamPreview p;
    p.cExame = code;
    p.nome = q.value(0).toString();
    // A null PRAZO leaves prazo unset rather than 0.
    if (!q.value(1).isNull())
        p.prazo = q.value(1).toInt();
    return p;
}

ExamPreview RequisitionEntry::lookUp(const QString &typed) const
{
    std::optional<ExamPreview> p = preview(typed);
    if (!p)
        throw Refusal(kUnknownExam);
    return *p;
}

AddedExam RequisitionEntry::addExam(const QString &typed) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    // Each run of the lambda opens its own Transaction and reads the requisition again, so a rerun
    // after a conflict decides on the row as it was just committed.
    return retryingConflicts([&] {
        Transaction tx(db);
        const Requisition r = lockOpen(db, m_codigoInt, kCashedAdding);
        // The code is resolved after the lock, inside the transaction that writes the line.
        const QString code = catalogCode(db, typed);
        if (code.isEmpty())
            throw Refusal(kUnknownExam);

        AddedExam out;
        if (const std::optional<QString> descricao = existingLine(db, m_codigoInt, code)) {
            out.duplicate = duplicateMessage(*descricao);
            return out; // nothing written: the transaction rolls back
        }

        RequisitionWriter writer(db);
        const OrderedExamRows exam = writer.orderExam(r.header(), code, core::SupportMarks::Copy);
        {
            StatementCache statements(db);
            writer.insertExam(exam, statements);
        }
        // The delivery term is recomputed from the requisition's current ENTREGA and the new
        // exam's prazo.
        rewriteFromLines(db, r, {exam.line}, core::deliveryDays(r.entrega, exam.prazo));
        tx.commit();

        out.added = true;
        out.line = {exam.line.cExame, exam.line.descricao, exam.line.valor, exam.line.us};
        return out;
    });
}

AddedGroup RequisitionEntry::addGroup(const QString &group) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    // Adds each member of a group in COD order within one transaction. A member already on the
    // requisition, or one the catalog does not know, is skipped with a message instead of failing
    // the whole group.
    return retryingConflicts([&] {
        Transaction tx(db);
        const Requisition r = lockOpen(db, m_codigoInt, kCashedAdding);

        std::vector<std::pair<QString, QString>> members; // code, name
        {
            QSqlQuery q = exec(db,
                               QStringLiteral("select c_exame, descricao from grupo where grupo = :vgrupo order by cod"),
                               {{":vgrupo", group}});
            while (q.next())
                members.emplace_back(q.value(0).toString(), q.value(1).toString());
        }
        // An empty or unknown group is refused before anything is written.
        if (members.empty())
            throw Refusal(QStringLiteral("O grupo %1 não tem exames.").arg(group));
        AddedGroup out;
        RequisitionWriter writer(db);
        QStringList codes;
        for (const auto &member : members)
            codes << member.first;
        // The catalog rows of every member are loaded up front, so knows() can answer for each one
        // in the loop.
        writer.preload(codes);
        QHash<QString, QString> existing; // the requisition's lines: code -> description
        {
            QSqlQuery q = exec(db, QStringLiteral("select c_exame, descricao from resultdia where codigo_int = :vcod"),
                               {{":vcod", m_codigoInt}});
            while (q.next())
                existing.insert(q.value(0).toString(), q.value(1).toString());
        }
        StatementCache statements(db);
        std::vector<core::ExamLine> added;
        // The delivery term is carried from member to member, so the term written at the end
        // accounts for every exam added.
        int entrega = r.entrega;
        for (const auto &[code, name] : members) {
            if (existing.contains(code)) {
                out.messages << duplicateMessage(existing.value(code));
                continue;
            }
            if (!writer.knows(code)) {
                out.messages << QStringLiteral("O exame %1 (%2) do grupo não está cadastrado e não foi incluído.")
                                    .arg(code, name);
                continue;
            }
            // a member gets what the same exam gets when added by its code
            const OrderedExamRows exam = writer.orderExam(r.header(), code, core::SupportMarks::Copy);
            writer.insertExam(exam, statements);
            entrega = core::deliveryDays(entrega, exam.prazo);
            // Recording the new line lets a second listing of the same code in the group be
            // reported as a duplicate instead of inserted twice.
            existing.insert(code, exam.line.descricao); // a member listed twice
            added.push_back(exam.line);
            out.added << code;
        }
        statements.clear();
        // Nothing added means no commit: the transaction rolls back and only the messages return.
        // For example, a group of three with one member already on the requisition and one unknown
        // adds one line, returns two messages and commits once.
        if (!added.empty()) {
            rewriteFromLines(db, r, added, entrega);
            tx.commit();
        }
        return out;
    });
}

QString RequisitionEntry::removeQuestion(const QString &descricao)
{
    return QStringLiteral("Deseja excluir o exame ") + descricao + QStringLiteral(" da requisição?");
}

void RequisitionEntry::removeExam(const QString &cExame) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    retryingConflicts([&] {
        Transaction tx(db);
        const Requisition r = lockOpen(db, m_codigoInt, kCashedRemoving);
        // The requisition is locked and its line checked in the same transaction, so a line
        // removed elsewhere in the meantime is refused here rather than deleted twice.
        if (!existingLine(db, m_codigoInt, cExame))
            throw Refusal(QStringLiteral("O exame %1 não está nesta requisição.").arg(cExame));

        // The log row is written in the same transaction as the deletes, so it is rolled back with
        // them on failure.
        appendLog(db, LogEntry{Activity::ExamRemoved, r.noUsuario, cExame, m_codigoInt, r.nome});
        const Binds binds{{":vcodigoInt", m_codigoInt}, {":vcexame", cExame}};
        // The exam's results, its line and its texts all go. The header is then rewritten from the
        // lines left, with ENTREGA kept as it was, so removing an exam never shortens the delivery
        // term.
        exec(db, QStringLiteral("delete from result where codigo_int = :vcodigoInt and c_exame = :vcexame"), binds);
        exec(db, QStringLiteral("delete from resultdia where codigo_int = :vcodigoInt and c_exame = :vcexame"), binds);
        exec(db, QStringLiteral("delete from texto where codigo_int = :vcodigoInt and c_exame = :vcexame"), binds);
        rewriteFromLines(db, r, {}, r.entrega);
        tx.commit();
    });
}

QString RequisitionEntry::reopenQuestion()
{
    return QStringLiteral("Requisição finalizada, deseja reabrir a requisição?");
}

// Returns false, writing nothing, when the requisition is not cashed. Otherwise it clears PAGO,
// resets the amounts to 0, removes the requisition's cash-book entries and logs the reopening, all
// in one commit.
bool RequisitionEntry::reopen() const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    return retryingConflicts([&] {
        Transaction tx(db);
        const Requisition r = lockRequisition(db, m_codigoInt);
        if (!r.cashed())
            return false;
        exec(db,
             QStringLiteral("update paciente set pago = null, sinal = 0, desconto = 0, saldo = 0 "
                            "where codigo_int = :vcod"),
             {{":vcod", m_codigoInt}});
        removeEntriesOf(db, m_codigoInt);
        appendLog(db, LogEntry{Activity::Reopened, m_session.user(), QString(), m_codigoInt, r.nome});
        tx.commit();
        return true;
    });
}

void RequisitionEntry::saveObservations(const QString &obs) const
{
    m_session.require(right::Cadastro);
    const QSqlDatabase db = m_session.db();
    retryingConflicts([&] {
        Transaction tx(db);
        // The lock only orders this write after any other writer's. The cashed state is not
        // checked, so observations can change on a cashed requisition.
        lockRequisition(db, m_codigoInt);
        exec(db, QStringLiteral("update paciente set obs = :vobs where codigo_int = :vcod"),
             {{":vobs", textOrNull(obs)}, {":vcod", m_codigoInt}});
        tx.commit();
    });
}

} // namespace qv::data
