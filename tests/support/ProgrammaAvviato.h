#pragma once
// The whole program for one test: the data folder is made under an empty home of its own
// (XDG_DATA_HOME), no printer is installed and the clock stands still until the test moves it.
// avvia() runs Main and the two start-up timers as the event loop would run them.
//
//   ProgrammaAvviato programma;
//   programma.avvia();
//   programma.principale()->mnuExit->trigger();
//   EXPECT_TRUE(programma.terminato());
#include "platform/os/Clock.h"
#include "platform/printer/Printers.h"
#include "tests/support/TempDir.h"

#include "app/MDIForm1.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

namespace sim {
class ProgrammerSim;
}

class ProgrammaAvviato {
public:
    ProgrammaAvviato();
    ~ProgrammaAvviato();  // closes the program if it still runs and resets its program-wide state
    ProgrammaAvviato(const ProgrammaAvviato&) = delete;
    ProgrammaAvviato& operator=(const ProgrammaAvviato&) = delete;

    void avvia();                      // Main, then completaAvvio()
    void primoAvvio();                 // avvia(), Italian chosen in the language window, chiudi():
                                       // the next avvia() asks no language
    void completaAvvio();              // the splash window's timer, then the main window's start-up timer
    // A first start with the programmer simulator `sim` behind COM1: the transport window loaded
    // as the start loads it, Italian chosen in the language window. False when the port did not open.
    bool avviaSulSimulatore(const sim::ProgrammerSim& sim);
    MDIForm1* principale() const;      // the main window (nullptr once the program ended)
    bool terminato() const;            // the main window has closed
    void chiudi();                     // closes the main window as its close box does
    QString dati(const QString& relative = {}) const;  // inside the data folder
    int caricamentiComunicazione = 0;  // how often start-up loaded the transport window

    os::TestClock orologio{QDate(2026, 3, 2), QTime(9, 30)};

private:
    TempDir home_;
    QByteArray xdgPrima_;
    printer::TestCatalogue stampanti_{{}, -1};
};

// The loaded windows of one kind inside the main window.
template <class Finestra>
QList<Finestra*> FinestreAperte()
{
    QList<Finestra*> aperte;
    if (!MDIForm1::istanza())
        return aperte;
    for (QMdiSubWindow* sotto : MDIForm1::istanza()->Area->subWindowList())
        if (auto* f = qobject_cast<Finestra*>(sotto->widget()); f && f->isLoaded())
            aperte << f;
    return aperte;
}
