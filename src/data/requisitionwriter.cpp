/*
 * Turns a new requisition into database rows. RequisitionWriter reads the laboratory row, plans
 * (convenio) and catalog exams (exame, define, observ) when first needed, and keeps them for its
 * lifetime. prepare() takes numbers from the counters and builds an exam line and result rows for
 * each exam. insert() and insertExam() then write them through a StatementCache, which prepares
 * each distinct insert text once and rebinds it for later rows. add() wraps prepare() and insert()
 * in one Transaction and destroys the cache before it commits.
 */
#include "data/requisitionwriter.h"

#include "core/codes.h"
#include "data/counters.h"
#include "data/sql.h"

#include <QSqlError>

namespace qv::data {

namespace {

// Prefers the database's own message and falls back to Qt's text when the driver gives none.
QString failure(const QSqlError &e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

// An empty optional becomes a null QVariant, which is stored as a null column.
QVariant optionalValue(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant optionalValue(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// A null column becomes nullopt, so a missing value stays distinct from 0.
std::optional<double> optionalDouble(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

std::optional<int> optionalInt(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// A DATE column at midnight, as the day lists compare it with a date.
QVariant dayStamp(const QDate &day)
{
    // An invalid date, such as a default QDate, is stored as null.
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant();
}

// Same rule as dayStamp, but stores the plain date; it is used for the DATA columns of resultdia,
// result and texto.
QVariant dateOrNull(const QDate &day)
{
    return day.isValid() ? QVariant(day) : QVariant();
}

} // namespace

// ---- StatementCache -----------------------------------------------------

StatementCache::StatementCache(QSqlDatabase db) : m_db(std::move(db)) {}

StatementCache::~StatementCache() = default;

// Statements are cached by their exact SQL text. Queries are held through unique_ptr, so the
// returned reference stays valid until clear() even if the map grows. They are forward-only
// because they are only executed, never scrolled.
QSqlQuery &StatementCache::prepared(const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return *found->second;
    auto q = std::make_unique<QSqlQuery>(m_db);
    q->setForwardOnly(true);
    // A failed prepare throws before anything is cached, so the next call with the same text tries
    // again.
    if (!q->prepare(sql))
        throw DbError(failure(q->lastError()));
    return *m_statements.emplace(sql, std::move(q)).first->second;
}

void StatementCache::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery &q = prepared(sql);
    // Binding is by position, so values must follow the order of the "?" marks.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(failure(q.lastError()));
}

// For table T and row {{"A",1},{"B",2}}, this runs "insert into T (A, B) values (?, ?)". A later
// row with the same columns in the same order reuses that prepared statement.
void StatementCache::insert(const char *table, const Row &row)
{
    QString columns;
    QString marks;
    QVariantList values;
    values.reserve(static_cast<qsizetype>(row.size()));
    for (const auto &[column, value] : row) {
        // An empty value list marks the first column, which needs no separator.
        if (!values.isEmpty()) {
            columns += QLatin1String(", ");
            marks += QLatin1String(", ");
        }
        columns += QLatin1String(column);
        marks += QLatin1Char('?');
        values.append(value);
    }
    run(QStringLiteral("insert into %1 (%2) values (%3)").arg(QLatin1String(table), columns, marks), values);
}

void StatementCache::clear()
{
    m_statements.clear();
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// ---- PreparedRequisition ------------------------------------------------

core::RequisitionHeader PreparedRequisition::header() const
{
    // The header carries only the day of the entry time, not the hour.
    return core::RequisitionHeader{codigoInt, paciente, data.lab, data.cConv, data.crm, data.entered.date()};
}

// ---- RequisitionWriter --------------------------------------------------

RequisitionWriter::RequisitionWriter(QSqlDatabase db) : m_db(std::move(db)) {}

RequisitionWriter::~RequisitionWriter() = default;

// Only the first laborato row is read. With no row, both fields are empty strings, which insert()
// stores as null. The optional makes prepare() read this once per writer.
void RequisitionWriter::readLaboratory()
{
    QSqlQuery q = exec(m_db, QStringLiteral("select labnet, codnet from laborato"));
    if (q.next())
        m_labnetCodnet = std::make_pair(q.value(0).toString(), q.value(1).toString());
    else
        m_labnetCodnet = std::make_pair(QString(), QString());
}

// A found plan is cached per code. An unknown code throws and is not cached, so asking for it
// again queries again.
const RequisitionWriter::Plan &RequisitionWriter::plan(const QString &code)
{
    auto found = m_plans.constFind(code);
    if (found != m_plans.constEnd())
        return *found;
    QSqlQuery q = exec(m_db,
                       QStringLiteral("select nome, fatura, c_tab, tabelatiss, v_us from convenio where c_conv = :vcod"),
                       {{":vcod", code}});
    if (!q.next())
        throw Refusal(QStringLiteral("Convênio não cadastrado: %1").arg(code));
    Plan p;
    p.nome = q.value(0).toString();
    p.fatura = q.value(1).toString();
    p.pricing.cTab = q.value(2).toString();
    p.pricing.tabelaTiss = q.value(3).toString();
    p.pricing.vUs = q.value(4).toDouble();
    return *m_plans.insert(code, p);
}

namespace {

// With two price slots, this appends ", tab1, ch1, tab2, ch2". The order must match the indices
// read in examOf().
QString examColumns()
{
    QString priceColumns;
    for (int k = 1; k <= core::kPriceSlots; ++k)
        priceColumns += QStringLiteral(", tab%1, ch%1").arg(k);
    return QStringLiteral("c_exame, nome, c_secao, impressao, prazo, cod, cod2, cod3, pardini, alvaro, db") + priceColumns;
}

// Price slot k is read from columns 11+2k and 12+2k, so k=0 uses 11 and 12, and k=1 uses 13 and
// 14.
core::OrderedExam examOf(const QSqlQuery &q)
{
    core::OrderedExam e;
    e.cExame = q.value(0).toString();
    e.nome = q.value(1).toString();
    e.cSecao = q.value(2).toString();
    e.impressao = optionalDouble(q.value(3));
    e.prazo = optionalInt(q.value(4));
    e.cod = q.value(5).toString();
    e.cod2 = q.value(6).toString();
    e.cod3 = q.value(7).toString();
    e.pardini = q.value(8).toString();
    e.alvaro = q.value(9).toString();
    e.db = q.value(10).toString();
    for (int k = 0; k < core::kPriceSlots; ++k)
        e.prices[k] = core::PriceSlot{q.value(11 + 2 * k).toString(), optionalDouble(q.value(12 + 2 * k))};
    return e;
}

// These ten columns are read in this order by layoutLineOf(), counting from its offset.
const QString kLayoutColumns = QStringLiteral("define, lim, lsm, unidade, texto, normal, aparece, tipo, variavel, formula");

// at is the index of DEFINE in the row; preload() passes 1 because c_exame comes first.
core::LayoutLine layoutLineOf(const QSqlQuery &d, int at)
{
    core::LayoutLine l;
    l.define = d.value(at).toString();
    l.lim = optionalDouble(d.value(at + 1));
    l.lsm = optionalDouble(d.value(at + 2));
    l.unidade = d.value(at + 3).toString();
    l.texto = d.value(at + 4).toString();
    l.normal = d.value(at + 5).toString();
    l.aparece = optionalInt(d.value(at + 6));
    l.tipo = d.value(at + 7).toString();
    l.variavel = d.value(at + 8).toString();
    l.formula = d.value(at + 9).toString();
    return l;
}

} // namespace

// On a cache miss, only this code is loaded. If it is still absent, the catalog lacks it. Misses
// are not cached, so each later request for that code queries again.
const RequisitionWriter::CatalogExam &RequisitionWriter::catalogExam(const QString &code)
{
    auto found = m_exams.constFind(code);
    if (found != m_exams.constEnd())
        return *found;
    preload({code});
    found = m_exams.constFind(code);
    if (found == m_exams.constEnd())
        throw Refusal(QStringLiteral("Código do Exame não cadastrado. Confira o código digitado!"));
    return *found;
}

void RequisitionWriter::preload(const QStringList &codes)
{
    // Skips codes already cached and repeated codes. For {"A","B","A"} with "A" cached, only "B"
    // is fetched.
    QStringList wanted;
    for (const QString &c : codes)
        if (!m_exams.contains(c) && !wanted.contains(c))
            wanted << c;
    if (wanted.isEmpty())
        return;
    // Each code gets its own named placeholder (:e0, :e1, ...), and the same binds serve all three
    // queries.
    Binds binds;
    QStringList marks;
    for (const QString &c : wanted) {
        marks << QStringLiteral(":e%1").arg(binds.size());
        binds.emplace_back(marks.back(), c);
    }
    const QString in = marks.join(QStringLiteral(", "));

    // Rows gather in a local hash and merge into the cache only at the end, so a failure in a
    // later query leaves m_exams unchanged.
    QHash<QString, CatalogExam> read;
    QSqlQuery q = exec(m_db, QStringLiteral("select %1 from exame where c_exame in (%2)").arg(examColumns(), in), binds);
    while (q.next()) {
        CatalogExam c;
        c.exam = examOf(q);
        read.insert(c.exam.cExame, std::move(c));
    }
    // Ordering by controle keeps each exam's layout lines in their stored order.
    QSqlQuery d = exec(m_db,
                       QStringLiteral("select c_exame, %1 from define where c_exame in (%2) order by c_exame, controle")
                           .arg(kLayoutColumns, in),
                       binds);
    while (d.next()) {
        auto it = read.find(d.value(0).toString());
        // Layout or remark rows whose exam was not found in exame are dropped.
        if (it != read.end())
            it->layout.push_back(layoutLineOf(d, 1));
    }
    QSqlQuery o = exec(m_db, QStringLiteral("select c_exame, obs from observ where c_exame in (%1)").arg(in), binds);
    while (o.next()) {
        auto it = read.find(o.value(0).toString());
        // Once an exam's remark holds text, later observ rows for that exam are ignored.
        if (it != read.end() && it->observation.isEmpty())
            it->observation = text(o.value(1));
    }
    for (auto it = read.begin(); it != read.end(); ++it)
        m_exams.insert(it.key(), std::move(it.value()));
}

// Both lookups run before anything is built, so an unknown exam or plan throws with no partial
// result.
OrderedExamRows RequisitionWriter::orderExam(const core::RequisitionHeader &header, const QString &examCode,
                                             core::SupportMarks marks)
{
    const CatalogExam &c = catalogExam(examCode);
    OrderedExamRows o;
    o.line = core::examLine(header, c.exam, plan(header.cConv).pricing, marks);
    o.results = core::resultRows(header, c.exam, c.layout);
    o.observation = c.observation;
    o.prazo = c.exam.prazo;
    return o;
}

// The plan is looked up before any counter is taken, so an unknown plan is refused without using
// up a requisition number.
PreparedRequisition RequisitionWriter::prepare(const NewRequisition &requisition)
{
    if (!m_labnetCodnet)
        readLaboratory();
    const Plan &p = plan(requisition.cConv);

    PreparedRequisition r;
    r.data = requisition;
    const qint64 number = counters::takeRequisitionNumber(m_db, requisition.lab);
    r.cPaciente = core::requisitionNumberText(number);
    r.codigoInt = core::requisitionCode(requisition.lab, number);
    r.labnet = m_labnetCodnet->first;
    r.codnet = m_labnetCodnet->second;
    // A registration number is taken only when the requisition brings none.
    r.paciente = requisition.paciente.isEmpty()
                     ? core::registrationNumber(r.codnet, counters::takeRegistrationNumber(m_db))
                     : requisition.paciente;
    r.senha = requisition.senha.isEmpty() ? core::webPassword() : requisition.senha;
    r.dConv = p.nome;
    r.faturado = p.fatura;
    // Age runs from the birth date to the day the requisition was entered.
    r.idade = core::ageText(requisition.dataNasc, requisition.entered.date());

    const core::RequisitionHeader header = r.header();
    std::vector<core::ExamLine> lines;
    // Each code is checked against the lines built so far. For exams {"HEM","GLI","HEM"}, the
    // third entry throws, naming the first HEM line's description.
    for (const QString &code : requisition.exams) {
        for (const core::ExamLine &l : lines) {
            if (l.cExame == code)
                throw Refusal(QStringLiteral("O exame %1 já foi cadastrada nesta requisição!").arg(l.descricao));
        }
        OrderedExamRows o = orderExam(header, code, core::SupportMarks::Copy);
        // The delivery days are folded over all exams, starting from 0.
        r.entrega = core::deliveryDays(r.entrega, o.prazo);
        lines.push_back(o.line);
        r.exams.push_back(std::move(o));
    }
    r.totals = core::requisitionTotals(lines);
    r.support = core::supportLabs(lines);
    // TRANSP gets "NAO" only when at least one exam was ordered; otherwise it stays empty and is
    // stored as null.
    if (!lines.empty())
        r.transp = QStringLiteral("NAO");
    return r;
}

// The paciente row always lists the same columns in the same order, with ACRESC fixed at 0.0, so a
// load reuses a single prepared insert for it.
void RequisitionWriter::insert(const PreparedRequisition &r, StatementCache &statements)
{
    const NewRequisition &d = r.data;
    statements.insert("PACIENTE", {
        {"CODIGO_INT", r.codigoInt},
        {"LAB", d.lab},
        {"C_PACIENTE", r.cPaciente},
        {"PACIENTE", r.paciente},
        {"SENHA", r.senha},
        {"LABNET", textOrNull(r.labnet)},
        {"CODNET", textOrNull(r.codnet)},
        {"NOME", d.nome},
        {"ESPECIE", textOrNull(d.especie)},
        {"RACA", textOrNull(d.raca)},
        {"SEXO", textOrNull(d.sexo)},
        {"DATA_NASC", dayStamp(d.dataNasc)},
        {"IDADE", textOrNull(r.idade)},
        {"RESPONSAVEL", textOrNull(d.responsavel)},
        {"IDT", textOrNull(d.idt)},
        {"ENDERECO", textOrNull(d.endereco)},
        {"BAIRRO", textOrNull(d.bairro)},
        {"CIDADE", textOrNull(d.cidade)},
        {"UF", textOrNull(d.uf)},
        {"CEP", textOrNull(d.cep)},
        {"FONE", textOrNull(d.fone)},
        {"FONE1", textOrNull(d.fone1)},
        {"FONE2", textOrNull(d.fone2)},
        {"EMAIL", textOrNull(d.email)},
        {"MEDICAMENTOS", textOrNull(d.medicamentos)},
        {"EMPRESA", textOrNull(d.empresa)},
        {"EMPRESA_COD", textOrNull(d.empresaCod)},
        {"OBS", textOrNull(d.obs)},
        {"D_CADASTRO", dayStamp(d.entered.date())},
        {"HORARIO", d.entered.time().toString(QStringLiteral("hh:mm"))},
        {"D_ENTREGA", dayStamp(d.dEntrega)},
        {"C_CONV", d.cConv},
        {"D_CONV", textOrNull(r.dConv)},
        {"CRM", textOrNull(d.crm)},
        {"NO_MEDICO", textOrNull(d.noMedico)},
        {"PRIORIDADE", textOrNull(d.prioridade)},
        {"NO_USUARIO", textOrNull(d.noUsuario)},
        {"PRECO", r.totals.preco},
        {"US", r.totals.us},
        {"DESCONTO", r.totals.desconto},
        {"ACRESC", 0.0},
        {"SINAL", r.totals.sinal},
        {"SALDO", r.totals.saldo},
        {"ENTREGA", r.entrega},
        {"T_EXAME", r.totals.tExame},
        {"PAGO", textOrNull(r.pago)},
        {"FATURADO", textOrNull(r.faturado)},
        {"LANCADO", textOrNull(r.lancado)},
        {"IMPRESSO", textOrNull(r.impresso)},
        {"LIBERADO", textOrNull(r.liberado)},
        {"TRANSP", textOrNull(r.transp)},
        {"LABPARDINI", textOrNull(r.support.labPardini)},
        {"ENVPARDINI", textOrNull(r.support.envPardini)},
        {"LABALVARO", textOrNull(r.support.labAlvaro)},
        {"ENVALVARO", textOrNull(r.support.envAlvaro)},
        {"LABDB", textOrNull(r.support.labDb)},
        {"ENVDB", textOrNull(r.support.envDb)},
    });
    // Exam rows follow the paciente row, in the order the exams were ordered.
    for (const OrderedExamRows &e : r.exams)
        insertExam(e, statements);
}

// Writes the resultdia line, then one result row for each layout-derived row, then a texto row.
void RequisitionWriter::insertExam(const OrderedExamRows &e, StatementCache &statements)
{
    const core::ExamLine &l = e.line;
    statements.insert("RESULTDIA", {
        {"DATA", dateOrNull(l.data)},
        {"CODIGO_INT", l.codigoInt},
        {"PACIENTE", l.paciente},
        {"LAB", l.lab},
        {"C_SECAO", textOrNull(l.cSecao)},
        {"C_EXAME", l.cExame},
        {"DESCRICAO", textOrNull(l.descricao)},
        {"VALOR", optionalValue(l.valor)},
        {"US", optionalValue(l.us)},
        {"C_CONV", textOrNull(l.cConv)},
        {"C_MEDICO", textOrNull(l.cMedico)},
        {"CAMPO4", textOrNull(l.campo4)},
        {"TABELA", textOrNull(l.tabela)},
        {"TABTISS", textOrNull(l.tabtiss)},
        {"CODIGO_PROC", textOrNull(l.codigoProc)},
        {"QUANTIDADE", l.quantidade},
        {"QUANTIDADE_AUTORIZ", l.quantidadeAutoriz},
        {"PARDINI", textOrNull(l.pardini)},
        {"ALVARO", textOrNull(l.alvaro)},
        {"DB", textOrNull(l.db)},
        {"DEP", textOrNull(e.dep)},
        {"LONGO", textOrNull(e.longo)},
    });
    for (const core::ResultRow &row : e.results) {
        // FAIXA_REF stores the code that verdictCode() gives for the row's verdict.
        statements.insert("RESULT", {
            {"CONTROLE", row.controle},
            {"CODIGO_INT", row.codigoInt},
            {"PACIENTE", row.paciente},
            {"LAB", row.lab},
            {"C_EXAME", row.cExame},
            {"EXTENSO", textOrNull(row.extenso)},
            {"RESULTADO", textOrNull(row.resultado)},
            {"RESULTADO1", textOrNull(row.resultado1)},
            {"FAIXA_REF", textOrNull(core::verdictCode(row.verdict))},
            {"UNIDADE", textOrNull(row.unidade)},
            {"TEXTO", textOrNull(row.texto)},
            {"NORMAL", textOrNull(row.normal)},
            {"LIM", optionalValue(row.lim)},
            {"LSM", optionalValue(row.lsm)},
            {"APARECE", optionalValue(row.aparece)},
            {"ORDEM", textOrNull(row.ordem)},
            {"TIPO", textOrNull(row.tipo)},
            {"VARIAVEL", textOrNull(row.variavel)},
            {"FORMULA", textOrNull(row.formula)},
            {"DATA", dateOrNull(row.data)},
        });
    }
    // An exam without a standing remark gets no texto row.
    if (!e.observation.isEmpty()) {
        statements.insert("TEXTO", {
            {"CODIGO_INT", l.codigoInt},
            {"C_EXAME", l.cExame},
            {"LAB", l.lab},
            {"TEXTO", e.observation},
            {"DATA", dateOrNull(l.data)},
        });
    }
}

// If prepare() or insert() throws, commit() is never reached.
PreparedRequisition RequisitionWriter::add(const NewRequisition &requisition)
{
    Transaction tx(m_db);
    PreparedRequisition r = prepare(requisition);
    {
        // The braces destroy the cache, and its prepared statements with it, before the
        // transaction they were prepared in commits.
        StatementCache statements(m_db);
        insert(r, statements);
    }
    tx.commit();
    return r;
}

} // namespace qv::data
