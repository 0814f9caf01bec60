// The memory window's import button: the import dialog opens over the window on another
// installation of the memory's type, each run refreshes the window's list while the window waits,
// and the dialog's closing gives the window back; SALVA then writes the imported codes.
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/MemoriaFixture.h"

#include "codes/frmImpCod.h"

#include <QComboBox>

namespace {

using MemoryWindowImport = MemoriaTest;

const QList<Loc> Tre{{1001, true}, {1002, false, true}, {1003, false, false, true}};

}  // namespace

TEST_F(MemoryWindowImport, ImportedCodesReachTheListAndTheMemory)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    archivio(8, {{2001, true, false, false, true}, {1002, true}});
    archivio(9, {{3001, true}}, 1);
    frmDatiPalm* w = apri();
    ASSERT_EQ(righeGriglia(w), 3);
    w->dbgrdDati->ColonnaCopiata = true;
    w->cmdImpCod->click();
    frmImpCod* dlg = aperta<frmImpCod>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowRect().topLeft(), w->windowRect().topLeft());
    EXPECT_FALSE(w->formEnabled());
    EXPECT_FALSE(w->dbgrdDati->ColonnaCopiata);
    EXPECT_EQ(dlg->dbcmbID->count(), 1);
    EXPECT_EQ(dlg->dbcmbID->currentText(), QStringLiteral("8"));
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgCodiciGiaRegistrati);
        dlg->cmdSelAll->click();
    }
    EXPECT_EQ(righeGriglia(w), 4);
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("996"));
    EXPECT_FALSE(w->formEnabled());  // the dialog is still open
    dlg->cmdChiudi->click();
    EXPECT_TRUE(w->formEnabled());
    {
        ui::MsgBoxScript boxes;  // the import marked the list modified
        boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
        w->cmdChiudi->click();
    }
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
        w->cmdSalva->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(sim.location(4), CreaRecordLoc(2001, true, false, false, true, 1, Mem24LC64));
}

// A run that fails halfway keeps the rows it wrote: the window shows them and asks before they are
// dropped.
TEST_F(MemoryWindowImport, ARunThatFailsHalfwayShowsTheRowsItWroteAndMarksTheListChanged)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    archivio(8, {{2001, true}, {2002, true}});
    frmDatiPalm* w = apri();
    dao::Database::open(copia())->execute(
        "CREATE TRIGGER disco_pieno BEFORE INSERT ON Codici WHEN NEW.CodTrasm = '2002' "
        "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    w->cmdImpCod->click();
    frmImpCod* dlg = aperta<frmImpCod>();
    ASSERT_NE(dlg, nullptr);
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "Errore imprevisto");  // the engine's own text goes to the log only
        dlg->cmdSelAll->click();
    }
    EXPECT_EQ(righeGriglia(w), 4);
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("996"));
    dlg->cmdChiudi->click();
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
    w->cmdChiudi->click();
    EXPECT_EQ(frmDatiPalm::Aperta(), w);
}

TEST_F(MemoryWindowImport, TheInstallationReadIsLeftOutOfTheSourcesWhateverItsNumber)
{
    archivio(65537, Tre);  // its low sixteen bits read 1
    memoria(Tre, 65537);
    archivio(1, {{2001, true}});
    archivio(40000, {{4001, true}});
    frmDatiPalm* w = apri();
    ASSERT_EQ(righeGriglia(w), 3);
    w->cmdImpCod->click();
    frmImpCod* dlg = aperta<frmImpCod>();
    ASSERT_NE(dlg, nullptr);
    QStringList offerte;
    for (int i = 0; i < dlg->dbcmbID->count(); ++i)
        offerte << dlg->dbcmbID->itemText(i);
    EXPECT_EQ(offerte, QStringList({"1", "40000"}));
    dlg->cmdChiudi->click();
    EXPECT_TRUE(w->formEnabled());
}
