/*
 * Answers two questions about report templates. providedData turns a template file name into the
 * data sets the print hands that template, each with its column names, plus the variables it sets.
 * Column lists come from the schema tables the print's query reads, or are spelled out by name
 * where the print builds its own rows. templatesByUse sorts the catalog of known templates into
 * the groups of kGroups, marks which ones the reports folder holds, and collects the folder's
 * other templates into the last group. templateGroupNames gives the group names without looking at
 * any folder, and every name comparison is made in small letters.
 */
#include "documents/templatecatalog.h"

#include "data/reportfolders.h"
#include "data/schema.h"
#include "documents/requisitiondocuments.h"

#include <QFileInfo>
#include <QSet>

namespace qv::documents {

namespace {

// The columns of the tables a data set's query joins, each name once, in
// the order of the tables.
QStringList columnsOf(std::initializer_list<const char *> tables)
{
    QStringList out;
    // A table the schema does not know adds nothing. A column met again in a later table is
    // skipped, so columnsOf({"PACORCAM", "ORCAM"}) lists a shared column only once, at its
    // PACORCAM position.
    for (const char *table : tables)
        if (const data::schema::Table *t = data::schema::findTable(QLatin1String(table)))
            for (const data::schema::Column &c : t->columns)
                if (!out.contains(QLatin1String(c.name)))
                    out << QLatin1String(c.name);
    return out;
}

// A data set with the caller's name and the columns of the LABORATO table, giving the laboratory
// row that several prints receive beside their lines.
ProvidedDataSet laboratory(const char *name)
{
    return {QLatin1String(name), columnsOf({"LABORATO"})};
}

// Every column of the tables a data set's query joins, in the order of the
// tables; a column of a later table that an earlier one has too comes again
// with a suffix ("OBS_1"), as the joined query reads it.
QStringList joinedColumnsOf(std::initializer_list<const char *> tables)
{
    // Each table's list is deduplicated on its own, and then the whole concatenation goes through
    // suffixedColumns. A name repeated across tables is therefore kept, where columnsOf would drop
    // it.
    QStringList all;
    for (const char *table : tables)
        all << columnsOf({table});
    return suffixedColumns(all);
}

// A result report (labreports.h): the result lines joined with the tables
// of its query, in the query's order, and the laboratory row.
ProvidedData resultReport(const char *lines, const char *lab, std::initializer_list<const char *> tables)
{
    // Two data sets, the lines first and the laboratory second, with no variables.
    return {{{QLatin1String(lines), joinedColumnsOf(tables)}, laboratory(lab)}, {}};
}

} // namespace

// Matching is on the exact base name, so each branch below names a whole file, not a prefix:
// "frpac" does not catch "frpacxdia".
ProvidedData providedData(const QString &templateFileName)
{
    // completeBaseName drops only the last suffix, and the result is lowered, so
    // "frLaudo1ex_ASS.fr3" becomes "frlaudo1ex_ass" here.
    QString base = QFileInfo(templateFileName).completeBaseName().toLower();
    // A signed variant takes the same data as its plain template, so "frlaudo1ex_ass" is chopped
    // to "frlaudo1ex". A file named just "_ass.fr3" is chopped to an empty base and falls through
    // to the empty result.
    if (base.endsWith(QLatin1String("_ass")))
        base.chop(4);
    // Both single-exam reports join the same four tables in the same order. That order decides
    // which copy of a shared column gets the suffix.
    if (base == QLatin1String("frlaudo1") || base == QLatin1String("frlaudo1ex"))
        return resultReport("result_resultado", "resultLab", {"RESULTDIA", "PACIENTE", "RESULT", "TEXTO"});
    // frlaudos gives its lines as frxDBDataset2 and the laboratory as frxDBDataset1. frtodos below
    // joins PACIENTE before RESULTDIA, so for any column those two tables share, its suffixed
    // names differ from those of frlaudos.
    if (base == QLatin1String("frlaudos"))
        return resultReport("frxDBDataset2", "frxDBDataset1", {"RESULTDIA", "PACIENTE", "RESULT", "TEXTO"});
    // frlaudos3 joins only PACIENTE and RESULT, without the day and text tables.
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
        // VPRE1 is appended after the EXAME columns without the duplicate check that columnsOf
        // makes.
        QStringList fields = columnsOf({"EXAME"});
        fields << QStringLiteral("VPRE1");
        return {{{QStringLiteral("protocolo"), fields}}, {QStringLiteral("vconv")}};
    }
    // Both protocol layouts share one data set named protocolo, take the laboratory as labo, and
    // get the same four variables.
    if (base == QLatin1String("frprotocolo") || base == QLatin1String("frprotocolo2"))
        return {{{QStringLiteral("protocolo"), joinedColumnsOf({"RESULTDIA", "PACIENTE"})}, laboratory("labo")},
                {QStringLiteral("vexames"), QStringLiteral("vtotal"), QStringLiteral("vsaldo"), QStringLiteral("vdesconto")}};
    if (base == QLatin1String("fretiquetas"))
        return {{{QStringLiteral("Etiquetas"), columnsOf({"PACIENTE"})}, laboratory("labo")}, {}};
    if (base == QLatin1String("frpromo"))
        return {{{QStringLiteral("protocolo"), columnsOf({"PROMISSORIA"})}}, {}};
    // The cash register's prints (cashbookprint.h).
    if (base == QLatin1String("frcaixa") || base == QLatin1String("frcaixa_res")) {
        // The cash prints' rows are not read from one schema table, so their six columns are
        // listed by name. Every entry data set shares them, and frxPre adds DATA_PRE, giving it
        // seven.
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
    // The single-table prints from here on take every column of their table through columnsOf, and
    // set at most the idata and fdata period variables.
    if (base == QLatin1String("frlogs"))
        return {{{QStringLiteral("Logs"), columnsOf({"LOGS"})}}, {}};
    // stock prints
    if (base == QLatin1String("frestoque"))
        return {{{QStringLiteral("Estoque"), columnsOf({"ESTOQUE"})}}, {}};
    // The minimum-stock print reads the same ESTOQUE columns as frestoque, under another data-set
    // name.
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
        // Each map row gives the base name, the lines data set, the laboratory data set and the
        // joined tables in query order. frporexames and frporsecao give identical data.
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
        // A base that no branch above matched is compared with each map row, and the first equal
        // row builds the result.
        for (const auto &m : maps)
            if (base == QLatin1String(m.base)) {
                ProvidedData d = resultReport(m.lines, m.lab, m.tables);
                // Only these two maps take variables; the other six return the empty list from
                // resultReport.
                if (base == QLatin1String("frpac"))
                    d.variables = {QStringLiteral("vdata")};
                if (base == QLatin1String("frpendente"))
                    d.variables = {QStringLiteral("idata"), QStringLiteral("fdata")};
                return d;
            }
    }
    // billing and statistics prints (data/figures/billing.h)
    {
        // Lists shared by the billing prints: period is the date range most of them set, totals
        // the columns of their totals data sets, and lines the 18 columns of the invoice lines.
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
        // Billing by covenant and billing by post each get three data sets: the shared lines, the
        // shared totals, and the columns of CONVENIO or POSTO.
        if (base == QLatin1String("frfatconvenios"))
            return {{{QStringLiteral("FatConv"), lines},
                     {QStringLiteral("totais"), totals},
                     {QStringLiteral("Conv"), columnsOf({"CONVENIO"})}},
                    period};
        // The general invoice lists its own 17 columns. It has C_CONV but lacks NO_MEDICO and
        // T_EXAME, so it cannot reuse lines.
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
        // The covenant statistics take their own five columns, not the totals list.
        if (base == QLatin1String("frestatconv"))
            return {{{QStringLiteral("Estatconv"),
                      {QStringLiteral("C_CONV"), QStringLiteral("D_CONV"), QStringLiteral("CONV"),
                       QStringLiteral("EXAME"), QStringLiteral("VUS")}}},
                    period};
        // The three exam statistics share the exams columns and differ only in the variable added
        // to the period: none, vconv or vmed.
        if (base == QLatin1String("frestatexames"))
            return {{{QStringLiteral("exames"), exams}}, period};
        if (base == QLatin1String("frestatexamesconv"))
            return {{{QStringLiteral("exames"), exams}}, period + QStringList{QStringLiteral("vconv")}};
        if (base == QLatin1String("frestatexamesmed"))
            return {{{QStringLiteral("exames"), exams}}, period + QStringList{QStringLiteral("vmed")}};
        // The Paciente x Dia statistics read the PACIENTE columns under the data-set name
        // Estatdia, the same name fragenda gives to the AGENDA columns.
        if (base == QLatin1String("frestatdia"))
            return {{{QStringLiteral("Estatdia"), columnsOf({"PACIENTE"})}}, period};
    }
    // An unrecognised name yields no data sets and no variables rather than an error.
    return {};
}

