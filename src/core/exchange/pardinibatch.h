#pragma once
// The order batch sent to the Pardini support laboratory: one document per
// lot with every requisition not yet sent there and its exams marked for
// Pardini, as the laboratory's system reads it. The text rules are those of
// batchtext.h.
//
//   <Registro><ID>yyyy</ID><Protocolo>lot + 1</Protocolo>
//     <Lote><CodLab/><CodLoteLab/><DataLote/><HoraLote/>
//       <Pedido><CodPedLab/><DataPed/>
//         <Paciente><CodPacLab/><Nome/><DataNasc/><Sexo/></Paciente>
//         <Exame><CodExmApoio/><CodExmLab/><DescMat/><DataColeta/><HoraColeta/></Exame>...
//       </Pedido>...
//     </Lote></Registro>
//
// written on one line. ID comes before Protocolo and DataNasc before Sexo:
// that is the order the peer has always been sent.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace qv::core::exchange {

// One exam line marked for Pardini, with its catalog entry's codes there.
struct PardiniExam {
    QString codPardini; // exame.CODPARDINI
    QString matPardini; // exame.MATPARDINI
};

// One requisition (paciente row) of the batch.
struct PardiniOrder {
    QString codigoInt;
    QDate dCadastro; // invalid when empty
    QString horario; // HORARIO as stored
    QString paciente;
    QString nome;    // as stored; the batch removes the accents
    QDate dataNasc;  // invalid when empty
    QString sexo;    // "M" or "F"; anything else writes an empty Sexo
    std::vector<PardiniExam> exams; // in DESCRICAO order
};

struct PardiniBatch {
    QString labCode;   // laborato.PARDINI, the laboratory's code at Pardini
    QString codNet;    // laborato.CODNET
    qint64 lastLot = 0; // lotes.LOTE; the batch's Protocolo is the next number
    QDateTime moment;  // when the batch is made: lot code, date and time
    std::vector<PardiniOrder> orders; // in CODIGO_INT order
};

// The document, one line.
QString pardiniXml(const PardiniBatch &batch);

} // namespace qv::core::exchange
