// The memory commands' read and write schemes: exchanges, boxes and their answers.
#include "tests/link/LinkFixture.h"

#include "core/BasLingua.h"
#include "link/DomandaConBox.h"
#include "link/FormatoMemoria.h"
#include "link/SessioneProgresso.h"

using sim::Fault;
using sim::FaultKind;
using ui::Answer;

namespace {

// Byte address of location 7: Loc2Ind gives 00F8 (248) for location 1 and steps six bytes per
// location, so 6 * 7 + 242 = 284, the address the faults below match on.
const uint16_t Loc7 = 6 * 7 + 242;

}  // namespace

class ComandiMemoriaTest : public LinkTest {
protected:
    // Puts a fault on the simulator for the requests quando matches, reordering the arguments into
    // Fault's order; volte is how many matching requests it spoils, and the default -1 spoils
    // every one, as the rows that never succeed show.
    void guasto(std::function<bool(const sim::Request&)> quando, FaultKind tipo, int volte = -1, int param = 0)
    {
        sim.addFault(Fault{std::move(quando), tipo, param, volte});
    }
};

TEST_F(ComandiMemoriaTest, MemoryTypeReadsTheTypeByte)
{
    // The simulated chip decides the answer: no chip reads as 0, a 24LC16 as 1 and a 24LC64 as 2.
    const struct { sim::Chip chip; int16_t tipo; } casi[] = {
        {sim::Chip::None, 0}, {sim::Chip::C24LC16, 1}, {sim::Chip::C24LC64, 2}};
    for (const auto& c : casi) {
        sim.setChip(c.chip);
        EXPECT_EQ(Comunicazione->MemoryType(), c.tipo);
    }
    // The reply for a 24LC64 ends in 02 where this one has 03, so a type byte other than the known
    // ones reads as 0.
    sim.registerCommand(0x01, [](const sim::Request&, QByteArray&) {
        return std::optional<QString>(QStringLiteral("090000030000000000"));
    });
    EXPECT_EQ(Comunicazione->MemoryType(), 0);
}

TEST_F(ComandiMemoriaTest, InstallationNumberQuery)
{
    QString dataMod = QStringLiteral("01-01-2020");
    int32_t id = 99;
    EXPECT_EQ(Comunicazione->InfodbMod(id, dataMod), EsitoNumero::Assente);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(dataMod, QStringLiteral("01-01-2020"));

    sim.setInstallationNumber(32767);
    EXPECT_EQ(Comunicazione->InfodbMod(id, dataMod), EsitoNumero::Letto);
    EXPECT_EQ(id, 32767);
    EXPECT_EQ(dataMod, QString());

    for (const char* primoByte : {"80", "FE"}) {
        // A first byte of 80 or FE makes the stored number invalid: the call gives NonValido and
        // id becomes -1.
        sim.setBytes(0x0010, QLatin1String(primoByte) + QStringLiteral("000001"));
        EXPECT_EQ(Comunicazione->InfodbMod(id, dataMod), EsitoNumero::NonValido) << primoByte;
        EXPECT_EQ(id, -1);
    }

    sim.clearLog();
    // Every read of the number's block comes back with another address, so the query ends with
    // NessunaRisposta and id stays -1.
    guasto(sim::readOf(0x0010), FaultKind::WrongAddress);
    EXPECT_EQ(Comunicazione->InfodbMod(id, dataMod), EsitoNumero::NessunaRisposta);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(richieste(), 1);  // a wrong address is not asked again
}

TEST_F(ComandiMemoriaTest, HeaderQuery)
{
    sim.setHeader(120, 97, QStringLiteral("111101010101FFFF"));
    int16_t pointer = -5, numUte = -5;
    QString strip;
    EXPECT_EQ(Comunicazione->InfoPalm(pointer, numUte, strip), EsitoTestata::Letta);
    EXPECT_EQ(numUte, 120);
    EXPECT_EQ(pointer, 97);
    EXPECT_EQ(strip, QStringLiteral("111101010101FFFF"));

    // A refused first try of each block is repeated.
    guasto(sim::readOf(0x0000), FaultKind::WrongCommand, 2);
    guasto(sim::readOf(0x0006), FaultKind::WrongAddress, 2);
    sim.clearLog();
    EXPECT_EQ(Comunicazione->InfoPalm(pointer, numUte, strip), EsitoTestata::Letta);
    // Each of the two blocks, at 0000 and 0006, takes two spoiled replies and then the good third,
    // so 3 + 3 = 6 exchanges.
    EXPECT_EQ(richieste(), 6);
    EXPECT_EQ(numUte, 120);
}

