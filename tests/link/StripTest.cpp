/*
 * Checks how a strip's text is read channel by channel and how a strip is stored in and rebuilt
 * from its Strip file. LeggiCanale decodes one channel's three characters. The fixture creates a
 * fresh file with CreaDbStrip, writes strips into it with SalvaStrip, and reads them back whole
 * with StringaStrip or one table row at a time.
 */
#include "core/Globali.h"
#include "link/Strip.h"
#include "platform/dao/Dao.h"
#include "tests/support/DataFolder.h"

#include <gtest/gtest.h>

TEST(LeggiCanale, DecodesModeDigitAndTime)
{
    // Each case gives three characters, the mode passed in, and the mode and time expected. The
    // last two characters are the time in hex: 01 is 1, FF is 255 and 0A is 10. The first
    // character picks the mode, and 7 leaves the mode passed in as it was.
    const struct {
        const char* testo;
        int16_t modoPrima, modo, tempo;
    } casi[] = {{"101", 2, 0, 1}, {"4FF", 0, 1, 255}, {"20A", 0, 2, 10}, {"70A", 1, 1, 10}};
    for (const auto& c : casi) {
        int16_t modo = c.modoPrima, tempo = -1;
        LeggiCanale(c.testo, modo, tempo);
        EXPECT_EQ(modo, c.modo) << c.testo;
        EXPECT_EQ(tempo, c.tempo) << c.testo;
    }
}

class StripDb : public ::testing::Test {
protected:
    // Opens its own connection each time and returns TpCH, TmrCH and ComCH in that order. So
    // value(0) is the mode and value(2) is the comment.
    QVariantList riga(int numCh)
    {
        auto db = dao::Database::open(path);
        auto rs = db->openRecordset("SELECT * FROM Strip WHERE NumCH = ?", {numCh}, dao::RecordsetType::Snapshot);
        return {rs->value("TpCH"), rs->value("TmrCH"), rs->value("ComCH")};
    }
    DataFolder dati;
    // Members are built in declaration order, so this runs after dati.
    QString path = PercorsoStrip(7);
};

TEST_F(StripDb, StoresAndRebuildsStrips)
{
    EXPECT_TRUE(path.endsWith("/Archivi/Strip7.pgm"));
    CreaDbStrip(path);
    for (const QString strip : {"111101010101FFFF", "41421E0A3CFF FFFF", "2424FF01020304FF"}) {
        const QString s = QString(strip).remove(' ');
        SalvaStrip(path, s);
        // Only the first 12 characters are kept and the last four always come back as FFFF. So
        // 2424FF01020304FF returns as 2424FF010203FFFF.
        EXPECT_EQ(StringaStrip(path), s.left(12) + "FFFF") << s.toStdString();
    }
    // "14" in digits 1-2: channel A on/off, channel B impulsive.
    SalvaStrip(path, "141101010101FFFF");
    EXPECT_EQ(riga(1).value(0).toInt(), 1);
    EXPECT_EQ(riga(2).value(0).toInt(), 0);
}

TEST_F(StripDb, UnknownModeDigitTakesThePreviousChannelsAndCommentsStay)
{
    CreaDbStrip(path);
    SalvaStrip(path, "111101010101FFFF");
    {
        // The inner scope ends this connection before SalvaStrip writes the file again.
        auto db = dao::Database::open(path);
        db->execute("UPDATE Strip SET ComCH = 'cancello' WHERE NumCH = 3");
    }
    // Channel order A B C D = 2 7 1 7 (memory order B A D C = 7 2 7 1).
    SalvaStrip(path, "727105060708FFFF");
    EXPECT_EQ(riga(1).value(0).toInt(), 2);
    EXPECT_EQ(riga(2).value(0).toInt(), 2);  // 7: as channel A
    EXPECT_EQ(riga(3).value(0).toInt(), 0);
    EXPECT_EQ(riga(4).value(0).toInt(), 0);
    EXPECT_EQ(riga(3).value(2).toString(), "cancello");
}
