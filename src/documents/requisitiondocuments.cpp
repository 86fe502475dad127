/*
 * Reads from the database what each take-home document needs and binds it into a report engine
 * under the names its template uses. Each readX function runs the queries and refuses a missing
 * requisition or note. Each bindX function only hands those results to the engine, so reading can
 * happen before the engine exists. The protocol also renames the joined query's columns and
 * computes its text variables from the requisition's money.
 */
#include "documents/requisitiondocuments.h"

#include "data/errors.h"
#include "data/sql.h"
#include "documents/sqldataset.h"

#include <QSet>
#include <QSqlQuery>

namespace qv::documents {

namespace {

std::shared_ptr<report::MemoryDataSet> laboratory(const QSqlDatabase &db)
{
    return queryDataSet(db, QStringLiteral("Select * from laborato"));
}

// The rows of `set` under the columns `columns` (as many as it has).
std::shared_ptr<report::MemoryDataSet> renamed(const report::DataSet &set, const QStringList &columns)
{
    // Values are taken by position: column c of the output is column c of `set`, and columns
    // beyond `columns.size()` are dropped.
    auto out = std::make_shared<report::MemoryDataSet>(columns);
    out->reserve(set.rowCount());
    for (int r = 0; r < set.rowCount(); ++r) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            row << set.value(r, c);
        out->addRow(std::move(row));
    }
    return out;
}

// Used where the main query would simply return no rows, so a missing requisition becomes a
// Refusal instead of an empty document.
void requireRequisition(const QSqlDatabase &db, const QString &codigoInt)
{
    if (data::scalar(db, QStringLiteral("select count(*) from paciente where codigo_int = :vcod"),
                     {{QStringLiteral(":vcod"), codigoInt}})
            .toInt()
        == 0)
        throw data::Refusal(QStringLiteral("Requisição %1 não encontrada.").arg(codigoInt));
}

} // namespace

QString protocolTemplate(const QString &impressora)
{
    // Any value other than kGraphicPrinter, including an empty one, selects the default template.
    return impressora == kGraphicPrinter ? kProtocolGraphicTemplate : kProtocolTemplate;
}

QStringList suffixedColumns(const QStringList &names)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &name : names) {
        QString unique = name;
        // Clashes are found case-insensitively, and a suffixed name that itself clashes moves to
        // the next number. For example, "OBS", "X", "OBS", "obs" give "OBS", "X", "OBS_1",
        // "obs_2".
        for (int n = 1; seen.contains(unique.toUpper()); ++n)
            unique = name + u'_' + QString::number(n);
        seen.insert(unique.toUpper());
        out << unique;
    }
    return out;
}

QString protocolMoney(const QVariant &value, const QLocale &locale)
{
    // A null value prints as 0.00 instead of failing.
    const double v = value.isNull() ? 0.0 : value.toDouble();
    // The eight-character width pads with spaces. For example, 12.5 with a comma locale gives "
    // 12,50".
    return QString::asprintf("%8.2f", v).replace(u'.', locale.decimalPoint());
}

ProtocolVariables protocolVariables(const QStringList &descriptions, const ProtocolMoney &money,
                                    const QString &previousDiscount, const QLocale &locale)
{
    ProtocolVariables v;
    // Descriptions ["A", "B"] give " || A || B |", and an empty list gives " |".
    for (const QString &d : descriptions)
        v.vexames += QStringLiteral(" || ") + d;
    v.vexames += QStringLiteral(" |");
    // Billed to the plan, both total and balance are zero and the discount repeats the previous
    // protocol's, which may be empty.
    if (money.faturado == QLatin1String("S")) {
        v.vtotal = QStringLiteral("0,00");
        v.vsaldo = QStringLiteral("0,00");
        v.vdesconto = previousDiscount;
    } else {
        v.vtotal = protocolMoney(money.preco, locale);
        v.vsaldo = protocolMoney(money.saldo, locale);
        v.vdesconto = protocolMoney(money.desconto, locale);
    }
    return v;
}

