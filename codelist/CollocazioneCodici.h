#pragma once
// Where new codes go in a code list: first into the free locations ("---------"), in LocMem
// order, then into new locations after the last one (highest LocMem + 1 onward), up to the
// capacity. An entry the list already holds is skipped. Adding codes, importing codes from another
// installation and importing the installers' codes all place their entries this way; they differ
// only in the rules below.
//
//   RegoleCollocazione regole{tipoMem, 1000, ConteggioCapacita::OgniVoce, true};
//   const EsitoCollocazione esito = CollocaCodici(*rsLista, *rsControllo, voci.size(), regole,
//       {[&](size_t k) { return CodiceDaCollocare{voci[k].codice, voci[k].canali}; },
//        [&](dao::Recordset& riga, size_t k) { riga.setValue("CogUte", voci[k].cog); }});
#include "codelist/CodiceAssente.h"

#include <cstddef>
#include <functional>

// How the locations appended after the last one count against the capacity.
enum class ConteggioCapacita {
    // Only appended rows count, and only an entry to be appended meets the capacity: an entry
    // already in the list is skipped even when the list is full.
    SoloAggiunte,
    // Only appended rows count, but the capacity is tested before each remaining entry is read:
    // once the list is full the next entry stops the run, present or not.
    AggiunteProvaPrima,
    // Every remaining entry counts as if appended, a skipped one too: a run can stop at the
    // capacity while locations are still free.
    OgniVoce,
};

struct RegoleCollocazione {
    int16_t TipoPresenza = 2;  // the memory type the presence test reads (CodiceAssente)
    int Capacita = 0;          // the most rows the list may hold, free rows included
    ConteggioCapacita Conteggio = ConteggioCapacita::SoloAggiunte;
    bool UnaVoltaPerCorsa = false;  // an entry this run has written already counts as present
};

// What the presence test reads of an entry: its code as stored in CodTrasm and its channels.
struct CodiceDaCollocare {
    QString codice;
    Canali canali;
};

struct PassiCollocazione {
    std::function<CodiceDaCollocare(size_t k)> voce;
    // Sets entry k's fields in the row being filled or appended (LocMem and DaAggior are set here).
    std::function<void(dao::Recordset& riga, size_t k)> scrivi;
    std::function<void()> scritta = [] {};            // after each row written (a failing run keeps them)
    std::function<void()> avanza = [] {};             // after each entry handled
    std::function<bool()> interrompi = [] { return false; };  // tested before each entry
};

struct EsitoCollocazione {
    bool saltati = false;  // some entry was already in the list
    bool piena = false;    // the capacity stopped the run before its last entry
};

// Places entries 0 to numero − 1 in order into `lista` (an updatable recordset over the list's
// rows in LocMem order), testing presence on `controllo` (the list as it stood when the run
// began; the run does not requery it). Every written row is marked DaAggior. Errors of the
// engine reach the caller, with the rows written so far in place.
EsitoCollocazione CollocaCodici(dao::Recordset& lista, dao::Recordset& controllo, size_t numero,
                                const RegoleCollocazione& regole, const PassiCollocazione& passi);
