#include "core/exchange/postformat.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace qv::core::exchange {

namespace {

constexpr qint64 kChunk = 64 * 1024;

} // namespace

QString postDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("30/12/1899");
}

QString postTimeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString postNumberText(double value)
{
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // At most 15 significant digits, then the shortest fixed text of that value.
    const double rounded = QString::number(value, 'g', 15).toDouble();
    QString s = QString::number(rounded, 'f', QLocale::FloatingPointShortest);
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
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d == QDate(1899, 12, 30) ? QDate() : d;
}

std::optional<QTime> parsePostTime(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    if (!shape.match(text).hasMatch() || !t.isValid())
        return std::nullopt;
    return t;
}

std::optional<double> parsePostNumber(const QString &text)
{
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
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QString inRecord(const char *record, const QString &key)
{
    return key.isEmpty() ? QStringLiteral(" do %1").arg(QLatin1String(record))
                         : QStringLiteral(" do %1 %2").arg(QLatin1String(record), key);
}

// ---- PostXmlReader -------------------------------------------------------

PostXmlReader::PostXmlReader(QIODevice &device, int maxDepth) : m_device(device), m_maxDepth(maxDepth)
{
    if (!m_device.isSequential() && m_device.size() > kMaxPostFileBytes)
        fail(QStringLiteral("O arquivo tem %1 bytes, mais do que o aceito (%2 bytes).")
                 .arg(m_device.size())
                 .arg(kMaxPostFileBytes));
}

void PostXmlReader::fail(const QString &why) const
{
    throw PostFileError(why);
}

QXmlStreamReader::TokenType PostXmlReader::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType t = m_xml.readNext();
        if (t == QXmlStreamReader::Invalid) {
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                fail(QStringLiteral("O arquivo não é um XML válido: %1 (posição %2).")
                         .arg(m_xml.errorString())
                         .arg(m_xml.characterOffset()));
            if (!m_atEnd) {
                const QByteArray chunk = m_device.read(kChunk);
                m_read += chunk.size();
                if (m_read > kMaxPostFileBytes)
                    fail(QStringLiteral("O arquivo é maior do que o aceito (%1 bytes).").arg(kMaxPostFileBytes));
                if (chunk.isEmpty())
                    m_atEnd = true;
                else
                    m_xml.addData(fromWindows1252(chunk));
                continue;
            }
            if (m_depth == 0 && m_rootDone)
                return QXmlStreamReader::EndDocument;
            if (!m_rootSeen)
                fail(QStringLiteral("O arquivo está vazio."));
            fail(QStringLiteral("O arquivo está incompleto: terminou antes do fim do documento."));
        }
        switch (t) {
        case QXmlStreamReader::DTD:
            fail(QStringLiteral("O arquivo traz uma declaração DOCTYPE, que não é aceita."));
        case QXmlStreamReader::EntityReference:
            fail(QStringLiteral("O arquivo usa a entidade &%1;, que não é aceita.").arg(m_xml.name()));
        case QXmlStreamReader::StartElement:
            m_rootSeen = true;
            if (++m_depth > m_maxDepth)
                fail(QStringLiteral("O elemento <%1> está aninhado mais fundo do que o formato permite.")
                         .arg(m_xml.name()));
            break;
        case QXmlStreamReader::EndElement:
            if (--m_depth == 0)
                m_rootDone = true;
            break;
        default:
            break;
        }
        return t;
    }
}

void PostXmlReader::enterRoot(const char *root, const QString &fileKind)
{
    for (;;) {
        const QXmlStreamReader::TokenType t = next();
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
        case QXmlStreamReader::StartElement:
            return true;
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
            text += m_xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return text;
        case QXmlStreamReader::StartElement:
            fail(QStringLiteral("O elemento <%1> não pode conter o elemento <%2>.").arg(element, name()));
        default:
            break;
        }
    }
}

void PostXmlReader::skip()
{
    const int depth = m_depth;
    while (!(next() == QXmlStreamReader::EndElement && m_depth < depth)) {
    }
}

void PostXmlReader::finish()
{
    for (;;) {
        const QXmlStreamReader::TokenType t = next();
        if (t == QXmlStreamReader::EndDocument)
            return;
        if (t == QXmlStreamReader::StartElement)
            fail(QStringLiteral("O arquivo traz conteúdo depois do fim do documento."));
    }
}

double PostXmlReader::number(const QString &value, const char *element, const QString &where)
{
    const std::optional<double> v = parsePostNumber(value);
    if (!v)
        throw PostFileError(QStringLiteral("Número inválido no elemento <%1>%2: \"%3\" (escreva só algarismos, com "
                                           "vírgula como separador decimal).")
                                .arg(QLatin1String(element), where, value));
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
