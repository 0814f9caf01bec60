/*
 * Checks that os::decodeText reads bytes as UTF-8 and otherwise as Windows-1252, reporting the
 * encoding it used. It also checks that os::encodeText writes text back in that encoding unless a
 * character has no byte there, in which case the whole text is written as UTF-8, and that
 * os::textLines splits on CRLF, CR or LF.
 */
#include "platform/os/Text.h"

#include <gtest/gtest.h>

TEST(Text, Utf8OrElseWindows1252)
{
    const struct { QByteArray bytes; QString text; } cases[] = {
        {"Citt\xC3\xA0 \xE2\x82\xAC", QString::fromUtf8("Città €")},
        {"Citt\xE0 \x80", QString::fromUtf8("Città €")},  // an old file: not valid UTF-8
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::decodeText(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(Text, WrittenBackInTheEncodingItWasReadInUnlessThatLosesACharacter)
{
    const struct { QByteArray bytes; QString text; } cases[] = {
        {"Citt\xC3\xA0\xC2\xA0\xE2\x82\xAC", QString::fromUtf8("Città\u00A0€")},
        {"Citt\xE0\xA0\x80\x81\x9F", QString::fromUtf8("Città\u00A0€\u0081Ÿ")},  // every byte comes back
    };
    for (const auto& c : cases) {
        // decodeText writes the encoding it chose through this pointer; encodeText then gets that
        // same encoding back.
        os::Encoding encoding{};
        EXPECT_EQ(os::decodeText(c.bytes, &encoding), c.text);
        EXPECT_EQ(os::encodeText(c.text, encoding), c.bytes) << c.bytes.toHex().constData();
    }
    // Σ has no Windows-1252 byte, so the whole text comes out as UTF-8, including the à that
    // Windows-1252 could hold.
    EXPECT_EQ(os::encodeText(QString::fromUtf8("Città Σ"), os::Encoding::Windows1252), QString::fromUtf8("Città Σ").toUtf8())
        << "a character the old encoding lacks";
}

TEST(Text, LinesEndInCrLfCrOrLf)
{
    EXPECT_EQ(os::textLines("a\r\nb\rc\nd"), QStringList({"a", "b", "c", "d"}));
    // A final line ending adds no empty line: "a\r\n\r\n" holds "a" and one empty line, not two.
    EXPECT_EQ(os::textLines("a\r\n\r\n"), QStringList({"a", ""}));
    EXPECT_EQ(os::textLines(""), QStringList());
}
