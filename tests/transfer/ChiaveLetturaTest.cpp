// The virtual-code key at the end of a memory reading.
#include "tests/transmitters/KeyFixture.h"
#include "transfer/ChiaveLettura.h"
#include "transmitters/ComandiChiave.h"
#include "transmitters/frmLabelVirt.h"
#include "transmitters/frmMessVirt.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Stands for the memory window and the comparison window around the key work.
class Finestra : public ui::ChildWindow {
public:
    Finestra() { setSizeTwips(9000, 6000); }
};

// The ChiaveLettura under test is given the memory window and a ChiaveLavoro, plus a callback that
// picks the window disabled while the key is worked on: the comparison window when diffAperto is
// set, the memory window otherwise. chiave, sim, boxes, dati and the helpers used below come from
// KeyTest.
class KeyAtReading : public KeyTest {
protected:
    void SetUp() override
    {
        KeyTest::SetUp();
        memoria = new Finestra;
        confronto = new Finestra;
        memoria->Show();
        lettura = std::make_unique<ChiaveLettura>(*memoria, chiaveLavoro, [this]() -> ui::ChildWindow* {
            return diffAperto ? confronto.data() : memoria.data();
        });
    }
    void TearDown() override
    {
        // Annulla runs while both windows still exist, since the reading was given the memory
        // window and its callback can return either one.
        lettura->Annulla();
        delete memoria;
        delete confronto;
        KeyTest::TearDown();
    }
    // QPointer members turn null if a window is destroyed elsewhere, so the deletes in TearDown
    // stay harmless.
    QPointer<Finestra> memoria, confronto;
    bool diffAperto = false;
    ChiaveLavoro chiaveLavoro;
    std::unique_ptr<ChiaveLettura> lettura;
};

}  // namespace

TEST_F(KeyAtReading, NewKeyIsRegisteredCopiedAndAskedForItsFirstLabel)
{
    // Key 12 with codes 500 to 549 holds 549 - 500 + 1 = 50 codes, the record count checked below.
    chiave.plug(sim::VirtualKey::fresh(12, 500, 549));  // never labelled
    lettura->Leggi();
    EXPECT_EQ(chiaveLavoro.IdKey, 12);
    EXPECT_EQ(listRows(), 1);
    EXPECT_TRUE(QFileInfo::exists(dati.archivi("Virtuali/Key.$$$")));
    ASSERT_TRUE(chiaveLavoro.RsKey);
    EXPECT_EQ(chiaveLavoro.RsKey->recordCount(), 50);
    EXPECT_FALSE(frmMessVirt::Aperto());

    auto* dialog = openWindow<frmLabelVirt>();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->cmdAnnulla->isVisible());
    // While the label dialog is open the memory window stays disabled; pressing OK enables it
    // again.
    EXPECT_FALSE(memoria->formEnabled());
    QTest::keyClicks(dialog->txtLabelVirt, QStringLiteral("NEGOZIO"));
    QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(memoria->formEnabled());
    // The label is stored padded to 16 characters: "NEGOZIO" is 7 letters followed by 9 blanks.
    EXPECT_EQ(chiave.key().label(), QStringLiteral("NEGOZIO         "));
    EXPECT_EQ(lettura->Info.etichetta, QStringLiteral("NEGOZIO         "));
    EXPECT_EQ(chiaveLavoro.IdKey, 12);
}

TEST_F(KeyAtReading, KnownKeyInLineIsLeftAloneAndTheComparisonWindowTakesTheDisabling)
{
    InfoKey info;
    ASSERT_TRUE(CreaDbChiave(7, info, nullptr));
    // The key's database file is read before the reading, so an unchanged file shows that nothing
    // was written to it.
    const QByteArray before = DataFolder::read(PercorsoDbKey(7));
    diffAperto = true;
    confronto->Show();
    // The log is cleared here so that keyRequests counts only what this reading asks of the key.
    sim.clearLog();
    lettura->Leggi();
    EXPECT_EQ(chiaveLavoro.IdKey, 7);
    EXPECT_EQ(DataFolder::read(PercorsoDbKey(7)), before);
    EXPECT_EQ(keyRequests(QStringLiteral("04")), 4);  // the label, no bitmap word
    EXPECT_TRUE(confronto->formEnabled());
    EXPECT_FALSE(openWindow<frmLabelVirt>());  // labelled already
}

TEST_F(KeyAtReading, NoKeyMeansNoNoticeNoMessageNoCopy)
{
    chiave.unplug();
    lettura->Leggi();
    EXPECT_EQ(chiaveLavoro.IdKey, 0);
    EXPECT_FALSE(QFileInfo::exists(dati.archivi("Virtuali/Key.$$$")));
    EXPECT_EQ(listRows(), 0);
}

TEST_F(KeyAtReading, KeyWithoutCodesOrUnreadableIsGivenUp)
{
    InfoKey info;
    ASSERT_TRUE(CreaDbChiave(7, info, nullptr));
    {
        // The block ends the handle's life before Leggi opens the same file.
        auto db = dao::Database::open(PercorsoDbKey(7));
        db->execute(QStringLiteral("DELETE FROM Codici"));
    }
    // The database was emptied: its counts disagree, it is realigned over no rows, and has no code.
    boxes.expect(ui::Answer::OK, msgCodiciVirtualiEsauriti1 + QStringLiteral("CANTIERE") + msgCodiciVirtualiEsauriti2);
    lettura->Leggi();
    EXPECT_EQ(chiaveLavoro.IdKey, 0);

    // The simulator is set to refuse requests whose packet starts with "0503", so the second
    // reading gives the key up.
    sim.addFault({[](const sim::Request& r) { return r.packet.startsWith(QStringLiteral("0503")); },
                  sim::FaultKind::Refusal, 0, 3});
    boxes.expect(ui::Answer::OK, msgProblemiChiave);
    lettura->Leggi();
    EXPECT_EQ(chiaveLavoro.IdKey, 0);
    EXPECT_TRUE(memoria->formEnabled());
}

TEST_F(KeyAtReading, LabelRefusedByAnotherKeyGivesTheKeyUp)
{
    // The fresh key opens the label dialog. Key 13 is then plugged in its place, so the OK writes
    // the label to a different key and ends in msgProblemiChiave.
    chiave.plug(sim::VirtualKey::fresh(12, 500, 549));
    lettura->Leggi();
    auto* dialog = openWindow<frmLabelVirt>();
    ASSERT_TRUE(dialog);
    chiave.plug(sim::VirtualKey::fresh(13, 1, 5));
    boxes.expect(ui::Answer::OK, msgProblemiChiave);
    QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    EXPECT_EQ(chiaveLavoro.IdKey, 0);
}
