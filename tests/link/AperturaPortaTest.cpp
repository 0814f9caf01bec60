// The transport window opening the configured port: every path with its box and flags.
#include "tests/link/LinkFixture.h"

#include "core/BasLingua.h"
#include "link/frmImpCom.h"

#include <QSerialPort>

using ui::Answer;

class AperturaPortaTest : public SimTest {
protected:
    void TearDown() override
    {
        if (frmImpCom::Aperta())
            frmImpCom::Aperta()->Unload();  // reloads the transport window, which the base unloads
        SimTest::TearDown();
    }
};

TEST_F(AperturaPortaTest, OpensTheConfiguredPortSilently)
{
    CaricaTrasporto();
    EXPECT_TRUE(PortaAperta);
    EXPECT_TRUE(AvvioCompletato);
    EXPECT_EQ(Comunicazione->MemoryType(), 2);
    // Loading a loaded window does nothing more.
    frmCom::Carica();
    EXPECT_FALSE(Comunicazione->tmrAvvio.isEnabled());
}

TEST_F(AperturaPortaTest, NoPortSelectedLeadsToTheSettings)
{
    for (const char* setup : {"COM=0\r\n", "COM=-2\r\n", "COM=\r\n", "LINGUA=1\r\n"}) {
        SCOPED_TRACE(setup);
        DataFolder::write(dati.path(QStringLiteral("Setup.ini")), setup);
        PortaAperta = true;
        ui::MsgBoxScript script;
        script.expect(Answer::OK, msgPortaNonSelezionata);
        CaricaTrasporto();
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
        EXPECT_FALSE(AvvioCompletato);
        EXPECT_TRUE(PortaAperta);
        ASSERT_TRUE(frmImpCom::Aperta());
        EXPECT_TRUE(frmImpCom::Aperta()->isVisible());
        frmImpCom::Aperta()->Unload();
        frmCom::Scarica();
    }
}

TEST_F(AperturaPortaTest, RefusedNumberOrUnreadableSettingLeadToTheSettings)
{
    const struct { const char* caso; bool conSetup; } casi[] = {
        {"COM=9\r\n", true}, {"COM=3\r\n", true}, {"", false}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        QFile::remove(dati.path(QStringLiteral("Setup.ini")));
        if (c.conSetup)
            DataFolder::write(dati.path(QStringLiteral("Setup.ini")), c.caso);
        AvvioCompletato = false;
        PortaAperta = true;
        ui::MsgBoxScript script;
        script.expect(Answer::OK, msgPortaNonValida);
        CaricaTrasporto();
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
        EXPECT_TRUE(AvvioCompletato);
        EXPECT_TRUE(PortaAperta);
        ASSERT_TRUE(frmImpCom::Aperta());
        frmImpCom::Aperta()->Unload();
        frmCom::Scarica();
    }
}

TEST_F(AperturaPortaTest, BusyPortGivesTheCriticalBoxOnly)
{
    QSerialPort altroProgramma;
    altroProgramma.setPortName(sim.portPath());
    ASSERT_TRUE(altroProgramma.open(QIODevice::ReadWrite));
    PortaAperta = true;
    ui::MsgBoxScript script;
    script.expect(Answer::OK, msgPortaComGiaAperta);
    CaricaTrasporto();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(AvvioCompletato);
    EXPECT_FALSE(PortaAperta);
    EXPECT_FALSE(frmImpCom::Aperta());
    EXPECT_EQ(Comunicazione->MemoryType(), -1);  // nothing goes out on a port that is not open
    EXPECT_EQ(richieste(), 0);
}
