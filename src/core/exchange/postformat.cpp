/*
 * Formats and parses the values of the collection-post files and reads those files as XML within
 * limits. The post*Text functions write dates, times and numbers in the files' style, and the
 * parsePost* functions accept only those exact shapes, giving nullopt otherwise. PostXmlReader
 * feeds a QXmlStreamReader in chunks from a QIODevice, choosing Windows-1252 or UTF-8 from the
 * first bytes, and every failure throws PostFileError with a Portuguese message. A caller starts
 * with enterRoot(), walks the children with nextChild() and consumes each one with fieldText() or
 * skip(), and ends with finish(). number(), integer(), date() and time() convert field text, and
 * their messages name the place built by inRecord().
 */
#include "core/exchange/postformat.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace qv::core::exchange {

namespace {

// Bytes requested by each read in feed().
constexpr qint64 kChunk = 64 * 1024;

} // namespace

QString postDateText(const QDate &date)
{
    // A missing date is written as day zero, which parsePostDate turns back into an empty date.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("30/12/1899");
}

QString postTimeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString postNumberText(double value)
{
    // NaN, the infinities, 0 and -0 are all written as "0".
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // At most 15 significant digits, then the shortest fixed text of that value.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    QString s = QString::number(rounded, 'f', QLocale::FloatingPointShortest);
    // The files use a comma as the decimal separator and no thousands separator.
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString postIntegerText(int value)
{
    return QString::number(value);
}

std::optional<QDate> parsePostDate(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d\\d\\d$"));
    // The shape requires exactly two, two and four digits, so a one-digit day or month is refused
    // before QDate parses anything.
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    // An impossible date such as 31/02 of any year fails here.
    if (!d.isValid())
        return std::nullopt;
    // Day zero reads back as an empty QDate, the inverse of postDateText.
    return d == QDate(1899, 12, 30) ? QDate() : d;
}

std::optional<QTime> parsePostTime(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    // Both the shape and QTime's validity must hold, so "24:00:00" has the right shape but is
    // refused.
    if (!shape.match(text).hasMatch() || !t.isValid())
        return std::nullopt;
    return t;
}

std::optional<double> parsePostNumber(const QString &text)
{
    // Allows up to 20 digits on each side of an optional comma, plus an optional minus, so
    // "1.234,5" and "+3" are refused.
    static const QRegularExpression shape(QStringLiteral("^-?\\d{1,20}(,\\d{1,20})?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<int> parsePostInteger(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^-?\\d{1,10}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The shape allows up to 10 digits, but toInt still fails beyond the int range, so
    // "9999999999" gives nullopt.
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString inRecord(const char *record, const QString &key)
{
    // Starts with a blank so it can follow the element name directly: " do <record> <key>", or "
    // do <record>" when the key is empty.
    return key.isEmpty() ? QStringLiteral(" do %1").arg(QLatin1String(record))
                         : QStringLiteral(" do %1 %2").arg(QLatin1String(record), key);
}

// ---- PostXmlReader -------------------------------------------------------

PostXmlReader::PostXmlReader(QIODevice &device, int maxDepth) : m_device(device), m_maxDepth(maxDepth)
{
    // A device with a known size is refused at once; a sequential one is checked while it is read,
    // in feed().
    if (!m_device.isSequential() && m_device.size() > kMaxPostFileBytes)
        fail(QStringLiteral("O arquivo tem %1 bytes, mais do que o aceito (%2 bytes).")
                 .arg(m_device.size())
                 .arg(kMaxPostFileBytes));
}

void PostXmlReader::fail(const QString &why) const
{
    // Every failure leaves through this exception, so no code after a fail() call runs.
    throw PostFileError(why);
}

QXmlStreamReader::TokenType PostXmlReader::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType t = m_xml.readNext();
        if (t == QXmlStreamReader::Invalid) {
            // When the buffered data runs out, QXmlStreamReader reports
            // PrematureEndOfDocumentError; any other error is a real syntax error.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                fail(QStringLiteral("O arquivo não é um XML válido: %1 (posição %2).")
                         .arg(m_xml.errorString())
                         .arg(m_xml.characterOffset()));
            // More data is fed and the token is read again, and m_atEnd records that the device is
            // exhausted.
            if (!m_atEnd) {
                m_atEnd = !feed();
                continue;
            }
            // Once nothing is left, the document is complete only if the root element was opened
            // and closed again.
            if (m_depth == 0 && m_rootDone)
                return QXmlStreamReader::EndDocument;
            if (!m_rootSeen)
                fail(QStringLiteral("O arquivo está vazio."));
            fail(QStringLiteral("O arquivo está incompleto: terminou antes do fim do documento."));
        }
        switch (t) {
        // DOCTYPE declarations and entity references are refused outright; fail() throws, so these
        // cases never fall through.
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("O arquivo traz uma declaração DOCTYPE, que não é aceita."));
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("O arquivo usa a entidade &%1;, que não é aceita.").arg(m_xml.name()));
        case QXmlStreamReader::StartElement:
            m_rootSeen = true;
            // Depth counts open elements, with the root at 1.
            if (++m_depth > m_maxDepth)
                fail(QStringLiteral("O elemento <%1> está aninhado mais fundo do que o formato permite.")
                         .arg(m_xml.name()));
            break;
        case QXmlStreamReader::EndElement:
            // A depth back at 0 means the root element has closed.
            if (--m_depth == 0)
                m_rootDone = true;
            break;
        default:
            break;
        }
        return t;
    }
}

