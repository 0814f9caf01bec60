/*
 * Checks the memory format helpers on fixed values: the frame that pairs each byte with its
 * complement, the hex and address conversions, and the six-byte location record whose code word
 * carries a channel mask in its top nibble. Records are checked both ways, with each memory type's
 * own channel nibbles.
 */
#include "link/FormatoMemoria.h"
#include "link/Pacchetto.h"

#include <array>
#include <gtest/gtest.h>

namespace {

struct Location {
    int32_t code = -1;
    bool a = false, b = false, c = false, d = false;
    int32_t counter = -1;
};

Location decode(const QString& rec, int16_t tipo, bool presetFlags = false)
{
    Location l;
    // Flags start at presetFlags, so a decode that writes no flag leaves them true, as the tipo 0
    // case shows.
    l.a = l.b = l.c = l.d = presetFlags;
    LeggiRecordLoc(rec, l.code, l.a, l.b, l.c, l.d, l.counter, tipo);
    return l;
}

}  // namespace

TEST(Framing, FramesEachByteWithItsComplement)
{
    const QByteArray frame = CodificaPac(QStringLiteral("010000000000000000"));
    // Each of the nine packet bytes is followed by its complement, 01 FE then 00 FF, making 18
    // bytes.
    EXPECT_EQ(frame.toHex().toUpper(), "01FE00FF00FF00FF00FF00FF00FF00FF00FF");
    EXPECT_EQ(CodificaPac(QStringLiteral("0a00f8000000000000")).toHex().toUpper(),
              "0AF500FFF80700FF00FF00FF00FF00FF00FF");
    EXPECT_EQ(DecodificaPac(frame), "010000000000000000");
    EXPECT_EQ(Complemento(QStringLiteral("01")), "FE");
    EXPECT_EQ(Complemento(QStringLiteral("FF")), "00");
}

TEST(Framing, AnyBrokenPairGivesNothing)
{
    const QByteArray good = CodificaPac(QStringLiteral("0A00F812345678ABCD"));
    ASSERT_EQ(DecodificaPac(good), "0A00F812345678ABCD");
    for (int k = 0; k < 9; ++k) {
        QByteArray broken = good;
        // Flipping the lowest bit of the complement byte at odd index 2k + 1 breaks pair k.
        broken[2 * k + 1] = static_cast<char>(broken[2 * k + 1] ^ 0x01);
        EXPECT_EQ(DecodificaPac(broken), "") << "pair " << k;
    }
}

TEST(MemoryFormat, HexHelpersAndAddresses)
{
    EXPECT_EQ(Int2Hex4(-1), "FFFF");
    EXPECT_EQ(Int2Hex4(300), "012C");
    EXPECT_EQ(Long2Hex8(1234567), "0012D687");
    EXPECT_EQ(Long2Hex8(-1), "FFFFFFFF");
    // Locations are six bytes apart from 242: location 1 at 00F8 (248), 300 at 07FA (2042), 1000
    // at 1862 (6242).
    const struct { int32_t loc; const char* addr; } slotAddresses[] = {{1, "00F8"}, {300, "07FA"}, {1000, "1862"}};
    for (const auto& s : slotAddresses) {
        EXPECT_EQ(Loc2Ind(s.loc), s.addr);
        EXPECT_EQ(Ind2Loc(QString::fromLatin1(s.addr)), s.loc);
    }
    EXPECT_EQ(Ind2Loc(QStringLiteral("00FB")), 2);  // 1.5 rounds half to even
}

