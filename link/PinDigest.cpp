/*
 * Turns a PIN value into the 16-digit digest the memory stores. Its low 32 bits are mixed with
 * fixed constants, and each byte gets a CRC check byte. Then all of these bytes are shifted bit by
 * bit into a 64-bit register. The file also tests a read digest for "no PIN" and parses the PIN
 * box's text.
 */
#include "link/PinDigest.h"

#include <QRegularExpression>
#include <cmath>

QString Dbl2Hex(double x)
{
    static const char digits[] = "0123456789ABCDEF";
    // Negative values and fractions reduce to their non-negative whole part, and the do-while
    // makes 0 give "0". For example, 255 gives remainder 15 twice, which prints "FF".
    double whole = std::floor(std::max(0.0, x));
    QString out;
    do {
        const double quotient = std::floor(whole / 16);
        out.prepend(QLatin1Char(digits[static_cast<int>(whole - quotient * 16)]));
        whole = quotient;
    } while (whole > 0);
    return out;
}

uint8_t Crc8(uint8_t b)
{
    uint8_t crc = 0;
    for (int bit = 7; bit >= 0; --bit) {
        const bool in = ((b >> bit) & 1) != ((crc >> 7) & 1);
        crc = static_cast<uint8_t>(crc << 1);
        if (in)
            crc ^= pin::PolinomioCrc;
    }
    return crc;
}

void ShiftByte(uint8_t& b, uint8_t& carry)
{
    const uint8_t out = b >> 7;
    b = static_cast<uint8_t>((b << 1) | (carry & 1));
    carry = out;
}

void ShiftRegistro(std::array<uint8_t, 8>& registro, uint8_t& carry)
{
    for (uint8_t& b : registro)
        ShiftByte(b, carry);
}

QString CalcolaPin(double pinValue)
{
    // The PIN's last eight hexadecimal digits: its low 32 bits as four bytes, most significant first.
    const QString hex = Dbl2Hex(pinValue).rightJustified(8, QLatin1Char('0')).right(8);
    std::array<uint8_t, 4> pinBytes{};
    std::array<uint8_t, 4> check{};
    for (int i = 0; i < 4; ++i) {
        pinBytes[i] = static_cast<uint8_t>(hex.mid(2 * i, 2).toUInt(nullptr, 16));
        check[i] = Crc8(pinBytes[i]);
    }
    // The bytes are chained from last to first. Each becomes itself plus the already changed next
    // byte plus its addend, wrapping at 256.
    pinBytes[3] ^= pin::ByteXor;
    for (int i = 2; i >= 0; --i)
        pinBytes[i] = static_cast<uint8_t>(pinBytes[i] + pinBytes[i + 1] + pin::Addendi[i]);

    std::array<uint8_t, 8> registro{};
    for (int pass = 0; pass < pin::Passate; ++pass) {
        uint8_t carry = 0;
        // Each pass shifts one bit from every PIN byte and every check byte, most significant
        // first, into register byte 0. That makes 8 shifts per pass, so the 8 passes fill all 64
        // register bits.
        for (int i = 0; i < 4; ++i) {
            ShiftByte(pinBytes[i], carry);
            ShiftRegistro(registro, carry);
            ShiftByte(check[i], carry);
            ShiftRegistro(registro, carry);
        }
    }
    QString digest;
    // Printed from byte 7 down, so the last bit shifted in ends in the last digit.
    for (int i = 7; i >= 0; --i)
        digest += QStringLiteral("%1").arg(registro[i], 2, 16, QLatin1Char('0')).toUpper();
    return digest;
}

bool PinAssente(const QString& digest)
{
    return digest.size() >= 8 && digest.right(8).compare(QStringLiteral("FFFFFFFF"), Qt::CaseInsensitive) == 0;
}

double ValorePin(const QString& testo)
{
    // For example, "  12.5abc" gives 12.5 and "abc" gives 0. "-3" gives -3, which Dbl2Hex then
    // clamps to 0.
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto match = numero.match(testo);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}
