// The memory window reading a memory with a virtual-code key in the programmer.
#include "app/Avvio.h"
#include "sim/ChiaveSim.h"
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
    auto key = sim::VirtualKey::fresh(22, 400000, 400049);
    key.setLabel(QStringLiteral("UFFICIO"));
    chiave.plug(key);
    frmDatiPalm* w = apri();
    auto* confronto = aperta<frmDifferenze>();
    ASSERT_TRUE(confronto);
    EXPECT_TRUE(confronto->formEnabled());  // enabled again after the key work
    EXPECT_FALSE(w->formEnabled());         // waits for the comparison
    EXPECT_TRUE(QFile::exists(copiaChiave()));
    EXPECT_FALSE(aperta<frmLabelVirt>());
}
