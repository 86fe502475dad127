/*
 * Moves requisitions and results between the central laboratory and a collection post as files.
 * Sending reads the post's requisitions whose TRANSP is 'NAO' (with their RESULTDIA lines), or the
 * RESULT rows of those requisitions, into a file record. Importing reads the whole file and checks
 * every rule first, then writes everything in one transaction: PACIENTE rows by update-or-insert,
 * new exams with result rows copied from the exam's DEFINE layout, or, for results, each exam's
 * rows replaced. One Value list, built from the PostField tables, drives the width checks, the
 * inserts and the updates. Each exchange method starts with requirePost().
 */
#include "data/exchange/postexchange.h"

#include "data/pausepoint.h"
#include "data/requisitionwriter.h"
#include "data/schema.h"
#include "data/sql.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

#include <tuple>

namespace qv::data::exchange {

using core::exchange::PostExamLine;
using core::exchange::PostFileError;
using core::exchange::PostRequisition;
using core::exchange::PostResultRow;
using core::exchange::RequisitionFile;
using core::exchange::ResultsFile;

namespace {

// An invalid date, such as a default-constructed one, is stored as SQL null rather than as an
// invalid date value.
QVariant dayOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// The inverse of dayOrNull(): a null column reads back as an invalid QDate.
QDate dateOf(const QVariant &v)
{
    return v.isNull() ? QDate() : v.toDate();
}

// A column value with the element it came from, so that a value too long for
// its column is refused naming the element.
struct Value {
    const char *column;
    QVariant value;
    const char *element = nullptr; // set for text taken from the file
};

// Only values that carry an element and are not null are checked, so numbers, dates and added
// constants never are. A width of zero or below never refuses. Example: width 40 and a
// 45-character name gives a Refusal naming the element, followed by the `where` suffix such as "
// do paciente X".
void checkWidths(const char *table, const std::vector<Value> &values, const QString &where)
{
    for (const Value &v : values) {
        if (!v.element || v.value.isNull())
            continue;
        const int width = schema::textWidth(table, v.column);
        // QString::size() counts UTF-16 code units.
        const qsizetype length = v.value.toString().size();
        if (width > 0 && length > width)
            throw Refusal(QStringLiteral("O valor do elemento <%1>%2 tem %3 caracteres; o máximo é %4.")
                              .arg(QLatin1String(v.element), where)
                              .arg(length)
                              .arg(width));
    }
}

// The values of a record for the columns its elements carry; texts read
// from a file keep their element for checkWidths().
template <class Record>
std::vector<Value> valuesOf(const Record &r, const std::vector<core::exchange::PostField<Record>> &fields)
{
    using F = core::exchange::PostField<Record>;
    std::vector<Value> values;
    // One slot more than the fields, because each caller appends one extra column.
    values.reserve(fields.size() + 1);
    for (const F &f : fields) {
        // The kind picks which member-pointer type is taken from the variant; if kind and held
        // type disagree, std::get throws std::bad_variant_access.
        switch (f.kind) {
        case F::Text:
        case F::Plain:
            // Text and Plain both go through textOrNull and keep their element for checkWidths();
            // the other kinds carry no element.
            values.push_back({f.column, textOrNull(r.*std::get<QString Record::*>(f.member)), f.element});
            break;
        case F::Number:
            values.push_back({f.column, r.*std::get<double Record::*>(f.member)});
            break;
        case F::Integer:
            values.push_back({f.column, r.*std::get<int Record::*>(f.member)});
            break;
        case F::Date:
            values.push_back({f.column, dayOrNull(r.*std::get<QDate Record::*>(f.member))});
            break;
        }
    }
    return values;
}

// A record as its row holds it.
template <class Record>
Record recordOf(const QSqlQuery &q, const std::vector<core::exchange::PostField<Record>> &fields)
{
    using F = core::exchange::PostField<Record>;
    Record r;
    for (const F &f : fields) {
        const QVariant v = q.value(QLatin1String(f.column));
        switch (f.kind) {
        case F::Text:
        case F::Plain:
            r.*std::get<QString Record::*>(f.member) = data::text(v);
            break;
        case F::Number:
            r.*std::get<double Record::*>(f.member) = v.toDouble();
            break;
        case F::Integer:
            r.*std::get<int Record::*>(f.member) = v.toInt();
            break;
        case F::Date:
            r.*std::get<QDate Record::*>(f.member) = dateOf(v);
            break;
        }
    }
    return r;
}

std::vector<Value> requisitionValues(const PostRequisition &r)
{
    std::vector<Value> values = valuesOf(r, core::exchange::requisitionFields());
    // TRANSP 'NAO' marks the row as one the send queries below select; having no element, it is
    // never width-checked.
    values.push_back({"TRANSP", QStringLiteral("NAO")});
    return values;
}

std::vector<Value> examValues(const PostRequisition &r, const PostExamLine &e)
{
    std::vector<Value> values = valuesOf(e, core::exchange::examFields());
    // LAB comes from the requisition, not the exam line, and carries the element "lab", so its
    // width is checked too.
    values.push_back({"LAB", textOrNull(r.lab), "lab"});
    return values;
}

// ORDEM is passed in separately: importResults() passes null while checking widths and the kept
// print order when inserting.
std::vector<Value> resultValues(const PostResultRow &r, const QVariant &ordem)
{
    std::vector<Value> values = valuesOf(r, core::exchange::resultFields());
    values.push_back({"ORDEM", ordem});
    return values;
}

// Drops the element names and keeps the column/value pairs in order, for StatementCache::insert().
StatementCache::Row rowOf(const std::vector<Value> &values)
{
    StatementCache::Row row;
    row.reserve(values.size());
    for (const Value &v : values)
        row.emplace_back(v.column, v.value);
    return row;
}

// Builds one "update or insert ... matching" statement: the row whose `key` column matches is
// updated, otherwise a row is inserted. Columns, placeholders and bound values stay in the same
// order as `values`.
void updateOrInsert(StatementCache &statements, const char *table, const std::vector<Value> &values,
                    const char *key)
{
    QString columns, marks;
    QVariantList list;
    for (const Value &v : values) {
        // A separator goes before every column but the first; a non-empty list shows that one came
        // before.
        if (!list.isEmpty()) {
            columns += QLatin1String(", ");
            marks += QLatin1String(", ");
        }
        columns += QLatin1String(v.column);
        marks += QLatin1Char('?');
        list.append(v.value);
    }
    statements.run(QStringLiteral("update or insert into %1 (%2) values (%3) matching (%4)")
                       .arg(QLatin1String(table), columns, marks, QLatin1String(key)),
                   list);
}

// Example with two values: "update T set A = ?, B = ? where K = ?" bound as [a, b, keyValue]. The
// key value is appended last because its placeholder follows all the set placeholders.
void update(StatementCache &statements, const char *table, const std::vector<Value> &values, const char *key,
            const QVariant &keyValue)
{
    QString sets;
    QVariantList list;
    for (const Value &v : values) {
        if (!list.isEmpty())
            sets += QLatin1String(", ");
        sets += QLatin1String(v.column) + QLatin1String(" = ?");
        list.append(v.value);
    }
    list.append(keyValue);
    statements.run(
        QStringLiteral("update %1 set %2 where %3 = ?").arg(QLatin1String(table), sets, QLatin1String(key)), list);
}

// Reads a whole file first; a damaged one is refused before anything is written.
template <class Read> auto readFile(QIODevice &file, Read read)
{
    // Only PostFileError becomes a Refusal with the "Arquivo recusado." prefix; any other
    // exception passes through unchanged.
    try {
        return read(file);
    } catch (const PostFileError &e) {
        throw Refusal(QStringLiteral("Arquivo recusado. %1").arg(e.text()));
    }
}

QString separator(char c, int n)
{
    // n copies of c, e.g. 89 '=' for the line under each requisition in the summary.
    return QString(n, QLatin1Char(c));
}

// A layout line of an exam (define), copied into a new result row.
struct LayoutRow {
    // Kept as the raw QVariants of the DEFINE columns, so nulls are copied into RESULT as they
    // are.
    QVariant unidade, texto, normal, lim, lsm, aparece, controle, tipo, variavel, formula;
};

} // namespace

// The session is held by reference, so it must outlive this object.
PostExchange::PostExchange(Session &session) : m_session(session) {}

std::vector<CollectionPost> PostExchange::posts() const
{
    m_session.require(right::Postos);
    std::vector<CollectionPost> list;
    // Posts are listed in order of name (NO_POSTO), not of code.
    QSqlQuery q = exec(m_session.db(), QStringLiteral("Select * from posto order by no_posto"));
    while (q.next())
        list.push_back({data::text(q.value(QStringLiteral("CO_POSTO"))), data::text(q.value(QStringLiteral("NO_POSTO")))});
    return list;
}

QString PostExchange::codnet() const
{
    // Trimmed, so a code of only blanks counts as missing and is refused.
    const QString code = data::text(scalar(m_session.db(), QStringLiteral("select codnet from laborato"))).trimmed();
    if (code.isEmpty())
        throw Refusal(QStringLiteral("O Código Net do laboratório não está preenchido nas configurações; ele "
                                     "identifica os arquivos dos postos de coleta."));
    return code;
}

// Code, post and suffix simply joined, e.g. "12" and "P1" give "12P1PC.xml"; resultsFileName()
// differs only in the suffix "CP.xml".
QString PostExchange::requisitionFileName(const QString &codnet, const QString &post)
{
    return codnet + post + QStringLiteral("PC.xml");
}

QString PostExchange::resultsFileName(const QString &codnet, const QString &post)
{
    return codnet + post + QStringLiteral("CP.xml");
}

// Checks the right, a non-empty choice and that a POSTO row with that code exists, in that order.
void PostExchange::requirePost(const QString &post) const
{
    m_session.require(right::Postos);
    if (post.isEmpty())
        throw Refusal(QStringLiteral("Escolha o posto de coleta."));
    // An invalid value here means no POSTO row matched the code.
    if (!scalar(m_session.db(), QStringLiteral("select co_posto from posto where co_posto = :vposto"),
                {{":vposto", post}})
             .isValid())
        throw Refusal(QStringLiteral("Posto de coleta não cadastrado: %1").arg(post));
}

RequisitionFile PostExchange::requisitionsToSend(const QString &post, const QDateTime &now) const
{
    requirePost(post);
    const QSqlDatabase db = m_session.db();
    RequisitionFile file;
    file.data = now.date();
    file.hora = now.time();
    // One prepared statement, rebound for each requisition, fetches its exam lines in order of
    // description and control.
    QSqlQuery lines(db);
    lines.setForwardOnly(true);
    lines.prepare(QStringLiteral("Select * from resultdia where codigo_int = :vcodigoint order by descricao, controle"));
    QSqlQuery q = exec(db,
                       QStringLiteral("Select * from paciente where transp = 'NAO' and lab = :vposto "
                                      "order by nome, codigo_int"),
                       {{":vposto", post}});
    while (q.next()) {
        PostRequisition r = recordOf(q, core::exchange::requisitionFields());
        lines.bindValue(QStringLiteral(":vcodigoint"), r.codigoint);
        if (!lines.exec())
            throw DbError(lines.lastError().text());
        while (lines.next())
            r.exames.push_back(recordOf(lines, core::exchange::examFields()));
        // The file's post is taken from the first requisition; with no requisitions it stays
        // empty.
        if (file.requisitions.empty())
            file.posto = r.lab;
        file.requisitions.push_back(std::move(r));
    }
    return file;
}

PostImportSummary PostExchange::importRequisitions(const QString &post, QIODevice &device)
{
    requirePost(post);
    const QString lab = codnet();
    const QSqlDatabase db = m_session.db();
    // The whole file is parsed before any check or write, so a damaged file writes nothing.
    const RequisitionFile file =
        readFile(device, [](QIODevice &d) { return core::exchange::readRequisitionFile(d); });

    // Everything is checked before the first row is written.
    if (!file.posto.isEmpty() && file.posto != post)
        throw Refusal(QStringLiteral("O arquivo é do posto %1, e não do posto %2 escolhido. Nada foi importado.")
                          .arg(file.posto, post));
    // Requisition codes already seen, so a code repeated in the file is refused.
    QSet<QString> codes;
    // Each exam's DEFINE layout, read once during the checks and reused for every requisition that
    // adds the exam.
    QHash<QString, std::vector<LayoutRow>> layouts;
    QSqlQuery exam(db);
    exam.setForwardOnly(true);
    exam.prepare(QStringLiteral("select c_exame from exame where c_exame = :vexame"));
    for (const PostRequisition &r : file.requisitions) {
        const QString where = QStringLiteral(" do paciente %1").arg(r.codigoint);
        // Every requisition must carry this laboratory's Código Net.
        if (r.codnet != lab)
            throw Refusal(QStringLiteral("O arquivo é de outro laboratório (Código Net \"%1\"; o deste laboratório é "
                                         "\"%2\"). Nada foi importado.")
                              .arg(r.codnet, lab));
        if (r.lab != post)
            throw Refusal(QStringLiteral("A requisição %1 do arquivo é do posto \"%2\", e não do posto %3 escolhido. "
                                         "Nada foi importado.")
                              .arg(r.codigoint, r.lab, post));
        if (!core::exchange::isPostRequisitionCode(r.codigoint, post))
            throw Refusal(QStringLiteral("O código de requisição \"%1\" do arquivo não é do posto %2 (o código do "
                                         "posto, hífen e dez algarismos). Nada foi importado.")
                              .arg(r.codigoint, post));
        if (codes.contains(r.codigoint))
            throw Refusal(QStringLiteral("A requisição %1 aparece duas vezes no arquivo. Nada foi importado.")
                              .arg(r.codigoint));
        codes.insert(r.codigoint);
        checkWidths("PACIENTE", requisitionValues(r), where);
        // Exam codes seen within this requisition only; the same exam may appear in different
        // requisitions.
        QSet<QString> exams;
        for (const PostExamLine &e : r.exames) {
            if (e.codigoint != r.codigoint)
                throw Refusal(QStringLiteral("O exame %1 do paciente %2 traz outra requisição (\"%3\"). Nada foi importado.")
                                  .arg(e.cexame, r.codigoint, e.codigoint));
            if (exams.contains(e.cexame))
                throw Refusal(QStringLiteral("O exame %1 aparece duas vezes na requisição %2. Nada foi importado.")
                                  .arg(e.cexame, r.codigoint));
            exams.insert(e.cexame);
            checkWidths("RESULTDIA", examValues(r, e), QStringLiteral(" do exame %1%2").arg(e.cexame, where));
            // An exam whose layout is already loaded was already found in EXAME, so the lookup is
            // skipped.
            if (layouts.contains(e.cexame))
                continue;
            exam.bindValue(QStringLiteral(":vexame"), e.cexame);
            if (!exam.exec())
                throw DbError(exam.lastError().text());
            if (!exam.next())
                throw Refusal(QStringLiteral("Exame desconhecido neste laboratório: \"%1\" (requisição %2). Cadastre o "
                                             "exame e importe de novo; nada foi importado.")
                                  .arg(e.cexame, r.codigoint));
            // operator[] creates the entry before it is filled, so an exam with no DEFINE lines
            // still counts as loaded and later gets no result rows.
            std::vector<LayoutRow> &layout = layouts[e.cexame];
            QSqlQuery q = exec(db,
                               QStringLiteral("Select * from define where c_exame = :vexame order by c_exame, controle"),
                               {{":vexame", e.cexame}});
            while (q.next()) {
                auto v = [&](const char *c) { return q.value(QLatin1String(c)); };
                layout.push_back({v("UNIDADE"), v("TEXTO"), v("NORMAL"), v("LIM"), v("LSM"), v("APARECE"),
                                  v("CONTROLE"), v("TIPO"), v("VARIAVEL"), v("FORMULA")});
            }
        }
    }
    // Releases the checking statement before the writing transaction starts.
    exam.finish();

    PostImportSummary summary;
    summary.lines << QString() << QStringLiteral("[Dados do pacientes]");
    // Used to cut the exam description so it fits RESULT.EXTENSO.
    const int extensoWidth = schema::textWidth("RESULT", "EXTENSO");
    {
        // Everything from here to commit() belongs to one transaction.
        Transaction t(db);
        StatementCache statements(db);
        QSqlQuery existing(db);
        existing.setForwardOnly(true);
        existing.prepare(QStringLiteral("select controle, c_exame from resultdia where codigo_int = :vcodigoint"));
        QSqlQuery held(db);
        held.setForwardOnly(true);
        // "with lock" locks the PACIENTE row for the rest of the transaction, so its animal cannot
        // change before the commit.
        held.prepare(QStringLiteral("select paciente, nome from paciente where codigo_int = :vcodigoint with lock"));
        for (const PostRequisition &r : file.requisitions) {
            // The requisition the central holds under this code, locked until
            // the import ends, must be the same animal's: a file whose code
            // the central gave to another animal is refused whole.
            held.bindValue(QStringLiteral(":vcodigoint"), r.codigoint);
            if (!held.exec())
                throw DbError(held.lastError().text());
            const bool here = nextRow(held); // a row that cannot be locked fails the fetch
            // A requisition not yet held here is new and accepted; one held for a different animal
            // stops the whole import.
            if (here && data::text(held.value(0)) != r.cpaciente)
                throw Refusal(QStringLiteral("O arquivo não corresponde a esta central: a requisição %1 é do animal %2 "
                                             "(%3) aqui e do animal %4 (%5) no arquivo. Nada foi importado.")
                                  .arg(r.codigoint, data::text(held.value(0)), data::text(held.value(1)), r.cpaciente,
                                       r.nome));
            // Closes the locking query before it is rebound for the next requisition.
            held.finish();
            // PACIENTE is matched on CODIGO_INT, so a requisition sent again updates its row
            // instead of duplicating it.
            updateOrInsert(statements, "PACIENTE", requisitionValues(r), "CODIGO_INT");
            pausePoint("posto-importando");
            ++summary.requisitions;
            summary.lines << QStringLiteral("NOME........: ") + r.nome << QStringLiteral("CODNET......: ") + r.codnet
                          << QStringLiteral("CODIGO INT..: ") + r.codigoint << separator('=', 89);

            QHash<QString, QVariant> lines; // C_EXAME -> CONTROLE of the lines already here
            existing.bindValue(QStringLiteral(":vcodigoint"), r.codigoint);
            if (!existing.exec())
                throw DbError(existing.lastError().text());
            while (existing.next())
                lines.insert(data::text(existing.value(1)), existing.value(0));

            for (const PostExamLine &e : r.exames) {
                summary.lines << QStringLiteral("COD EXAME...: ") + e.cexame
                              << QStringLiteral("DESCRICAO...: ") + e.descricao
                              << QStringLiteral("CODIGO INT..: ") + e.codigoint << separator('-', 86);
                ++summary.examLines;
                // An exam already held keeps its line: RESULTDIA is updated by its CONTROLE and
                // its result rows are left untouched.
                const auto found = lines.constFind(e.cexame);
                if (found != lines.constEnd()) {
                    update(statements, "RESULTDIA", examValues(r, e), "CONTROLE", *found);
                    // Erasing it leaves in the map only the exams the file no longer lists, which
                    // are deleted below.
                    lines.erase(found);
                    continue;
                }
                // A new exam gets its RESULTDIA line and one RESULT row for each DEFINE line, in
                // control order.
                statements.insert("RESULTDIA", rowOf(examValues(r, e)));
                for (const LayoutRow &l : layouts.value(e.cexame)) {
                    // EXTENSO is the cut description and DATA is the requisition's registration
                    // date; the layout columns are copied as read.
                    statements.insert("RESULT", {{"CODIGO_INT", r.codigoint},
                                                 {"PACIENTE", textOrNull(e.cpaciente)},
                                                 {"C_EXAME", e.cexame},
                                                 {"EXTENSO", textOrNull(e.descricao.left(extensoWidth))},
                                                 {"UNIDADE", l.unidade},
                                                 {"TEXTO", l.texto},
                                                 {"NORMAL", l.normal},
                                                 {"LIM", l.lim},
                                                 {"LSM", l.lsm},
                                                 {"APARECE", l.aparece},
                                                 {"CONTROLE", l.controle},
                                                 {"TIPO", l.tipo},
                                                 {"VARIAVEL", l.variavel},
                                                 {"FORMULA", l.formula},
                                                 {"DATA", dayOrNull(r.dcadastro)}});
                    ++summary.resultRows;
                }
            }
            // Exams the post no longer orders leave with their result rows.
            for (auto gone = lines.constBegin(); gone != lines.constEnd(); ++gone) {
                // The result rows go first, then the exam line by its CONTROLE.
                statements.run(QStringLiteral("delete from result where codigo_int = ? and c_exame = ?"),
                               {r.codigoint, gone.key()});
                statements.run(QStringLiteral("delete from resultdia where controle = ?"), {gone.value()});
            }
        }
        // Every query and cached statement is released before the commit.
        existing.finish();
        held.finish();
        statements.clear();
        pausePoint("posto-confirmando");
        t.commit();
        pausePoint("posto-importado");
    }
    summary.finished = QStringLiteral("Finalizada a importação para Central");
    return summary;
}

// Rows of the post's requisitions whose TRANSP is 'NAO', ordered by requisition and then by RID.
ResultsFile PostExchange::resultsToSend(const QString &post, const QDateTime &now) const
{
    requirePost(post);
    ResultsFile file;
    file.data = now.date();
    file.hora = now.time();
    QSqlQuery q = exec(m_session.db(),
                       QStringLiteral("select r.* from result r join paciente p on p.codigo_int = r.codigo_int "
                                      "where p.transp = 'NAO' and p.lab = :vposto order by r.codigo_int, r.rid"),
                       {{":vposto", post}});
    while (q.next()) {
        PostResultRow r = recordOf(q, core::exchange::resultFields());
        file.rows.push_back(std::move(r));
    }
    return file;
}

PostImportSummary PostExchange::importResults(const QString &post, QIODevice &device)
{
    requirePost(post);
    const QSqlDatabase db = m_session.db();
    const ResultsFile file = readFile(device, [](QIODevice &d) { return core::exchange::readResultsFile(d); });

    // The requisitions the rows belong to: the chosen post's, held here for
    // the same animal; rows of requisitions this post does not hold are left out.
    QHash<QString, bool> held;
    QSqlQuery owner(db);
    owner.setForwardOnly(true);
    owner.prepare(QStringLiteral("select paciente from paciente where codigo_int = :vcodigoint"));
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const PostResultRow &r = file.rows[i];
        // Each row must belong to a requisition code of the chosen post, or the whole file is
        // refused.
        if (!core::exchange::isPostRequisitionCode(r.codigoint, post))
            throw Refusal(QStringLiteral("O arquivo traz resultados da requisição \"%1\", que não é do posto %2 (o "
                                         "código do posto, hífen e dez algarismos). Nada foi importado.")
                              .arg(r.codigoint, post));
        // Rows are numbered from 1 in the message, so the third row is "nº 3". ORDEM is null here,
        // so only the file's texts are measured.
        checkWidths("RESULT", resultValues(r, QVariant()), QStringLiteral(" do resultado nº %1").arg(i + 1));
        // Each requisition is looked up once, however many rows it has.
        if (held.contains(r.codigoint))
            continue;
        owner.bindValue(QStringLiteral(":vcodigoint"), r.codigoint);
        if (!owner.exec())
            throw DbError(owner.lastError().text());
        const bool here = owner.next();
        // Held here for a different animal refuses the file; not held at all is recorded as false
        // and its rows are skipped below.
        if (here && data::text(owner.value(0)) != r.paciente)
            throw Refusal(QStringLiteral("O arquivo não corresponde a este posto: a requisição %1 é do animal %2 aqui "
                                         "e do animal %3 no arquivo. Nada foi importado.")
                              .arg(r.codigoint, data::text(owner.value(0)), r.paciente));
        held.insert(r.codigoint, here);
    }
    owner.finish();

