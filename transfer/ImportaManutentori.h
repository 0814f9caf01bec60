#pragma once
// The installers' codes imported into the code list of a code-list window (its button "Importa
// Manutentori"): every code of DatiMan.pgm that the list does not hold yet (for a 24LC16 list,
// every code and channel: one location each) goes first into the free locations, then into new
// locations after the last, up to the list's capacity. Imported rows are marked U_Man "X" and
// DaAggior. No code is written twice in one import, whether the list held it before or the
// import has just added it.
#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"

namespace ui {
class ChildWindow;
}

// Click of cmdImpMan: the checks, the import and the window's refresh (modified mark, requery,
// free locations).
void cmdImpMan_Click(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista);
