/*
 * Decodes and encodes Windows-1252 text and splits it into fields by the rules in TextFields.h.
 * TextFieldReader keeps one position that each readField moves past a field and its delimiter, and
 * readFields calls it until only blanks are left or the limit is reached.
 */
#include "TextFields.h"

#include <QFile>

namespace worksheet {

// Indexed by byte minus 0x80 for the bytes 0x80 to 0x9F; every other byte decodes to the code
// point of the same number.
static const char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray &bytes)
{
    // One character per byte, so the text is exactly as long as the data.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(cp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

std::optional<QString> readDataFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeWindows1252(file.readAll());
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?';
        for (int i = 0; i < 32; ++i)
            if (cp1252High[i] == u && !(u >= 0x80 && u < 0xA0)) {
                byte = char(0x80 + i);
                break;
            }
        out.append(byte);
    }
    return out;
}

static bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
static bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

bool TextFieldReader::atEnd() const
{
    // Looks ahead on a copy of the position, so no blanks are consumed.
    qsizetype p = m_pos;
    while (p < m_text.size() && isBlank(m_text[p]))
        ++p;
    return p >= m_text.size();
}

QString TextFieldReader::readField()
{
    const QString &t = m_text;
    const qsizetype n = t.size();
    // Takes one comma or one line end, with CR LF as a single end; at the end of the text it does
    // nothing.
    auto consumeDelimiter = [&] {
        if (m_pos >= n)
            return;
        if (t[m_pos] == QLatin1Char(',')) {
            ++m_pos;
        } else if (t[m_pos] == QLatin1Char('\r')) {
            ++m_pos;
            if (m_pos < n && t[m_pos] == QLatin1Char('\n'))
                ++m_pos;
        } else if (t[m_pos] == QLatin1Char('\n')) {
            ++m_pos;
        }
    };
    while (m_pos < n && isBlank(t[m_pos]))
        ++m_pos;
    if (m_pos < n && t[m_pos] == QLatin1Char('"')) {
        const qsizetype start = ++m_pos;
        qsizetype close = t.indexOf(QLatin1Char('"'), start);
        if (close < 0)
            close = n;
        const QString value = t.mid(start, close - start);
        m_pos = std::min(close + 1, n);
        // Example: for "a,b" x,c the field is a,b, the blank and x are skipped here, and the next
        // field is c.
        while (m_pos < n && t[m_pos] != QLatin1Char(',') && !isLineEnd(t[m_pos]))
            ++m_pos;
        consumeDelimiter();
        return value;
    }
    const qsizetype start = m_pos;
    while (m_pos < n && t[m_pos] != QLatin1Char(',') && !isLineEnd(t[m_pos]))
        ++m_pos;
    qsizetype end = m_pos;
    while (end > start && isBlank(t[end - 1]))
        --end;
    const QString value = t.mid(start, end - start);
    consumeDelimiter();
    return value;
}

QStringList readFields(const QString &text, int limit, bool *more)
{
    TextFieldReader r(text);
    QStringList out;
    // Example: "a\n" gives one field, since taking the line end leaves only the end of the text;
    // "a\n\n" gives a second, empty field.
    while (!r.atEnd() && (limit < 0 || out.size() < limit))
        out << r.readField();
    if (more)
        *more = !r.atEnd();
    return out;
}

}  // namespace worksheet
