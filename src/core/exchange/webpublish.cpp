/*
 * Builds the three files published on the results web service as QString text; the caller turns it
 * into bytes with toWindows1252. Every file goes through Line, the shared one-line writer, plus
 * overloads for integers and dates. resultsXml nests paciente > exames > resultados under
 * registro, after the file's date and time. requisitionXml writes a single paciente with the same
 * helper, so a requisition's text is identical in both. Element order is fixed by the write
 * functions, and every element is written even when empty.
 */
#include "core/exchange/webpublish.h"

#include "core/exchange/batchtext.h"

#include <algorithm>
#include <array>

namespace qv::core::web {

namespace {

// The one-line writer of every exchange file, with the web files' dates
// (an empty one is day zero) and plain integers.
class Line : public exchange::OneLineXml {
public:
    using OneLineXml::value;
    // Plain decimal text, so a control number of 125 is written as "125".
    void value(const char *tag, qint64 number) { value(tag, QString::number(number)); }
    void value(const char *tag, const QDate &date) { value(tag, exchange::shortDateText(date)); }
};

// A value of the results file that is written as one space when empty.
QString orSpace(const QString &text)
{
    // An empty value becomes one space and skips the accent table. Other text goes through this
    // file's removeAccents, so "37 °C" becomes "37 -C".
    return text.isEmpty() ? QStringLiteral(" ") : removeAccents(text);
}

// cpaciente, codigoint, cexame and controle are written as stored. Only the five text values pass
// through orSpace.
void writeResult(Line &x, const ResultItem &r)
{
    x.open("resultados");
    x.value("cpaciente", r.cpaciente);
    x.value("codigoint", r.codigoInt);
    x.value("data", r.data);
    x.value("cexame", r.cexame);
    x.value("controle", r.controle);
    x.value("resultado", orSpace(r.resultado));
    x.value("resultado1", orSpace(r.resultado1));
    x.value("unidade", orSpace(r.unidade));
    x.value("texto", orSpace(r.texto));
    x.value("normal", orSpace(r.normal));
    x.close(); // resultados
}

void writeExam(Line &x, const ExamItem &e)
{
    x.open("exames");
    x.value("controle", e.controle);
    x.value("cpaciente", e.cpaciente);
    x.value("metodo", removeAccents(e.metodo));
    // material and laudoLongo hold no data and are always a single space. The exam's result rows
    // follow its own fields, in the order of e.results.
    x.value("material", QStringLiteral(" "));
    x.value("codigoint", e.codigoInt);
    x.value("cexame", e.cexame);
    x.value("impresso", removeAccents(e.impresso));
    x.value("descricao", removeAccents(e.descricao));
    x.value("longo", orSpace(e.longo));
    x.value("laudoLongo", QStringLiteral(" "));
    for (const ResultItem &r : e.results)
        writeResult(x, r);
    x.close(); // exames
}

// Only nome, dconv and nomedico lose their accents here. Every other requisition value is written
// as stored.
void writeRequisition(Line &x, const RequisitionItem &p)
{
    x.open("paciente");
    x.value("codigoint", p.codigoInt);
    x.value("dcadastro", p.dCadastro);
    x.value("nome", removeAccents(p.nome));
    x.value("sexo", p.sexo);
    x.value("datanasc", p.dataNasc);
    x.value("cpaciente", p.cpaciente);
    x.value("dconv", removeAccents(p.dconv));
    x.value("horario", p.horario);
    x.value("nomedico", removeAccents(p.nomedico));
    x.value("codnet", p.codnet);
    x.value("senha", p.senha);
    x.value("crm", p.crm);
    x.value("idade", p.idade);
    x.value("raca", p.raca);
    x.value("especie", p.especie);
    // Element names are case-sensitive in XML, so the capital in "Responsavel" is part of the
    // format.
    x.value("Responsavel", p.responsavel);
    for (const ExamItem &e : p.exams)
        writeExam(x, e);
    x.close(); // paciente
}

} // namespace

QString requisitionXml(const RequisitionItem &requisition)
{
    Line x;
    writeRequisition(x, requisition);
    return x.text();
}

QString resultsXml(const QDateTime &now, const std::vector<RequisitionItem> &requisitions)
{
    Line x;
    x.open("registro");
    x.value("data", now.date());
    // The time is formatted here because Line has no overload for QTime.
    x.value("hora", now.time().toString(QStringLiteral("hh:mm:ss")));
    for (const RequisitionItem &p : requisitions)
        writeRequisition(x, p);
    x.close(); // registro
    return x.text();
}

// codlab is repeated inside every medico rather than written once per file.
QString veterinariansXml(const QDate &today, const QString &codlab, const std::vector<VeterinarianItem> &rows)
{
    Line x;
    x.open("registro");
    x.value("data", today);
    for (const VeterinarianItem &m : rows) {
        x.open("medico");
        x.value("codlab", codlab);
        x.value("nome", m.nome);
        x.value("conselho_nome", m.conselhoNome);
        x.value("c_medi", m.cMedi);
        x.value("conselho_df", m.conselhoUf);
        x.value("email", m.email);
        x.value("home", m.home);
        x.close(); // medico
    }
    x.close(); // registro
    return x.text();
}

// obs is always written empty, since CompanyItem has no member for it.
QString companiesXml(const QDate &today, const std::vector<CompanyItem> &rows)
{
    Line x;
    x.open("registro");
    x.value("data", today);
    for (const CompanyItem &c : rows) {
        x.open("empresa");
        x.value("codigo", c.codigo);
        x.value("nome", c.nome);
        x.value("endereco", c.endereco);
        x.value("telefone", c.telefone);
        x.value("obs", QString());
        x.close(); // empresa
    }
    x.close(); // registro
    return x.text();
}

// The degree sign is replaced after the shared letter table, which copies it unchanged.
QString removeAccents(const QString &text)
{
    // the letters every exchange file replaces, and the degree sign
    return exchange::removeAccents(text).replace(QChar(0x00B0), QLatin1Char('-'));
}

} // namespace qv::core::web
