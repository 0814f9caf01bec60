// The serial settings window: port probe, choice, OK / ANNULLA and the link test.
#include "tests/link/LinkFixture.h"

#include "core/BasLingua.h"
#include "link/Trasferimento.h"
#include "link/frmImpCom.h"
#include "platform/Causa.h"
#include "tests/support/DiscoPieno.h"

#include <QDir>
#include <cerrno>

#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>

using ui::Answer;

namespace {

// One flag per port button in Com, in port order, showing which ports the probe left selectable.
std::vector<bool> abilitate(const frmImpCom& w)
{
    std::vector<bool> out;
    for (QRadioButton* o : w.Com)
        out.push_back(o->isEnabled());
    return out;
}

// Returns the number of the first checked port, counted from 1 as the COM setting is, or 0 when no
// button is checked.
int scelta(const frmImpCom& w)
{
    for (int i = 0; i < comm::NumeroPorte; ++i)
        if (w.Com[i]->isChecked())
            return i + 1;
    return 0;
}

}  // namespace

// COM1: the simulator, open in the transport window; COM2: in use by another program; COM3: a
// second programmer; COM4: a device that does not exist; COM5 to COM8: nothing.
class frmImpComTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        PuntaPorta(2, occupata.portPath());
        PuntaPorta(3, secondo.portPath());
        PuntaPorta(4, QStringLiteral("/dev/quorix-nessuna"));
        // Holding the busy simulator's port open here is what makes COM2 unusable to the probe.
        altroProgramma.setPortName(occupata.portPath());
        ASSERT_TRUE(altroProgramma.open(QIODevice::ReadWrite));
    }

    void TearDown() override
    {
        // A test may leave the settings window open, so it is unloaded before the base fixture
        // tears the link down.
        if (frmImpCom::Aperta())
            frmImpCom::Aperta()->Unload();
        LinkTest::TearDown();
    }

    // Opens the settings window through Mostra and returns it. Callers use it only where Mostra is
    // expected to open the window.
    frmImpCom& apri()
    {
        frmImpCom::Mostra();
        EXPECT_TRUE(frmImpCom::Aperta());
        return *frmImpCom::Aperta();
    }

    // Returns the COM key's value alone: a setting written as COM=9 reads back as 9.
    QString setupCom() const { return LeggiSetup(QStringLiteral("COM")); }

    sim::ProgrammerSim occupata, secondo;
    QSerialPort altroProgramma;
};

TEST_F(frmImpComTest, ProbesThePortsAndSelectsTheConfiguredOne)
{
    frmImpCom& w = apri();
    EXPECT_FALSE(Comunicazione->Caricato());  // its port is free for the probe and the test
    // Only COM1 and COM3 can be opened: COM2 is held by altroProgramma, COM4 has no device and
    // COM5 to COM8 point nowhere.
    EXPECT_EQ(abilitate(w), (std::vector<bool>{true, false, true, false, false, false, false, false}));
    EXPECT_EQ(scelta(w), 1);
    EXPECT_EQ(w.Com[0]->text(), QStringLiteral("COM1"));
    EXPECT_EQ(w.Com[0]->toolTip(), sim.portPath());
    EXPECT_EQ(w.windowTitle(), capImpostazioneSeriale);
}

TEST_F(frmImpComTest, NothingSelectedForAnUnusableSetting)
{
    // A port beyond the eight, port zero and the busy COM2 each leave every button unchecked.
    for (const char* com : {"COM=9", "COM=0", "COM=2"}) {
        ScriviSetup(QStringLiteral("COM"), QString::fromLatin1(com));
        frmImpCom& w = apri();
        EXPECT_EQ(scelta(w), 0) << com;
        w.Unload();
        // Returns the transport window to unloaded, so each round opens the settings window as the
        // first round did.
        frmCom::Scarica();
    }
}

TEST_F(frmImpComTest, OkStoresTheChoiceAndReopensTheTransportOnIt)
{
    frmImpCom& w = apri();
    w.Com[2]->click();
    w.cmdOk->click();
    EXPECT_EQ(setupCom(), QStringLiteral("3"));
    EXPECT_FALSE(frmImpCom::Aperta());
    // Waits until the transport window is loaded again and its tmrAvvio timer has stopped, so the
    // reopening on COM3 is over before its results are checked.
    ASSERT_TRUE(QTest::qWaitFor([] { return Comunicazione->Caricato() && !Comunicazione->tmrAvvio.isEnabled(); }));
    EXPECT_TRUE(PortaAperta);
    EXPECT_EQ(Comunicazione->MemoryType(), 2);
    // One request reaching the second simulator shows that the transport now talks on COM3.
    EXPECT_EQ(secondo.countRequests(), 1);
}

