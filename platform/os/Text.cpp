/*
 * Reads file bytes as UTF-8, or as Windows-1252 when they are not valid UTF-8, and writes text
 * back in the encoding it was read in when that encoding can hold every character, otherwise in
 * UTF-8. Also splits text into lines at any of the three line ends.
 */
#include "platform/os/Text.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <iterator>

namespace os {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One character per byte: bytes outside 0x80 to 0x9F keep their own value as the code point, e.g.
// 0xE9 gives U+00E9.
QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b <= 0x9F ? windows1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

// The Windows-1252 byte of a character; false when it has none.
bool toWindows1252(QChar c, char& byte)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        byte = static_cast<char>(u);
        return true;
    }
    const auto* found = std::find(std::begin(windows1252High), std::end(windows1252High), u);
    if (found == std::end(windows1252High))
        return false;
    // The byte is 0x80 plus the character's index in the table, e.g. index 5 gives 0x85.
    byte = static_cast<char>(0x80 + (found - std::begin(windows1252High)));
    return true;
}

}  // namespace

QString decodeText(const QByteArray& bytes, Encoding* encoding)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    // One invalid sequence anywhere discards the decoded text and reads all the bytes as
    // Windows-1252; empty bytes have no error and count as UTF-8.
    const Encoding found = utf8.hasError() ? Encoding::Windows1252 : Encoding::Utf8;
    if (encoding)
        *encoding = found;
    return found == Encoding::Utf8 ? text : fromWindows1252(bytes);
}

QByteArray encodeText(const QString& text, Encoding encoding)
{
    if (encoding == Encoding::Windows1252) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        qsizetype i = 0;
        // Stops at the first character with no byte; the partly filled bytes are then dropped and
        // the whole text is written in UTF-8.
        while (i < text.size() && toWindows1252(text[i], bytes[i]))
            ++i;
        if (i == text.size())
            return bytes;
    }
    return text.toUtf8();
}

QStringList textLines(const QString& text)
{
    // CR LF is tried first, so a CR LF pair ends one line rather than two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // A final line end leaves one empty piece, which is dropped: "a\nb\n" gives a and b, "a\n\n"
    // gives a and an empty line, and an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace os
