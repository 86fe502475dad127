#pragma once
// The text rules every exchange file shares with the peers' programs: the
// Windows-1252 code page without a byte-order mark, and the accented
// letters they cannot take.
#include <QByteArray>
#include <QString>

namespace qv::core::exchange {

// `text` in Windows-1252: the code page's characters as its bytes, every
// other character (one per code point, also beyond 16 bits) as "?". The
// five byte values the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, as in
// Windows' own table.
QByteArray toWindows1252(const QString &text);
// A file written in Windows-1252, read back.
QString fromWindows1252(const QByteArray &bytes);

// à â ê ô û ã õ á é í ó ú ç ü and their capitals replaced by their plain
// letters; every other character (è ì ò ù î ñ included) kept as it is.
QString removeAccents(const QString &text);

} // namespace qv::core::exchange