TEST(MemoryFormat, RecordsEncodeAsTheProgrammerStoresThem)
{
    // On a 24LC64, a, b, c, d are the bits 1, 2, 4, 8 of the fourth byte's high nibble, so a and c
    // give 5; a 24LC16 uses its own nibbles, and type 3 writes 0.
    const struct { bool a, b, c, d; int16_t tipo; const char* record; } cases[] = {
        {true, false, true, false, Mem24LC64, "87D61250012C"},
        {false, true, false, false, Mem24LC16, "87D61240012C"},
        {true, true, false, false, Mem24LC16, "87D61220012C"},
        {false, false, true, true, Mem24LC16, "87D61290012C"},
        {false, false, false, true, Mem24LC16, "87D61260012C"},
        {true, true, true, true, Mem24LC64, "87D612F0012C"},
        {true, true, true, true, 3, "87D61200012C"},
    };
    // The code 1234567 = 12D687 is stored low byte first as 87 D6 12, and the counter 300 as 012C.
    for (const auto& c : cases)
        EXPECT_EQ(CreaRecordLoc(1234567, c.a, c.b, c.c, c.d, 300, c.tipo), c.record) << c.record;
    // A code of 0 makes the whole record FF whatever the flags; a counter of 65536 keeps only its
    // low sixteen bits, 0000.
    EXPECT_EQ(CreaRecordLoc(0, true, true, true, true, 77, Mem24LC64), "FFFFFFFFFFFF");
    EXPECT_EQ(CreaRecordLoc(5, false, false, false, false, 65536, Mem24LC64), "050000000000");
}

TEST(MemoryFormat, RecordsDecodeWithEachMemoryTypesChannels)
{
    // Flags preset true must all be rewritten; an empty location or failed read gives zeros, and a
    // zero nibble on a 24LC64 reads as empty while a 24LC16 keeps code bits 24-27.
    const struct { const char* record; int16_t tipo; int32_t code; bool a, b, c, d; int32_t counter; } cases[] = {
        {"87D61250012C", Mem24LC64, 1234567, true, false, true, false, 300},
        {"87D61220FFFF", Mem24LC16, 1234567, true, false, false, false, 65535},
        {"87D61290012C", Mem24LC16, 1234567, false, false, true, false, 300},
        {"87D61260012C", Mem24LC16, 1234567, false, false, false, true, 300},
        {"87D612F0012C", Mem24LC64, 1234567, true, true, true, true, 300},
        {"FFFFFFFF1234", Mem24LC64, 0, false, false, false, false, 0},   // empty location
        {"0100000F0001", Mem24LC64, 0, false, false, false, false, 0},   // code bits 24-27 set, nibble 0
        {"0100002F0001", Mem24LC16, 0xF000001, true, false, false, false, 1},
        {"", Mem24LC16, 0, false, false, false, false, 0},               // a location given up
    };
    for (const auto& c : cases) {
        const Location l = decode(QString::fromLatin1(c.record), c.tipo, true);
        EXPECT_EQ(l.code, c.code) << c.record;
        EXPECT_EQ((std::array{l.a, l.b, l.c, l.d}), (std::array{c.a, c.b, c.c, c.d})) << c.record;
        EXPECT_EQ(l.counter, c.counter) << c.record;
    }
}

TEST(MemoryFormat, OddNibblesOfA24LC16KeepTheCodeWithoutChannel)
{
    for (const char* nibble : {"3", "5", "7", "8", "A", "B", "C", "D", "E"}) {
        // Any nibble outside the 24LC16 channel set keeps the code and clears every flag.
        const Location l = decode(QStringLiteral("87D612%10001").arg(QLatin1String(nibble) + "0"), Mem24LC16, true);
        EXPECT_EQ(l.code, 1234567) << nibble;
        EXPECT_FALSE(l.a || l.b || l.c || l.d) << nibble;
    }
    const Location untouched = decode(QStringLiteral("87D612500001"), 0, true);
    EXPECT_TRUE(untouched.a && untouched.b && untouched.c && untouched.d);
}

TEST(MemoryFormat, CodeWordCarriesTheChannelMask)
{
    EXPECT_EQ(CodCanali2Hex(1234567, true, false, true, false), "87D61250");
    // d alone sets 80 in the top byte of the code word.
    EXPECT_EQ(CodCanali2Hex(0, false, false, false, true), "00000080");
    int32_t code = 0;
    bool a = false, b = true, c = false, d = true;
    Hex2CodCanali(QStringLiteral("87D61250"), code, a, b, c, d);
    EXPECT_EQ(code, 1234567);
    EXPECT_EQ((std::array{a, b, c, d}), (std::array{true, false, true, false}));
}