bool PostXmlReader::feed()
{
    QByteArray chunk = m_device.read(kChunk);
    if (!m_started) {
        // enough of the start to hold a byte-order mark and the declaration
        while (!chunk.isEmpty() && chunk.size() < 1024) {
            const QByteArray more = m_device.read(kChunk);
            if (more.isEmpty())
                break;
            chunk += more;
        }
        m_started = true;
        chooseEncoding(chunk);
    }
    // Every byte read is counted, so a sequential device is also held to kMaxPostFileBytes.
    m_read += chunk.size();
    if (m_read > kMaxPostFileBytes)
        fail(QStringLiteral("O arquivo é maior do que o aceito (%1 bytes).").arg(kMaxPostFileBytes));
    // An empty read means the device is exhausted.
    if (chunk.isEmpty())
        return false;
    if (m_utf8) {
        // The decoder keeps its state between chunks, so a UTF-8 sequence split across two reads
        // still decodes.
        const QString text = (*m_utf8)(chunk);
        if (m_utf8->hasError())
            fail(QStringLiteral("O arquivo está em UTF-8, mas traz bytes que não são UTF-8 válido."));
        m_xml.addData(text);
    } else {
        // Without a UTF-8 mark or declaration, each chunk is read as Windows-1252, which has one
        // byte per character, so chunk boundaries need no care.
        m_xml.addData(fromWindows1252(chunk));
    }
    return true;
}

void PostXmlReader::chooseEncoding(const QByteArray &start)
{
    const bool utf8Mark = start.startsWith("\xEF\xBB\xBF");
    // Refuses either UTF-16 mark, and also a zero byte among the first two bytes, which ASCII text
    // in UTF-16 has.
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")
        || (start.size() >= 2 && (start[0] == '\0' || start[1] == '\0')))
        fail(QStringLiteral("O arquivo está em UTF-16, que não é aceito: os arquivos dos postos vêm em Windows-1252."));
    QString declared;
    const QByteArray head = utf8Mark ? start.mid(3) : start;
    if (head.startsWith("<?xml")) {
        const qsizetype end = head.indexOf("?>");
        static const QRegularExpression encoding(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
        // Searches only the declaration up to "?>", or the first 1024 bytes if it has no end;
        // Latin-1 decoding keeps each byte as one character.
        const QRegularExpressionMatch m =
            encoding.match(QString::fromLatin1(head.left(end < 0 ? 1024 : end)));
        if (m.hasMatch())
            declared = m.captured(2).trimmed();
    }
    static const QStringList singleByte = {
        QStringLiteral("windows-1252"), QStringLiteral("cp1252"),     QStringLiteral("x-cp1252"),
        QStringLiteral("iso-8859-1"),   QStringLiteral("iso8859-1"),  QStringLiteral("iso_8859-1"),
        QStringLiteral("latin1"),       QStringLiteral("latin-1"),    QStringLiteral("us-ascii"),
        QStringLiteral("ascii")};
    const QString name = declared.toLower();
    const bool utf8Declared = name == QLatin1String("utf-8") || name == QLatin1String("utf8");
    // Case is ignored, and having no declaration at all means Windows-1252.
    if (!declared.isEmpty() && !utf8Declared && !singleByte.contains(name))
        fail(QStringLiteral("O arquivo declara a codificação \"%1\", que não é aceita: os arquivos dos postos vêm em "
                            "Windows-1252 (ou UTF-8).")
                 .arg(declared));
    // A UTF-8 mark together with a single-byte declaration such as "latin1" contradicts itself and
    // is refused.
    if (utf8Mark && !declared.isEmpty() && !utf8Declared)
        fail(QStringLiteral("O arquivo começa com a marca de UTF-8, mas declara a codificação \"%1\".").arg(declared));
    if (utf8Mark || utf8Declared)
        m_utf8.emplace(QStringDecoder::Utf8);
}

