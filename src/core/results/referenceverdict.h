#pragma once
// The verdict of the reference check on a result value, kept with the result
// row so that worklists, reports and statistics can show it without reading
// the limits again.

namespace qv::core {

enum class ReferenceVerdict : unsigned char {
    NotChecked,    // no value, or a value that is not a number ("NEGATIVO")
    Within,        // lower limit <= value <= upper limit
    Below,         // value < lower limit
    Above,         // value > upper limit
    BelowAndAbove, // both, which only limits given upside down allow
};

} // namespace qv::core
