#pragma once
// The verdict of the reference check on a result value, kept with the result
// row (result.FAIXA_REF) so that worklists, reports and statistics can show
// it without reading the limits again.
#include <QString>

namespace qv::core {

enum class ReferenceVerdict : unsigned char {
    NotChecked,    // no value, or a value that is not a number ("NEGATIVO")
    Within,        // lower limit <= value <= upper limit
    Below,         // value < lower limit
    Above,         // value > upper limit
    BelowAndAbove, // both, which only limits given upside down allow
};

// As stored in result.FAIXA_REF: "N" within ("normal"), "I" below
// ("inferior"), "S" above ("superior"), "A" both ("ambos"), empty (null) not
// checked. An unknown code reads as not checked.
inline QString verdictCode(ReferenceVerdict verdict)
{
    switch (verdict) {
    case ReferenceVerdict::Within: return QStringLiteral("N");
    case ReferenceVerdict::Below: return QStringLiteral("I");
    case ReferenceVerdict::Above: return QStringLiteral("S");
    case ReferenceVerdict::BelowAndAbove: return QStringLiteral("A");
    case ReferenceVerdict::NotChecked: break;
    }
    return QString();
}

inline ReferenceVerdict verdictFromCode(const QString &code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("N"))
        return ReferenceVerdict::Within;
    if (c == QLatin1String("I"))
        return ReferenceVerdict::Below;
    if (c == QLatin1String("S"))
        return ReferenceVerdict::Above;
    if (c == QLatin1String("A"))
        return ReferenceVerdict::BelowAndAbove;
    return ReferenceVerdict::NotChecked;
}

} // namespace qv::core
