/*
 * Checks the conversion between twips and pixels at fifteen twips per pixel, and the placement
 * helpers that work out a window's top-left within an area. The areas include one that does not
 * start at the origin, and some windows are larger than their area.
 */
#include "platform/ui/Placement.h"
#include "platform/ui/Twips.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(Twips, ConvertsAtFifteenTwipsPerPixelRoundingToTheNearest)
{
    struct Case { int twips; int px; };
    // Results round to the nearest pixel, the same way on both signs. 7 twips is 0.47 px and gives
    // 0, and 8 is 0.53 px and gives 1. The values -7 and -8 mirror them, and 10065 / 15 gives 671.
    for (const Case& c : {Case{0, 0}, Case{15, 1}, Case{1440, 96}, Case{7200, 480}, Case{300, 20}, Case{7, 0},
                          Case{8, 1}, Case{10065, 671}, Case{-8, -1}, Case{-7, 0}}) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(ui::TwipsToPx(c.twips), c.px);
    }
    EXPECT_EQ(ui::PxToTwips(96), 1440);
    EXPECT_EQ(ui::TwipsToPx(QRect(120, 240, 1215, 375)), QRect(8, 16, 81, 25));
    EXPECT_EQ(ui::PxToTwips(QSize(480, 20)), QSize(7200, 300));
}

TEST(Twips, PutsAControlAtItsDesignedPlace)
{
    QWidget form;
    // AtTwips returns the control it was given, so the test can check it. The values 120, 240,
    // 1215 and 375 divide by 15 into 8, 16, 81 and 25.
    auto* cmdSalva = ui::AtTwips(new QPushButton(&form), 120, 240, 1215, 375);
    EXPECT_EQ(cmdSalva->geometry(), QRect(8, 16, 81, 25));
    EXPECT_EQ(cmdSalva->parentWidget(), &form);
}

TEST(Placement, FollowsTheFormulasOfTheWindows)
{
    const QRect main(0, 0, 1200, 900);
    const QSize own(300, 150);
    EXPECT_EQ(ui::Centred(main, own), QPoint(450, 375));
    EXPECT_EQ(ui::ThirdDown(main, own), QPoint(450, 250));
    // The spare height is 750 px: a quarter of it is 187.5, kept as 187, and a third is 250. Half
    // the spare 900 px of width is 450.
    EXPECT_EQ(ui::QuarterDown(main, own), QPoint(450, 187));
    EXPECT_EQ(ui::AtFractions(main, own, 3, 4), QPoint(300, 187));  // a third across, a quarter down
    // An area that does not start at the origin (the screen of a second monitor, an opener).
    EXPECT_EQ(ui::ThirdDown(QRect(1920, 30, 1200, 900), own), QPoint(2370, 280));
}

TEST(Placement, PutsADialogBelowTheOpenersTopCentredOnIt)
{
    const QRect opener(100, 60, 600, 400);
    // x is 100 + (600 - 200) / 2 = 300. y is the opener's top, 60, plus 300 twips (20 px). 700
    // twips is 46.7 px, rounded to 47.
    EXPECT_EQ(ui::BelowTopCentred(opener, QSize(200, 100)), QPoint(300, 80));       // + 300 twips
    EXPECT_EQ(ui::BelowTopCentred(opener, QSize(200, 100), 600), QPoint(300, 100));  // + 600 twips
    EXPECT_EQ(ui::BelowTopCentred(opener, QSize(200, 100), 700), QPoint(300, 107));
}

TEST(Placement, KeepsAWindowLargerThanItsAreaReachable)
{
    // The spare room here is negative, (400 - 600) / 2 = -100, and the result is held at the
    // area's left and top edges.
    EXPECT_EQ(ui::ThirdDown(QRect(0, 0, 400, 300), QSize(600, 500)), QPoint(0, 0));
    EXPECT_EQ(ui::BelowTopCentred(QRect(0, 0, 200, 200), QSize(400, 100)), QPoint(0, 20));
}

}  // namespace
