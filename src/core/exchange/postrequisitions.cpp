/*
 * Builds and parses the requisition file a post sends to the central laboratory. Two static tables
 * list the elements of a requisition and of an exam line in written order, each with the member it
 * fills and its column. The writer walks them through PostXmlWriter::fields, and the reader
 * matches each incoming element name against them with PostXmlReader::readField, so one change to
 * a table changes both directions. The reader walks <registro> down to depth 4 and skips elements
 * it does not know. Messages name a requisition by its CODIGO_INT, or by its position while that
 * is still empty.
 */
#include "core/exchange/postrequisitions.h"

#include <algorithm>

namespace qv::core::exchange {

namespace {
using R = PostRequisition;
using E = PostExamLine;
} // namespace

// The children of <paciente> before its <exames>, in written order.
const std::vector<PostField<R>> &requisitionFields()
{
    using F = PostField<R>;
    // Built on the first call and returned by reference from then on. The entry order is the order
    // elements are written. readField takes the first entry whose element matches, so each element
    // name must appear once. Money columns are capped at kMaxPostMoney and units of service at
    // kMaxPostUnits; a value beyond its cap is refused when read.
    static const std::vector<F> list = {
        {"codnet", F::Text, &R::codnet, "CODNET"},
        {"lab", F::Text, &R::lab, "LAB"},
        {"cpaciente", F::Text, &R::cpaciente, "PACIENTE"},
        {"codigoint", F::Text, &R::codigoint, "CODIGO_INT"},
        {"dcadastro", F::Date, &R::dcadastro, "D_CADASTRO"},
        {"horario", F::Text, &R::horario, "HORARIO"},
        {"cconv", F::Text, &R::cconv, "C_CONV"},
        {"dconv", F::Text, &R::dconv, "D_CONV"},
        {"nome", F::Text, &R::nome, "NOME"},
        {"sexo", F::Text, &R::sexo, "SEXO"},
        {"datanasc", F::Date, &R::datanasc, "DATA_NASC"},
        {"idt", F::Text, &R::idt, "IDT"},
        {"crm", F::Text, &R::crm, "CRM"},
        {"nomedico", F::Plain, &R::nomedico, "NO_MEDICO"},
        {"senha", F::Text, &R::senha, "SENHA"},
        {"idade", F::Text, &R::idade, "IDADE"},
        {"fone", F::Text, &R::fone, "FONE"},
        {"fone1", F::Text, &R::fone1, "FONE1"},
        {"preco", F::Number, &R::preco, "PRECO", kMaxPostMoney},
        {"sinal", F::Number, &R::sinal, "SINAL", kMaxPostMoney},
        {"us", F::Number, &R::us, "US", kMaxPostUnits},
        {"desconto", F::Number, &R::desconto, "DESCONTO", kMaxPostMoney},
        {"acresc", F::Number, &R::acresc, "ACRESC", kMaxPostMoney},
        {"saldo", F::Number, &R::saldo, "SALDO", kMaxPostMoney},
        {"matricula", F::Text, &R::matricula, "MATRICULA"},
        {"titular", F::Plain, &R::titular, "TITULAR"},
        {"texame", F::Number, &R::texame, "T_EXAME", kMaxPostUnits},
        {"faturado", F::Text, &R::faturado, "FATURADO"},
        {"endereco", F::Plain, &R::endereco, "ENDERECO"},
        {"bairro", F::Plain, &R::bairro, "BAIRRO"},
        {"cidade", F::Plain, &R::cidade, "CIDADE"},
        {"uf", F::Text, &R::uf, "UF"},
        {"cep", F::Text, &R::cep, "CEP"},
        {"internet", F::Text, &R::internet, "INTERNET"},
        {"pago", F::Text, &R::pago, "PAGO"},
        {"medicamentos", F::Plain, &R::medicamentos, "MEDICAMENTOS"},
        {"diabetico", F::Plain, &R::diabetico, "DIABETICO"},
        {"psa", F::Text, &R::psa, "PSA"},
        {"sus", F::Text, &R::sus, "SUS"},
        {"labpardini", F::Text, &R::labpardini, "LABPARDINI"},
        {"envpardini", F::Text, &R::envpardini, "ENVPARDINI"},
        {"cpaciente2", F::Text, &R::cpaciente2, "C_PACIENTE"},
        {"nousuario", F::Text, &R::nousuario, "NO_USUARIO"},
    };
    return list;
}

const std::vector<PostField<E>> &examFields()
{
    using F = PostField<E>;
    // Each exam line repeats the requisition's cpaciente and codigoint, so a line read alone still
    // names its requisition. Money and units are capped as in the requisition table.
    static const std::vector<F> list = {
        {"cpaciente", F::Text, &E::cpaciente, "PACIENTE"},
        {"codigoint", F::Text, &E::codigoint, "CODIGO_INT"},
        {"cexame", F::Plain, &E::cexame, "C_EXAME"},
        {"descricao", F::Plain, &E::descricao, "DESCRICAO"},
        {"valor", F::Number, &E::valor, "VALOR", kMaxPostMoney},
        {"us", F::Number, &E::us, "US", kMaxPostUnits},
        {"data", F::Date, &E::data, "DATA"},
        {"csecao", F::Text, &E::csecao, "C_SECAO"},
        {"cconv", F::Text, &E::cconv, "C_CONV"},
        {"cmedico", F::Text, &E::cmedico, "C_MEDICO"},
        {"campo4", F::Text, &E::campo4, "CAMPO4"},
        {"longo", F::Text, &E::longo, "LONGO"},
        {"tabela", F::Text, &E::tabela, "TABELA"},
        {"pardini", F::Text, &E::pardini, "PARDINI"},
    };
    return list;
}

namespace {

// Falls back to a 1-based position when CODIGO_INT is still empty: index 2 gives "nº 3". Fields
// are read in file order, so an error in a field that comes before <codigoint> is reported by
// position.
QString requisitionKey(const PostRequisition &r, std::size_t index)
{
    return r.codigoint.isEmpty() ? QStringLiteral("nº %1").arg(index + 1) : r.codigoint;
}

} // namespace

// Checks the form only. With post "02" the code must be 2 + 1 + 10 = 13 characters, start with
// "02", and have "-" at index 2. So "02-0000000125" passes, while "021-0000000125" (14 characters)
// and "02-000000012A" do not. An empty post is refused outright.
bool isPostRequisitionCode(const QString &code, const QString &post)
{
    constexpr qsizetype kDigits = 10;
    if (post.isEmpty() || code.size() != post.size() + 1 + kDigits || !code.startsWith(post)
        || code[post.size()] != u'-')
        return false;
    // The size check above makes these last ten characters exactly the ones after the hyphen; each
    // must be an ASCII digit.
    return std::all_of(code.cend() - kDigits, code.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// <id> is always written empty. Each exam line becomes its own <exames> element, nested inside its
// <paciente> after that requisition's fields. The text becomes Windows-1252 only at the end.
QByteArray writeRequisitionFile(const RequisitionFile &file)
{
    PostXmlWriter w;
    w.open("registro");
    w.field("id", QString());
    w.field("data", postDateText(file.data));
    w.field("hora", postTimeText(file.hora));
    w.field("posto", file.posto);
    for (const PostRequisition &r : file.requisitions) {
        w.open("paciente");
        w.fields(r, requisitionFields());
        for (const PostExamLine &e : r.exames) {
            w.open("exames");
            w.fields(e, examFields());
            w.close("exames");
        }
        w.close("paciente");
    }
    w.close("registro");
    return w.bytes();
}

RequisitionFile readRequisitionFile(QIODevice &device)
{
    // Depth 4 is registro > paciente > exames > a field of the exam line; any element nested
    // deeper is refused by the reader.
    PostXmlReader in(device, 4);
    in.enterRoot("registro", QStringLiteral("requisições dos postos"));
    RequisitionFile file;
    while (in.nextChild()) {
        if (in.name() == QLatin1String("data")) {
            // The date and time of the file itself are named " do arquivo" in messages, since they
            // belong to no record.
            file.data = PostXmlReader::date(in.fieldText(), "data", QStringLiteral(" do arquivo"));
        } else if (in.name() == QLatin1String("hora")) {
            file.hora = PostXmlReader::time(in.fieldText(), "hora", QStringLiteral(" do arquivo"));
        } else if (in.name() == QLatin1String("posto")) {
            file.posto = in.fieldText();
        } else if (in.name() == QLatin1String("paciente")) {
            // The requisition is appended before its children are read, so a <paciente> with no
            // known child still yields an empty requisition. The reference stays valid because
            // only r.exames grows inside this loop.
            PostRequisition &r = file.requisitions.emplace_back();
            const std::size_t index = file.requisitions.size() - 1;
            while (in.nextChild()) {
                if (in.name() == QLatin1String("exames")) {
                    PostExamLine &e = r.exames.emplace_back();
                    // Built once, when the exam line starts, so it uses the key known at that
                    // point. If <codigoint> comes after this <exames>, the requisition is named by
                    // its position.
                    const QString where = inRecord("exame", QString()) + inRecord("paciente", requisitionKey(r, index));
                    while (in.nextChild())
                        if (!in.readField(e, examFields(), where))
                            in.skip();
                } else if (!in.readField(r, requisitionFields(), inRecord("paciente", requisitionKey(r, index)))) {
                    // Reached when the element is none of requisitionFields. The key given to
                    // readField is recomputed for each field, so once <codigoint> has been read,
                    // later messages name it.
                    in.skip();
                }
            }
        } else {
            in.skip();
        }
    }
    // Without this, trailing content after </registro> would pass unchecked.
    in.finish();
    return file;
}

RequisitionFile readRequisitionFile(const QByteArray &bytes)
{
    // Lets a file already in memory go through the same device reader and its limits.
    return readBytes(bytes, [](QIODevice &d) { return readRequisitionFile(d); });
}

} // namespace qv::core::exchange
