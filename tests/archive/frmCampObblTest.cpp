/*
 * Tests the mandatory-fields window, whose nine boxes mirror the global CampiObbl flags.
 * CaricaCampiObbl fills the flags from Impost.reg, and OK writes them back, where each flag is the
 * first two bytes, little-endian, of a 128-byte record. Each test sets up the file or the flags,
 * opens the window with Mostra, clicks boxes and leaves by OK, ANNULLA or the close box. It then
 * compares the boxes, the global and the file. The fixture selects language 1 before and after
 * each test, so a test that switches language leaves nothing behind.
 */
#include "archive/frmCampObbl.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "app/MDIForm1.h"
#include "core/Setup.h"
#include "core/frmLingua.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ProgrammaAvviato.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using Flags = FlagsCampiObbl;

// The nine flags as the file holds them: 2 bytes at the start of each 128-byte record.
Flags flagsNelFile(const QByteArray& file)
{
    Flags flags{};
    // Flag i is read at offset i*128. For example, flag 8 is at byte 1024, so the file needs at
    // least 1026 bytes.
    for (int i = 0; i < 9; ++i)
        flags[i] = qFromLittleEndian<int16_t>(file.constData() + i * 128);
    return flags;
}

Flags spunte(const frmCampObbl& w)
{
    Flags flags{};
    for (int i = 0; i < 9; ++i)
        flags[i] = w.chckCampo[i]->isChecked() ? 1 : 0;
    return flags;
}

class MandatoryFields : public ::testing::Test {
protected:
    MandatoryFields() { ScegliLingua(1); }
    ~MandatoryFields() override { ScegliLingua(1); }
    QPointer<frmCampObbl> apri() { return frmCampObbl::Mostra(); }
    QString impost() const { return dati.archivi("Impost.reg"); }

    DataFolder dati;
};

}  // namespace

