// The memory window's add-codes button: the dialog gets the list and the key seen at the reading,
// and what it adds reaches the grid, the free count, the modified mark and, through SALVA, the
// memory and the key.
#include "codes/frmAddCod.h"
#include "platform/Causa.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/MemoriaFixture.h"
#include "transmitters/DbChiave.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

const QList<Loc> ConUnaLibera{{1001, true}, {0}, {1002, false, true}};

class MemoryWindowAddCodes : public MemoriaChiaveTest {
protected:
    frmAddCod* aggiungi(frmDatiPalm* w)
    {
        w->cmdAddCod->click();
        return aperta<frmAddCod>();
    }
    // A virtual code of key 22 taken into the free location, then SALVA with the disk filling up at
    // the copy to Old, after the key's file took its copy's place.
    frmDatiPalm* salvaConDiscoPienoDopoLaChiave()
    {
        archivio(7, ConUnaLibera);
        memoria(ConUnaLibera, 7);
        inserisciChiave(22, 400000, 400049, QStringLiteral("UFFICIO"));
        frmDatiPalm* w = apri();
        frmAddCod* dlg = aggiungi(w);
        if (!dlg)
            return nullptr;
        dlg->ckCh[1]->click();
        QTest::keyClicks(dlg->txtNumCodVirt, QStringLiteral("1"));
        dlg->cmdOK->click();
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, platform::TestoCausa(platform::Causa::DiscoPieno));
        DiscoCheSiRiempie disco(dati.path(QStringLiteral("Old/Dati7.pgm")));
        w->cmdSalva->click();
        EXPECT_TRUE(disco.pieno());
        return w;
    }
    QStringList codiciGriglia(frmDatiPalm* w)
    {
        QStringList codici;
        for (int r = 0; r < righeGriglia(w); ++r)
            codici << w->dbgrdDati->model()->index(r, GrigliaCodici::colCodTrasm).data().toString();
        return codici;
    }
};

}  // namespace

TEST_F(MemoryWindowAddCodes, TypedCodesFillTheFreeLocationThenFollowTheList)
{
    archivio(7, ConUnaLibera);
    memoria(ConUnaLibera, 7);
    frmDatiPalm* w = apri();
    w->dbgrdDati->ColonnaCopiata = true;
    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(w->formEnabled());
    EXPECT_FALSE(w->dbgrdDati->ColonnaCopiata);
    EXPECT_FALSE(dlg->frmCodVirt->isVisible());  // no key in the programmer
    EXPECT_EQ(dlg->MaxCod, 1000);
    EXPECT_EQ(dlg->windowRect().top(), w->windowRect().top() + ui::TwipsToPx(300));

    QTest::keyClicks(dlg->txtNumTrasm, QStringLiteral("2"));
    QTest::keyClicks(dlg->txtCodPart, QStringLiteral("5000"));
    dlg->cmdOK->click();
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(codiciGriglia(w), (QStringList{"1001", "5000", "1002", "5001"}));
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("996"));

    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
    w->cmdChiudi->click();  // the window knows the list changed
    EXPECT_TRUE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindowAddCodes, ACancelledDialogChangesNothing)
{
    archivio(7, ConUnaLibera);
    memoria(ConUnaLibera, 7);
    frmDatiPalm* w = apri();
    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    QTest::keyClicks(dlg->txtNumTrasm, QStringLiteral("2"));
    dlg->cmdAnnulla->click();
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("998"));
    w->cmdChiudi->click();  // nothing to ask
    EXPECT_FALSE(frmDatiPalm::Aperta());
}

TEST_F(MemoryWindowAddCodes, KeyCodesAreChosenThenReservedBySave)
{
    archivio(7, ConUnaLibera);
    memoria(ConUnaLibera, 7);
    auto key = sim::VirtualKey::fresh(22, 400000, 400049);
    key.setLabel(QStringLiteral("UFFICIO"));
    key.reserve(400000);
    chiave.plug(key);
    frmDatiPalm* w = apri();
    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->txtEtichetta->text().trimmed(), QStringLiteral("UFFICIO"));
    EXPECT_EQ(dlg->txtInt->text(), QStringLiteral("400000 - 400049"));
    EXPECT_EQ(dlg->txtCodVirtDisp->text(), QStringLiteral("49"));

    dlg->ckCh[1]->click();
    QTest::keyClicks(dlg->txtNumCodVirt, QStringLiteral("2"));
    dlg->cmdOK->click();
    EXPECT_EQ(codiciGriglia(w), (QStringList{"1001", "400001", "1002", "400002"}));
    auto copia = dao::Database::open(copiaChiave());
    EXPECT_EQ(copia->scalar(QStringLiteral("SELECT count(*) FROM Codici WHERE Stato = 'L'")).toInt(), 2);
    copia->close();

    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
    w->cmdSalva->click();
    EXPECT_EQ(chiave.key().state(400001), '1');
    EXPECT_EQ(chiave.key().state(400002), '1');
    EXPECT_EQ(chiave.key().state(400003), '0');
    EXPECT_EQ(sim.location(2), CreaRecordLoc(400001, false, true, false, false, 0, Mem24LC64));
    const auto righe = LeggiCodici(dati.archivi(QStringLiteral("Dati7.pgm")));
    EXPECT_EQ(righe.at(3).virt, QStringLiteral("X"));
}

// The disk fills up at the copy to Old, after the key's file took its copy's place: the window stays
// open, its key's copy opens again when the add-codes dialog next needs it, and SALVA pressed again
// with room completes.
TEST_F(MemoryWindowAddCodes, AFullDiskAfterTheKeysCommitKeepsTheWindowAndTheKeyForTheNextDialog)
{
    frmDatiPalm* w = salvaConDiscoPienoDopoLaChiave();
    ASSERT_TRUE(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frmDatiPalm::Aperta(), w);
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(chiave.key().state(400000), '1');

    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->txtCodVirtDisp->text(), QStringLiteral("49"));
    dlg->cmdAnnulla->click();
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
    w->cmdSalva->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_EQ(LeggiCodici(dati.archivi(QStringLiteral("Dati7.pgm"))).at(1).virt, QStringLiteral("X"));
    EXPECT_FALSE(QFile::exists(copiaChiave()));
}

// After a SALVA whose archive step failed once the key's file took its copy, a virtual row whose channel
// is switched goes to the memory again at the next SALVA: its code is confirmed on the key's copy, opened afresh
// from the key's file for it, and SALVA completes.
TEST_F(MemoryWindowAddCodes, AVirtualRowSwitchedAfterTheKeysCommitIsConfirmedAtTheNextSalva)
{
    frmDatiPalm* w = salvaConDiscoPienoDopoLaChiave();
    ASSERT_TRUE(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frmDatiPalm::Aperta(), w);
    EXPECT_FALSE(QFile::exists(copiaChiave()));  // the key's file holds it

    doppioClicNellaGriglia(w, 1, GrigliaCodici::colChD);  // D on: the virtual row goes to the memory again
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
    w->cmdSalva->click();
    boxes.verify();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDatiPalm::Aperta());
    const auto riga = LeggiCodici(dati.archivi(QStringLiteral("Dati7.pgm"))).at(1);
    EXPECT_EQ(riga.cod, QStringLiteral("400000"));
    EXPECT_EQ(riga.virt, QStringLiteral("X"));
    EXPECT_EQ(sim.location(2), CreaRecordLoc(400000, false, true, false, true, 0, Mem24LC64));
    EXPECT_EQ(chiave.key().state(400000), '1');
    EXPECT_FALSE(QFile::exists(copiaChiave()));
}
