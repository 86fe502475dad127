#pragma once
// The lab reports (result reports) with the data sets and variables their
// templates use, the variant chosen by the laboratory settings, and the
// e-mail of a report:
//
//   one exam          "frlaudo1.fr3"   result_resultado + resultLab
//   one requisition   "frlaudos.fr3"   frxDBDataset2 + frxDBDataset1
//   chosen exams      "frlaudos3.fr3"  resultado3 + labo3
//   the whole day     "frtodos.fr3"    frxDBDataset4 + frxDBDataset3
//   long text         "frlongo.fr3"    Longo_result + longoLab
//   blood-typing card "cartaoabo.fr3"  frxDBDataset8 + frxDBDataset7, vexames
//
// Each result report has a variant with the responsible professional's
// signature ("frlaudos_ass.fr3"), chosen when USAR_ASSINATURA is "X". The
// joined data sets name a column that came before again with "_1" (see
// suffixedColumns): the exam's remark text texto.TEXTO is TEXTO_1 beside the
// result line's caption TEXTO.
//
//   LabReport r = readRequisitionReport(db, code);
//   report::Document doc = makeDocument(folder, r.templateFile, [&](auto &e) { bindLabReport(e, r); });
//   sendDocument(doc, readMailSettings(lab), requisitionMail(lab, name, email, code));
#include "documents/delivery.h"
#include "report/dataset.h"
#include "report/reportengine.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace qv::documents {

enum class LabReportKind { OneExam, Requisition, ChosenExams, Day, LongText };

// The template of a result report: the "_ass" variant when `usarAssinatura`
// (laborato.USAR_ASSINATURA) is "X".
QString labReportTemplate(LabReportKind kind, const QString &usarAssinatura);

// The "order by" of the one-requisition and whole-day queries: the stored
// order with signature, else by laborato.ORDEM ("ALFABETICA" or
// "CADASTRO"; any other value reads as "CADASTRO").
QString labReportOrder(const QString &ordem, bool withSignature);

struct LabReport {
    QString templateFile;
    std::vector<std::pair<QString, std::shared_ptr<report::MemoryDataSet>>> dataSets;
    std::vector<std::pair<QString, QString>> variables; // bound as quoted texts
    int rowCount() const; // rows of the first data set
};

void bindLabReport(report::ReportEngine &engine, const LabReport &print);

// Each reads the laboratory row at the moment of printing (variant, order).
// Throws data::DbError.
LabReport readExamReport(const QSqlDatabase &db, const QString &codigoInt, const QString &exame);
LabReport readRequisitionReport(const QSqlDatabase &db, const QString &codigoInt);
LabReport readChosenExamsReport(const QSqlDatabase &db, const QString &codigoInt);
// Empty first data set when nothing of the day is released, entered and
// not printed.
LabReport readDayReport(const QSqlDatabase &db, const QDate &day);
LabReport readLongTextReport(const QSqlDatabase &db, const QString &codigoInt, const QString &exame);
// Empty `templateFile` when the requisition has no "ABO" results.
LabReport readBloodTypingCard(const QSqlDatabase &db, const QString &codigoInt);

// The laboratory row (laborato). Throws data::DbError.
QSqlRecord laboratoryRecord(const QSqlDatabase &db);

// The e-mail of a result report to the requisition's client: four lines of
// body, the attachment "RESULTADOS" + code + ".pdf". The subject of the
// one-exam print is ASSUNTOLAUDO followed by TITULO1; the worklist's prints
// say "Exames laboratoriais realizados no " + TITULO1.
ReportMail examMail(const QSqlRecord &laborato, const QString &nome, const QString &email, const QString &codigoInt);
ReportMail requisitionMail(const QSqlRecord &laborato, const QString &nome, const QString &email,
                           const QString &codigoInt);

// A report written to a PDF file: it names the client and the animal and
// holds their results, so the file is readable by its owner only from the
// moment it exists, and an existing file of that name is replaced only by
// a whole report. Throws report::ReportError naming the file.
void writeReportPdf(const report::Document &document, const QString &path);

} // namespace qv::documents
