#pragma once
// Carrying the committed installers' list (DatiMan.pgm) into every installation that holds rows
// imported from it (installers/UnioneManutentori), the files side by side in the helper processes.
// The installations not brought fully in line (no room, a list code already there as an ordinary
// row, a missing, damaged or locked file) are listed in Archivi/NoAgg.txt, in ID order, as
// "<ID> - <Nome>" lines.
//
//   switch (AggiornaInstallazioni(finestra)) { ... }
#include "installers/UnioneManutentori.h"

#include <QString>

namespace ui {
class ChildWindow;
}

enum class EsitoAggiornamento {
    Aggiornate,     // every installation is in line; NoAgg.txt is empty
    NonAggiornate,  // NoAgg.txt lists the installations not fully updated
};

// The whole run over the installations in ID order, the files changed side by side by the helper
// processes (core/Aiutanti), in the progress window over `finestra` (which
// stays disabled afterwards: the caller decides what follows). A programmed transmitter whose
// carrying was cut off is carried first. An error that stops the run (the list or the archive
// unreadable, NoAgg.txt not writable, the list's file refusing such a transmitter) is thrown; the
// installations merged before it stay merged.
EsitoAggiornamento AggiornaInstallazioni(ui::ChildWindow& finestra);

// Archivi/NoAgg.txt of the data folder.
QString PercorsoNoAgg();

// The mark of a carrying under way, Archivi/AggMan.inf: put on disk before the list is committed
// and taken away once the installations have all been visited, so that a stop of the program in
// between (a kill, a power cut) is found at the next start, which says how to carry the list.
// Neither call throws: a mark that cannot be made or taken away is logged and the save goes on
// as without it.
QString PercorsoSegnoAggiornamento();
void SegnaAggiornamento();
void TogliSegnoAggiornamento();
// True when a carrying was cut off: the mark stands there.
bool AggiornamentoInterrotto();