TEST_F(ComandiMemoriaTest, UninitialisedHeaderNeverCountsBeyondTheCapacity)
{
    // Each row must read as NonInizializzata with both counts reset to 0: a blank chip with tipo
    // 0, counts of 1001 on a 24LC64 or 301 on a 24LC16 (location 300 ends at 07FA + 6 = 0800, the
    // 2048 bytes of a 24LC16), or a second count of 7FFF.
    const struct { sim::Chip chip; int numLoc, numCod; int16_t tipo; } casi[] = {
        {sim::Chip::C24LC64, 0xFFFF, 0xFFFF, 0},                // a blank chip
        {sim::Chip::C24LC64, 1001, 3, Mem24LC64},
        {sim::Chip::C24LC16, 301, 3, Mem24LC16},
        {sim::Chip::C24LC16, 20, 0x7FFF, Mem24LC16},
    };
    for (const auto& c : casi) {
        sim.setChip(c.chip);
        sim.setHeader(c.numLoc, c.numCod, QStringLiteral("111101010101FFFF"));
        int16_t pointer = -5, numUte = -5;
        QString strip;
        EXPECT_EQ(Comunicazione->InfoPalm(pointer, numUte, strip, c.tipo), EsitoTestata::NonInizializzata) << c.numLoc;
        EXPECT_EQ(numUte, 0);
        EXPECT_EQ(pointer, 0);
    }
}

TEST_F(ComandiMemoriaTest, HeaderWithTheSecondBlockSilent)
{
    sim.setHeader(12, 10, QStringLiteral("2211050505050000"));
    guasto(sim::readOf(0x0006), FaultKind::Silence);
    int16_t pointer = -5, numUte = -5;
    QString strip;
    // The first block has already given pointer (10) and the strip's first two bytes ("2211");
    // those stay, and numUte becomes -1 to mark the failure.
    EXPECT_EQ(Comunicazione->InfoPalm(pointer, numUte, strip), EsitoTestata::NessunaRisposta);
    EXPECT_EQ(numUte, -1);
    EXPECT_EQ(pointer, 10);
    EXPECT_EQ(strip, QStringLiteral("2211"));
    EXPECT_EQ(richieste(sim::readOf(0x0006)), 3);  // one empty reply ends the query
}