TEST_F(MandatoryFields, WithoutAFileOnlyTheNameIsTickedAndOkCreatesNineRecords)
{
    // With no file at all, the default is the installation name alone, and opening the window
    // writes nothing.
    CaricaCampiObbl();
    auto w = apri();
    EXPECT_EQ(w->windowTitle(), "Campi Obbligatori");
    QStringList testi;
    for (QCheckBox* box : w->chckCampo)
        testi << box->text();
    EXPECT_EQ(testi, QStringList({"INSTALLAZIONE", "INDIRIZZO", "NUMERO", "CAP", "CITTÀ", "PROVINCIA", "PERSONA",
                                  "TEL.", "COMMENTI"}));
    // In Italian the province box is shown.
    EXPECT_TRUE(w->chckCampo[5]->isVisibleTo(w));
    EXPECT_EQ(spunte(*w), (Flags{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(QFile::exists(impost()));

    w->chckCampo[3]->click();
    w->chckCampo[8]->click();
    w->cmdOk->click();
    EXPECT_TRUE(w.isNull() || !w->isLoaded());
    const QByteArray file = DataFolder::read(impost());
    // 1026 = 8*128 + 2: the write ends right after the ninth flag.
    EXPECT_EQ(file.size(), 1026);
    EXPECT_EQ(flagsNelFile(file), (Flags{1, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(CampiObbl, (Flags{1, 0, 0, 1, 0, 0, 0, 0, 1}));

    // The global is cleared first, so the values seen after reloading can only come from the file.
    CampiObbl = {};
    CaricaCampiObbl();  // the next start
    EXPECT_EQ(CampiObbl, (Flags{1, 0, 0, 1, 0, 0, 0, 0, 1}));
}

TEST_F(MandatoryFields, EveryBoxClearedIsReadBackAsAllZero)
{
    ScriviCampiObbl({1, 1, 1, 1, 1, 1, 1, 1, 1});
    CaricaCampiObbl();
    auto w = apri();
    EXPECT_EQ(spunte(*w), (Flags{1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // Each click turns its box off, the name included, so the name is not forced on.
    for (QCheckBox* box : w->chckCampo)
        box->click();
    w->cmdOk->click();
    EXPECT_EQ(CampiObbl, Flags{});
    // All ones go in first, so zeros after the reload prove they were read from the file.
    CampiObbl = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    CaricaCampiObbl();
    EXPECT_EQ(CampiObbl, Flags{});
}

TEST_F(MandatoryFields, CancelAndCloseBoxKeepFlagsAndFile)
{
    ScriviCampiObbl({0, 1, 0, 1, 0, 1, 0, 1, 0});
    CaricaCampiObbl();
    const QByteArray prima = DataFolder::read(impost());
    // The same file bytes must survive both ways of leaving, one after the other.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "ANNULLA");
        auto w = apri();
        for (QCheckBox* box : w->chckCampo)
            box->click();
        if (closeBox)
            EXPECT_TRUE(w->closeBox());
        else
            w->cmdAnnulla->click();
        EXPECT_EQ(CampiObbl, (Flags{0, 1, 0, 1, 0, 1, 0, 1, 0}));
        EXPECT_EQ(DataFolder::read(impost()), prima);
    }
}

TEST_F(MandatoryFields, FrenchAndGermanHideTheProvinceAndKeepItsFlag)
{
    // For languages 3 and 4, the province flag is tried at 0 and at 1 to show that whatever value
    // it had is kept although its box is hidden.
    for (const int16_t lingua : {3, 4}) {
        SCOPED_TRACE(lingua);
        ScegliLingua(lingua);
        for (const int16_t provincia : {0, 1}) {
            DataFolder::campiObbligatori({1, 0, 0, 0, 0, provincia, 0, 0, 0});
            auto w = apri();
            EXPECT_FALSE(w->chckCampo[5]->isVisibleTo(w));
            EXPECT_EQ(w->chckCampo[0]->text(), capInstallazione.toUpper());
            w->chckCampo[1]->click();
            w->cmdOk->click();
            // Only field 1 changes; the hidden province keeps the value it was given.
            EXPECT_EQ(CampiObbl, (Flags{1, 1, 0, 0, 0, provincia, 0, 0, 0}));
            EXPECT_EQ(flagsNelFile(DataFolder::read(impost())), CampiObbl);
        }
    }
}

TEST_F(MandatoryFields, OkKeepsTheBytesOutsideTheFlags)
{
    // Every byte is 'x' except each record's 2-byte flag, which is zeroed.
    QByteArray vecchio(9 * 128, 'x');  // as another program may have left the rest of each record
    for (int i = 0; i < 9; ++i)
        qToLittleEndian<int16_t>(0, vecchio.data() + i * 128);
    DataFolder::write(impost(), vecchio);
    CaricaCampiObbl();
    auto w = apri();
    w->chckCampo[7]->click();
    w->cmdOk->click();
    QByteArray atteso = vecchio;
    // Ticking box 7 writes 01 00 at 7*128; only the low byte differs, because the high byte was
    // already 0.
    atteso[7 * 128] = 1;
    EXPECT_EQ(DataFolder::read(impost()), atteso);
}

TEST_F(MandatoryFields, AFileThatCannotBeWrittenIsReportedAndTheWindowStays)
{
    // A folder where the file should be makes the write fail.
    ASSERT_TRUE(QDir().mkpath(impost() + "/occupato"));  // a folder where the file should be
    auto w = apri();
    w->chckCampo[2]->click();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Impost.reg");
    w->cmdOk->click();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::None);
    // The global still holds the default (name only), since the write failed.
    EXPECT_EQ(CampiObbl, (Flags{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isLoaded());
    w->cmdAnnulla->click();
}

TEST(MandatoryFieldsMenu, TheMainWindowsEntryShowsOneWindow)
{
    ProgrammaAvviato programma;
    programma.avvia();
    // OK accepts the default language.
    FinestreAperte<frmLingua>().at(0)->cmdOk->click();  // the first start asks for the language
    // A second trigger must not open a second window.
    programma.principale()->mnuCampObbl->trigger();
    programma.principale()->mnuCampObbl->trigger();
    const auto aperte = FinestreAperte<frmCampObbl>();
    ASSERT_EQ(aperte.size(), 1);
    aperte.at(0)->chckCampo[6]->click();
    aperte.at(0)->cmdOk->click();
    EXPECT_EQ(flagsNelFile(DataFolder::read(programma.dati("Archivi/Impost.reg"))),
              (Flags{1, 0, 0, 0, 0, 0, 1, 0, 0}));
}
