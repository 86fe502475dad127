#pragma once
// The lot of orders sent to the DB support laboratory: every requisition not
// yet sent there, as the laboratory's system reads it. The text rules are
// those of batchtext.h.
//
//   <ct_LotePedidos_v1><NumeroLote/><CodigoApoiado/><CodigoSenhaIntegracao/>
//     <ListaPedidos>                       (only when there is an order)
//       <ct_Pedidos_v1>
//         <ListaPacienteApoiado><RGPacienteApoiado/><NomePaciente/>
//           <SexoPaciente/><DataHoraPaciente/></ListaPacienteApoiado>
//         <NumeroAtendimentoApoiado/><ListaSolicitante/><ListaQuestionarios/>
//       </ct_Pedidos_v1>...
//     </ListaPedidos></ct_LotePedidos_v1>
//
// on one line. The patient's name keeps its accents here, and the date is
// "dd/mm/yyyy" with no time.
#include <QDate>
#include <QString>

#include <vector>

namespace qv::core::exchange {

// One requisition (paciente row) of the lot.
struct DbOrder {
    QString codigoInt;
    QString nome;    // as stored
    QString sexo;    // as stored
    QDate dCadastro; // invalid when empty
};

struct DbBatch {
    QString labCode; // laborato.DB, the laboratory's code at DB
    std::vector<DbOrder> orders; // in CODIGO_INT order
};

// The document, one line.
QString dbXml(const DbBatch &batch);

} // namespace qv::core::exchange
