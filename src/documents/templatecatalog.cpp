#include "documents/templatecatalog.h"

#include "data/schema.h"
#include "documents/requisitiondocuments.h"

#include <QFileInfo>

namespace qv::documents {

namespace {

// The columns of the tables a data set's query joins, each name once, in
// the order of the tables.
QStringList columnsOf(std::initializer_list<const char *> tables)
{
    QStringList out;
    for (const char *table : tables)
        if (const data::schema::Table *t = data::schema::findTable(QLatin1String(table)))
            for (const data::schema::Column &c : t->columns)
                if (!out.contains(QLatin1String(c.name)))
                    out << QLatin1String(c.name);
    return out;
}

ProvidedDataSet laboratory(const char *name)
{
    return {QLatin1String(name), columnsOf({"LABORATO"})};
}

// Every column of the tables a data set's query joins, in the order of the
// tables; a column of a later table that an earlier one has too comes again
// with a suffix ("OBS_1"), as the joined query reads it.
QStringList joinedColumnsOf(std::initializer_list<const char *> tables)
{
    QStringList all;
    for (const char *table : tables)
        all << columnsOf({table});
    return suffixedColumns(all);
}

// A result report (labreports.h): the result lines joined with the tables
// of its query, in the query's order, and the laboratory row.
ProvidedData resultReport(const char *lines, const char *lab, std::initializer_list<const char *> tables)
{
    return {{{QLatin1String(lines), joinedColumnsOf(tables)}, laboratory(lab)}, {}};
}

} // namespace

ProvidedData providedData(const QString &templateFileName)
{
    QString base = QFileInfo(templateFileName).completeBaseName().toLower();
    if (base.endsWith(QLatin1String("_ass")))
        base.chop(4);
    if (base == QLatin1String("frlaudo1") || base == QLatin1String("frlaudo1ex"))
        return resultReport("result_resultado", "resultLab", {"RESULTDIA", "PACIENTE", "RESULT", "TEXTO"});
    if (base == QLatin1String("frlaudos"))
        return resultReport("frxDBDataset2", "frxDBDataset1", {"RESULTDIA", "PACIENTE", "RESULT", "TEXTO"});
    if (base == QLatin1String("frlaudos3"))
        return resultReport("resultado3", "labo3", {"PACIENTE", "RESULT"});
    if (base == QLatin1String("frtodos"))
        return resultReport("frxDBDataset4", "frxDBDataset3", {"PACIENTE", "RESULTDIA", "RESULT", "TEXTO"});
    if (base == QLatin1String("frlongo"))
        return {{{QStringLiteral("Longo_result"), joinedColumnsOf({"RESULTDIA", "PACIENTE"})}, laboratory("longoLab")}, {}};
    if (base == QLatin1String("cartaoabo"))
        return {{{QStringLiteral("frxDBDataset8"), columnsOf({"PACIENTE"})}, laboratory("frxDBDataset7")},
                {QStringLiteral("vexames")}};
    if (base == QLatin1String("frexames"))
        return {{{QStringLiteral("exames"), columnsOf({"DEFINE"})}}, {}};
    if (base == QLatin1String("frlistaexames")) {
        QStringList fields = columnsOf({"EXAME"});
        fields << QStringLiteral("VPRE1");
        return {{{QStringLiteral("protocolo"), fields}}, {QStringLiteral("vconv")}};
    }
    if (base == QLatin1String("frprotocolo") || base == QLatin1String("frprotocolo2"))
        return {{{QStringLiteral("protocolo"), joinedColumnsOf({"RESULTDIA", "PACIENTE"})}, laboratory("labo")},
                {QStringLiteral("vexames"), QStringLiteral("vtotal"), QStringLiteral("vsaldo"), QStringLiteral("vdesconto")}};
    if (base == QLatin1String("fretiquetas"))
        return {{{QStringLiteral("Etiquetas"), columnsOf({"PACIENTE"})}, laboratory("labo")}, {}};
    if (base == QLatin1String("frpromo"))
        return {{{QStringLiteral("protocolo"), columnsOf({"PROMISSORIA"})}}, {}};
    // The cash register's prints (cashbookprint.h).
    if (base == QLatin1String("frcaixa") || base == QLatin1String("frcaixa_res")) {
        const QStringList entries{QStringLiteral("DATA"),    QStringLiteral("DOC"),    QStringLiteral("HISTORICO"),
                                  QStringLiteral("CREDITO"), QStringLiteral("DEBITO"), QStringLiteral("FORMA")};
        return {{{QStringLiteral("frxCaixa"), entries},
                 {QStringLiteral("frxCartao"), entries},
                 {QStringLiteral("frxConv"), entries},
                 {QStringLiteral("frxDinheiro"), entries},
                 {QStringLiteral("frxPre"), entries + QStringList{QStringLiteral("DATA_PRE")}},
                 {QStringLiteral("frxTotais"),
                  {QStringLiteral("FORMA"), QStringLiteral("DESCRICAO"), QStringLiteral("LANCAMENTOS"),
                   QStringLiteral("CREDITO"), QStringLiteral("DEBITO"), QStringLiteral("SALDO")}},
                 laboratory("frxLab")},
                {QStringLiteral("vperiodo"), QStringLiteral("vlancamentos"), QStringLiteral("vcredito"),
                 QStringLiteral("vdebito"), QStringLiteral("vsaldo")}};
    }
    if (base == QLatin1String("frlogs"))
        return {{{QStringLiteral("Logs"), columnsOf({"LOGS"})}}, {}};
    // stock prints
    if (base == QLatin1String("frestoque"))
        return {{{QStringLiteral("Estoque"), columnsOf({"ESTOQUE"})}}, {}};
    if (base == QLatin1String("frestmin"))
        return {{{QStringLiteral("EstMin"), columnsOf({"ESTOQUE"})}}, {}};
    if (base == QLatin1String("frestentrada"))
        return {{{QStringLiteral("EstEntrada"), columnsOf({"ESTOQUE_ENTRADA"})}},
                {QStringLiteral("idata"), QStringLiteral("fdata")}};
    if (base == QLatin1String("frestsaida"))
        return {{{QStringLiteral("EstSaida"), columnsOf({"SAIDA_EST"})}},
                {QStringLiteral("idata"), QStringLiteral("fdata")}};
    // the budget print: its header joined with each line, and the laboratory
    if (base == QLatin1String("frorcam"))
        return {{{QStringLiteral("frxOrcam"), columnsOf({"PACORCAM", "ORCAM"})}, laboratory("frxLab")}, {}};
    // collection schedule print
    if (base == QLatin1String("fragenda"))
        return {{{QStringLiteral("Estatdia"), columnsOf({"AGENDA"})}}, {QStringLiteral("idata"), QStringLiteral("fdata")}};
    // the work maps (data/maps/workmaps.h): the lines of each map and the laboratory row
    {
        const struct {
            const char *base, *lines, *lab;
            std::initializer_list<const char *> tables;
        } maps[] = {
            {"frporexames", "frxPorexame", "frxPorExameLab", {"RESULTDIA", "PACIENTE"}},
            {"frporsecao", "frxPorexame", "frxPorExameLab", {"RESULTDIA", "PACIENTE"}},
            {"frpacxdia", "frxExDia", "frxPorExameLab", {"RESULTDIA", "PACIENTE"}},
            {"frpac", "frxPacExame", "frxPorPacLab", {"PACIENTE", "RESULTDIA"}},
            {"frespdia", "frEspdia", "frxPorPacLab", {"RESULTDIA", "PACIENTE", "RESULT"}},
            {"fresppac", "frEspPac", "frxLabEspPac", {"RESULTDIA", "PACIENTE", "RESULT"}},
            {"frpendente", "frxPendente", "frxLabPendente", {"RESULTDIA", "PACIENTE"}},
            {"frbarra", "frxBarra", "frxCabBarra", {"PACIENTE"}},
        };
        for (const auto &m : maps)
            if (base == QLatin1String(m.base)) {
                ProvidedData d = resultReport(m.lines, m.lab, m.tables);
                if (base == QLatin1String("frpac"))
                    d.variables = {QStringLiteral("vdata")};
                if (base == QLatin1String("frpendente"))
                    d.variables = {QStringLiteral("idata"), QStringLiteral("fdata")};
                return d;
            }
    }
    // billing and statistics prints (data/figures/billing.h)
    {
        const QStringList period{QStringLiteral("idata"), QStringLiteral("fdata")};
        const QStringList totals{QStringLiteral("CONV"), QStringLiteral("EXAME"), QStringLiteral("VUS"),
                                 QStringLiteral("VPRECO")};
        const QStringList lines{QStringLiteral("D_CADASTRO"), QStringLiteral("CODIGO_INT"), QStringLiteral("NOME"),
                                QStringLiteral("D_CONV"),     QStringLiteral("NO_MEDICO"),  QStringLiteral("T_EXAME"),
                                QStringLiteral("TITULAR"),    QStringLiteral("MATRICULA"),  QStringLiteral("IDT"),
                                QStringLiteral("DESCRICAO"),  QStringLiteral("CODIGO_PROC"), QStringLiteral("US"),
                                QStringLiteral("VALOR"),      QStringLiteral("DESCONTO"),   QStringLiteral("ACRESC"),
                                QStringLiteral("SALDO"),      QStringLiteral("PRECO"),      QStringLiteral("SINAL")};
        const QStringList exams{QStringLiteral("C_EXAME"), QStringLiteral("EXAME"), QStringLiteral("DESCRICAO")};
        if (base == QLatin1String("frfatconvenios"))
            return {{{QStringLiteral("FatConv"), lines},
                     {QStringLiteral("totais"), totals},
                     {QStringLiteral("Conv"), columnsOf({"CONVENIO"})}},
                    period};
        if (base == QLatin1String("frfatura_geral"))
            return {{{QStringLiteral("fatgeral_fatura"),
                      {QStringLiteral("CODIGO_INT"), QStringLiteral("NOME"), QStringLiteral("IDT"),
                       QStringLiteral("TITULAR"), QStringLiteral("D_CADASTRO"), QStringLiteral("MATRICULA"),
                       QStringLiteral("C_CONV"), QStringLiteral("D_CONV"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("VALOR"), QStringLiteral("CODIGO_PROC"), QStringLiteral("US"),
                       QStringLiteral("DESCONTO"), QStringLiteral("ACRESC"), QStringLiteral("SALDO"),
                       QStringLiteral("PRECO"), QStringLiteral("SINAL")}},
                     {QStringLiteral("fatgeral_totais"), totals}},
                    period};
        if (base == QLatin1String("frfatpostos"))
            return {{{QStringLiteral("FatPosto"), lines},
                     {QStringLiteral("PostoTotais"), totals},
                     {QStringLiteral("Posto"), columnsOf({"POSTO"})}},
                    period};
        if (base == QLatin1String("frestatconv"))
            return {{{QStringLiteral("Estatconv"),
                      {QStringLiteral("C_CONV"), QStringLiteral("D_CONV"), QStringLiteral("CONV"),
                       QStringLiteral("EXAME"), QStringLiteral("VUS")}}},
                    period};
        if (base == QLatin1String("frestatexames"))
            return {{{QStringLiteral("exames"), exams}}, period};
        if (base == QLatin1String("frestatexamesconv"))
            return {{{QStringLiteral("exames"), exams}}, period + QStringList{QStringLiteral("vconv")}};
        if (base == QLatin1String("frestatexamesmed"))
            return {{{QStringLiteral("exames"), exams}}, period + QStringList{QStringLiteral("vmed")}};
        if (base == QLatin1String("frestatdia"))
            return {{{QStringLiteral("Estatdia"), columnsOf({"PACIENTE"})}}, period};
    }
    return {};
}

} // namespace qv::documents
