#include "core/exchange/postresults.h"

#include <QBuffer>

namespace qv::core::exchange {

namespace {

using R = PostResultRow;

const std::vector<PostField<R>> &resultFields()
{
    using F = PostField<R>;
    static const std::vector<F> list = {
        {"paciente", F::Text, &R::paciente},
        {"codigoint", F::Text, &R::codigoint},
        {"lab", F::Text, &R::lab},
        {"cexame", F::Text, &R::cexame},
        {"extenso", F::Plain, &R::extenso},
        {"unidade", F::Plain, &R::unidade},
        {"resultado", F::Plain, &R::resultado},
        {"resultado1", F::Plain, &R::resultado1},
        {"texto", F::Plain, &R::texto},
        {"normal", F::Plain, &R::normal},
        {"lim", F::Number, &R::lim},
        {"lsm", F::Number, &R::lsm},
        {"aparece", F::Integer, &R::aparece},
        {"controle", F::Integer, &R::controle},
        {"tipo", F::Text, &R::tipo},
        {"variavel", F::Text, &R::variavel},
        {"formula", F::Text, &R::formula},
        {"data", F::Date, &R::data},
    };
    return list;
}

} // namespace

QByteArray writeResultsFile(const ResultsFile &file)
{
    PostXmlWriter w;
    w.open("envio");
    w.field("data", postDateText(file.data));
    w.field("hora", postTimeText(file.hora));
    for (const PostResultRow &r : file.rows) {
        w.open("resultado");
        w.fields(r, resultFields());
        w.close("resultado");
    }
    w.close("envio");
    return w.bytes();
}

ResultsFile readResultsFile(QIODevice &device)
{
    PostXmlReader in(device, 3);
    in.enterRoot("envio", QStringLiteral("resultados para os postos"));
    ResultsFile file;
    while (in.nextChild()) {
        if (in.name() == QLatin1String("data")) {
            file.data = PostXmlReader::date(in.fieldText(), "data", QStringLiteral(" do arquivo"));
        } else if (in.name() == QLatin1String("hora")) {
            file.hora = PostXmlReader::time(in.fieldText(), "hora", QStringLiteral(" do arquivo"));
        } else if (in.name() == QLatin1String("resultado")) {
            PostResultRow &r = file.rows.emplace_back();
            const QString where = QStringLiteral(" do resultado nº %1").arg(file.rows.size());
            while (in.nextChild())
                if (!in.readField(r, resultFields(), where))
                    in.skip();
        } else {
            in.skip();
        }
    }
    in.finish();
    return file;
}

ResultsFile readResultsFile(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readResultsFile(buffer);
}

} // namespace qv::core::exchange
