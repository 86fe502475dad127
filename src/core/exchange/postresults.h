#pragma once
// The results file the central laboratory sends back to a collection post
// (CODNET + post + "CP.xml"): the root <envio> with <data>, <hora> and one
// <resultado> per result row.
#include "core/exchange/postformat.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QString>
#include <QTime>

#include <vector>

namespace qv::core::exchange {

// One result row (result).
struct PostResultRow {
    QString paciente;  // PACIENTE
    QString codigoint; // CODIGO_INT
    QString lab, cexame, extenso, unidade, resultado, resultado1, texto, normal;
    double lim = 0, lsm = 0;
    int aparece = 0, controle = 0;
    QString tipo, variavel, formula;
    QDate data;
};

struct ResultsFile {
    QDate data;
    QTime hora;
    std::vector<PostResultRow> rows;
};

// The elements of a result row, in written order, with their columns.
const std::vector<PostField<PostResultRow>> &resultFields();

QByteArray writeResultsFile(const ResultsFile &file);
// Reads a results file. Throws PostFileError.
ResultsFile readResultsFile(QIODevice &device);
ResultsFile readResultsFile(const QByteArray &bytes);

} // namespace qv::core::exchange
