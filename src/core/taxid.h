#pragma once
// The company tax number (CNPJ): twelve characters that name the company and
// its branch, then two check digits. The twelve may hold capital letters as
// well as digits (the alphanumeric CNPJ); each counts as its code less that
// of "0" in the weighted sums.
#include <QString>

#include <optional>

namespace qv::core {

// A CNPJ typed with or without its dots, slash and hyphen (small letters read
// as capitals), written as "12.345.678/0001-95"; nothing when it is not
// fourteen characters of the right kinds, its check digits are wrong, or it
// is one character repeated.
std::optional<QString> formattedCnpj(const QString &typed);

} // namespace qv::core
