/*
 * Writes and reads the results file the central laboratory sends back to a post. One static table,
 * resultFields, lists the elements of a result row in written order, each with its member and
 * column. writeResultsFile writes the file's date and time under <envio>, then one <resultado> per
 * row from that table. readResultsFile matches each child of a <resultado> against the same table
 * and skips any element it does not know.
 */
#include "core/exchange/postresults.h"

namespace qv::core::exchange {

namespace {
using R = PostResultRow;
} // namespace

const std::vector<PostField<R>> &resultFields()
{
    using F = PostField<R>;
    // lim and lsm carry no explicit limit, so they take kMaxPostNumber. aparece and controle are
    // read as integers rather than numbers.
    static const std::vector<F> list = {
        {"paciente", F::Text, &R::paciente, "PACIENTE"},
        {"codigoint", F::Text, &R::codigoint, "CODIGO_INT"},
        {"lab", F::Text, &R::lab, "LAB"},
        {"cexame", F::Text, &R::cexame, "C_EXAME"},
        {"extenso", F::Plain, &R::extenso, "EXTENSO"},
        {"unidade", F::Plain, &R::unidade, "UNIDADE"},
        {"resultado", F::Plain, &R::resultado, "RESULTADO"},
        {"resultado1", F::Plain, &R::resultado1, "RESULTADO1"},
        {"texto", F::Plain, &R::texto, "TEXTO"},
        {"normal", F::Plain, &R::normal, "NORMAL"},
        {"lim", F::Number, &R::lim, "LIM"},
        {"lsm", F::Number, &R::lsm, "LSM"},
        {"aparece", F::Integer, &R::aparece, "APARECE"},
        {"controle", F::Integer, &R::controle, "CONTROLE"},
        {"tipo", F::Text, &R::tipo, "TIPO"},
        {"variavel", F::Text, &R::variavel, "VARIAVEL"},
        {"formula", F::Text, &R::formula, "FORMULA"},
        {"data", F::Date, &R::data, "DATA"},
    };
    return list;
}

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
    // Depth 3 is envio > resultado > a field of the row; anything deeper is refused.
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
            // The size is taken after the append, so the first row is named "nº 1". Rows carry no
            // key of their own to name them by.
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
    return readBytes(bytes, [](QIODevice &d) { return readResultsFile(d); });
}

} // namespace qv::core::exchange
