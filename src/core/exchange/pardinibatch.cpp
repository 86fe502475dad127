/*
 * Writes the Pardini order batch through OneLineXml. It has one Lote with a Pedido per order, and
 * each Pedido has its Paciente and one Exame per exam, in the vectors' order. A Pedido with no
 * exams is written with its Paciente only.
 */
#include "core/exchange/pardinibatch.h"

#include "core/exchange/batchtext.h"

namespace qv::core::exchange {

namespace {

QString sexText(const QString &sexo)
{
    // The comparison is exact and case-sensitive, so "m" or "M " gives an empty Sexo.
    if (sexo == QLatin1String("M"))
        return QStringLiteral("Masculino");
    if (sexo == QLatin1String("F"))
        return QStringLiteral("Feminino");
    return QString();
}

// The laboratory's exam code is the same text for every exam; the exam is
// told by CodExmApoio, its code at Pardini with the variant "1".
const QString kLabExamCode = QStringLiteral("5520");

} // namespace

QString pardiniXml(const PardiniBatch &batch)
{
    OneLineXml x;
    x.open("Registro");
    // ID is the four-digit year of the batch moment.
    x.value("ID", batch.moment.toString(QStringLiteral("yyyy")));
    // Protocolo follows the last lot: lastLot 41 writes "42".
    x.value("Protocolo", QString::number(batch.lastLot + 1));
    x.open("Lote");
    x.value("CodLab", batch.labCode);
    x.value("CodLoteLab", batchLotCode(batch.codNet, batch.moment));
    x.value("DataLote", isoDateText(batch.moment.date()));
    x.value("HoraLote", batch.moment.toString(QStringLiteral("HH:mm:ss")));
    for (const PardiniOrder &o : batch.orders) {
        x.open("Pedido");
        x.value("CodPedLab", o.codigoInt);
        x.value("DataPed", isoDateText(o.dCadastro));
        x.open("Paciente");
        x.value("CodPacLab", o.paciente);
        x.value("Nome", removeAccents(o.nome));
        x.value("DataNasc", isoDateText(o.dataNasc));
        x.value("Sexo", sexText(o.sexo));
        x.close();
        for (const PardiniExam &e : o.exams) {
            x.open("Exame");
            // Example: codPardini "X" becomes "X|1".
            x.value("CodExmApoio", e.codPardini + QStringLiteral("|1"));
            x.value("CodExmLab", kLabExamCode);
            x.value("DescMat", e.matPardini);
            // Every exam of an order carries the order's registration date and its stored time as
            // the collection date and time.
            x.value("DataColeta", isoDateText(o.dCadastro));
            x.value("HoraColeta", o.horario);
            x.close();
        }
        x.close();
    }
    // The first close() ends Lote and the second ends Registro.
    x.close();
    x.close();
    return x.text();
}

} // namespace qv::core::exchange
