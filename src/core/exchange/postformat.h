#pragma once
// Text rules of the files exchanged with the collection posts, shared by the
// requisition file (post to central) and the results file (central to post):
//
//  - the one-line XML of every exchange file (core/exchange/batchtext.h):
//    no XML declaration, every element written, "&", "<" and ">" escaped,
//    line breaks inside a value as &#13; &#10; (they come back when read),
//    other control characters as "?";
//  - Windows-1252 without byte-order mark, "?" for characters outside it;
//  - dates dd/mm/yyyy, a missing date as 30/12/1899 (day zero of the date
//    system) and read back as no date; times hh:mm:ss;
//  - numbers as their shortest decimal text of at most 15 significant
//    digits, decimal comma, no thousands separator, never an exponent.
//
// Files come from outside, so the reader is strict: no DOCTYPE (no DTD, no
// entity of any kind beyond XML's own), no nesting deeper than the format,
// no file larger than kMaxPostFileBytes, a file cut short is an error, and a
// value that does not convert, or a number larger than its column takes, is
// refused naming its element. A file is read as Windows-1252 unless it says
// otherwise: a UTF-8 byte-order mark or an XML declaration naming UTF-8 is
// honoured (and bytes that are not UTF-8 then refused); a declaration of
// ISO-8859-1 or US-ASCII reads as Windows-1252, which holds both; any other
// encoding, UTF-16 included, is refused.
#include "core/exchange/batchtext.h"
#include "core/exchange/windows1252.h"

#include <QBuffer>
#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QTime>
#include <QXmlStreamReader>

#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace qv::core::exchange {

// A file that cannot be read as it should: the message is Portuguese, ready
// to be shown.
class PostFileError : public std::runtime_error {
public:
    explicit PostFileError(const QString &message) : std::runtime_error(message.toStdString()), m_text(message) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// Larger files are refused before they are read.
inline constexpr qint64 kMaxPostFileBytes = 64LL * 1024 * 1024;

// The largest magnitude of a number, per kind of column: money in reais
// (what sums in cents hold with room to spare), units of service and
// counts, and any other number (the 15 digits the files write exactly).
inline constexpr double kMaxPostMoney = 99'999'999.99;
inline constexpr double kMaxPostUnits = 9'999'999;
inline constexpr double kMaxPostNumber = 999'999'999'999'999;


QString postDateText(const QDate &date); // invalid date: "30/12/1899"
QString postTimeText(const QTime &time);
QString postNumberText(double value);
QString postIntegerText(int value);

// Readers of the texts above. An empty optional when the text does not
// convert. A date of 30/12/1899 reads as an invalid (missing) QDate.
std::optional<QDate> parsePostDate(const QString &text);
std::optional<QTime> parsePostTime(const QString &text);
std::optional<double> parsePostNumber(const QString &text);
std::optional<int> parsePostInteger(const QString &text);

// One element of a record, the member it carries and the database column
// the member stands for; a Number read from a file is refused beyond
// `limit` either way of zero.
template <class Record> struct PostField {
    enum Kind { Text, Plain /* accents removed when written */, Number, Integer, Date };
    const char *element;
    Kind kind;
    std::variant<QString Record::*, double Record::*, int Record::*, QDate Record::*> member;
    const char *column;
    double limit = kMaxPostNumber;
};

// Writes one line of XML (OneLineXml) with the records' fields.
class PostXmlWriter {
public:
    void open(const char *element) { m_xml.open(element); }
    void close(const char * /*element*/) { m_xml.close(); }
    void field(const char *element, const QString &value) { m_xml.value(element, value); }

    template <class Record> void fields(const Record &r, const std::vector<PostField<Record>> &list)
    {
        for (const PostField<Record> &f : list)
            field(f.element, fieldText(r, f));
    }
    QByteArray bytes() const { return toWindows1252(m_xml.text()); }
    QString text() const { return m_xml.text(); }

private:
    template <class Record> static QString fieldText(const Record &r, const PostField<Record> &f)
    {
        switch (f.kind) {
        case PostField<Record>::Text:
            return r.*std::get<QString Record::*>(f.member);
        case PostField<Record>::Plain:
            return removeAccents(r.*std::get<QString Record::*>(f.member));
        case PostField<Record>::Number:
            return postNumberText(r.*std::get<double Record::*>(f.member));
        case PostField<Record>::Integer:
            return postIntegerText(r.*std::get<int Record::*>(f.member));
        case PostField<Record>::Date:
            return postDateText(r.*std::get<QDate Record::*>(f.member));
        }
        return {};
    }

    OneLineXml m_xml;
};

// Reads a file of the format token by token, with the limits above. Every
// failure throws PostFileError.
class PostXmlReader {
public:
    // `maxDepth`: the deepest element the format has (the root is 1).
    PostXmlReader(QIODevice &device, int maxDepth);

    // Reads up to the root element; throws unless it is `root`.
    void enterRoot(const char *root, const QString &fileKind);
    // The next child element of the current element, or false at its end.
    bool nextChild();
    QStringView name() const { return m_xml.name(); }
    // The text of the current element, which must hold no element.
    QString fieldText();
    // Skips the current element with everything inside it.
    void skip();
    // After the root: nothing but the end of the document may follow.
    void finish();

    // Reads a field of the record by name; false when `name()` is none of
    // `list`. `where` names the record in messages.
    template <class Record>
    bool readField(Record &r, const std::vector<PostField<Record>> &list, const QString &where)
    {
        for (const PostField<Record> &f : list) {
            if (name() != QLatin1String(f.element))
                continue;
            const QString value = fieldText();
            switch (f.kind) {
            case PostField<Record>::Text:
            case PostField<Record>::Plain:
                r.*std::get<QString Record::*>(f.member) = value;
                break;
            case PostField<Record>::Number:
                r.*std::get<double Record::*>(f.member) = number(value, f.element, where, f.limit);
                break;
            case PostField<Record>::Integer:
                r.*std::get<int Record::*>(f.member) = integer(value, f.element, where);
                break;
            case PostField<Record>::Date:
                r.*std::get<QDate Record::*>(f.member) = date(value, f.element, where);
                break;
            }
            return true;
        }
        return false;
    }

    static double number(const QString &value, const char *element, const QString &where,
                         double limit = kMaxPostNumber);
    static int integer(const QString &value, const char *element, const QString &where);
    static QDate date(const QString &value, const char *element, const QString &where);
    static QTime time(const QString &value, const char *element, const QString &where);

private:
    QXmlStreamReader::TokenType next();
    [[noreturn]] void fail(const QString &why) const;
    // Reads the next bytes of the file into the XML reader; false at its end.
    bool feed();
    // Chooses the decoding from the first bytes (byte-order mark, XML
    // declaration); refuses an encoding it cannot honour.
    void chooseEncoding(const QByteArray &start);

    QIODevice &m_device;
    bool m_started = false;
    std::optional<QStringDecoder> m_utf8; // set when the file is UTF-8
    QXmlStreamReader m_xml;
    int m_maxDepth;
    int m_depth = 0;
    qint64 m_read = 0;
    bool m_atEnd = false;
    bool m_rootSeen = false;
    bool m_rootDone = false;
};

// Runs a reader of a device over bytes in memory.
template <class Read> auto readBytes(const QByteArray &bytes, Read read)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

// Which record a message is about: "do paciente 01-0000000001".
QString inRecord(const char *record, const QString &key);

} // namespace qv::core::exchange
