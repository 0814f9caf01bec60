#pragma once
// The code import of the import dialog: source rows copied into a working copy. A row whose code
// the working copy already holds (by the presence test at the start of the run) is skipped; the
// others fill the free locations in location order, then go after the last location, up to the
// capacity. Every written row is marked DaAggior.
#include "platform/dao/Dao.h"

#include <cstdint>
#include <functional>
#include <vector>

struct EsitoImportazione {
    bool capacita = false;  // the run stopped because the list is full
    bool saltati = false;   // some row was already in the list
    int importate = 0;      // rows written into the list
};

// Imports the rows of `sorgente` at `righe` (its bookmarks, in import order) into `lavoro` (a
// dynaset in LocMem order), testing presence on `controllo` (a snapshot of the same rows, which the
// run does not requery). `avanza` runs after each row handled; `interrotta` true stops the run
// before its next row. tipoMem 1 tests code and channel, 2 the code alone; any other type
// counts every row as present. `esito` is filled as the run goes: a run that fails on a row (the
// error is thrown) still tells what it wrote before.
void ImportaCodici(dao::Recordset& lavoro, dao::Recordset& controllo, dao::Recordset& sorgente,
                   const std::vector<dao::Recordset::Bookmark>& righe, int16_t tipoMem, int capacita,
                   const std::function<void()>& avanza, const std::function<bool()>& interrotta,
                   EsitoImportazione& esito);
