/*
 * Runs four small registries from one Shape each: table, key, captions, required boxes, list
 * columns, the messages, and the column of `exame` that refers to the row. save() checks the
 * right, the required boxes, the widths and the registry's check(). It then opens a transaction,
 * and refuses to change identity() columns of a stored row that usage() reports in use before
 * writeRow() writes. remove() refuses while usage() is non-empty. Sections, materials and
 * priorities only supply a Shape; abbreviations override check(), identity(), usage() and
 * subject().
 */
#include "data/registries/catalogregistries.h"

#include "data/sql.h"

namespace qv::data::registries {

namespace {

const QString kIncomplete = QStringLiteral("Não posso gravar um registro incompleto!");

QString trimmedText(const QVariant &value)
{
    return text(value).trimmed();
}

// "é a seção de 2 exame(s), entre eles GLI - GLICOSE." for the exams whose
// `column` holds `value`; empty when none does.
QString examsHolding(const Session &session, const char *column, const QVariant &value, const QString &role)
{
    // The column name comes from the Shape, never from input; only the value is bound.
    const QString where = QStringLiteral(" from exame where %1 = :vvalor").arg(QLatin1String(column));
    const Binds binds{{QStringLiteral(":vvalor"), value}};
    // All matching exams are counted first; zero means the row is not in use.
    const int count = scalar(session.db(), QStringLiteral("select count(*)") + where, binds).toInt();
    if (count == 0)
        return {};
    QSqlQuery first =
        exec(session.db(), QStringLiteral("select first 1 c_exame, nome") + where + QStringLiteral(" order by c_exame"), binds);
    first.next();
    return QStringLiteral("%1 de %2 exame(s), entre eles %3 - %4.")
        .arg(role)
        .arg(count)
        .arg(trimmedText(first.value(0)), trimmedText(first.value(1)));
}

} // namespace

// m_store is declared before m_shape, so it is built from `shape` before `shape` is moved into
// m_shape.
CatalogRowService::CatalogRowService(const Session &session, Shape shape)
    : m_session(session), m_store(session.db(), shape.table, shape.key, shape.captions), m_shape(std::move(shape))
{
}

void CatalogRowService::checkAccess() const
{
    m_session.require(right::Exames);
}

QVariantList CatalogRowService::keys() const
{
    checkAccess();
    // Keys follow the first list column only, while list() orders by the first two.
    return m_store.keys(QString::fromLatin1(m_shape.listColumns.front()));
}

std::optional<Record> CatalogRowService::read(const QVariant &key) const
{
    checkAccess();
    return m_store.read(key);
}

// By default a registry adds no rules of its own.
void CatalogRowService::check(const QVariant &, const Record &) const {}

QVariant CatalogRowService::save(const QVariant &key, const Record &values) const
{
    checkAccess();
    // Any blank required box refuses the whole save before anything else is checked.
    for (const char *column : m_shape.required)
        if (isBlank(values.value(QLatin1String(column))))
            throw Refusal(kIncomplete);
    // Width and registry rules run before the transaction opens; they read but do not write.
    m_store.checkWidths(values);
    check(key, values);

    Transaction tx(m_session.db());
    // Only a valid key whose row is still stored is checked for use; any other save goes straight
    // to writeRow().
    if (key.isValid()) {
        if (const std::optional<Record> stored = m_store.read(key)) {
            bool changes = false;
            // A column absent from `values` is not a change, and trimmed comparison means "HEM "
            // to "HEM" is none either.
            for (const QString &column : identity())
                changes = changes
                          || (values.contains(column)
                              && trimmedText(values.value(column)) != trimmedText(stored->value(column)));
            // usage() is queried only when an identifying column changes, so other edits of a row
            // in use pass.
            const QString where = changes ? usage(*stored) : QString();
            if (!where.isEmpty())
                throw Refusal(QStringLiteral("Não é possível alterar %1: %2").arg(subject(*stored), where));
        }
    }
    const QVariant written = writeRow(m_store, key, values, m_shape.taken);
    // The commit is reached only when neither the usage check nor writeRow() threw.
    tx.commit();
    return written;
}

void CatalogRowService::remove(const QVariant &key) const
{
    checkAccess();
    Transaction tx(m_session.db());
    const std::optional<Record> stored = m_store.read(key);
    // A key with no row is no error: nothing is deleted and nothing is committed.
    if (!stored)
        return;
    const QString where = usage(*stored);
    if (!where.isEmpty())
        throw Refusal(QStringLiteral("Não é possível excluir %1: %2").arg(subject(*stored), where));
    m_store.remove(key);
    tx.commit();
}

std::unique_ptr<ListModel> CatalogRowService::list() const
{
    ListSpec spec;
    spec.table = QString::fromLatin1(m_shape.table);
    spec.key = QString::fromLatin1(m_shape.key);
    for (const char *column : m_shape.listColumns)
        spec.columns << QString::fromLatin1(column);
    // The list is searched by its first column and ordered by the first two.
    spec.searchColumn = spec.columns.front();
    spec.order = spec.columns.mid(0, 2);
    return openList(m_session, right::Exames, std::move(spec));
}

QString CatalogRowService::usage(const Record &stored) const
{
    // A Shape without examColumn, such as the priorities', is never reported in use.
    if (!m_shape.examColumn)
        return {};
    return examsHolding(m_session, m_shape.examColumn, stored.value(QLatin1String(m_shape.key)), m_shape.role);
}

QString CatalogRowService::subject(const Record &row) const
{
    // "a seção" with key "HEM " gives "a seção HEM".
    return m_shape.what + u' ' + trimmedText(row.value(QLatin1String(m_shape.key)));
}

// Shape fields in order: table, key, captions, required, list columns, taken message, subject,
// exam column, role.
SectionService::SectionService(const Session &session)
    : CatalogRowService(session, {"SECAO",
                                  "C_SECAO",
                                  {{"C_SECAO", "Código"}, {"DESCRICAO", "Descrição"}},
                                  {"C_SECAO", "DESCRICAO"},
                                  {"C_SECAO", "DESCRICAO"},
                                  QStringLiteral("Já existe uma seção com o código %1."),
                                  QStringLiteral("a seção"),
                                  "c_secao",
                                  QStringLiteral("é a seção")})
{
}

// The key column is the material's text itself, so changing the text changes the key.
MaterialService::MaterialService(const Session &session)
    : CatalogRowService(session, {"MATERIAL",
                                  "MATERIAL",
                                  {{"MATERIAL", "Material"}},
                                  {"MATERIAL"},
                                  {"MATERIAL"},
                                  QStringLiteral("O material %1 já está cadastrado."),
                                  QStringLiteral("o material"),
                                  "material",
                                  QStringLiteral("é o material")})
{
}

// No exam column is given, so a priority is never in use and may always be changed or deleted.
PriorityService::PriorityService(const Session &session)
    : CatalogRowService(session, {"PRIOR",
                                  "ITEM",
                                  {{"ITEM", "Prioridade"}},
                                  {"ITEM"},
                                  {"ITEM"},
                                  QStringLiteral("A prioridade %1 já está cadastrada."),
                                  QStringLiteral("a prioridade")})
{
}

// ---- abbreviations --------------------------------------------------------

AbbreviationRegistryService::AbbreviationRegistryService(const Session &session)
    : CatalogRowService(session, {"ABREV",
                                  "CONTROLE",
                                  {{"C_EXAME", "Exame"}, {"C_ABREV", "Abreviatura"}, {"DESCRICAO", "Descrição"}},
                                  {"C_EXAME", "C_ABREV", "DESCRICAO"},
                                  {"C_EXAME", "DESCRICAO", "C_ABREV"},
                                  QString(),
                                  QStringLiteral("a abreviatura")})
{
}

QString AbbreviationRegistryService::examName(const QString &code) const
{
    checkAccess();
    // The code is trimmed before it is bound.
    return trimmedText(
        scalar(m_session.db(), QStringLiteral("select nome from exame where c_exame = :vexame"), {{":vexame", code.trimmed()}}));
}

void AbbreviationRegistryService::check(const QVariant &key, const Record &values) const
{
    // Both values are compared trimmed, so blanks around a code do not make a new one.
    const QString exam = trimmedText(values.value(QStringLiteral("C_EXAME")));
    const QString code = trimmedText(values.value(QStringLiteral("C_ABREV")));
    const QSqlDatabase db = m_session.db();
    // The abbreviation must belong to an exam that exists.
    if (scalar(db, QStringLiteral("select count(*) from exame where c_exame = :vexame"), {{":vexame", exam}}).toInt() == 0)
        throw Refusal(QStringLiteral("O exame %1 não está cadastrado.").arg(exam));
    const int others = scalar(db,
                              QStringLiteral("select count(*) from abrev where c_exame = :vexame and c_abrev = :vabrev "
                                             "and controle <> :vcontrole"),
                              {{":vexame", exam}, {":vabrev", code}, {":vcontrole", key.isValid() ? key : QVariant(-1)}})
                           .toInt();
    if (others > 0)
        throw Refusal(QStringLiteral("O exame %1 já tem a abreviatura %2.").arg(exam, code));
}

QStringList AbbreviationRegistryService::identity() const
{
    // The exam and the phrase identify an abbreviation to results; its code C_ABREV may change
    // even while it is in use.
    return {QStringLiteral("C_EXAME"), QStringLiteral("DESCRICAO")};
}

QString AbbreviationRegistryService::usage(const Record &stored) const
{
    // By the exam's lines (an index), then each line's results (another).
    const QVariant requisition =
        scalar(m_session.db(),
               QStringLiteral("select first 1 d.codigo_int from resultdia d join result r on r.codigo_int = d.codigo_int "
                              "and r.c_exame = d.c_exame where d.c_exame = :vexame and r.resultado = :vfrase"),
               {{":vexame", stored.value(QStringLiteral("C_EXAME"))}, {":vfrase", stored.value(QStringLiteral("DESCRICAO"))}});
    // No row comes back as invalid or null; either means the phrase is used nowhere.
    if (!requisition.isValid() || requisition.isNull())
        return {};
    return QStringLiteral("a frase \"%1\" está no resultado do exame %2 na requisição %3.")
        .arg(trimmedText(stored.value(QStringLiteral("DESCRICAO"))), trimmedText(stored.value(QStringLiteral("C_EXAME"))),
             trimmedText(requisition));
}

QString AbbreviationRegistryService::subject(const Record &row) const
{
    // named by its code, not by its key (CONTROLE)
    return CatalogRowService::subject({{QStringLiteral("CONTROLE"), row.value(QStringLiteral("C_ABREV"))}});
}

} // namespace qv::data::registries
