// The memory window's delete-codes and compressed-view buttons: the dialog over a disabled
// window, and the list, free locations and modified mark it shows afterwards.
#include "tests/transfer/MemoriaFixture.h"

#include "codes/frmElimCod.h"
#include "codes/frmVisualComp.h"
#include "platform/ui/MsgBoxScript.h"

#include <QCheckBox>
#include <QTest>

namespace {

// Four rows, with a free location (code 0) third. The window's grid shows all four, and the
// compressed view leaves the free one out, so it shows three.
const QList<Loc> Lista16{{1001, true}, {1001, false, false, true}, {0}, {1003, false, true}};

class MemoryWindowCodes : public MemoriaTest {
protected:
    // Builds installation 7 with the same list in the archive and in a 24LC16 memory, then opens
    // the memory window on it.
    frmDatiPalm* apriLista16()
    {
        archivio(7, Lista16, 1);
        memoria(Lista16, 7, sim::Chip::C24LC16);
        return apri();
    }
    // Deletes the range with "Compatta" ticked; the dialog closes with no box at all.
    void compatta(frmDatiPalm* w, const QString& da, const QString& a)
    {
        w->cmdElimCod->click();
        frmElimCod* dlg = aperta<frmElimCod>();
        ASSERT_TRUE(dlg);
        QTest::keyClicks(dlg->txtLocIn, da);
        QTest::keyClicks(dlg->txtLocFine, a);
        dlg->chkCompatta->setChecked(true);
        dlg->cmdOK->click();
        EXPECT_FALSE(aperta<frmElimCod>());
        EXPECT_TRUE(w->formEnabled());
    }
};

}  // namespace

TEST_F(MemoryWindowCodes, DeletedCodesAreShownWithTheFreeLocationsAndMarkTheListChanged)
{
    frmDatiPalm* w = apriLista16();
    ASSERT_EQ(righeGriglia(w), 4);
    // Set beforehand so that the test can see opening the delete dialog clear it.
    w->dbgrdDati->ColonnaCopiata = true;
    w->cmdElimCod->click();
    frmElimCod* dlg = aperta<frmElimCod>();
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(w->formEnabled());
    EXPECT_FALSE(w->dbgrdDati->ColonnaCopiata);  // the copied column belongs to the old list
    QTest::keyClicks(dlg->txtLocIn, QStringLiteral("4"));
    QTest::keyClicks(dlg->txtLocFine, QStringLiteral("4"));
    dlg->cmdOK->click();

    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(righeGriglia(w), 2);  // the free location before it went with it
    // Field 9 counts the free locations: 300 with the list empty, 298 with the two rows of
    // locations 1 and 2 left.
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("298"));
    ui::MsgBoxScript boxes;
    // Answering No to the question about dropping the changes keeps the window open.
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
    w->cmdChiudi->click();
    EXPECT_TRUE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindowCodes, CompactingUpToTheLastRowDeletesThem)
{
    frmDatiPalm* w = apriLista16();
    // The range 3–4 holds the free location and code 1003, so two rows stay and 298 locations are
    // free, as with the plain deletion of 4 alone.
    compatta(w, "3", "4");
    EXPECT_EQ(righeGriglia(w), 2);
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("298"));
}

TEST_F(MemoryWindowCodes, CompactingTheWholeListEmptiesIt)
{
    frmDatiPalm* w = apriLista16();
    // With every row gone, the free count goes back to 300.
    compatta(w, "1", "4");
    EXPECT_EQ(righeGriglia(w), 0);
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("300"));
}

TEST_F(MemoryWindowCodes, CancelledDeletionLeavesTheListUnchanged)
{
    frmDatiPalm* w = apriLista16();
    w->cmdElimCod->click();
    ASSERT_TRUE(aperta<frmElimCod>());
    // ANNULLA gives the window back with no box and no change, so closing asks nothing.
    aperta<frmElimCod>()->cmdAnnulla->click();
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(righeGriglia(w), 4);
    w->cmdChiudi->click();  // nothing changed: no question
    EXPECT_FALSE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindowCodes, CompressedViewShowsTheListAndGivesTheWindowBack)
{
    frmDatiPalm* w = apriLista16();
    ASSERT_TRUE(w->cmdVisualComp->isVisible());
    w->cmdVisualComp->click();
    frmVisualComp* view = aperta<frmVisualComp>();
    ASSERT_TRUE(view);
    EXPECT_FALSE(w->formEnabled());
    EXPECT_EQ(view->txtDati[0]->text(), QStringLiteral("7"));
    EXPECT_EQ(view->txtDati[1]->text(), QStringLiteral("Impianto 7"));
    const QAbstractItemModel* m = view->dbgrdDati->model();
    // There are three rows against the grid's four: the free location is not listed, so row 2
    // holds 1003, the fourth location.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("1001"));
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("X"));
    EXPECT_EQ(m->index(2, 5).data().toString(), QStringLiteral("1003"));
    // The view's file lives only while the view is open; closing the view deletes it.
    EXPECT_TRUE(QFile::exists(frmVisualComp::FileCompatto()));

    view->cmdChiudi->click();
    EXPECT_TRUE(w->formEnabled());
    EXPECT_FALSE(QFile::exists(frmVisualComp::FileCompatto()));
    EXPECT_EQ(righeGriglia(w), 4);
    w->cmdChiudi->click();  // the view changed nothing: no question
    EXPECT_FALSE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindowCodes, CompressedViewOfAnEmptyListDoesNotOpen)
{
    archivio(8, {}, 1);
    memoria({}, 8, sim::Chip::C24LC16);
    ui::MsgBoxScript boxes;
    // Opening an empty memory shows one box saying that it holds no codes.
    boxes.expect(ui::Answer::OK, msgNessunCodice);
    frmDatiPalm* w = apri();
    boxes.verify();
    w->cmdVisualComp->click();
    // With no codes, the view is not opened and the window stays usable.
    EXPECT_FALSE(aperta<frmVisualComp>());
    EXPECT_TRUE(w->formEnabled());
}
