#pragma once
// Tests with the programmer simulator behind COM1 (COM2 to COM8 lead nowhere) and a fresh data
// folder whose Setup.ini names COM1. LinkTest also loads the transport window on it.
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "link/frmCom.h"
#include "platform/ui/MsgBoxScript.h"
#include "sim/ProgrammerSim.h"
#include "tests/support/DataFolder.h"

#include <QSerialPort>
#include <QTest>
#include <gtest/gtest.h>

// Points COM n at a device ("" for none).
inline void PuntaPorta(int n, const QString& device)
{
    qputenv(QByteArray("QUORIX_COM" + QByteArray::number(n)).constData(), device.toLocal8Bit());
}

// Loads the transport window and waits until its start-up timer has run.
inline void CaricaTrasporto()
{
    frmCom::Carica();
    ASSERT_TRUE(QTest::qWaitFor([] { return !Comunicazione->tmrAvvio.isEnabled(); }, 5000));
}

// Another program takes the programmer's port: the transport window's next load cannot open it
// (its critical box answered), which clears PortaAperta.
inline void PortaPresaDaAltri(QSerialPort& altroProgramma, const QString& porta)
{
    frmCom::Scarica();
    altroProgramma.setPortName(porta);
    ASSERT_TRUE(altroProgramma.open(QIODevice::ReadWrite));
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgPortaComGiaAperta);
    CaricaTrasporto();
    ASSERT_FALSE(PortaAperta);
}

// COM1 leads to the simulator, COM2 to COM8 nowhere.
inline void SoloSimulatoreSuCom1(const sim::ProgrammerSim& sim)
{
    PuntaPorta(1, sim.portPath());
    for (int n = 2; n <= comm::NumeroPorte; ++n)
        PuntaPorta(n, QString());
}

class SimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SoloSimulatoreSuCom1(sim);
        CreaSetup();
        ImpostaLingua(1);
    }

    void TearDown() override { frmCom::Scarica(); }

    // Requests the programmer saw that match, as a count.
    int richieste(const std::function<bool(const sim::Request&)>& quali = {}) const
    {
        return sim.countRequests(quali);
    }

    DataFolder dati{false};
    sim::ProgrammerSim sim;
};

class LinkTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        CaricaTrasporto();
        ASSERT_TRUE(PortaAperta);
    }
};
