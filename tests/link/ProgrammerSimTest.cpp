// The simulator's own behaviour that the link tests rely on without showing it.
#include "tests/link/LinkFixture.h"

#include "link/DomandaConBox.h"

TEST_F(LinkTest, SimulatorServesImagesOfEitherChipAndWrapsAddresses)
{
    EXPECT_FALSE(sim.setImage(QByteArray(1000, '\0')));
    QByteArray image(2048, char(0xFF));
    image[0x07FA] = 0x11;  // first byte of location 300
    ASSERT_TRUE(sim.setImage(image));
    EXPECT_EQ(Comunicazione->MemoryType(), 1);
    QString rec;
    LeggiLoc(300, rec, DomandaConBox);
    EXPECT_EQ(rec, QStringLiteral("11FFFFFFFFFF"));
    QString oltre;
    LeggiInd(QStringLiteral("0FFA"), oltre, DomandaConBox);  // a 24LC16 sees only 11 address bits
    EXPECT_EQ(oltre, rec);

    sim.setChip(sim::Chip::C24LC64);
    EXPECT_EQ(sim.image(), QByteArray(8192, char(0xFF)));
}

TEST_F(LinkTest, SimulatorIgnoresBytesThatAreNoFrameAndStaysInStep)
{
    Comunicazione->ComPalm.write(QByteArray(18, 'x'));
    EXPECT_EQ(Comunicazione->MemoryType(), 2);
    const auto log = sim.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].reply.isEmpty());
    EXPECT_EQ(log[1].request.packet, QStringLiteral("010000000000000000"));
}
