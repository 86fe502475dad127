/*
 * Encodes data as a bar code with libzint and returns its bars as rectangles. encodeBarcode picks
 * the symbology, passes the text as UTF-8 in Unicode mode and asks zint for a vector rendering. It
 * then scales every rectangle into the unit square spanned by all the bars. The width in modules
 * is the symbol's width divided by its narrowest bar.
 */
#include "report/barcode.h"

#include <zint.h>

#include <memory>

namespace qv::report {

namespace {

int symbology(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code39:
        return BARCODE_CODE39;
    case BarcodeType::Code128B:
        return BARCODE_CODE128B;
    case BarcodeType::Code128:
        // Code128, and any value outside the enum, fall through to plain Code 128.
        break;
    }
    return BARCODE_CODE128;
}

} // namespace

BarcodeResult encodeBarcode(BarcodeType type, const QString &data)
{
    BarcodeResult result;
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        result.error = QStringLiteral("memória insuficiente para o código de barras");
        return result;
    }
    symbol->symbology = symbology(type);
    symbol->input_mode = UNICODE_MODE;
    // No human-readable text is drawn, so the vector holds bars only and the bounding box below is
    // that of the bars.
    symbol->show_hrt = 0;
    const QByteArray bytes = data.toUtf8();
    int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    // Return codes below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (rc >= ZINT_ERROR || !symbol->vector) {
        result.error = QString::fromLatin1(symbol->errtxt);
        return result;
    }
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        left = qMin(left, double(r->x));
        right = qMax(right, double(r->x + r->width));
        top = qMin(top, double(r->y));
        bottom = qMax(bottom, double(r->y + r->height));
    }
    if (right <= left || bottom <= top) {
        result.error = QStringLiteral("o código de barras ficou vazio");
        return result;
    }
    double narrowest = right - left;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next) {
        // With bars spanning x 10 to 110, a bar at x 30 of width 2 maps to x 0.2 and width 0.02.
        result.bars.emplace_back((r->x - left) / (right - left), (r->y - top) / (bottom - top),
                                 r->width / (right - left), r->height / (bottom - top));
        narrowest = qMin(narrowest, double(r->width));
    }
    // Bars spanning 100 units with a narrowest bar of 2 give 50 modules.
    result.modules = (right - left) / narrowest;
    return result;
}

} // namespace qv::report
