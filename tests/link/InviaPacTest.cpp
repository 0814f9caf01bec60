// The exchange's acceptance and retry rules against the simulator on a real pseudo-terminal.
#include "tests/link/LinkFixture.h"

#include "link/Pacchetto.h"

using sim::Fault;
using sim::FaultKind;

namespace {

// Reads location 1: command 02 to address 00F8, which Loc2Ind gives for location 1.
const QString LetturaLoc1 = QStringLiteral("0200F8000000000000");
// The good reply: 0A, the same address, then the record SetUp stores at location 1.
const QString RispostaLoc1 = QStringLiteral("0A00F887D61250012C");

// One row: the fault, its parameter, how many requests it spoils (-1 for all), and whether
// InviaPac should return the reply.
struct Caso {
    const char* nome;
    FaultKind guasto;
    int param;
    int volte;
    bool accettata;
    int scambi;  // requests the programmer saw
};

}  // namespace

class InviaPacTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        sim.setLocation(1, 1234567, true, false, true, false, 300);
        sim.clearLog();
    }

    void verifica(const Caso& c)
    {
        SCOPED_TRACE(c.nome);
        sim.clearFaults();
        sim.clearLog();
        // An empty predicate puts the fault on every request.
        sim.addFault(Fault{{}, c.guasto, c.param, c.volte});
        EXPECT_EQ(Comunicazione->InviaPac(LetturaLoc1), c.accettata ? RispostaLoc1 : QString());
        EXPECT_EQ(richieste(), c.scambi);
    }
};

TEST_F(InviaPacTest, AcceptsOnlyExactlyEighteenGoodBytesAndRetriesTheRest)
{
    // Refusals, broken pairs and wrong lengths are retried up to three tries; a reply in two
    // chunks or 100 ms late is still taken on the first try.
    const Caso casi[] = {
        {"refusal, three times", FaultKind::Refusal, 0, -1, false, 3},
        {"refusal twice, then the reply", FaultKind::Refusal, 0, 2, true, 3},
        {"broken first pair once", FaultKind::BrokenPair, 0, 1, true, 2},
        {"broken last pair, three times", FaultKind::BrokenPair, 8, -1, false, 3},
        {"19 bytes once", FaultKind::Length, 19, 1, true, 2},
        {"20 bytes, three times", FaultKind::Length, 20, -1, false, 3},
        {"reply in two chunks", FaultKind::Split, 60, -1, true, 1},
        {"reply 100 ms late", FaultKind::Late, 100, -1, true, 1},
    };
    for (const Caso& c : casi)
        verifica(c);
    // The command byte is not judged here.
    sim.clearFaults();
    sim.addFault(Fault{{}, FaultKind::WrongCommand, 0, 1});
    // A wrong command byte comes back as is, for the callers to judge.
    EXPECT_EQ(Comunicazione->InviaPac(LetturaLoc1), QStringLiteral("0B00F887D61250012C"));
}

TEST_F(InviaPacTest, WaitsItsTimeOutOnSilenceAndShortReplies)
{
    // Silence and a 17-byte reply are waited out and then retried, unlike refusals.
    const Caso casi[] = {
        {"silence", FaultKind::Silence, 0, -1, false, 3},
        {"silence once", FaultKind::Silence, 0, 1, true, 2},
        {"17 bytes once", FaultKind::Length, 17, 1, true, 2},
        // The late half of the first reply spoils the second try, which the third try discards.
        {"first reply's halves 400 ms apart", FaultKind::Split, 400, 1, true, 3},
    };
    for (const Caso& c : casi)
        verifica(c);
}

TEST_F(InviaPacTest, KeyRequestsWaitOneSecond)
{
    // The simulator answers command 05 with 0D and the request's remaining bytes.
    sim.registerCommand(0x05, [](const sim::Request& r, QByteArray&) {
        return std::optional<QString>(QStringLiteral("0D") + r.packet.mid(2));
    });
    for (const char* richiesta : {"050600000000000000", "050700000000000000"}) {
        sim.clearLog();
        // Both key requests still take a reply 600 ms late on the first exchange.
        sim.addFault(Fault{{}, FaultKind::Late, 600, 1});
        EXPECT_EQ(Comunicazione->InviaPac(QString::fromLatin1(richiesta)), QStringLiteral("0D") + QString::fromLatin1(richiesta).mid(2));
        EXPECT_EQ(richieste(), 1) << richiesta;
    }
}

TEST_F(InviaPacTest, SendsTheFrameAndReturnsNothingOnAClosedPort)
{
    EXPECT_EQ(Comunicazione->InviaPac(QStringLiteral("010000000000000000")), QStringLiteral("090000020000000000"));
    // The bytes on the wire are exactly CodificaPac's frame of the packet.
    EXPECT_EQ(sim.log().front().request.raw, CodificaPac(QStringLiteral("010000000000000000")));
    // Unloading the transport window closes the port, after which InviaPac returns empty and sends
    // nothing.
    frmCom::Scarica();
    sim.clearLog();
    EXPECT_EQ(Comunicazione->InviaPac(LetturaLoc1), QString());
    EXPECT_EQ(richieste(), 0);
}