// OK whose Setup.ini takes its place before the sync of its folder fails: the port is stored and in
// use; the box gives the disk's error and says so, and the window closes as after any OK.
TEST_F(frmImpComTest, OkWhoseSetupIniFailsOnceInPlaceStoresThePortSaysSoAndCloses)
{
    frmImpCom& w = apri();
    w.Com[2]->click();
    // The expected box text is the file's native path in quotes followed by the system's cause for
    // EIO, the same text the failing sync is made to report.
    const QString errore = "'" + QDir::toNativeSeparators(dati.path("Setup.ini")) + "': " + platform::CausaSistema(EIO);
    {
        ui::MsgBoxScript script;
        script.expect(Answer::OK);
        SyncDopoRinominaGuasta disco("Setup.ini", errore);
        w.cmdOk->click();
        EXPECT_TRUE(disco.giunto());
        script.verify();
        // The disk's error and the message are separated by a blank line, written as two CR LF
        // pairs.
        EXPECT_EQ(script.boxTexts(), QStringList{errore + "\r\n\r\n" + msgImpostazioniMemorizzateConErrore});
    }
    EXPECT_EQ(setupCom(), QStringLiteral("3"));
    EXPECT_FALSE(frmImpCom::Aperta());
    ASSERT_TRUE(QTest::qWaitFor([] { return Comunicazione->Caricato() && !Comunicazione->tmrAvvio.isEnabled(); }));
    EXPECT_TRUE(PortaAperta);
    EXPECT_EQ(Comunicazione->MemoryType(), 2);
    EXPECT_EQ(secondo.countRequests(), 1);  // the transport on the port stored
}

TEST_F(frmImpComTest, OkWithoutChoiceKeepsTheWindowAndTheSetting)
{
    ScriviSetup(QStringLiteral("COM"), QStringLiteral("COM=9"));
    frmImpCom& w = apri();
    ui::MsgBoxScript script;
    script.expect(Answer::OK, msgSelezionarePortaCom);
    w.cmdOk->click();
    // A missing choice is shown as a warning, with the exclamation icon.
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
    EXPECT_TRUE(frmImpCom::Aperta());
    EXPECT_EQ(setupCom(), QStringLiteral("9"));
    script.expect(Answer::OK, msgSelezionarePortaCom);
    w.cmdProva->click();  // the link test wants a port too
}

TEST_F(frmImpComTest, AnnullaKeepsTheSettingAndReopensTheOldPort)
{
    frmImpCom& w = apri();
    w.Com[2]->click();
    w.cmdAnnulla->click();
    // COM3 was clicked, but ANNULLA stores nothing: the setting stays at 1 and the transport
    // reopens there.
    EXPECT_EQ(setupCom(), QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([] { return Comunicazione->Caricato() && !Comunicazione->tmrAvvio.isEnabled(); }));
    // The log is cleared once the reopening is over, so the count below covers only what follows.
    sim.clearLog();
    EXPECT_EQ(Comunicazione->MemoryType(), 2);
    EXPECT_EQ(richieste(), 1);
}

TEST_F(frmImpComTest, LinkTestPassesOnAnyEighteenBytes)
{
    frmImpCom& w = apri();
    // Only a reply of exactly 18 bytes passes; one byte more or one byte less fails.
    const struct { int byteRisposta; bool riuscito; } casi[] = {{18, true}, {19, false}, {17, false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.byteRisposta);
        sim.setProbeReplyLength(c.byteRisposta);
        sim.clearLog();
        ui::MsgBoxScript script;
        script.expect(Answer::OK, msgAccertarsiCollegamento);
        script.expect(Answer::OK, c.riuscito ? msgConnessioneOk : msgCollegamentoImpossibile);
        w.cmdProva->click();
        EXPECT_EQ(script.shown().at(1).icon, c.riuscito ? ui::Icon::Information : ui::Icon::Exclamation);
        // A pass is expected after one probe, and a failure after four.
        EXPECT_EQ(richieste([](const sim::Request& r) { return r.isProbe; }), c.riuscito ? 1 : 4);
        EXPECT_TRUE(frmImpCom::Aperta());
    }
    // The link test never changes the stored port, whatever its outcome.
    EXPECT_EQ(setupCom(), QStringLiteral("1"));
}

TEST_F(frmImpComTest, LinkTestOnAPortTakenSinceTheLoadFails)
{
    frmImpCom& w = apri();
    QSerialPort intruso;
    intruso.setPortName(sim.portPath());
    // Another handle takes the simulator's port after the window's probe, so the link test cannot
    // open it and no request reaches the simulator.
    ASSERT_TRUE(intruso.open(QIODevice::ReadWrite));
    ui::MsgBoxScript script;
    script.expect(Answer::OK, msgAccertarsiCollegamento);
    script.expect(Answer::OK, msgCollegamentoImpossibile);
    w.cmdProva->click();
    EXPECT_EQ(richieste(), 0);
}

TEST_F(frmImpComTest, CannotBeOpenedWhileATransferRuns)
{
    std::vector<bool> avvisi;
    QObject ascolto;  // the connection goes with the test's own data
    QObject::connect(&AvvisoTrasferimento::Istanza(), &AvvisoTrasferimento::Cambiato, &ascolto,
                     [&](bool a) { avvisi.push_back(a); });
    {
        // While the transfer runs the program is marked busy: Cambiato reports true now and false
        // when the transfer ends. Meanwhile Mostra opens nothing and leaves the transport loaded
        // on its port.
        TrasferimentoInCorso trasferimento;
        frmImpCom::Mostra();
        EXPECT_FALSE(frmImpCom::Aperta());
        EXPECT_TRUE(Comunicazione->Caricato());
        EXPECT_EQ(Comunicazione->MemoryType(), 2);
    }
    EXPECT_EQ(avvisi, (std::vector<bool>{true, false}));
    // Once the transfer has ended, the same call opens the window.
    frmImpCom::Mostra();
    EXPECT_TRUE(frmImpCom::Aperta());
}
