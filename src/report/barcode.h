#pragma once
// Bar codes through libzint: the bars of a symbol as rectangles in the unit
// square (x from the left edge of the first bar to the right edge of the last,
// y over the full bar height), to be scaled to the printed area.
#include "report/template.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace qv::report {

struct BarcodeResult {
    std::vector<QRectF> bars;
    double modules = 0; // width of the symbol in narrow modules
    QString error;      // why the data cannot be encoded; empty on success
};

BarcodeResult encodeBarcode(BarcodeType type, const QString &data);

} // namespace qv::report
