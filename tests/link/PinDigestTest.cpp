#include "link/PinDigest.h"

#include <gtest/gtest.h>

TEST(Dbl2Hex, WritesWholeValuesWithoutThe32BitLimit)
{
    const std::pair<double, const char*> casi[] = {{0, "0"},       {15, "F"},          {16, "10"},
                                                   {255.9, "FF"},  {4294967295.0, "FFFFFFFF"},
                                                   {4563402752.0, "110000000"}};
    for (const auto& [x, atteso] : casi)
        EXPECT_EQ(Dbl2Hex(x), QString(atteso)) << x;
}

TEST(PinHelpers, CrcAndShiftsMoveTheBitsAsTheProgrammerDoes)
{
    EXPECT_EQ(Crc8(0x00), 0x00);
    EXPECT_EQ(Crc8(0x01), pin::PolinomioCrc);
    uint8_t b = 0x81, carry = 0;
    ShiftByte(b, carry);
    EXPECT_EQ(b, 0x02);
    EXPECT_EQ(carry, 1);
    std::array<uint8_t, 8> registro{0x80, 0, 0, 0, 0, 0, 0, 0x80};
    carry = 1;
    ShiftRegistro(registro, carry);  // the carry runs from the lowest byte to the highest
    EXPECT_EQ(registro[0], 0x01);
    EXPECT_EQ(registro[1], 0x01);
    EXPECT_EQ(registro[7], 0x00);
    EXPECT_EQ(carry, 1);
}

TEST(CalcolaPin, GivesSixteenDigitsThatDependOnTheLow32BitsOnly)
{
    const QString d = CalcolaPin(1234);
    EXPECT_EQ(d.size(), 16);
    EXPECT_EQ(d, d.toUpper());
    EXPECT_EQ(CalcolaPin(1234), d);                          // no state between calls
    EXPECT_EQ(CalcolaPin(1234 + 4294967296.0), d);           // values 2^32 apart
    EXPECT_EQ(CalcolaPin(1234.7), d);                        // the whole part
    EXPECT_NE(CalcolaPin(1235), d);
    EXPECT_NE(CalcolaPin(0), CalcolaPin(1));
    EXPECT_EQ(CalcolaPin(9999999999.0), CalcolaPin(9999999999.0 - 2 * 4294967296.0));
}

TEST(CalcolaPin, KnownDigestsAsAnIndependentReckoningGivesThem)
{
    // Worked out apart from this code with the same constants; a change of the constants or of
    // the mixing shows here (and then the programmer's digests would no longer match).
    EXPECT_EQ(CalcolaPin(1234), QStringLiteral("8A20090526840808"));
    EXPECT_EQ(CalcolaPin(0), QStringLiteral("008A08AA0220A208"));
    EXPECT_EQ(CalcolaPin(987654321), QStringLiteral("62AAEA152F75CFA6"));
}

TEST(PinAssente, OnlyTrailingFsMeanNoPin)
{
    EXPECT_TRUE(PinAssente("FFFFFFFFFFFFFFFF"));
    EXPECT_TRUE(PinAssente("12345678FFFFFFFF"));
    EXPECT_FALSE(PinAssente("FFFFFFFF12345678"));
    EXPECT_FALSE(PinAssente(""));  // a block that could not be read is not "no PIN"
}

TEST(ValorePin, ReadsTheLeadingNumber)
{
    EXPECT_EQ(ValorePin("1234"), 1234);
    EXPECT_EQ(ValorePin("12ab"), 12);
    EXPECT_EQ(ValorePin("abc"), 0);
    EXPECT_EQ(ValorePin(""), 0);
}
