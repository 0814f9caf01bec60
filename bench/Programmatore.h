#pragma once
// Helpers of the benchmarks that talk to the programmer simulator.
#include "bench/Bench.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "link/frmCom.h"
#include "sim/ProgrammerSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace bench {

inline constexpr double SecondiPerScambio = 2 * 18 * 10 / 4800.0;  // request and reply, 10 bits a byte

// Points COM1 at the simulator, writes Setup.ini in DirDati and loads the transport window on it.
inline bool apriTrasporto(sim::ProgrammerSim& programmer)
{
    qputenv("QUORIX_COM1", programmer.portPath().toLocal8Bit());
    CreaSetup();
    frmCom::Carica();
    QDeadlineTimer limite(5000);
    while (Comunicazione->tmrAvvio.isEnabled() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return PortaAperta;
}

// Runs the work once and reports its time beside the wire-time bound of the exchanges it made.
inline void misura(sim::ProgrammerSim& programmer, const QString& cosa, const std::function<void()>& lavoro)
{
    programmer.clearLog();
    const double secondi = median(1, lavoro);
    const int scambi = programmer.countRequests();
    report(QStringLiteral("%1 (%2 exchanges)").arg(cosa).arg(scambi), secondi, scambi * SecondiPerScambio,
           QStringLiteral("s"), QStringLiteral("wire bound"));
}

}  // namespace bench
