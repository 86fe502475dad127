/*
 * Writes the DB support laboratory's order lot through OneLineXml, with one ct_Pedidos_v1 for each
 * order in the vector's order. Fields the laboratory leaves unfilled are still written as empty
 * elements.
 */
#include "core/exchange/dbbatch.h"

#include "core/exchange/batchtext.h"

namespace qv::core::exchange {

QString dbXml(const DbBatch &batch)
{
    OneLineXml x;
    x.open("ct_LotePedidos_v1");
    // Empty placeholders come out as "<NumeroLote></NumeroLote>" because value() always writes
    // both tags.
    x.value("NumeroLote", QString());
    x.value("CodigoApoiado", batch.labCode);
    x.value("CodigoSenhaIntegracao", QString());
    if (!batch.orders.empty()) {
        x.open("ListaPedidos");
        for (const DbOrder &o : batch.orders) {
            x.open("ct_Pedidos_v1");
            x.open("ListaPacienteApoiado");
            x.value("RGPacienteApoiado", QString());
            x.value("NomePaciente", o.nome);
            x.value("SexoPaciente", o.sexo);
            // shortDateText writes a missing registration date as 30/12/1899.
            x.value("DataHoraPaciente", shortDateText(o.dCadastro));
            // Ends ListaPacienteApoiado. The next close() ends ct_Pedidos_v1, so the close() calls
            // must mirror the opens.
            x.close();
            x.value("NumeroAtendimentoApoiado", o.codigoInt);
            x.value("ListaSolicitante", QString());
            x.value("ListaQuestionarios", QString());
            x.close();
        }
        x.close();
    }
    x.close();
    return x.text();
}

} // namespace qv::core::exchange