    PostImportSummary summary;
    summary.lines << QString() << QStringLiteral("[Dados do pacientes]");
    {
        Transaction t(db);
        StatementCache statements(db);
        // The first non-null ORDEM among the exam's current rows; without one, the new rows get a
        // null ORDEM.
        QSqlQuery ordem(db);
        ordem.setForwardOnly(true);
        ordem.prepare(QStringLiteral("select first 1 ordem from result where codigo_int = :vcodigoint and "
                                     "c_exame = :vexame and ordem is not null"));
        // Only the first row of an exam deletes its old rows; the exam's later rows reuse the kept
        // ORDEM, so they do not delete the rows just inserted.
        QHash<std::pair<QString, QString>, QVariant> replaced; // the exams whose rows were replaced, with ORDEM
        QSet<QString> requisitions;
        for (const PostResultRow &r : file.rows) {
            // QHash::value() gives false both for requisitions not held and for codes absent from
            // the map.
            if (!held.value(r.codigoint)) {
                ++summary.skippedRows;
                continue;
            }
            const std::pair<QString, QString> key(r.codigoint, r.cexame);
            auto found = replaced.constFind(key);
            if (found == replaced.constEnd()) {
                // The print order of the exam's rows stays what the post gave it.
                ordem.bindValue(QStringLiteral(":vcodigoint"), r.codigoint);
                ordem.bindValue(QStringLiteral(":vexame"), r.cexame);
                if (!ordem.exec())
                    throw DbError(ordem.lastError().text());
                const QVariant kept = ordem.next() ? ordem.value(0) : QVariant();
                // Closed before the next bind, since the query is reused for every exam.
                ordem.finish();
                statements.run(QStringLiteral("delete from result where codigo_int = ? and c_exame = ?"),
                               {r.codigoint, r.cexame});
                found = replaced.insert(key, kept);
            }
            statements.insert("RESULT", rowOf(resultValues(r, *found)));
            pausePoint("posto-importando");
            ++summary.resultRows;
            requisitions.insert(r.codigoint);
        }
        statements.clear();
        pausePoint("posto-confirmando");
        t.commit();
        pausePoint("posto-importado");
        // Counted from a set, so a requisition with many rows counts once; skipped requisitions
        // are not counted.
        summary.requisitions = int(requisitions.size());
    }
    // The summary reports only the count of skipped rows, not which requisitions they belonged to.
    if (summary.skippedRows > 0)
        summary.lines << QStringLiteral("%1 resultado(s) de requisições que este posto não tem foram deixados de fora.")
                             .arg(summary.skippedRows);
    summary.finished = QStringLiteral("Finalizada a importação para posto");
    return summary;
}

} // namespace qv::data::exchange