namespace {

// The screen a template belongs to. Each KnownTemplate and each GroupName carries one, and the two
// are matched by it; no catalog row uses Others.
enum class Use { Reports, Requisition, Maps, Billing, Stock, Schedule, Others };

// One catalog row. file is the name as spelled in the catalog, compared with the files on disk in
// small letters; label is shown after "Nome do arquivo: ", and caption and description pass to the
// entry unchanged.
struct KnownTemplate {
    Use use;
    const char *file;
    const char *caption;
    const char *label;
    const char *description;
};

// Every template a screen prints, with how the editor names it.
constexpr KnownTemplate kKnown[] = {
    {Use::Reports, "frlaudos.fr3", "Todos os laudos por paciente", "Imprimir laudo", "Imprimir laudos de um paciente."},
    {Use::Reports, "frtodos.fr3", "Todos os pacientes do dia", "Imprimir todos", "Imprimir todos os pacientes de um dia."},
    {Use::Reports, "frlaudos3.fr3", "Laudo por exames selecionados", "Imprimir Selecionados",
     "Imprimir laudos selecionados de um paciente."},
    {Use::Reports, "frlaudo1.fr3", "Laudo exame único 1", "Imprimir um exame",
     "Imprimir apenas um exame do paciente, via resultados por paciente."},
    {Use::Reports, "frlaudo1ex.fr3", "Laudo exame único 2", "Imprimir um exame",
     "Imprimir apenas um exame do paciente, via resultados por exame."},
    {Use::Reports, "frlongo.fr3", "Laudo longo", "Imprimir laudo longo", "Imprimir o laudo longo de um exame."},
    {Use::Reports, "frlaudos_ass.fr3", "Todos os laudos por paciente - Com Assinatura", "Imprimir laudo",
     "Imprimir laudos de um paciente com assinatura."},
    {Use::Reports, "frtodos_ass.fr3", "Todos os pacientes do dia - Com Assinatura", "Imprimir todos",
     "Imprimir todos os pacientes de um dia com assinatura."},
    {Use::Reports, "frlaudos3_ass.fr3", "Laudo por exames selecionados - Com Assinatura", "Imprimir Selecionados",
     "Imprimir laudos selecionados de um paciente com assinatura."},
    {Use::Reports, "frlaudo1_ass.fr3", "Laudo exame único 1 - Com Assinatura", "Imprimir um exame",
     "Imprimir apenas um exame do paciente, via resultados por paciente com assinatura."},
    {Use::Reports, "frlaudo1ex_ass.fr3", "Laudo exame único 2 - Com Assinatura", "Imprimir um exame",
     "Imprimir apenas um exame do paciente, via resultados por exame com assinatura."},
    {Use::Reports, "frlongo_ass.fr3", "Laudo longo - Com Assinatura", "Imprimir laudo longo",
     "Imprimir o laudo longo de um exame com assinatura."},
    {Use::Reports, "cartaoabo.fr3", "Cartão de Tipagem Sanguínea", "Cartão de tipagem",
     "Imprimir o cartão de tipagem sanguínea do paciente."},
    {Use::Requisition, "frprotocolo.fr3", "Protocolo", "Imprimir Protocolo", "Imprimir o protocolo do paciente."},
    {Use::Requisition, "frprotocolo2.fr3", "Protocolo 2", "Imprimir Protocolo",
     "Imprimir o protocolo do paciente no outro modelo, conforme a impressora para protocolo das Configurações."},
    {Use::Requisition, "fretiquetas.fr3", "Etiqueta", "Imprimir Etiqueta", "Imprimir a etiqueta para tubo."},
    {Use::Requisition, "frpromo.fr3", "Nota Promissória", "Imprimir Nota Promissória",
     "Imprimir a nota promissória do paciente."},
    {Use::Requisition, "frOrcam.fr3", "Orçamento", "Imprimir Orçamento", "Imprimir orçamento do paciente."},
    {Use::Maps, "frPac.fr3", "Mapa - Por Paciente", "Mapa - Por Paciente", "Imprimir mapa de produção por paciente."},
    {Use::Maps, "frPorExames.fr3", "Mapa - Por Exame", "Mapa - Por Exames", "Imprimir mapa de produção - Por exames."},
    {Use::Maps, "frPorSecao.fr3", "Mapa - Por Seção", "Mapa - Por Seção", "Imprimir mapa de produção - Por seção."},
    {Use::Maps, "frPacxDia.fr3", "Mapa - Paciente X Dia", "Mapa - Por PxD", "Imprimir mapa de produção paciente x Dia."},
    {Use::Maps, "frEspdia.fr3", "Mapa - Especial Dia", "Mapa - Especial por dia",
     "Imprimir mapa de produção - Especial por dia."},
    {Use::Maps, "frEspPac.fr3", "Mapa - Especial Paciente", "Mapa - Especial por paciente",
     "Imprimir mapa de produção - Especial por paciente."},
    {Use::Maps, "frBarra.fr3", "Mapa - Código de Barras", "Mapa - Cód. Barra",
     "Imprimir mapa de produção com os códigos de barras."},
    {Use::Maps, "frPendente.fr3", "Exames Pendentes", "Exames Pendentes", "Imprimir os exames pendentes de um período."},
    {Use::Billing, "frFatconvenios.fr3", "Faturamento por Convênio", "Fat. por Convênios",
     "Imprimir faturamento por Convênios"},
    {Use::Billing, "frFatura_Geral.fr3", "Faturamento Geral", "Fat. Geral", "Imprimir faturamento Geral"},
    {Use::Billing, "frFatPostos.fr3", "Faturamento por Posto", "Fat. por Posto", "Imprimir faturamento por Posto."},
    {Use::Billing, "frEstatConv.fr3", "Estatística por Convênio", "Estat. por Convênio",
     "Imprimir estatísticas por Convênios."},
    {Use::Billing, "frEstatExames.fr3", "Estatística por Exames", "Estat. por Exames", "Imprimir estatísticas por Exames."},
    {Use::Billing, "frEstatExamesconv.fr3", "Estatística Exames X Convênios", "Estat. Exames X Convênios",
     "Imprimir estatísticas de exames por Convênio."},
    {Use::Billing, "frEstatExamesMed.fr3", "Estatística Exames X Médicos", "Estat. Exames X Médicos",
     "Imprimir estatísticas de exames por Médico."},
    {Use::Billing, "frEstatdia.fr3", "Estatística Paciente x Dia", "Estat. Pac. x Dia",
     "Imprimir estatísticas Paciente x Dia."},
    {Use::Billing, "frCaixa_res.fr3", "Caixa Resumido", "Caixa Resumido", "Imprimir o caixa resumido."},
    {Use::Billing, "frCaixa.fr3", "Caixa Detalhado", "Caixa Detalhado", "Imprimir o caixa detalhado."},
    {Use::Billing, "frListaExames.fr3", "Listagem de Exames", "Listagem por Exames", "Imprimir listagem por Exames."},
    {Use::Billing, "frExames.fr3", "Layout de Exame", "Layout de Exame", "Imprimir as linhas de resultado de um exame."},
    {Use::Billing, "frLogs.fr3", "Controle de Logs", "Controle de Logs", "Imprimir Controle de Logs."},
    {Use::Stock, "frEstoque.fr3", "Relatório de Estoque", "Relatório de Estoque", "Imprimir o estoque dos produtos."},
    {Use::Stock, "frEstMin.fr3", "Relatório de Estoque Mínimo", "Relatório de Estoque Mínimo",
     "Imprimir os produtos abaixo do estoque mínimo."},
    {Use::Stock, "frEstEntrada.fr3", "Entradas de Estoque", "Entradas de Estoque",
     "Imprimir as entradas de estoque de um período."},
    {Use::Stock, "frEstSaida.fr3", "Saídas de Estoque", "Saídas de Estoque", "Imprimir as saídas de estoque de um período."},
    {Use::Schedule, "frAgenda.fr3", "Agenda de Coletas", "Agenda", "Imprimir a agenda de coletas de um período."},
};

// The name of a group, which templateGroupNames also returns, and the label its entry carries.
struct GroupName {
    Use use;
    const char *name;
    const char *label;
};

// This order sets the order of the groups and of templateGroupNames. Others must stay last: it
// lists the folder files outside kKnown, and known is filled only while the earlier groups are
// walked.
constexpr GroupName kGroups[] = {
    {Use::Reports, "Laudos", "Imprimir Laudos"},
    {Use::Requisition, "Documentos da Requisição", "Documentos da Requisição"},
    {Use::Maps, "Mapas de Trabalho", "Mapas de Trabalho"},
    {Use::Billing, "Faturamento e Estatísticas", "Faturamento e Estatísticas"},
    {Use::Stock, "Estoque", "Estoque"},
    {Use::Schedule, "Agenda", "Agenda"},
    {Use::Others, "Outros", "Outros modelos da pasta"},
};

} // namespace

