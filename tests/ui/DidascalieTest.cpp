/*
 * Tests two caption helpers: a button caption loses its leading blank and breaks at blanks into
 * lines that fit the button, and a label widens leftward, keeping its right edge, only when its
 * text is wider than the label.
 */
#include "platform/ui/Didascalie.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(Captions, AButtonCaptionThatDoesNotFitIsBrokenAtBlanksKeepingItsAccessKey)
{
    QPushButton largo, stretto;
    largo.resize(400, 40);
    stretto.resize(110, 40);
    ui::SetButtonCaption(&largo, " NUOVA INSTALLAZIONE (&1000 Codici)");
    EXPECT_EQ(largo.text(), "NUOVA INSTALLAZIONE (&1000 Codici)");
    ui::SetButtonCaption(&stretto, " NUOVA INSTALLAZIONE (&1000 Codici)");
    const QStringList righe = stretto.text().split('\n');
    EXPECT_GE(righe.size(), 2);
    EXPECT_EQ(righe.join(' '), "NUOVA INSTALLAZIONE (&1000 Codici)");
    // Each line is measured with the '&' removed, because the access-key marker is not drawn, and
    // must fit within the button's width less 8 pixels.
    for (const QString& riga : righe)
        EXPECT_LE(stretto.fontMetrics().horizontalAdvance(QString(riga).remove('&')), stretto.width() - 8)
            << riga.toStdString();
}

TEST(Captions, ALabelGrowsLeftKeepingItsRightEdgeOnlyWhenItsTextNeedsIt)
{
    QWidget finestra;
    auto* corta = new QLabel("N°", &finestra);
    auto* lunga = new QLabel("Commentaires:", &finestra);
    corta->setGeometry(100, 0, 60, 17);
    lunga->setGeometry(100, 20, 30, 17);
    ui::FitLabelLeftward(corta);
    ui::FitLabelLeftward(lunga);
    EXPECT_EQ(corta->geometry(), QRect(100, 0, 60, 17));
    // The label starts at 100 with width 30, so its right edge is 100 + 30 - 1 = 129 and must stay
    // there after growing.
    EXPECT_EQ(lunga->geometry().right(), 129);
    EXPECT_GE(lunga->width(), lunga->fontMetrics().horizontalAdvance(lunga->text()));
}
