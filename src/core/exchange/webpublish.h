#pragma once
// The three files the laboratory publishes on the results web service:
// released results, the requesting veterinarians and the client companies.
// Each is the text of one root element `registro` on a single line, with the
// text rules of every exchange file (core/exchange/batchtext.h): no XML
// declaration and no attributes; every value writes its element, an empty
// one as <tag></tag>; "&", "<" and ">" are written as entities and a line
// break inside a value as "&#13;" / "&#10;". Dates are dd/mm/yyyy (an empty
// date is day zero, 30/12/1899), times hh:mm:ss.
//
// The files travel in Windows-1252 without a byte-order mark, characters
// outside it written as "?": toWindows1252() makes the bytes of a file's text.
#include "core/exchange/windows1252.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace qv::core::web {

// One result row (`result`) of an exam line.
struct ResultItem {
    QString cpaciente, codigoInt;
    QDate data;
    QString cexame;
    qint64 controle = 0;
    QString resultado, resultado1, unidade, texto, normal;
};

// One exam line (`resultdia`) of a requisition, with its result rows in
// CONTROLE order.
struct ExamItem {
    qint64 controle = 0;
    QString cpaciente, metodo, codigoInt, cexame, impresso, descricao, longo;
    std::vector<ResultItem> results;
};

// One requisition (`paciente`), with its exam lines in DESCRICAO order.
struct RequisitionItem {
    QString codigoInt;
    QDate dCadastro;
    QString nome, sexo;
    QDate dataNasc;
    QString cpaciente, dconv, horario, nomedico, codnet, senha, crm, idade, raca, especie, responsavel;
    std::vector<ExamItem> exams;
};

struct VeterinarianItem {
    QString nome, conselhoNome, cMedi, conselhoUf, email, home;
};

struct CompanyItem {
    QString codigo, nome, endereco, telefone;
};

// The results file: `data` and `hora` of `now`, then one `paciente` per
// requisition in the order given. Names, plan, veterinarian, method, exam
// captions, long text and result values pass through removeAccents(); the
// long text and the five result values are written as one space when empty.
QString resultsXml(const QDateTime &now, const std::vector<RequisitionItem> &requisitions);
// The `paciente` element of one requisition, exactly as the results file
// holds it: what the site shows of it once published.
QString requisitionXml(const RequisitionItem &requisition);
// The veterinarians file: `data`, then one `medico` per row, each carrying
// the laboratory's code `codlab`. Values as stored.
QString veterinariansXml(const QDate &today, const QString &codlab, const std::vector<VeterinarianItem> &rows);
// The companies file: `data`, then one `empresa` per row, `obs` empty.
QString companiesXml(const QDate &today, const std::vector<CompanyItem> &rows);

// The results file's replacement table: à â ê ô û ã õ á é í ó ú ç ü and
// their capitals become the plain letter, "°" becomes "-"; every other
// character is copied unchanged (è, ñ, î stay).
QString removeAccents(const QString &text);

// The code page of the files (core/exchange/windows1252.h).
using exchange::fromWindows1252;
using exchange::toWindows1252;

} // namespace qv::core::web