// Always the seven names, in kGroups order, whether or not a group would have entries.
QStringList templateGroupNames()
{
    QStringList names;
    for (const GroupName &g : kGroups)
        names << QString::fromUtf8(g.name);
    return names;
}

// A folder without a trailing slash gives no files. Each catalog template is then listed as
// missing under its catalog spelling, and the Others group, left empty, is dropped.
std::vector<TemplateGroup> templatesByUse(const QString &folder)
{
    // the folder's files by their name in small letters (the first spelling
    // in name order, as templates are looked up)
    const QStringList files =
        folder.endsWith(QLatin1Char('/')) ? data::ReportFolders::templatesIn(folder) : QStringList();
    // If both "frLaudos.fr3" and "FRLAUDOS.fr3" are present, the one that comes earlier in files
    // is kept under the key "frlaudos.fr3".
    QHash<QString, QString> onDisk;
    for (const QString &f : files)
        if (!onDisk.contains(f.toLower()))
            onDisk.insert(f.toLower(), f);

    std::vector<TemplateGroup> groups;
    // Lowered catalog names met so far. It is complete only once every group before Others has
    // run.
    QSet<QString> known;
    for (const GroupName &g : kGroups) {
        TemplateGroup group{QString::fromUtf8(g.name), QString::fromUtf8(g.label), {}};
        // Within a group, templates keep their order in kKnown.
        for (const KnownTemplate &k : kKnown) {
            if (k.use != g.use)
                continue;
            const QString name = QString::fromLatin1(k.file);
            known.insert(name.toLower());
            // An empty value means the folder lacks the file; the entry then keeps the catalog
            // spelling and its last field is false.
            const QString found = onDisk.value(name.toLower());
            group.entries.push_back({found.isEmpty() ? name : found, QString::fromUtf8(k.caption),
                                     QStringLiteral("Nome do arquivo: ") + QString::fromUtf8(k.label),
                                     QString::fromUtf8(k.description), !found.isEmpty()});
        }
        // Each folder file whose lowered name is not a catalog name is added in files order, with
        // its own name as caption, a fixed description, and marked as present.
        if (g.use == Use::Others)
            for (const QString &f : files)
                if (!known.contains(f.toLower()))
                    group.entries.push_back({f, f, QStringLiteral("Nome do arquivo: ") + f,
                                             QStringLiteral("Modelo da pasta de relatórios que nenhuma tela do "
                                                            "sistema imprime."),
                                             true});
        // A group with no entries is left out, so the result can hold fewer groups than
        // templateGroupNames returns.
        if (!group.entries.empty())
            groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace qv::documents
