// A full 24LC64 (header and 1000 locations) written and read through the memory commands against
// the simulator: at the real 4800-baud rate beside the wire-time bound, and unpaced to show the
// program's own cost per exchange.
#include "bench/Programmatore.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "link/ComandiMemoria.h"
#include "link/FormatoMemoria.h"
#include "link/frmCom.h"
#include "sim/ProgrammerSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

namespace {

constexpr int Locazioni = 1000;
// The simulator answers every block: a question would be a fault of the bench itself.
const DomandaBlocco Rinuncia = [](const QString&) { return SceltaBlocco::Ignora; };
using bench::apriTrasporto;
using bench::misura;

void scriviTutto()
{
    ScriviTestata(Locazioni, Locazioni, QStringLiteral("111101010101FFFF"), Rinuncia);
    for (int loc = 1; loc <= Locazioni; ++loc)
        ScriviLoc(loc, 1000000 + loc, QStringLiteral("X"), QString(), QStringLiteral("X"), QString(), loc, Mem24LC64, Rinuncia);
}

void leggiTutto()
{
    int16_t numCod = 0, numLoc = 0;
    QString strip;
    Comunicazione->InfoPalm(numCod, numLoc, strip, Mem24LC64);
    for (int loc = 1; loc <= numLoc; ++loc) {
        QString rec;
        LeggiLoc(loc, rec, Rinuncia);
    }
}

}  // namespace

QUORIX_BENCH(ProgrammerLink)
{
    QTemporaryDir cartella;
    DirDati = cartella.path();
    sim::ProgrammerSim programmer;
    programmer.setChip(sim::Chip::C24LC64);
    if (!apriTrasporto(programmer)) {
        std::printf("  the simulator's port did not open\n");
        return;
    }

    programmer.setRealRate(true);
    misura(programmer, QStringLiteral("write a full 24LC64 at 4800 baud"), scriviTutto);
    misura(programmer, QStringLiteral("read a full 24LC64 at 4800 baud"), leggiTutto);

    programmer.setRealRate(false);
    programmer.clearLog();
    const double secondi = bench::median(3, leggiTutto);
    const int scambi = programmer.countRequests() / 3;
    bench::report(QStringLiteral("unpaced read, exchanges per second"), scambi / secondi, QStringLiteral("/s"));
    bench::report(QStringLiteral("unpaced read, time per exchange"), secondi / scambi * 1e6, QStringLiteral("us"));
    frmCom::Scarica();
}
