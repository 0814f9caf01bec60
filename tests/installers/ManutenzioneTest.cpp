/*
 * Tests the maintenance check: GiorniTraDate counts days between month-day-year strings as 365-day
 * years of 30-day months, and VerificaManutenzioni scans the installations of the archive opened
 * as DbInstall. The scan sets Manut to 'X' where more than GIORNI days have passed since DataMod,
 * or to blank otherwise, and raises the global ManutScaduta. ArchivioAperto builds that archive
 * from the Instal.pgm template and reads the marks back in ID order.
 */
#include "core/Archivi.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "installers/Manutenzione.h"
#include "platform/dao/Dao.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "tests/support/DataFolder.h"

#include <gtest/gtest.h>

TEST(Manutenzione, DaysBetweenDatesCountThirtyDayMonths)
{
    // Months count from zero. For example, 12-30-2020 to 01-01-2021 gives (2021·365 + 0·30 + 1) −
    // (2020·365 + 11·30 + 30) = 6.
    const struct { const char* da; const char* a; int giorni; } casi[] = {
        {"01-01-2020", "04-11-2020", 100},  // 1 January to 11 April
        {"01-31-2020", "02-01-2020", 0},
        {"12-30-2020", "01-01-2021", 6},
        {"", "01-01-2021", 2021 * 365 + 1 + 30},  // an empty date counts −30
    };
    for (const auto& c : casi)
        EXPECT_EQ(GiorniTraDate(c.da, c.a), c.giorni) << c.da << " " << c.a;
}

namespace {

// An archive open as DbInstall, with one installation per DataMod (a null pointer: a Null DataMod).
class ArchivioAperto {
public:
    explicit ArchivioAperto(std::initializer_list<const char*> dateMod, const QString& giorni = "GIORNI=100")
    {
        CreaSetup();
        ScriviSetup("GIORNI", giorni);
        // The template is copied over LstInstall.pgm, so each instance starts from the same empty
        // table before ApriLstInstall opens it.
        os::copyFile(dati_.archivi("Instal.pgm"), dati_.archivi("LstInstall.pgm"));
        ApriLstInstall();
        int id = 0;
        for (const char* data : dateMod) {
            // The quoted '?' is a literal, not a bound value, so every row starts with a mark that
            // is neither 'X' nor blank, and the first scan writes it.
            DbInstall->execute("INSERT INTO Installazioni (ID, Nome, Manut) VALUES (?, 'Bianchi', '?')", {++id});
            // A null entry leaves DataMod unset.
            if (data)
                DbInstall->execute("UPDATE Installazioni SET DataMod = ? WHERE ID = ?", {QString(data), id});
        }
    }
    QString marche() const
    {
        QString out;
        auto rs = DbInstall->openRecordset("SELECT Manut FROM Installazioni ORDER BY ID");
        for (; !rs->eof(); rs->moveNext())
            out += rs->text("Manut");
        return out;
    }

private:
    DataFolder dati_;
};

}  // namespace

TEST(Manutenzione, ScanMarksEveryInstallationDueOrNot)
{
    os::TestClock oggi(QDate(2020, 4, 11));
    // Today is 11 April 2020, so the rows are 100 and 465 days old. A row is due only when its age
    // exceeds GIORNI, which is why 100 leaves the first row blank and 99 marks it.
    const struct { const char* giorni; const char* marche; bool scaduta; } casi[] = {
        {"GIORNI=100", " X", true},
        {"GIORNI=99", "XX", true},
        {"GIORNI=1000", "  ", false},
        {"GIORNI=40000", "XX", true},  // beyond a 16-bit number: read as 0
        {"GIORNI=abc", "XX", true},
    };
    for (const auto& c : casi) {
        ArchivioAperto archivio({"01-01-2020", "01-01-2019"}, c.giorni);
        VerificaManutenzioni();
        EXPECT_EQ(archivio.marche(), c.marche) << c.giorni;
        EXPECT_EQ(ManutScaduta, c.scaduta) << c.giorni;
    }
}

TEST(Manutenzione, ScanWritesOnlyTheRowsWhoseMarkChanges)
{
    os::TestClock oggi(QDate(2020, 4, 11));
    // The row dated 10-04-2020 is one day old, so it stays blank.
    ArchivioAperto archivio({"01-01-2019", "10-04-2020", "01-01-2019"});
    DbInstall->execute("UPDATE Installazioni SET Manut = 'X' WHERE ID = 1");
    const auto righeScritte = [] { return DbInstall->scalar("SELECT total_changes()").toInt(); };
    const int prima = righeScritte();
    VerificaManutenzioni();
    EXPECT_EQ(archivio.marche(), "X X");
    EXPECT_EQ(righeScritte() - prima, 2);  // the second and third rows; the first was already due
    EXPECT_TRUE(ManutScaduta);  // a due row found unchanged still raises the flag
    ManutScaduta = false;
    VerificaManutenzioni();
    EXPECT_EQ(righeScritte() - prima, 2);  // nothing changed: nothing written
    EXPECT_TRUE(ManutScaduta);
}

TEST(Manutenzione, NullOrUnreadableDateIsDueAndTheScanGoesOn)
{
    os::TestClock oggi(QDate(2020, 4, 11));
    ArchivioAperto archivio({nullptr, "garbage", "10-04-2020"}, "GIORNI=1000");
    VerificaManutenzioni();
    EXPECT_EQ(archivio.marche(), "XX ");
    EXPECT_TRUE(ManutScaduta);
}

TEST(Manutenzione, ScanNeverClearsTheDueFlagAndLeavesAnEmptyArchiveAlone)
{
    os::TestClock oggi(QDate(2020, 4, 11));
    {
        ArchivioAperto archivio({"01-01-2019"});
        VerificaManutenzioni();
        ASSERT_TRUE(ManutScaduta);
        DbInstall->execute("UPDATE Installazioni SET DataMod = '10-04-2020'");  // serviced since
        VerificaManutenzioni();
        EXPECT_TRUE(ManutScaduta);
        EXPECT_EQ(archivio.marche(), " ");
    }
    // GIORNI=abc reads as 0, but with no rows nothing can be due.
    ArchivioAperto vuoto({}, "GIORNI=abc");
    VerificaManutenzioni();
    EXPECT_FALSE(ManutScaduta);
    DbInstall->close();
    VerificaManutenzioni();  // no archive open: nothing to do, nothing thrown
}
