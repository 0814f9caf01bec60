/*
 * Converts between hex text blocks and location values: a code, four channel flags and a counter.
 * A record has 12 digits: an 8-digit word stored low byte first, whose top digit carries the
 * channels, followed by a 4-digit counter. A 24LC16 stores a single channel as a value, while a
 * 24LC64 stores the channels as a bit mask. Loc2Ind and Ind2Loc map location numbers to addresses
 * spaced 6 bytes apart.
 */
#include "link/FormatoMemoria.h"

#include "core/Conversioni.h"

#include <cmath>

namespace {

QString hexDigits(uint32_t value, int width)
{
    // The value is zero-padded to the given width and upper-cased; for example 248 with width 4
    // gives "00F8".
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

// The four bytes of an 8-digit word in the opposite order (the memory keeps the low byte first).
QString invertiByte(const QString& hex8)
{
    // Example: "12345678" becomes "78563412".
    return hex8.mid(6, 2) + hex8.mid(4, 2) + hex8.mid(2, 2) + hex8.mid(0, 2);
}

int maskNibble(bool chA, bool chB, bool chC, bool chD)
{
    return (chA ? 1 : 0) + (chB ? 2 : 0) + (chC ? 4 : 0) + (chD ? 8 : 0);
}

// A 24LC16 keeps one channel as a value; when several are set, A wins over B, B over C, C over D.
int valueNibble(bool chA, bool chB, bool chC, bool chD)
{
    if (chA)
        return 2;
    if (chB)
        return 4;
    if (chC)
        return 9;
    if (chD)
        return 6;
    return 0;
}

// The word, most significant byte first, with the nibble in place of its top digit.
QString wordWithNibble(int32_t code, int nibble)
{
    // Example: code 0x123 with nibble 5 gives "50000123"; the code's own top digit is dropped.
    return hexDigits(static_cast<uint32_t>(nibble), 1) + hexDigits(static_cast<uint32_t>(code), 8).mid(1);
}

void maskFlags(int nibble, bool& chA, bool& chB, bool& chC, bool& chD)
{
    chA = nibble & 1;
    chB = nibble & 2;
    chC = nibble & 4;
    chD = nibble & 8;
}

}  // namespace

int16_t CapacitaLocazioni(int16_t TipoMem)
{
    switch (TipoMem) {
    case Mem24LC16: return 300;
    case Mem24LC64: return 1000;
    default: return 0;
    }
}

QString Int2Hex4(int16_t x)
{
    return hexDigits(static_cast<uint16_t>(x), 4);
}

QString Long2Hex8(int32_t x)
{
    return hexDigits(static_cast<uint32_t>(x), 8);
}

QString Loc2Ind(int32_t loc)
{
    // Example: location 1 is at 248, "00F8", and location 2 at 254, "00FE".
    return hexDigits(static_cast<uint32_t>(6 * loc + 242), 4);
}

int32_t Ind2Loc(const QString& addr)
{
    // Trace: "00FE" gives (254 - 248) / 6 + 1 = 2, the inverse of Loc2Ind.
    return static_cast<int32_t>(std::nearbyint((Hex2Long(addr) - 248) / 6.0 + 1));  // half to even
}

QString CreaRecordLoc(int32_t code, bool chA, bool chB, bool chC, bool chD, int32_t contatore,
                      int16_t TipoMem)
{
    // Code 0 writes an all-FF record, which LeggiRecordLoc reads back as an empty location.
    if (code == 0)
        return QStringLiteral("FFFFFFFFFFFF");
    int nibble = 0;
    if (TipoMem == Mem24LC16)
        nibble = valueNibble(chA, chB, chC, chD);
    else if (TipoMem == Mem24LC64)
        nibble = maskNibble(chA, chB, chC, chD);
    // Only the counter's low 16 bits are kept; for example 70000 becomes "1170".
    return invertiByte(wordWithNibble(code, nibble)) + hexDigits(static_cast<uint32_t>(contatore) & 0xFFFF, 4);
}

void LeggiRecordLoc(const QString& rec, int32_t& code, bool& chA, bool& chB, bool& chC, bool& chD,
                    int32_t& contatore, int16_t TipoMem)
{
    contatore = Hex2Long(rec.mid(8, 4));
    const QString word = invertiByte(rec.left(8));
    const QString topByte = word.left(2).toUpper();
    // A top byte of FF or 0F marks an empty location, and every output is zeroed.
    if (topByte == QLatin1String("FF") || topByte == QLatin1String("0F")) {
        code = 0;
        chA = chB = chC = chD = false;
        contatore = 0;
        return;
    }
    const int nibble = Hex2Long(word.left(1));
    if (TipoMem == Mem24LC16) {
        // A nibble other than 2, 4, 9 or 6 leaves all four channels off.
        chA = nibble == 2;
        chB = nibble == 4;
        chC = nibble == 9;
        chD = nibble == 6;
    } else if (TipoMem == Mem24LC64) {
        maskFlags(nibble, chA, chB, chC, chD);
    }
    // The code comes from the word's low 7 digits only.
    code = Hex2Long(word.mid(1, 7));
}

QString CodCanali2Hex(int32_t code, bool chA, bool chB, bool chC, bool chD)
{
    return invertiByte(wordWithNibble(code, maskNibble(chA, chB, chC, chD)));
}

void Hex2CodCanali(const QString& hex8, int32_t& code, bool& chA, bool& chB, bool& chC, bool& chD)
{
    const QString word = invertiByte(hex8);
    maskFlags(Hex2Long(word.left(1)), chA, chB, chC, chD);
    code = Hex2Long(word.mid(1, 7));
}
