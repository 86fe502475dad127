/*
 * Implements the exam catalog over the table EXAME through a RecordStore keyed by C_EXAME, whose
 * captions name the editor's boxes in refusals. Each public member except deleteQuestion and
 * pickList first requires the right Exames, either directly or through column(). save trims the
 * code and runs every check before opening a transaction, so a refusal writes nothing. The price
 * grid reads and writes only CH1 to CH4, and the drop-downs share one helper that returns a
 * query's first column as text.
 */
#include "data/catalog/exams.h"

#include "data/catalog/rows.h"
#include "data/sql.h"


namespace qv::data::catalog {

namespace {

// Shared refusal for a missing exam code, matching the header's promised message.
const QString kIncomplete = QStringLiteral("Não posso gravar um exame incompleto!");

// The boxes of the exam editor, named in refusals.
Captions examCaptions()
{
    Captions c{
        {"C_EXAME", "Código do Exame"}, {"NOME", "Descrição"},        {"C_SECAO", "Seção"},
        {"SEXO", "Sexo"},               {"COD", "Cód. AMB"},          {"COD1", "Cód. CBHPM"},
        {"COD2", "Cód. SIASUS"},        {"COD3", "Cód. Próprio"},     {"MATERIAL", "Material"},
        {"VOLUME", "Volume"},           {"PARDINI", "Pardini"},       {"CODPARDINI", "Código Pardini"},
        {"MATPARDINI", "Material Pardini"}, {"DB", "DB"},             {"CODDB", "Código DB"},
        {"MATDB", "Material DB"},
    };
    // Adds captions for the fifteen price slots, TAB1 "Tabela 1" through TAB15 "Tabela 15".
    for (int slot = 1; slot <= 15; ++slot)
        c.insert(QStringLiteral("TAB%1").arg(slot), QStringLiteral("Tabela %1").arg(slot));
    return c;
}

// A support laboratory as the exam editor marks it: its flag ("SIM" when
// the exam is sent there, as requisition entry reads it) and the code its
// batch needs.
struct SupportColumns {
    const char *flag;
    const char *code;
};
// Each entry pairs a flag column with the code column that a "SIM" in it makes mandatory.
constexpr SupportColumns kSupportLabs[] = {{"PARDINI", "CODPARDINI"}, {"DB", "CODDB"}};

// A flag is "SIM", "NAO" or empty; a laboratory the exam is sent to needs
// the exam's code there.
void checkSupportLabs(const Record &row, const RecordStore &store)
{
    for (const SupportColumns &lab : kSupportLabs) {
        const QString flag = QLatin1String(lab.flag);
        const QString mark = text(row.value(flag)).trimmed();
        // The trimmed mark is compared case-sensitively: " SIM " passes, while "sim" is refused.
        // An empty flag passes and asks for no code.
        if (!mark.isEmpty() && mark != QLatin1String("SIM") && mark != QLatin1String("NAO"))
            throw Refusal(QStringLiteral("O campo \"%1\" aceita SIM ou NAO; \"%2\" não é nenhum dos dois.")
                              .arg(store.caption(flag), mark));
        // Only "SIM" demands the code. With "NAO" or an empty flag, an empty code column is
        // accepted.
        if (mark == QLatin1String("SIM") && text(row.value(QLatin1String(lab.code))).trimmed().isEmpty())
            throw Refusal(QStringLiteral("O campo \"%1\" é obrigatório quando o exame é enviado ao %2.")
                              .arg(store.caption(QLatin1String(lab.code)), store.caption(flag)));
    }
}

// The units a price grid may change.
bool isGridUnit(const QString &column)
{
    static const QStringList units = {"CH1", "CH2", "CH3", "CH4"};
    // The name is uppercased first, so "ch2" is accepted as CH2.
    return units.contains(column.toUpper());
}

} // namespace

// The right is checked in the constructor, so a service cannot be built without it.
ExamService::ExamService(const Session &session) : m_session(session), m_store(session.db(), "EXAME", "C_EXAME", examCaptions())
{
    m_session.require(right::Exames);
}

QVariantList ExamService::codes() const
{
    m_session.require(right::Exames);
    return m_store.keys();
}

std::optional<Record> ExamService::read(const QString &code) const
{
    m_session.require(right::Exames);
    return m_store.read(code);
}

QString ExamService::save(const QString &key, const Record &values) const
{
    m_session.require(right::Exames);
    // The trimmed code is written back into the row below, so "  X1 " is stored and returned as
    // "X1".
    const QString code = values.value(QStringLiteral("C_EXAME")).toString().trimmed();
    if (code.isEmpty())
        throw Refusal(kIncomplete);
    Record row = values;
    row.insert(QStringLiteral("C_EXAME"), code);
    // Width and support-laboratory checks run before the transaction opens, so a refused save
    // leaves the database untouched.
    m_store.checkWidths(row);
    checkSupportLabs(row, m_store);

    // The exam row and, for a new exam, its first define line are both written inside this
    // transaction and committed together.
    Transaction tx(m_session.db());
    if (key.isEmpty()) {
        m_store.insert(row);
        // A new exam starts its result layout with one empty line.
        exec(m_session.db(), QStringLiteral("insert into define (c_exame) values (:vexame)"), {{":vexame", code}});
    } else {
        m_store.update(key, row);
    }
    tx.commit();
    return code;
}

void ExamService::remove(const QString &code) const
{
    m_session.require(right::Exames);
    m_store.remove(code);
}

QString ExamService::deleteQuestion(const QString &name)
{
    return QStringLiteral("Deseja excluir o exame ") + name + QStringLiteral(" ?");
}

std::vector<Record> ExamService::unitRows(const QString &column, bool ascending) const
{
    m_session.require(right::Exames);
    static const QStringList shown = {QStringLiteral("C_EXAME"), QStringLiteral("NOME"), QStringLiteral("CH1"),
                                      QStringLiteral("CH2"),     QStringLiteral("CH3"),  QStringLiteral("CH4")};
    const QString c = column.toUpper();
    // The column name is concatenated into the SQL text, so only these six names, compared
    // uppercased, may reach the query. The direction is always " asc" or " desc".
    if (!shown.contains(c))
        throw Refusal(QStringLiteral("Ordenação inválida: %1").arg(column));
    QSqlQuery q = exec(m_session.db(), QStringLiteral("select c_exame, nome, ch1, ch2, ch3, ch4 from exame order by ")
                                           + c.toLower() + (ascending ? QStringLiteral(" asc") : QStringLiteral(" desc")));
    return rowsOf(q);
}

void ExamService::saveUnits(const QString &code, const Record &units) const
{
    m_session.require(right::Exames);
    // Every key is checked before anything is written: one non-grid column refuses the whole set.
    for (auto it = units.constBegin(); it != units.constEnd(); ++it)
        if (!isGridUnit(it.key()))
            throw Refusal(QStringLiteral("Coluna não editável na grade de preços: %1").arg(it.key()));
    m_store.update(code, units);
}

void ExamService::saveLongTemplate(const QString &code, const QString &text) const
{
    m_session.require(right::Exames);
    m_store.update(code, {{QStringLiteral("LONGO"), text}});
}

// Runs the given statement and collects column 0 of each row as a string, in the order the
// statement returns them.
QStringList ExamService::column(const QString &sql) const
{
    m_session.require(right::Exames);
    QSqlQuery q = exec(m_session.db(), sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList ExamService::sections() const
{
    return column(QStringLiteral("select c_secao from secao order by c_secao"));
}

QStringList ExamService::priceTables() const
{
    return column(QStringLiteral("select c_tab from tabpreco order by c_tab"));
}

QStringList ExamService::materials() const
{
    return column(QStringLiteral("select material from material order by material"));
}

std::unique_ptr<ListModel> ExamService::list() const
{
    return openList(m_session, right::Exames,
                    {"EXAME",
                     "C_EXAME",
                     {"C_EXAME", "NOME", "PRAZO", "SEXO", "C_SECAO", "COD", "CH1", "CH2", "CH3", "CH4"},
                     "NOME",
                     {"NOME"}});
}

// The right to require is the caller's, not Exames, so each picker checks the right of the screen
// that uses it. Results are ordered by NOME and searched by C_EXAME.
std::unique_ptr<ListModel> ExamService::pickList(const Session &session, const char *right)
{
    return openList(session, right,
                    {"EXAME", "C_EXAME", {"C_EXAME", "NOME", "C_SECAO", "VOLUME", "JEJUM", "MATERIAL"}, "NOME", {"C_EXAME"}});
}

} // namespace qv::data::catalog
