#pragma once
// The documents a requisition's client takes home, with the data sets and
// variables their templates use:
//
//   protocol         "frprotocolo2.fr3" for the printer kind "Gráfica
//                    normal", "frprotocolo.fr3" otherwise: data sets
//                    "protocolo" (the requisition's exam lines joined with
//                    the requisition) and "labo" (the laboratory row);
//                    variables vexames, vtotal, vsaldo, vdesconto;
//   labels           "fretiquetas.fr3": "Etiquetas" (the requisition row)
//                    and "labo";
//   promissory note  "frpromo.fr3": "protocolo" (the note's row).
//
//   ProtocolPrint p = readProtocol(db, code, state.lastDiscount);
//   makeDocument(folder, p.templateFile, [&](ReportEngine &e) { bindProtocol(e, p); });
#include "report/dataset.h"
#include "report/reportengine.h"

#include <QLocale>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace qv::documents {

inline const QString kProtocolTemplate = QStringLiteral("frprotocolo.fr3");
inline const QString kProtocolGraphicTemplate = QStringLiteral("frprotocolo2.fr3");
inline const QString kLabelsTemplate = QStringLiteral("fretiquetas.fr3");
inline const QString kPromissoryTemplate = QStringLiteral("frpromo.fr3");
// laborato.IMPRESSORA of a laboratory printing protocols on a page printer
inline const QString kGraphicPrinter = QStringLiteral("Gráfica normal");

// The protocol's template for the laboratory's printer kind (IMPRESSORA).
QString protocolTemplate(const QString &impressora);

// Column names of a joined query as the templates know them: a name that
// came before appears again with the suffix "_1" ("_2" for a third, ...),
// so the requisition's OBS after the exam line's is OBS_1.
QStringList suffixedColumns(const QStringList &names);

// The requisition's money as the protocol reads it (paciente).
struct ProtocolMoney {
    QString faturado; // "S": billed to the plan
    QVariant preco, saldo, desconto;
};

// The protocol's report variables, as plain texts (bound quoted).
struct ProtocolVariables {
    QString vexames;   // " || " + each description, then " |"
    QString vtotal;    // "0,00" billed to the plan, else PRECO in "%8.2f"
    QString vsaldo;    // "0,00" billed to the plan, else SALDO in "%8.2f"
    QString vdesconto; // DESCONTO in "%8.2f"; billed to the plan: the previous protocol's
};

// A money value as "%8.2f" writes it (eight wide, two decimals) with the
// locale's decimal separator; an empty value counts 0.
QString protocolMoney(const QVariant &value, const QLocale &locale);

// The variables of a protocol listing the exams `descriptions` in order;
// `previousDiscount` is the vdesconto of the previous protocol printed from
// the same screen (empty at first).
ProtocolVariables protocolVariables(const QStringList &descriptions, const ProtocolMoney &money,
                                    const QString &previousDiscount, const QLocale &locale);

struct ProtocolPrint {
    QString templateFile;
    std::shared_ptr<report::MemoryDataSet> protocolo; // one row per exam line, by section then description
    std::shared_ptr<report::MemoryDataSet> labo;
    ProtocolVariables variables;
};

// Reads what the requisition's protocol prints. Refused (data::Refusal)
// when the requisition does not exist. Throws data::DbError.
ProtocolPrint readProtocol(const QSqlDatabase &db, const QString &codigoInt, const QString &previousDiscount,
                           const QLocale &locale = QLocale());
void bindProtocol(report::ReportEngine &engine, const ProtocolPrint &print);

struct LabelsPrint {
    std::shared_ptr<report::MemoryDataSet> etiquetas; // the requisition row
    std::shared_ptr<report::MemoryDataSet> labo;
};

// Refused (data::Refusal) when the requisition does not exist. Throws data::DbError.
LabelsPrint readLabels(const QSqlDatabase &db, const QString &codigoInt);
void bindLabels(report::ReportEngine &engine, const LabelsPrint &print);

// The promissory note's row, by its number and requisition. Refused
// (data::Refusal) when there is no such note. Throws data::DbError.
std::shared_ptr<report::MemoryDataSet> readPromissoryNote(const QSqlDatabase &db, qint64 id, const QString &codigoInt);
void bindPromissoryNote(report::ReportEngine &engine, std::shared_ptr<const report::DataSet> note);

} // namespace qv::documents