TEST_F(ComandiMemoriaTest, WriteSchemeBoxesAndAnswers)
{
    sim.setChip(sim::Chip::C24LC64);
    // Each row gives how many write echoes go wrong and the answers to the error box, then the
    // expected exchanges, whether location 7 holds the record and whether the session ends up
    // interrupted.
    const struct {
        const char* nome;
        int volte;
        std::vector<Answer> risposte;
        int scambi;
        bool scritta, interrotta;
    } casi[] = {
        {"echo wrong once", 1, {}, 2, true, false},
        {"two wrong echoes bring the box; Retry gives three more", 4, {Answer::Retry}, 5, true, false},
        {"Retry twice, then Ignore", -1, {Answer::Retry, Answer::Retry, Answer::Ignore}, 8, true, false},
        {"Abort", -1, {Answer::Abort}, 2, true, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        sim.setLocation(7, 0, false, false, false, false, 0);
        sim.clearFaults();
        sim.clearLog();
        // Abort stops the session under way; it is created hidden, so only Interrotta is checked.
        SessioneProgresso sessione(nullptr, capTrasferimentoCodici, {.visibile = false});  // the write under way
        guasto(sim::writeOf(Loc7), FaultKind::WrongEcho, c.volte);
        ui::MsgBoxScript script;
        for (Answer a : c.risposte)
            script.expect(a, msgErroreScrittura + QStringLiteral("7"));
        // The X strings set the first and third channels and 300 is the counter, which per the
        // record format gives 87D61250012C.
        ScriviLoc(7, 1234567, QStringLiteral("X"), QStringLiteral(" "), QStringLiteral("X"), QString(), 300, Mem24LC64, DomandaConBox);
        // Two wrong echoes bring the box and each Retry allows three more tries, so Retry, Retry,
        // Ignore on a fault that never ends gives 2 + 3 + 3 = 8; with four faults, the third try
        // after Retry is the fifth exchange.
        EXPECT_EQ(richieste(), c.scambi);
        EXPECT_EQ(sim.location(7), c.scritta ? QStringLiteral("87D61250012C") : QStringLiteral("FFFFFFFFFFFF"));
        EXPECT_EQ(sessione.Interrotta(), c.interrotta);
        for (const auto& box : script.shown()) {
            EXPECT_EQ(box.icon, ui::Icon::Critical);
            EXPECT_EQ(box.buttons, ui::Buttons::AbortRetryIgnore);
        }
    }
}

TEST_F(ComandiMemoriaTest, ReadSchemeBoxesAndAnswers)
{
    // Location 7 holds 87D61250012C; each row spoils its reads in one way and answers the box,
    // then checks the exchanges, whether rec was filled and whether the session was stopped.
    sim.setLocation(7, 1234567, true, false, true, false, 300);
    const struct {
        const char* nome;
        FaultKind tipo;
        int volte;
        std::vector<Answer> risposte;
        int scambi;
        bool letta, interrotta;
    } casi[] = {
        {"another location twice", FaultKind::WrongAddress, 2, {}, 3, true, false},
        {"three wrong replies bring the box; Retry gives three more", FaultKind::WrongAddress, 3, {Answer::Retry}, 4, true, false},
        {"a write reply is no read reply; Ignore", FaultKind::WrongCommand, -1, {Answer::Ignore}, 3, false, false},
        {"three refusals are one empty reply; Abort", FaultKind::Refusal, -1, {Answer::Abort}, 3, false, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        sim.clearFaults();
        sim.clearLog();
        SessioneProgresso sessione(nullptr, capLetturaCodici, {.visibile = false});  // the reading under way
        guasto(sim::readOf(Loc7), c.tipo, c.volte);
        ui::MsgBoxScript script;
        for (Answer a : c.risposte)
            script.expect(a, msgErroreLettura + QStringLiteral("7"));
        QString rec = QStringLiteral("prima");
        LeggiLoc(7, rec, DomandaConBox);
        // Reads bring the box after three bad replies, one more than writes, so three wrong
        // addresses then Retry make the fourth exchange the good one; refusals are repeated inside
        // the exchange itself and never reach this count.
        EXPECT_EQ(richieste(), c.scambi);
        EXPECT_EQ(rec, c.letta ? QStringLiteral("87D61250012C") : QStringLiteral("prima"));
        EXPECT_EQ(sessione.Interrotta(), c.interrotta);
    }
}

TEST_F(ComandiMemoriaTest, SilentProgrammerBringsTheBoxesAtOnce)
{
    // With a silent programmer each exchange's three tries give one empty reply and the box comes
    // at once, with no second round as for wrong echoes.
    guasto(sim::writeOf(Loc7), FaultKind::Silence);
    guasto(sim::readOf(0x0020), FaultKind::Silence);
    ui::MsgBoxScript script;
    script.expect(Answer::Ignore, msgErroreScrittura + QStringLiteral("7"));
    script.expect(Answer::Ignore, msgErroreLettura + QStringLiteral("0020"));
    ScriviLoc(7, 5, QStringLiteral("X"), {}, {}, {}, 1, Mem24LC64, DomandaConBox);
    EXPECT_EQ(LeggiPinPalm(DomandaConBox), QString());
    EXPECT_EQ(richieste(sim::writeOf(Loc7)), 3);  // one empty reply: the three tries of the exchange
    EXPECT_EQ(richieste(sim::readOf(0x0020)), 3);
    // Once the first PIN block is given up, the second block at 0026 is never asked for.
    EXPECT_EQ(richieste(sim::readOf(0x0026)), 0);
}

TEST_F(ComandiMemoriaTest, HeaderKeysNumberAndPinWrites)
{
    ScriviTastiRx(QStringLiteral("X"), DomandaConBox);
    ScriviTestata(97, 120, QStringLiteral("2211050505050000"), DomandaConBox);
    // The first two bytes hold numUte (120 = 0078) and the next two pointer (97 = 0061), then the
    // eight strip bytes; ScriviTestata takes pointer first.
    EXPECT_EQ(sim.bytes(0, 16), QStringLiteral("007800612211050505050000FFFFA55A"));
    EXPECT_EQ(LeggiTastiRx(DomandaConBox), QStringLiteral("X"));
    ScriviTastiRx(QString(), DomandaConBox);
    EXPECT_EQ(LeggiTastiRx(DomandaConBox), QString());

    ScriviIdPalm(4321);
    // 4321 = 10E1, stored as the eight digits 000010E1 followed by 0000.
    EXPECT_EQ(sim.bytes(0x10, 6), QStringLiteral("000010E10000"));

    sim.setPin(QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(LeggiPinPalm(DomandaConBox), QStringLiteral("0123456789ABCDEF"));

    ScriviInd(QStringLiteral("0100"), QStringLiteral("A1A2A3A4A5A6"), DomandaConBox);
    QString letti;
    LeggiInd(QStringLiteral("0100"), letti, DomandaConBox);
    EXPECT_EQ(letti, QStringLiteral("A1A2A3A4A5A6"));
}

TEST_F(ComandiMemoriaTest, HeaderWriteGoesOnAfterAGivenUpFirstBlock)
{
    // The first header block never gets a good echo: after its two tries the box is answered
    // Ignore and the write goes on to the second block, which stores the strip's last six bytes.
    guasto(sim::writeOf(0x0000), FaultKind::WrongEcho);
    ui::MsgBoxScript script;
    script.expect(Answer::Ignore, QStringLiteral("Si è verificato un errore in scrittura alla locazione 0000"));
    ScriviTestata(1, 2, QStringLiteral("111101010101FFFF"), DomandaConBox);
    EXPECT_EQ(richieste(sim::writeOf(0x0000)), 2);
    EXPECT_EQ(sim.bytes(6, 6), QStringLiteral("01010101FFFF"));
}

TEST_F(ComandiMemoriaTest, InstallationNumberWriteTriesThreeTimesSilently)
{
    // This write tries three times and asks nothing, where the other writes bring the box after
    // two.
    guasto(sim::writeOf(0x0010), FaultKind::WrongEcho);
    ScriviIdPalm(77);
    EXPECT_EQ(richieste(), 3);
    sim.clearFaults();
    sim.clearLog();
    guasto(sim::writeOf(0x0010), FaultKind::WrongCommand);
    ScriviIdPalm(77);
    EXPECT_EQ(richieste(), 3);  // only this write also wants the command byte 0B
}

TEST_F(ComandiMemoriaTest, SecondPinBlockGivenUp)
{
    sim.setPin(QStringLiteral("0123456789ABCDEF"));
    // Only the second PIN block fails, yet with it given up the whole PIN comes back empty.
    guasto(sim::readOf(0x0026), FaultKind::WrongAddress);
    ui::MsgBoxScript script;
    script.expect(Answer::Ignore, msgErroreLettura + QStringLiteral("0026"));
    EXPECT_EQ(LeggiPinPalm(DomandaConBox), QString());
}

TEST_F(ComandiMemoriaTest, CommandsPutTheirQuestionToTheCallerAndShowNothing)
{
    QStringList domande;
    std::vector<SceltaBlocco> risposte;
    // Stands in for the box: records each question's text and hands back the next scripted answer
    // in order.
    const DomandaBlocco registra = [&](const QString& testo) {
        domande << testo;
        const SceltaBlocco scelta = risposte.front();
        risposte.erase(risposte.begin());
        return scelta;
    };
    ui::MsgBoxScript script;  // no box may appear
    const SessioneProgresso sessione(nullptr, capTrasferimentoCodici, {.visibile = false});

    guasto(sim::writeOf(Loc7), FaultKind::WrongEcho);
    risposte = {SceltaBlocco::Riprova, SceltaBlocco::Annulla};
    // Riprova after the first two wrong echoes allows three more, and Annulla ends the write with
    // false.
    EXPECT_FALSE(ScriviLoc(7, 5, QStringLiteral("X"), {}, {}, {}, 1, Mem24LC64, registra));
    EXPECT_EQ(richieste(sim::writeOf(Loc7)), 5);  // two, then three more after Retry
    EXPECT_FALSE(sessione.Interrotta());          // stopping is the caller's business

    guasto(sim::readOf(Loc7), FaultKind::Silence);
    risposte = {SceltaBlocco::Ignora};
    QString rec = QStringLiteral("prima");
    // A silent read brings one question at once; Ignora gives false and leaves rec as it was.
    EXPECT_FALSE(LeggiLoc(7, rec, registra));
    EXPECT_EQ(rec, QStringLiteral("prima"));

    EXPECT_EQ(domande, (QStringList{msgErroreScrittura + "7", msgErroreScrittura + "7", msgErroreLettura + "7"}));
    EXPECT_TRUE(script.shown().empty());
    sim.clearFaults();
    // With the faults gone the read succeeds without a question, so the count stays 3.
    EXPECT_TRUE(LeggiLoc(7, rec, registra));
    EXPECT_EQ(domande.size(), 3);
}
