/*
 * Converts packets between hexadecimal text and the wire frame, in which each byte is followed by
 * its complement, and checks that pairing on the way back.
 */
#include "link/Pacchetto.h"

#include "core/Conversioni.h"

QByteArray CodificaPac(const QString& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    QByteArray frame;
    frame.reserve(bytes.size() * 2);
    for (char b : bytes) {
        frame.append(b);
        frame.append(static_cast<char>(b ^ 0xFF));
    }
    return frame;
}

QString Complemento(const QString& hex2)
{
    return QStringLiteral("%1").arg(Hex2Long(hex2) ^ 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString DecodificaPac(const QByteArray& raw)
{
    QByteArray bytes;
    // Walks the frame in pairs. A trailing odd byte is never read, and the first pair that
    // disagrees rejects the whole frame.
    for (qsizetype k = 0; k + 1 < raw.size(); k += 2) {
        if ((static_cast<uint8_t>(raw[k]) ^ static_cast<uint8_t>(raw[k + 1])) != 0xFF)
            return QString();
        bytes.append(raw[k]);
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}
