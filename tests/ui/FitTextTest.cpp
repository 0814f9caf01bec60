// How a window gives its texts room: a label grows away from the edge its text is aligned to,
// never over a neighbour; wraps when blocked on both sides with room below; and follows a change
// of its text while the window is shown.
#include "platform/ui/ChildWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

class Finestra : public ui::ChildWindow {
public:
    Finestra() { setSizeTwips(6000, 3000); }
};

struct Modulo {
    Modulo() : finestra(new Finestra) {}
    ~Modulo()
    {
        if (finestra)
            finestra->Unload();
    }
    QLabel* etichetta(int left, int top, int width, int height, Qt::Alignment allineamento, const QString& testo)
    {
        auto* l = ui::AtTwips(new QLabel(testo, finestra), left, top, width, height);
        l->setAlignment(allineamento);
        return l;
    }
    QPointer<Finestra> finestra;
};

}  // namespace

TEST(FitText, ALabelGrowsAwayFromItsAlignedEdgeUpToItsNeighbour)
{
    Modulo m;
    auto* casella = ui::AtTwips(new QLineEdit(m.finestra), 0, 0, 600, 300);
    auto* destra = m.etichetta(1800, 30, 300, 255, Qt::AlignRight | Qt::AlignVCenter, "Indirizzo di posa:");
    auto* sinistra = m.etichetta(1500, 600, 300, 255, Qt::AlignLeft | Qt::AlignVCenter, "Commenti lunghi:");
    const int bordoDestro = destra->geometry().right();
    m.finestra->Show();
    EXPECT_EQ(destra->geometry().right(), bordoDestro);  // a right-aligned label keeps its right edge
    EXPECT_GT(destra->geometry().left(), casella->geometry().right());
    EXPECT_EQ(sinistra->x(), ui::TwipsToPx(1500));  // a left-aligned one keeps its left edge
    for (QLabel* l : {destra, sinistra})
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
}

TEST(FitText, ALabelBlockedOnBothSidesWrapsIntoTheRoomBelow)
{
    Modulo m;
    auto* prima = ui::AtTwips(new QLineEdit(m.finestra), 0, 0, 1000, 300);
    auto* dopo = ui::AtTwips(new QLineEdit(m.finestra), 2100, 0, 1000, 300);
    auto* l = m.etichetta(1050, 30, 1000, 255, Qt::AlignLeft | Qt::AlignTop, "Nessuna stampante installata qui");
    m.finestra->Show();
    EXPECT_TRUE(l->wordWrap());
    EXPECT_GE(l->height(), l->heightForWidth(l->width()));
    EXPECT_GT(l->x(), prima->geometry().right());
    EXPECT_LT(l->geometry().right(), dopo->x());
}

TEST(FitText, ATextChangedWhileShownIsFittedAgainAndAShortOneGoesBack)
{
    Modulo m;
    auto* l = m.etichetta(3000, 1200, 300, 255, Qt::AlignRight | Qt::AlignVCenter, "ID:");
    m.finestra->Show();
    const QRect progettata = l->geometry();
    EXPECT_EQ(l->geometry(), progettata);
    l->setText("Numero dell'installazione:");
    QCoreApplication::processEvents();
    EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
    EXPECT_EQ(l->geometry().right(), progettata.right());
    l->setText("ID:");
    QCoreApplication::processEvents();
    EXPECT_EQ(l->geometry(), progettata);
}
