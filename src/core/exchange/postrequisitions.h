#pragma once
// The requisition file a collection post sends to the central laboratory
// (CODNET + post + "PC.xml"): the root <registro> with <id> (empty), <data>,
// <hora>, <posto> and one <paciente> per requisition, each with its
// <exames>. Values are those of the database columns named in the comments;
// the writer removes accents where the format asks for it.
#include "core/exchange/postformat.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QString>
#include <QTime>

#include <vector>

namespace qv::core::exchange {

// One exam line (resultdia).
struct PostExamLine {
    QString cpaciente; // PACIENTE
    QString codigoint; // CODIGO_INT
    QString cexame;    // C_EXAME
    QString descricao; // DESCRICAO
    double valor = 0;  // VALOR
    double us = 0;     // US
    QDate data;        // DATA
    QString csecao, cconv, cmedico, campo4; // C_SECAO, C_CONV, C_MEDICO, CAMPO4
    QString longo;     // LONGO
    QString tabela;    // TABELA
    QString pardini;   // PARDINI
};

// One requisition (paciente) with its exam lines.
struct PostRequisition {
    QString codnet, lab;
    QString cpaciente; // PACIENTE
    QString codigoint; // CODIGO_INT
    QDate dcadastro;   // D_CADASTRO
    QString horario, cconv, dconv, nome, sexo;
    QDate datanasc;    // DATA_NASC
    QString idt, crm, nomedico, senha, idade, fone, fone1;
    double preco = 0, sinal = 0, us = 0, desconto = 0, acresc = 0, saldo = 0;
    QString matricula, titular;
    double texame = 0; // T_EXAME
    QString faturado, endereco, bairro, cidade, uf, cep, internet, pago;
    QString medicamentos, diabetico, psa, sus, labpardini, envpardini;
    QString cpaciente2; // C_PACIENTE
    QString nousuario;  // NO_USUARIO
    std::vector<PostExamLine> exames;
};

struct RequisitionFile {
    QDate data;    // when the file was made
    QTime hora;
    QString posto; // LAB of the first requisition; empty when there is none
    std::vector<PostRequisition> requisitions;
};

// The elements of a requisition before its <exames>, and of an exam line,
// in written order, with the columns they carry.
const std::vector<PostField<PostRequisition>> &requisitionFields();
const std::vector<PostField<PostExamLine>> &examFields();

// Whether `code` has the form of a requisition code of `post`: the post's
// code, "-" and ten digits ("02-0000000125").
bool isPostRequisitionCode(const QString &code, const QString &post);

// The file's bytes, as sent.
QByteArray writeRequisitionFile(const RequisitionFile &file);
// Reads a requisition file. Throws PostFileError.
RequisitionFile readRequisitionFile(QIODevice &device);
RequisitionFile readRequisitionFile(const QByteArray &bytes);

} // namespace qv::core::exchange
