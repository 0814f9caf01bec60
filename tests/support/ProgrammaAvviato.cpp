/*
 * Runs the program's start and end inside a test process so that program-wide state does not carry
 * from one test to the next. The constructor points XDG_DATA_HOME at the test's own empty home and
 * resets that state. The destructor closes the main window, unloads a splash still shown, deletes
 * closed windows, resets the state again and restores the earlier XDG_DATA_HOME. Start-up is Main
 * followed by the two timers fired by hand.
 */
#include "tests/support/ProgrammaAvviato.h"

#include "app/Avvio.h"
#include "core/Globali.h"
#include "app/MDIForm1.h"
#include "app/Splash.h"
#include "core/frmLingua.h"
#include "platform/dao/Dao.h"
#include "tests/link/LinkFixture.h"

#include <QApplication>
#include <QPushButton>

namespace {

// Windows closed with deleteLater are only destroyed here. terminato() needs this before it checks
// MDIForm1::istanza().
void eliminaFinestreChiuse() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

ProgrammaAvviato::ProgrammaAvviato() : xdgPrima_(qgetenv("XDG_DATA_HOME"))
{
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    AzzeraStato();  // as a new process starts: an earlier test in this process may have opened a port
    // By default, start-up only counts how often it would load the transport window.
    // avviaSulSimulatore replaces this with the real load.
    CaricaComunicazione = [this] { ++caricamentiComunicazione; };
}

ProgrammaAvviato::~ProgrammaAvviato()
{
    // Closing comes before the splash is unloaded and the state is reset.
    chiudi();
    if (Splash* splash = Splash::corrente())
        splash->Unload();
    eliminaFinestreChiuse();
    AzzeraStato();
    qputenv("XDG_DATA_HOME", xdgPrima_);
}

void ProgrammaAvviato::avvia()
{
    Main();
    completaAvvio();
}

void ProgrammaAvviato::primoAvvio()
{
    avvia();
    FinestreAperte<frmLingua>().at(0)->cmdOk->click();
    chiudi();
}

bool ProgrammaAvviato::avviaSulSimulatore(const sim::ProgrammerSim& sim)
{
    SoloSimulatoreSuCom1(sim);
    CaricaComunicazione = [] { frmCom::Carica(); };
    avvia();
    FinestreAperte<frmLingua>().at(0)->cmdOk->click();
    // Runs the event loop for up to 5 seconds until the port is open.
    return QTest::qWaitFor([] { return PortaAperta; }, 5000);
}

void ProgrammaAvviato::completaAvvio()
{
    Splash::corrente()->tmrSplash.fire();
    MDIForm1::istanza()->tmrSplash.fire();
}

MDIForm1* ProgrammaAvviato::principale() const { return terminato() ? nullptr : MDIForm1::istanza(); }

bool ProgrammaAvviato::terminato() const
{
    eliminaFinestreChiuse();
    return MDIForm1::istanza() == nullptr;
}

void ProgrammaAvviato::chiudi()
{
    if (MDIForm1* finestra = principale())
        finestra->close();
}

QString ProgrammaAvviato::dati(const QString& relative) const
{
    // For example, dati("a.txt") gives the program's folder under the test's home, then "/a.txt".
    const QString cartella = home_.path() + QStringLiteral("/Quorix");
    return relative.isEmpty() ? cartella : cartella + QLatin1Char('/') + relative;
}
