// The memory window end to end against the simulator: read a memory, change it through the grid,
// the column keys, the installers' import or the conversion, SALVA, and read it back.
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/MemoriaFixture.h"

#include "transfer/frmDifferenze.h"

#include <QHeaderView>
#include <QTest>

namespace {

class MemoryWindowSave : public MemoriaTest {
protected:
    void doppioClic(frmDatiPalm* w, int riga, int colonna)
    {
        GrigliaCodici* g = w->dbgrdDati;
        const QPoint punto = g->visualRect(g->model()->index(riga, colonna)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
    }
    void salva(frmDatiPalm* w)
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
        w->cmdSalva->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

const QList<Loc> Tre{{1001, true, false, false, false, 9}, {1002, false, true}, {1003, false, false, true}};

}  // namespace

TEST_F(MemoryWindowSave, ReadChangeSaveAndReadBackUnchanged)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    doppioClic(w, 0, 4);  // D on for location 1
    int16_t a = 1;
    w->dbgrdDati->RiempiColonna(a);  // A on everywhere
    salva(w);
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, false, false, true, 9, Mem24LC64));
    EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, true, true, false, false, 0, Mem24LC64));
    const auto archiviate = LeggiCodici(dati.archivi(QStringLiteral("Dati7.pgm")));
    EXPECT_EQ(archiviate.at(0).canali, QStringLiteral("X  X"));
    EXPECT_FALSE(archiviate.at(0).daAggior);
    EXPECT_TRUE(QFile::exists(dati.path(QStringLiteral("Old/Dati7.pgm"))));

    // Read back: memory and archive agree, so no comparison, and the grid shows the change.
    w = apri();
    EXPECT_FALSE(aperta<frmDifferenze>());
    EXPECT_EQ(w->dbgrdDati->model()->index(0, 4).data().toString(), QStringLiteral("X"));
    EXPECT_EQ(w->dbgrdDati->model()->index(2, 1).data().toString(), QStringLiteral("X"));
}

// The disk fills up while SALVA stores the list it has just written into the memory (the archive
// file's copy to Old outgrows the room): the window stays open on its working copy, with the text
// typed in it, and says that the memory was written and the archive not. SALVA pressed again once
// there is room stores the list and the text.
TEST_F(MemoryWindowSave, AFullDiskAfterTheWriteKeepsTheWindowAndSalvaAgainStoresTheList)
{
    archivio(7, Tre);
    Gonfia(dati.archivi("Dati7.pgm"));
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    ASSERT_FALSE(aperta<frmDifferenze>());
    w->dbgrdDati->setFocus();
    w->dbgrdDati->setCurrentIndex(w->dbgrdDati->model()->index(0, GrigliaCodici::colCogUte));
    QTest::keyClick(w->dbgrdDati, Qt::Key_F2);
    auto* editor = w->dbgrdDati->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("VERDI"));
    QTest::keyClick(editor, Qt::Key_Return);
    doppioClic(w, 1, 4);  // D on for location 2
    salvaSuDiscoPieno(w->cmdSalva, "Dati7.pgm");
    ASSERT_EQ(frmDatiPalm::Aperta(), w);
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, false, true, false, true, 0, Mem24LC64));
    EXPECT_EQ(w->dbgrdDati->model()->index(0, GrigliaCodici::colCogUte).data().toString(), QStringLiteral("VERDI"));

    salva(w);
    EXPECT_FALSE(frmDatiPalm::Aperta());
    const auto archiviate = LeggiCodici(dati.archivi("Dati7.pgm"));
    ASSERT_EQ(archiviate.size(), 3u);
    EXPECT_EQ(archiviate.at(0).cog, QStringLiteral("VERDI"));
    EXPECT_EQ(archiviate.at(1).canali, QStringLiteral(" X X"));
    EXPECT_FALSE(QFile::exists(copia()));
}

TEST_F(MemoryWindowSave, ColumnKeysReachTheGridFromAnywhereInTheWindow)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    QHeaderView* h = w->dbgrdDati->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2));
    QTest::keyClick(w->cmdStrip, Qt::Key_Insert, Qt::ControlModifier);
    for (const Riga& r : LeggiCodici(copia()))
        EXPECT_EQ(r.canali.at(0), 'X') << r.loc;
    EXPECT_EQ(w->dbgrdDati->model()->index(2, 1).data().toString(), QStringLiteral("X"));
}

TEST_F(MemoryWindowSave, ConvertedListGoesIntoANew24LC64)
{
    const QList<Loc> sedici{{1001, true}, {1001, false, true}, {1002, false, false, true}};
    archivio(8, sedici, 1);
    memoria(sedici, 8, sim::Chip::C24LC16);
    frmDatiPalm* w = apri();
    ASSERT_TRUE(w->cmdConvTo64->isVisible());
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Yes, msgConversione64);
        w->cmdConvTo64->click();
    }
    EXPECT_FALSE(w->cmdConvTo64->isVisible());
    EXPECT_TRUE(w->txtTastiRx->isVisible());
    EXPECT_EQ(w->txtDati[10]->text(), "1000" + capParolaCodici + "(24LC64)");
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("998"));
    EXPECT_EQ(w->dbgrdDati->model()->rowCount(), 2);

    sim.setChip(sim::Chip::C24LC64);  // a new, blank memory
    salva(w);
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, true, false, false, 0, Mem24LC64));
    EXPECT_EQ(sim.bytes(0x10, 4), Long2Hex8(8));
    EXPECT_EQ(campo(8, QStringLiteral("TipoMem")).toInt(), 2);
}

// The question about a memory that holds codes needs its header: one that cannot be read is asked
// again or stops the write, and the codes stay.
TEST_F(MemoryWindowSave, AfterAConversionAHeaderThatCannotBeReadStopsTheWrite)
{
    const QList<Loc> sedici{{1001, true}, {1001, false, true}, {1002, false, false, true}};
    archivio(8, sedici, 1);
    memoria(sedici, 8, sim::Chip::C24LC16);
    frmDatiPalm* w = apri();
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Yes, msgConversione64);
        w->cmdConvTo64->click();
    }
    memoria(Tre, 9);  // a 24LC64 that holds codes
    const QString primo = sim.location(1);
    sim.addFault({sim::readOf(0x0000), sim::FaultKind::Silence, 0, -1});
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Retry, msgProblemiCollegamento).expect(ui::Answer::Cancel, msgProblemiCollegamento);
        w->cmdSalva->click();
    }
    EXPECT_EQ(sim.location(1), primo);
    EXPECT_EQ(frmDatiPalm::Aperta(), w);
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(campo(8, QStringLiteral("TipoMem")).toInt(), 1);
}

TEST_F(MemoryWindowSave, InstallersCodesComeInThroughTheButton)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")), {{1, "5005", "XX  ", "TECNICO"}});
    frmDatiPalm* w = apri();
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgManutentoriAggiunti);
        w->cmdImpMan->click();
    }
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("996"));
    EXPECT_EQ(w->dbgrdDati->model()->rowCount(), 4);
    salva(w);
    EXPECT_EQ(sim.location(4), CreaRecordLoc(5005, true, true, false, false, 0, Mem24LC64));
    EXPECT_EQ(LeggiCodici(dati.archivi(QStringLiteral("Dati7.pgm"))).at(3).uman, QStringLiteral("X"));
}
