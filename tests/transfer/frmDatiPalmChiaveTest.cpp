// The memory window with a virtual-code key in the programmer: the reading, and SALVA of the key.
#include "app/Avvio.h"
#include "platform/Causa.h"
#include "sim/ChiaveSim.h"
#include "tests/support/FileTenuto.h"
#include "tests/transfer/MemoriaFixture.h"
#include "transfer/frmDifferenze.h"
#include "transmitters/DbChiave.h"
#include "transmitters/frmLabelVirt.h"

#include <QDir>
#include <QTest>

namespace {

const QList<Loc> DueCodici{{1001, true, false, false, false, 9}, {1002, false, true, false, false, 4}};

using MemoryWindowKey = MemoriaChiaveTest;

}  // namespace

TEST_F(MemoryWindowKey, ReadingRegistersANewKeyAsksItsLabelAndClosingDropsItsCopy)
{
    archivio(7, DueCodici);
    memoria(DueCodici, 7);
    chiave.plug(sim::VirtualKey::fresh(21, 300000, 300099));
    frmDatiPalm* w = apri();
    EXPECT_EQ(DbLstVirt->scalar(QStringLiteral("SELECT count(*) FROM Lista WHERE ID = 21")).toInt(), 1);
    EXPECT_TRUE(QFile::exists(PercorsoDbKey(21)));
    EXPECT_TRUE(QFile::exists(copiaChiave()));
    auto* etichetta = aperta<frmLabelVirt>();
    ASSERT_TRUE(etichetta);
    EXPECT_FALSE(w->formEnabled());
    QTest::keyClicks(etichetta->txtLabelVirt, QStringLiteral("VILLA"));
    QTest::mouseClick(etichetta->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(chiave.key().label(), QStringLiteral("VILLA           "));

    w->cmdChiudi->click();
    EXPECT_FALSE(QFile::exists(copiaChiave()));
    EXPECT_TRUE(QFile::exists(PercorsoDbKey(21)));
}

TEST_F(MemoryWindowKey, KeyFoundWhileTheComparisonWindowWaitsDisablesThatWindow)
{
    archivio(7, DueCodici);
    memoria({{1001, true, false, false, false, 9}, {1999, false, true, false, false, 4}}, 7);
    inserisciChiave(22, 400000, 400049, QStringLiteral("UFFICIO"));
    frmDatiPalm* w = apri();
    auto* confronto = aperta<frmDifferenze>();
    ASSERT_TRUE(confronto);
    EXPECT_TRUE(confronto->formEnabled());  // enabled again after the key work
    EXPECT_FALSE(w->formEnabled());         // waits for the comparison
    EXPECT_TRUE(QFile::exists(copiaChiave()));
    EXPECT_FALSE(aperta<frmLabelVirt>());
}

// SALVA cannot put the key's working copy in the place of the key's file, which another program
// (a backup tool) reads past the wait: the box names the file in use and says that the memory was
// written and the archive not, and the window stays. Giving up then (ANNULLA) leaves no working
// copy of the key behind, and the key's file as it was.
TEST_F(MemoryWindowKey, GivingUpAfterASalvaThatCouldNotStoreTheKeysFileDropsTheKeysCopy)
{
    archivio(7, DueCodici);
    memoria(DueCodici, 7);
    inserisciChiave(23, 500000, 500049, QStringLiteral("CANTIERE"));
    frmDatiPalm* w = apri();
    ASSERT_TRUE(QFile::exists(copiaChiave()));
    const QString fileChiave = PercorsoDbKey(23);
    const QByteArray prima = DataFolder::read(fileChiave);
    {
        AttesaBreve attesa(200);
        FileTenuto altroProgramma(fileChiave, {}, FileTenuto::Presa::Lettura);
        ASSERT_TRUE(altroProgramma.tiene()) << altroProgramma.errore().toStdString();
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "'" + fileChiave + "': " + platform::TestoCausa(platform::Causa::InUso));
        w->cmdSalva->click();
        boxes.verify();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown().at(0).text.contains(msgMemoriaScrittaArchivioNo)) << boxes.shown().at(0).text.toStdString();
    }
    ASSERT_EQ(frmDatiPalm::Aperta(), w);

    ui::MsgBoxScript boxes;  // nothing was changed: no question
    w->cmdChiudi->click();
    EXPECT_FALSE(w->isLoaded());
    EXPECT_FALSE(QFile::exists(copiaChiave()));
    EXPECT_EQ(DataFolder::read(fileChiave), prima);
}
