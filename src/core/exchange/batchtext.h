#pragma once
// The text rules of every XML file the laboratory exchanges (the support
// laboratories' batches, the collection-post files, the web service's
// files), which the peers' systems read byte by byte:
//
//   - the document is the root element only: no XML declaration, no
//     attributes, no namespace, one line with no indentation and no line
//     break at the end;
//   - every element is written even when its value is empty ("<Obs></Obs>");
//   - element content escapes "&", "<" and ">" (quotes stay as typed); a
//     line break inside a value is written as a character reference ("&#13;",
//     "&#10;"), so the document stays on one line and an XML reader gets the
//     break back; other control characters, which XML cannot carry, are
//     written as "?";
//   - the file is Windows-1252 with no byte-order mark, "?" standing for any
//     character that code page cannot hold;
//   - a missing date is day zero of the peers' date system, 30/12/1899.
#include "core/exchange/windows1252.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace qv::core::exchange {


// A date as "yyyy-mm-dd" / "dd/mm/yyyy"; an empty or impossible date as day
// zero of the peers' date system (1899-12-30 / 30/12/1899).
QString isoDateText(const QDate &date);
QString shortDateText(const QDate &date);

// The lot code of a batch and the name of its file: the laboratory's
// network code followed by the moment as "ddmmyyyy" and "hhmmss" (24-hour),
// and that code + ".xml".
QString batchLotCode(const QString &codNet, const QDateTime &moment);
QString batchFileName(const QString &codNet, const QDateTime &moment);

// Builds the one-line document: open() and close() an element, value()
// writes an element with its text. The one writer of every exchange file.
//
//   OneLineXml x;
//   x.open("Registro");
//   x.value("ID", "2026");
//   x.close();            // "<Registro><ID>2026</ID></Registro>"
class OneLineXml {
public:
    void open(const char *name);
    void close();
    void value(const char *name, const QString &text);
    // The document, once every open element was closed.
    const QString &text() const { return m_text; }

private:
    QString m_text;
    std::vector<const char *> m_open;
};

} // namespace qv::core::exchange
