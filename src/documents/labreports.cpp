/*
 * Builds the data of each lab result print. Each reader queries the database, copies the rows
 * under de-duplicated column names, reads the laboratory row, and packs the template name, the
 * named data sets and any variables into a LabReport that bindLabReport hands to an engine. The
 * laboratory row picks the signature variant of the template and, for the requisition and day
 * prints, the order of the lines. The mail helpers build the subject and body from laborato
 * fields, and writeReportPdf stores a finished document.
 */
#include "documents/labreports.h"

#include "core/exchange/ownerfile.h"
#include "data/sql.h"
#include "documents/requisitiondocuments.h"
#include "documents/sqldataset.h"
#include "report/reporterror.h"

#include <QSqlQuery>

namespace qv::documents {

namespace {

using DataSetPtr = std::shared_ptr<report::MemoryDataSet>;

// Shared start of the one-exam and one-requisition queries; it ends inside an open where clause
// with a trailing space so callers append "and ..." or "order by ...". The left join keeps result
// lines that have no texto row.
const QString kRequisitionJoins = QStringLiteral(
    "Select * From resultdia join paciente on resultdia.codigo_int = paciente.codigo_int join result on "
    "resultdia.codigo_int = result.codigo_int and resultdia.c_exame = result.c_exame left join texto on "
    "resultdia.codigo_int = texto.codigo_int and texto.c_exame = resultdia.c_exame where resultdia.codigo_int = :vpac ");

// Only requisitions of the day that are entered (lancado 'X'), released (liberado 'S') and not yet
// printed (impresso null or blank).
const QString kDayJoins = QStringLiteral(
    "Select * From paciente join resultdia on resultdia.codigo_int = paciente.codigo_int join result on "
    "result.codigo_int = paciente.codigo_int and resultdia.c_exame = result.c_exame left join texto on "
    "texto.codigo_int = paciente.codigo_int and texto.c_exame = result.c_exame where resultdia.data = :idata and "
    "paciente.lancado = 'X' and (paciente.impresso is null or trim(paciente.impresso) = '') and paciente.liberado = 'S' ");

// A joined query with its repeated column names suffixed ("TEXTO_1").
DataSetPtr joined(const QSqlDatabase &db, const QString &sql, const data::Binds &binds)
{
    // The rows are copied into a new set because only the column names change: a repeated TEXTO
    // becomes TEXTO and TEXTO_1.
    DataSetPtr set = queryDataSet(db, sql, binds);
    auto out = std::make_shared<report::MemoryDataSet>(suffixedColumns(set->columns()));
    out->reserve(set->rowCount());
    for (int r = 0; r < set->rowCount(); ++r) {
        QVariantList row;
        row.reserve(set->columns().size());
        for (int c = 0; c < set->columns().size(); ++c)
            row << set->value(r, c);
        out->addRow(std::move(row));
    }
    return out;
}

DataSetPtr laboratory(const QSqlDatabase &db)
{
    return queryDataSet(db, QStringLiteral("Select * from laborato"));
}

// Reads the first row only; an empty text when the laboratory has no row or lacks the column.
QString labValue(const report::DataSet &lab, const char *column)
{
    const int c = int(lab.columns().indexOf(QLatin1String(column)));
    return lab.rowCount() > 0 && c >= 0 ? data::text(lab.value(0, c)) : QString();
}

bool withSignature(const report::DataSet &lab)
{
    return labValue(lab, "USAR_ASSINATURA") == QLatin1String("X");
}

LabReport make(LabReportKind kind, const report::DataSet &labRow, const char *lines, DataSetPtr rows, const char *lab,
               DataSetPtr labSet)
{
    LabReport r;
    // The same laboratory set chooses the template variant and is bound as data, so both reflect
    // one reading.
    r.templateFile = labReportTemplate(kind, labValue(labRow, "USAR_ASSINATURA"));
    // The lines set comes first because LabReport::rowCount counts the first data set.
    r.dataSets = {{QLatin1String(lines), std::move(rows)}, {QLatin1String(lab), std::move(labSet)}};
    return r;
}

// A print whose lines follow the laboratory's order setting.
LabReport ordered(const QSqlDatabase &db, LabReportKind kind, const QString &select, const data::Binds &binds,
                  const char *lines, const char *lab)
{
    DataSetPtr labSet = laboratory(db);
    // With USAR_ASSINATURA "X" the signature order wins over ORDEM; the select's trailing space
    // keeps ":vpac order by" apart.
    const QString order = labReportOrder(labValue(*labSet, "ORDEM"), withSignature(*labSet));
    return make(kind, *labSet, lines, joined(db, select + order, binds), lab, labSet);
}

QString field(const QSqlRecord &record, const char *name)
{
    return data::text(record.value(QLatin1String(name)));
}

ReportMail resultMail(const QSqlRecord &laborato, const QString &nome, const QString &email, const QString &codigoInt,
                      const QString &subject)
{
    ReportMail m;
    m.to = email;
    m.fromName = nome;
    m.subject = subject;
    // Four lines: the automatic notice, the client's name, TITULO1 and TELEFONE.
    m.body = QStringLiteral("E-mail automatico. Favor não responder este e-mail.\n") +
             QStringLiteral("Resultado dos exames laboratoriais para ") + nome + u'\n' +
             QStringLiteral("Para maiores informações procure o ") + field(laborato, "TITULO1") + u'\n' +
             QStringLiteral("Telefone: ") + field(laborato, "TELEFONE");
    // A code "01-0000000001" gives "RESULTADOS01-0000000001.pdf".
    m.attachmentName = QStringLiteral("RESULTADOS") + codigoInt + QStringLiteral(".pdf");
    return m;
}

} // namespace

QString labReportTemplate(LabReportKind kind, const QString &usarAssinatura)
{
    QString base;
    switch (kind) {
    case LabReportKind::OneExam: base = QStringLiteral("frlaudo1"); break;
    case LabReportKind::Requisition: base = QStringLiteral("frlaudos"); break;
    case LabReportKind::ChosenExams: base = QStringLiteral("frlaudos3"); break;
    case LabReportKind::Day: base = QStringLiteral("frtodos"); break;
    case LabReportKind::LongText: base = QStringLiteral("frlongo"); break;
    }
    // E.g. Day with "X" gives "frtodos_ass.fr3"; any other value, blank included, gives
    // "frtodos.fr3".
    if (usarAssinatura == QLatin1String("X"))
        base += QStringLiteral("_ass");
    return base + QStringLiteral(".fr3");
}

QString labReportOrder(const QString &ordem, bool signature)
{
    // With signature the lines go by resultdia.campo4 descending first, whatever ORDEM says.
    if (signature)
        return QStringLiteral("order by resultdia.campo4 desc, resultdia.controle, result.controle");
    // Only the exact text "ALFABETICA" selects this order; anything else falls to the controle
    // order.
    if (ordem == QLatin1String("ALFABETICA"))
        return QStringLiteral("order by paciente.codigo_int, result.ordem desc, resultdia.c_exame, result.controle");
    return QStringLiteral("order by resultdia.controle, result.controle");
}

int LabReport::rowCount() const
{
    // 0 when there are no data sets; otherwise the row count of the lines set.
    return dataSets.empty() ? 0 : dataSets.front().second->rowCount();
}

void bindLabReport(report::ReportEngine &engine, const LabReport &print)
{
    for (const auto &[name, set] : print.dataSets)
        engine.setDataSet(name, set);
    for (const auto &[name, value] : print.variables)
        engine.setVariableExpression(name, report::ReportEngine::quoted(value));
}

LabReport readExamReport(const QSqlDatabase &db, const QString &codigoInt, const QString &exame)
{
    DataSetPtr lab = laboratory(db);
    // This print always orders by result.controle; the laboratory's ORDEM is not read for it.
    DataSetPtr rows = joined(db, kRequisitionJoins + QStringLiteral("and resultdia.c_exame = :vexame order by result.controle"),
                             {{QStringLiteral(":vpac"), codigoInt}, {QStringLiteral(":vexame"), exame}});
    return make(LabReportKind::OneExam, *lab, "result_resultado", rows, "resultLab", lab);
}

LabReport readRequisitionReport(const QSqlDatabase &db, const QString &codigoInt)
{
    return ordered(db, LabReportKind::Requisition, kRequisitionJoins, {{QStringLiteral(":vpac"), codigoInt}},
                   "frxDBDataset2", "frxDBDataset1");
}

LabReport readChosenExamsReport(const QSqlDatabase &db, const QString &codigoInt)
{
    DataSetPtr lab = laboratory(db);
    // Only result lines marked net = 'X'; there is no resultdia or texto join in this query.
    DataSetPtr rows = joined(db,
                             QStringLiteral("Select * From paciente join result on result.codigo_int = paciente.codigo_int "
                                            "where paciente.codigo_int = :vpac and result.net = 'X' order by "
                                            "paciente.codigo_int, result.ordem desc, result.c_exame, result.controle"),
                             {{QStringLiteral(":vpac"), codigoInt}});
    return make(LabReportKind::ChosenExams, *lab, "resultado3", rows, "labo3", lab);
}

LabReport readDayReport(const QSqlDatabase &db, const QDate &day)
{
    return ordered(db, LabReportKind::Day, kDayJoins, {{QStringLiteral(":idata"), day}}, "frxDBDataset4",
                   "frxDBDataset3");
}

LabReport readLongTextReport(const QSqlDatabase &db, const QString &codigoInt, const QString &exame)
{
    DataSetPtr lab = laboratory(db);
    DataSetPtr rows = joined(db,
                             QStringLiteral("Select * From resultdia join paciente on resultdia.codigo_int = "
                                            "paciente.codigo_int where resultdia.codigo_int = :vpac and "
                                            "resultdia.c_exame = :vexame"),
                             {{QStringLiteral(":vpac"), codigoInt}, {QStringLiteral(":vexame"), exame}});
    return make(LabReportKind::LongText, *lab, "Longo_result", rows, "longoLab", lab);
}

LabReport readBloodTypingCard(const QSqlDatabase &db, const QString &codigoInt)
{
    LabReport r;
    const data::Binds code{{QStringLiteral(":vpac"), codigoInt}};
    QSqlQuery abo = data::exec(
        db, QStringLiteral("Select * from result where codigo_int = :vpac and c_exame = 'ABO' order by controle"), code);
    QString exames;
    bool any = false;
    // Each RESULTADO is appended after a space, so results "A" and "+" give " A +".
    while (abo.next()) {
        any = true;
        exames += u' ' + data::text(abo.value(QStringLiteral("RESULTADO")));
    }
    // Without ABO results the empty LabReport comes back before the paciente and laboratory
    // queries run.
    if (!any)
        return r;
    r.templateFile = QStringLiteral("cartaoabo.fr3");
    r.dataSets = {{QStringLiteral("frxDBDataset8"),
                   queryDataSet(db, QStringLiteral("Select * From paciente where codigo_int = :vpac"), code)},
                  {QStringLiteral("frxDBDataset7"), laboratory(db)}};
    r.variables = {{QStringLiteral("vexames"), exames}};
    return r;
}

QSqlRecord laboratoryRecord(const QSqlDatabase &db)
{
    QSqlQuery q = data::exec(db, QStringLiteral("Select * from laborato"));
    // An empty record when laborato has no row, so every field lookup then finds no value.
    return q.next() ? q.record() : QSqlRecord();
}

ReportMail examMail(const QSqlRecord &laborato, const QString &nome, const QString &email, const QString &codigoInt)
{
    // ASSUNTOLAUDO and TITULO1 are joined with no separator between them.
    return resultMail(laborato, nome, email, codigoInt, field(laborato, "ASSUNTOLAUDO") + field(laborato, "TITULO1"));
}

ReportMail requisitionMail(const QSqlRecord &laborato, const QString &nome, const QString &email,
                           const QString &codigoInt)
{
    return resultMail(laborato, nome, email, codigoInt,
                      QStringLiteral("Exames laboratoriais realizados no ") + field(laborato, "TITULO1"));
}

void writeReportPdf(const report::Document &document, const QString &path)
{
    QString why;
    // pdfBytes runs first, so a rendering fault throws its own ReportError before the file is
    // touched; a failed write names the path and the reason.
    if (!core::exchange::writeOwnerOnly(path, pdfBytes(document), &why))
        throw report::ReportError(path, 0, QStringLiteral("não foi possível gravar o PDF: %1").arg(why));
}

} // namespace qv::documents
