#include "core/exchange/postrequisitions.h"

#include <QBuffer>

namespace qv::core::exchange {

namespace {

using R = PostRequisition;
using E = PostExamLine;

// The children of <paciente> before its <exames>, in written order.
const std::vector<PostField<R>> &requisitionFields()
{
    using F = PostField<R>;
    static const std::vector<F> list = {
        {"codnet", F::Text, &R::codnet},
        {"lab", F::Text, &R::lab},
        {"cpaciente", F::Text, &R::cpaciente},
        {"codigoint", F::Text, &R::codigoint},
        {"dcadastro", F::Date, &R::dcadastro},
        {"horario", F::Text, &R::horario},
        {"cconv", F::Text, &R::cconv},
        {"dconv", F::Text, &R::dconv},
        {"nome", F::Text, &R::nome},
        {"sexo", F::Text, &R::sexo},
        {"datanasc", F::Date, &R::datanasc},
        {"idt", F::Text, &R::idt},
        {"crm", F::Text, &R::crm},
        {"nomedico", F::Plain, &R::nomedico},
        {"senha", F::Text, &R::senha},
        {"idade", F::Text, &R::idade},
        {"fone", F::Text, &R::fone},
        {"fone1", F::Text, &R::fone1},
        {"preco", F::Number, &R::preco},
        {"sinal", F::Number, &R::sinal},
        {"us", F::Number, &R::us},
        {"desconto", F::Number, &R::desconto},
        {"acresc", F::Number, &R::acresc},
        {"saldo", F::Number, &R::saldo},
        {"matricula", F::Text, &R::matricula},
        {"titular", F::Plain, &R::titular},
        {"texame", F::Number, &R::texame},
        {"faturado", F::Text, &R::faturado},
        {"endereco", F::Plain, &R::endereco},
        {"bairro", F::Plain, &R::bairro},
        {"cidade", F::Plain, &R::cidade},
        {"uf", F::Text, &R::uf},
        {"cep", F::Text, &R::cep},
        {"internet", F::Text, &R::internet},
        {"pago", F::Text, &R::pago},
        {"medicamentos", F::Plain, &R::medicamentos},
        {"diabetico", F::Plain, &R::diabetico},
        {"psa", F::Text, &R::psa},
        {"sus", F::Text, &R::sus},
        {"labpardini", F::Text, &R::labpardini},
        {"envpardini", F::Text, &R::envpardini},
        {"cpaciente2", F::Text, &R::cpaciente2},
        {"nousuario", F::Text, &R::nousuario},
    };
    return list;
}

const std::vector<PostField<E>> &examFields()
{
    using F = PostField<E>;
    static const std::vector<F> list = {
        {"cpaciente", F::Text, &E::cpaciente},
        {"codigoint", F::Text, &E::codigoint},
        {"cexame", F::Plain, &E::cexame},
        {"descricao", F::Plain, &E::descricao},
        {"valor", F::Number, &E::valor},
        {"us", F::Number, &E::us},
        {"data", F::Date, &E::data},
        {"csecao", F::Text, &E::csecao},
        {"cconv", F::Text, &E::cconv},
        {"cmedico", F::Text, &E::cmedico},
        {"campo4", F::Text, &E::campo4},
        {"longo", F::Text, &E::longo},
        {"tabela", F::Text, &E::tabela},
        {"pardini", F::Text, &E::pardini},
    };
    return list;
}

QString requisitionKey(const PostRequisition &r, std::size_t index)
{
    return r.codigoint.isEmpty() ? QStringLiteral("nº %1").arg(index + 1) : r.codigoint;
}

} // namespace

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
    PostXmlReader in(device, 4);
    in.enterRoot("registro", QStringLiteral("requisições dos postos"));
    RequisitionFile file;
    while (in.nextChild()) {
        if (in.name() == QLatin1String("data")) {
            file.data = PostXmlReader::date(in.fieldText(), "data", QStringLiteral(" do arquivo"));
        } else if (in.name() == QLatin1String("hora")) {
            file.hora = PostXmlReader::time(in.fieldText(), "hora", QStringLiteral(" do arquivo"));
        } else if (in.name() == QLatin1String("posto")) {
            file.posto = in.fieldText();
        } else if (in.name() == QLatin1String("paciente")) {
            PostRequisition &r = file.requisitions.emplace_back();
            const std::size_t index = file.requisitions.size() - 1;
            while (in.nextChild()) {
                if (in.name() == QLatin1String("exames")) {
                    PostExamLine &e = r.exames.emplace_back();
                    const QString where = inRecord("exame", QString()) + inRecord("paciente", requisitionKey(r, index));
                    while (in.nextChild())
                        if (!in.readField(e, examFields(), where))
                            in.skip();
                } else if (!in.readField(r, requisitionFields(), inRecord("paciente", requisitionKey(r, index)))) {
                    in.skip();
                }
            }
        } else {
            in.skip();
        }
    }
    in.finish();
    return file;
}

RequisitionFile readRequisitionFile(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readRequisitionFile(buffer);
}

} // namespace qv::core::exchange
