/*
 * Checks the strip editing window: how it shows each of the four channels' mode, time and comment
 * from a strip text. It also checks what the window reports through Chiudi and what it writes to
 * the Strip file, on OK and on each way of cancelling. The fixture gives every window ID 5, whose
 * file the constructor creates with the default strip.
 */
#include "core/BasLingua.h"
#include "link/Strip.h"
#include "link/frmPinStrip.h"
#include "platform/dao/Dao.h"
#include "tests/support/DataFolder.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class StripWindow : public ::testing::Test {
protected:
    StripWindow()
    {
        ImpostaLingua(1);
        // The Strip file for ID 5 is created and filled before any window opens, because OK stores
        // into it.
        CreaDbStrip(PercorsoStrip(5));
        SalvaStrip(PercorsoStrip(5), StripDefault);
    }
    QPointer<frmPinStrip> apri(const QString& strip)
    {
        QPointer<frmPinStrip> w = new frmPinStrip;
        w->ID = 5;
        w->Strip = strip;
        // Each Chiudi appends the strip it reports, so risultati lists the reports in order.
        QObject::connect(w, &frmPinStrip::Chiudi, [this](const QString& s) { risultati << s; });
        w->Show();
        return w;
    }
    DataFolder dati;
    QStringList risultati;
};

}  // namespace

TEST_F(StripWindow, DefaultStripShowsImpulsiveChannelsAndComesBackUnchanged)
{
    auto w = apri(StripDefault);
    EXPECT_EQ(w->fraCanale[0]->title(), "CANALE A");
    for (int c = 0; c < 4; ++c) {
        // In the default strip every channel is impulsive, so each time box is disabled and empty.
        EXPECT_TRUE(w->OptModo[c][0]->isChecked());
        EXPECT_FALSE(w->txtTempo[c]->isEnabled());
        EXPECT_TRUE(w->txtTempo[c]->text().isEmpty());
    }
    w->cmdOk->click();
    EXPECT_EQ(risultati, QStringList{StripDefault});
}

TEST_F(StripWindow, EditsModesTimesAndCommentsIntoTheStripAndTheFile)
{
    auto w = apri("141101050101FFFF");  // A on/off, B impulsive
    EXPECT_TRUE(w->OptModo[0][1]->isChecked());
    EXPECT_TRUE(w->OptModo[1][0]->isChecked());
    w->OptModo[2][2]->click();  // C timed
    ASSERT_TRUE(w->txtTempo[2]->isEnabled());
    w->txtTempo[2]->clear();
    QTest::keyClicks(w->txtTempo[2], "3x00");
    EXPECT_EQ(w->txtTempo[2]->text(), "30");  // the letter goes, 300 is cut to 30
    w->txtCommenti[1]->setPlainText("portone");
    w->cmdOk->click();
    ASSERT_EQ(risultati.size(), 1);
    // C's mode digit goes from 1 to 2 and its 30 s is written as hex 1E. B's comment reaches the
    // file, while A's stays null.
    EXPECT_EQ(risultati[0], "141201051E01FFFF");
    EXPECT_EQ(StringaStrip(PercorsoStrip(5)), "141201051E01FFFF");
    auto db = dao::Database::open(PercorsoStrip(5));
    EXPECT_EQ(db->scalar("SELECT ComCH FROM Strip WHERE NumCH = 2").toString(), "portone");
    EXPECT_TRUE(db->scalar("SELECT ComCH FROM Strip WHERE NumCH = 1").isNull());
}

TEST_F(StripWindow, TimeBoxCorrectsTooSmallValuesAndSwitchingBackKeepsTheTime)
{
    auto w = apri("111201010A01FFFF");  // C timed, 10 s
    EXPECT_EQ(w->txtTempo[2]->text(), "10");
    w->txtTempo[2]->setText("0");
    // A time below the least allowed is raised: 0 becomes 1.
    EXPECT_EQ(w->txtTempo[2]->text(), "1");
    w->txtTempo[2]->setText("77");
    w->OptModo[2][0]->click();  // back to impulsive: box empty, time kept
    EXPECT_TRUE(w->txtTempo[2]->text().isEmpty());
    w->cmdOk->click();
    // C is back to impulsive (digit 1), yet its 77 s stays in the strip as hex 4D.
    EXPECT_EQ(risultati.at(0), "111101014D01FFFF");
}

TEST_F(StripWindow, CancelEscAndCloseBoxReturnTheGivenStripAfterEdits)
{
    auto w = apri(StripDefault);
    w->OptModo[0][1]->click();
    w->cmdAnnulla->click();
    auto w2 = apri("2424FF01020304FF");
    w2->OptModo[3][0]->click();
    EXPECT_TRUE(w2->closeBox());
    auto w3 = apri("2424FF01020304FF");
    QTest::keyClicks(w3->txtCommenti[0], "cancello");
    QTest::keyClick(w3->txtCommenti[0], Qt::Key_Escape);  // ANNULLA's key, whatever its caption's letter
    // Every way out without OK reports the strip the window was given and leaves the file holding
    // the default strip, comments included.
    EXPECT_EQ(risultati, (QStringList{StripDefault, "2424FF01020304FF", "2424FF01020304FF"}));
    EXPECT_EQ(StringaStrip(PercorsoStrip(5)), StripDefault);
}