void PostXmlReader::enterRoot(const char *root, const QString &fileKind)
{
    for (;;) {
        const QXmlStreamReader::TokenType t = next();
        // Comments, processing instructions and whitespace before the root are skipped.
        if (t == QXmlStreamReader::StartElement)
            break;
    }
    if (name() != QLatin1String(root))
        fail(QStringLiteral("O arquivo não é um arquivo de %1: o elemento principal é <%2>, e não <%3>.")
                 .arg(fileKind, name().toString(), QLatin1String(root)));
}

bool PostXmlReader::nextChild()
{
    for (;;) {
        switch (next()) {
        // The caller must consume each child with fieldText() or skip() before calling again, or
        // the child's own content would be read as its siblings.
        case QXmlStreamReader::StartElement:
            return true;
        // An EndElement here closes the parent, which ends the walk.
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

QString PostXmlReader::fieldText()
{
    const QString element = name().toString();
    QString text;
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::Characters:
            // Text may arrive in several Characters tokens, for example across fed chunks, so the
            // pieces are joined.
            text += m_xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return text;
        case QXmlStreamReader::StartElement:
            // A field holds text only.
            fail(QStringLiteral("O elemento <%1> não pode conter o elemento <%2>.").arg(element, name()));
        default:
            break;
        }
    }
}

void PostXmlReader::skip()
{
    const int depth = m_depth;
    // Called on a StartElement, whose depth is recorded. Reading stops at the EndElement that
    // takes the depth below it, so nested children are skipped too; starting at depth 3, it stops
    // when the depth falls to 2.
    while (!(next() == QXmlStreamReader::EndElement && m_depth < depth)) {
    }
}

void PostXmlReader::finish()
{
    for (;;) {
        const QXmlStreamReader::TokenType t = next();
        if (t == QXmlStreamReader::EndDocument)
            return;
        // Only whitespace, comments or processing instructions may follow the root.
        if (t == QXmlStreamReader::StartElement)
            fail(QStringLiteral("O arquivo traz conteúdo depois do fim do documento."));
    }
}

double PostXmlReader::number(const QString &value, const char *element, const QString &where, double limit)
{
    const std::optional<double> v = parsePostNumber(value);
    if (!v)
        throw PostFileError(QStringLiteral("Número inválido no elemento <%1>%2: \"%3\" (escreva só algarismos, com "
                                           "vírgula como separador decimal).")
                                .arg(QLatin1String(element), where, value));
    // The limit applies to the absolute value, and the message writes it in the files' own number
    // style.
    if (std::abs(*v) > limit)
        throw PostFileError(QStringLiteral("Número fora do aceito no elemento <%1>%2: \"%3\" (o limite é %4).")
                                .arg(QLatin1String(element), where, value, postNumberText(limit)));
    return *v;
}

int PostXmlReader::integer(const QString &value, const char *element, const QString &where)
{
    const std::optional<int> v = parsePostInteger(value);
    if (!v)
        throw PostFileError(QStringLiteral("Número inteiro inválido no elemento <%1>%2: \"%3\".")
                                .arg(QLatin1String(element), where, value));
    return *v;
}

QDate PostXmlReader::date(const QString &value, const char *element, const QString &where)
{
    const std::optional<QDate> v = parsePostDate(value);
    if (!v)
        throw PostFileError(QStringLiteral("Data inválida no elemento <%1>%2: \"%3\" (use dd/mm/aaaa).")
                                .arg(QLatin1String(element), where, value));
    return *v;
}

QTime PostXmlReader::time(const QString &value, const char *element, const QString &where)
{
    const std::optional<QTime> v = parsePostTime(value);
    if (!v)
        throw PostFileError(QStringLiteral("Hora inválida no elemento <%1>%2: \"%3\" (use hh:mm:ss).")
                                .arg(QLatin1String(element), where, value));
    return *v;
}

} // namespace qv::core::exchange
