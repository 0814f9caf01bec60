/*
 * Checks how Hex2Long reads hex text, including its signed 32-bit limit, against Hex2Dbl, which
 * reads past that limit.
 */
#include "core/Conversioni.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Hex2Long, ReadsDigitsCountingOthersAsZero)
{
    // '1G' gives 16: G counts as zero, so the text reads as hex 10.
    const struct { const char* text; int32_t value; } cases[] = {
        {"00FF", 255}, {"7FFFFFFF", 2147483647}, {"1G", 16}, {"", 0}, {"a5", 165},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex2Long(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Hex2Long, OverflowsAbove32BitSigned)
{
    EXPECT_THROW(Hex2Long(QStringLiteral("80000000")), std::overflow_error);
    EXPECT_EQ(Hex2Dbl(QStringLiteral("FFFFFFFF")), 4294967295.0);
}
