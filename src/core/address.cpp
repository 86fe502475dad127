/*
 * Checks and shapes the Brazilian address and telephone boxes. The state list answers whether a
 * typed UF is valid. cepDigits strips a typed CEP down to its digits, and cepText writes digits
 * back into a 9-pattern. inPattern first reads a pattern into digit slots and literals (slotsOf),
 * then splits the stored value into its digit groups. It fills the slots either in plain order or
 * group by group, and gives the value back untouched when neither fits.
 */
#include "core/address.h"

#include <algorithm>
#include <vector>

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
    // The text is trimmed before the check, but the case is not changed, so "mg" is reported as a
    // problem.
    if (typed.isEmpty() || isStateAbbreviation(typed))
        return {};
    return QStringLiteral("O campo \"%1\" precisa da sigla de um estado (por exemplo MG, SP, RJ); \"%2\" não é uma.")
        .arg(field, typed);
}

std::optional<QString> cepDigits(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        // Only '-', '.', '_' and whitespace may stand between the digits. "3013-000" has 7 digits
        // and gives nothing, while "--" gives an empty text.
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
    // Digits beyond the pattern's 9s are dropped. With too few digits, the unfilled 9s vanish but
    // the literals stay: "3013" in "99999-999" gives "3013-".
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

namespace {

// A pattern read once: each position is a digit slot or a literal.
struct Slot {
    bool digit;
    QChar literal;
};

std::vector<Slot> slotsOf(const QString &pattern)
{
    std::vector<Slot> out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A ';' ends the pattern. A backslash in last place has nothing to quote and becomes a
        // literal backslash. Both '9' and '0' are digit slots.
        if (c == u';')
            break;
        if (c == u'\\' && i + 1 < pattern.size())
            out.push_back({false, pattern[++i]});
        else if (c == u'9' || c == u'0')
            out.push_back({true, {}});
        else
            out.push_back({false, c});
    }
    return out;
}

} // namespace

QString inPattern(const QString &stored, const QString &pattern)
{
    const std::vector<Slot> places = slotsOf(pattern);
    // the digit groups of the value and the slot groups of the pattern
    QStringList groups;
    bool inGroup = false;
    for (const QChar c : stored) {
        if (c >= u'0' && c <= u'9') {
            if (!inGroup)
                groups.append(QString());
            groups.last() += c;
        }
        // Any non-digit closes the current group, so "(31)94121-7785" gives the groups 31, 94121
        // and 7785.
        inGroup = c >= u'0' && c <= u'9';
    }
    // These are the lengths of the runs of consecutive digit slots: (999)99999-9999 gives 3, 5 and
    // 4. Their sum equals total, so fill always has exactly one character per digit slot.
    std::vector<int> sizes;
    bool inSlots = false;
    for (const Slot &s : places) {
        if (s.digit && !inSlots)
            sizes.push_back(0);
        if (s.digit)
            ++sizes.back();
        inSlots = s.digit;
    }
    const QString digits = groups.join(QString());
    const int total = static_cast<int>(std::count_if(places.begin(), places.end(), [](const Slot &s) { return s.digit; }));
    QString fill;
    // When the digit count matches the slots, the grouping of the stored value is ignored:
    // "30575-180" has 8 digits for the 8 slots of 99-999-999.
    if (digits.size() == total) {
        fill = digits;
    } else if (!digits.isEmpty() && groups.size() == static_cast<qsizetype>(sizes.size())) {
        for (qsizetype g = 0; g < groups.size(); ++g) {
            const int room = sizes[static_cast<std::size_t>(g)];
            if (groups[g].size() > room)
                return stored;
            // The trunk '0' pads only the first group, and only when the pattern starts with a
            // literal '('. Every other gap is padded with spaces.
            const bool areaCode = g == 0 && !places.empty() && !places.front().digit && places.front().literal == u'(';
            fill += QString(room - groups[g].size(), areaCode ? u'0' : u' ') + groups[g];
        }
    } else {
        // An empty value, or one whose group count differs from the pattern's, is returned as
        // stored.
        return stored;
    }
    QString out;
    qsizetype next = 0;
    for (const Slot &s : places)
        out += s.digit ? fill[next++] : s.literal;
    return out;
}

} // namespace qv::core