ProtocolPrint readProtocol(const QSqlDatabase &db, const QString &codigoInt, const QString &previousDiscount,
                           const QLocale &locale)
{
    const data::Binds code{{QStringLiteral(":vcod"), codigoInt}};
    QSqlQuery money = data::exec(
        db, QStringLiteral("select faturado, preco, saldo, desconto from paciente where codigo_int = :vcod"), code);
    // The money query doubles as the existence check, before any other query runs.
    if (!money.next())
        throw data::Refusal(QStringLiteral("Requisição %1 não encontrada.").arg(codigoInt));
    const ProtocolMoney m{money.value(0).toString(), money.value(1), money.value(2), money.value(3)};

    ProtocolPrint p;
    // The template is chosen from the laboratory row's printer kind.
    p.templateFile = protocolTemplate(data::scalar(db, QStringLiteral("select impressora from laborato")).toString());
    // Both sides of the join have CODIGO_INT and other shared names, hence the renaming that
    // follows.
    const auto joined = queryDataSet(db,
                                     QStringLiteral("Select * from resultdia, paciente where paciente.codigo_int = :vcod "
                                                    "and resultdia.codigo_int = :vcod order by resultdia.c_secao, "
                                                    "resultdia.descricao"),
                                     code);
    p.protocolo = renamed(*joined, suffixedColumns(joined->columns()));
    p.labo = laboratory(db);

    QStringList descriptions;
    // The exam descriptions are read, in the query's section-then-description order, from the exam
    // line's DESCRICAO. A repeated DESCRICAO from the requisition would be DESCRICAO_1.
    const int column = int(p.protocolo->columns().indexOf(QStringLiteral("DESCRICAO")));
    for (int r = 0; r < p.protocolo->rowCount(); ++r)
        descriptions << data::text(p.protocolo->value(r, column));
    p.variables = protocolVariables(descriptions, m, previousDiscount, locale);
    return p;
}

void bindProtocol(report::ReportEngine &engine, const ProtocolPrint &print)
{
    engine.setDataSet(QStringLiteral("protocolo"), print.protocolo);
    engine.setDataSet(QStringLiteral("labo"), print.labo);
    const ProtocolVariables &v = print.variables;
    // Each value is bound as a quoted expression, so the template receives it as literal text and
    // does not evaluate it.
    engine.setVariableExpression(QStringLiteral("vexames"), report::ReportEngine::quoted(v.vexames));
    engine.setVariableExpression(QStringLiteral("vtotal"), report::ReportEngine::quoted(v.vtotal));
    engine.setVariableExpression(QStringLiteral("vsaldo"), report::ReportEngine::quoted(v.vsaldo));
    engine.setVariableExpression(QStringLiteral("vdesconto"), report::ReportEngine::quoted(v.vdesconto));
}

LabelsPrint readLabels(const QSqlDatabase &db, const QString &codigoInt)
{
    requireRequisition(db, codigoInt);
    // The requisition's own row becomes the labels' single-row data set.
    return {queryDataSet(db, QStringLiteral("Select * from paciente where codigo_int = :vcodigoint"),
                         {{QStringLiteral(":vcodigoint"), codigoInt}}),
            laboratory(db)};
}

void bindLabels(report::ReportEngine &engine, const LabelsPrint &print)
{
    engine.setDataSet(QStringLiteral("Etiquetas"), print.etiquetas);
    engine.setDataSet(QStringLiteral("labo"), print.labo);
}

std::shared_ptr<report::MemoryDataSet> readPromissoryNote(const QSqlDatabase &db, qint64 id, const QString &codigoInt)
{
    // Filtering by the requisition as well as the id means a note of another requisition is not
    // found.
    auto note = queryDataSet(db, QStringLiteral("select * from promissoria where id = :vid and codigoint = :vcod"),
                             {{QStringLiteral(":vid"), id}, {QStringLiteral(":vcod"), codigoInt}});
    if (note->rowCount() == 0)
        throw data::Refusal(QStringLiteral("Nota promissória %1 não encontrada.").arg(id));
    return note;
}

void bindPromissoryNote(report::ReportEngine &engine, std::shared_ptr<const report::DataSet> note)
{
    // The note is bound under "protocolo", the name its template expects.
    engine.setDataSet(QStringLiteral("protocolo"), std::move(note));
}

} // namespace qv::documents
