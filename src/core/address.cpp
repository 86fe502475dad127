#include "core/address.h"

namespace qv::core {

const QStringList &stateAbbreviations()
{
    static const QStringList states{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                    "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return states;
}

bool isStateAbbreviation(const QString &uf)
{
    return stateAbbreviations().contains(uf);
}

QString stateProblem(const QString &field, const QString &uf)
{
    const QString typed = uf.trimmed();
    if (typed.isEmpty() || isStateAbbreviation(typed))
        return {};
    return QStringLiteral("O campo \"%1\" precisa da sigla de um estado (por exemplo MG, SP, RJ); \"%2\" não é uma.")
        .arg(field, typed);
}

std::optional<QString> cepDigits(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c != u'-' && c != u'.' && !c.isSpace() && c != u'_')
            return std::nullopt;
    }
    if (!digits.isEmpty() && digits.size() != 8)
        return std::nullopt;
    return digits;
}

QString cepText(const QString &digits, const QString &pattern)
{
    QString out;
    qsizetype next = 0;
    for (const QChar c : pattern) {
        if (c != u'9')
            out += c;
        else if (next < digits.size())
            out += digits[next++];
    }
    return out;
}

QString cepProblem(const QString &field, const QString &pattern)
{
    return QStringLiteral("O campo \"%1\" precisa de um CEP de 8 dígitos (%2).").arg(field, pattern);
}

} // namespace qv::core
