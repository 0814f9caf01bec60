/*
 * Tests the text and number helpers, the file-type lookup and the spelled-out date. Each
 * table-driven test runs its cases in a loop and streams the input into the failure message.
 */
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "platform/os/Clock.h"
#include "tests/support/FakeXdgMime.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(Conversioni, InvertiDataSwapsTheFirstTwoFields)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"03-07-2010", "07-03-2010"},
        {"12-31-1999", "31-12-1999"},
        {"", ""},
        {"03-07", "0703-3-07"},  // the same rule on a short text: the parts that exist
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InvertiData(c.in), c.out) << c.in;
        EXPECT_EQ(InvertiData2(c.in), c.out) << c.in;
    }
    // Applying the swap twice restores a full date.
    EXPECT_EQ(InvertiData(InvertiData("03-07-2010")), "03-07-2010");
}

TEST(Conversioni, SoloCifreKeepsTheDigits)
{
    const struct { QString in; const char* out; } cases[] = {
        {"12a-3 4", "1234"}, {"abc", ""}, {"", ""}, {QString::fromUtf8("٣1²2"), "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoloCifre(c.in), c.out) << c.in.toStdString();
}

TEST(Conversioni, BitDispari)
{
    // The cases include a fraction (2.5), a negative number (-3) and 4294967295, the largest
    // 32-bit unsigned value.
    const struct { double x; const char* bit; } cases[] = {
        {0, "0"}, {7, "1"}, {2.5, "1"}, {8, "0"}, {4294967295.0, "1"}, {-3, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BitDispari(c.x), c.bit) << c.x;
}

TEST(Conversioni, TogliAmp)
{
    EXPECT_EQ(TogliAmp("&Esci"), "Esci");
    // Every ampersand goes, doubled ones included, so "A&&B" gives "AB".
    EXPECT_EQ(TogliAmp("A&&B"), "AB");
    EXPECT_EQ(TogliAmp(""), "");
}

TEST(Conversioni, FiltroNumericoRemovesOneNonDigitPerCall)
{
    // The caret expected after the call is where the removed character stood: "12x34" loses the
    // 'x' at index 2, so the caret ends at 2. With nothing removed, the caret stays at the 1 set
    // below.
    const struct { const char* text; const char* after; int caret; } cases[] = {
        {"12x34", "1234", 2},
        {"123x", "123", 3},
        {"x", "", 0},
        {"1234", "1234", 1},  // left as it was
        {"", "", 0},
        {"a-b", "-b", 0},      // one character per call
    };
    for (const auto& c : cases) {
        QLineEdit box;
        box.setText(c.text);
        box.setCursorPosition(1);
        FiltroNumerico(&box);
        EXPECT_EQ(box.text(), c.after) << c.text;
        EXPECT_EQ(box.cursorPosition(), c.caret) << c.text;
    }
    // A null box must be accepted without a crash.
    FiltroNumerico(nullptr);
}

TEST(Conversioni, FiltroNumericoOnTheChangeSignalLeavesOnlyDigits)
{
    QLineEdit box;
    // Each removal changes the text again and fires the signal again, so "a1-2 b3" is filtered
    // down to "123" one character at a time.
    QObject::connect(&box, &QLineEdit::textChanged, [&] { FiltroNumerico(&box); });
    box.setText("a1-2 b3");
    EXPECT_EQ(box.text(), "123");
}


TEST(Conversioni, LeggiRegistroAsksTheDesktopForAnApplication)
{
    FakeXdgMime xdgMime;
    const struct { const char* extension; bool found; const char* value; } cases[] = {
        {".pdf", true, "org.example.Reader.desktop"},
        {".xlsx", false, ""},        // a known type with no application
        {".quorixnone", false, ""},  // no type registered for the extension
    };
    for (const auto& c : cases) {
        // The preset "stale" shows that a failed lookup clears the value rather than leaving it.
        QString value = "stale";
        EXPECT_EQ(LeggiRegistro(c.extension, value) == 0, c.found) << c.extension;
        EXPECT_EQ(value, c.value) << c.extension;
    }
}

TEST(Conversioni, LeggiRegistroWithoutXdgMimeFindsNoApplication)
{
    TempDir empty;
    const QByteArray savedPath = qgetenv("PATH");
    // PATH points at an empty folder, so no xdg-mime tool can be found. The old PATH is restored
    // at the end.
    qputenv("PATH", empty.path().toUtf8());
    QString value = "stale";
    EXPECT_NE(LeggiRegistro(".pdf", value), 0);
    EXPECT_EQ(value, "");
    qputenv("PATH", savedPath);
}

TEST(Conversioni, DataEstesaSpellsTodayInTheCurrentLanguage)
{
    const struct { int16_t lingua; QDate date; const char* words; } cases[] = {
        {2, QDate(2010, 3, 7), "Sunday, 07 March 2010"},
        {1, QDate(2010, 3, 7), "Domenica, 07 Marzo 2010"},
        {1, QDate(2026, 12, 12), "Sabato, 12 Dicembre 2026"},
        {2, QDate(2024, 1, 1), "Monday, 01 January 2024"},
    };
    for (const auto& c : cases) {
        ImpostaLingua(c.lingua);
        // The clock pins today's date so that the spelled-out date can be compared.
        os::TestClock clock(c.date);
        EXPECT_EQ(DataEstesa(), c.words);
    }
}

TEST(Conversioni, ValoreNumericoReadsTheLeadingNumber)
{
    EXPECT_EQ(ValoreNumerico(QStringLiteral("  12ab")), 12.0);
    EXPECT_EQ(ValoreNumerico(QStringLiteral("-3.5x")), -3.5);
    // Text that does not begin with a number reads as 0.
    EXPECT_EQ(ValoreNumerico(QStringLiteral("x12")), 0.0);
    EXPECT_EQ(ValoreNumerico(QString()), 0.0);
}
