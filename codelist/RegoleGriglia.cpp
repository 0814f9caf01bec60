#include "codelist/RegoleGriglia.h"

#include "core/BasLingua.h"

RegoleGriglia RegoleGriglia::MemoriaPalmare()
{
    RegoleGriglia r;
    r.IntestazionePrimaColonna = &capLocazioneMemoria;
    return r;
}

// The editor runs the memory window's grid on its own list.
RegoleGriglia RegoleGriglia::EditorInstallazione() { return MemoriaPalmare(); }

// The view only takes the user texts: the locations and their channels stay as stored.
RegoleGriglia RegoleGriglia::VisualizzaInstallazione()
{
    RegoleGriglia r = MemoriaPalmare();
    r.CommutaCanali = false;
    r.SuLocazioneLibera = ClicLibero::Nulla;
    r.TipiComandiColonna.clear();
    r.MostraErroriScrittura = true;
    return r;
}

// The installers' list (memory type 3) keeps no free rows worth typing into and numbers its codes;
// any combination of channels is allowed, so the column commands work on it.
RegoleGriglia RegoleGriglia::ListaManutentori()
{
    RegoleGriglia r;
    r.SuLocazioneLibera = ClicLibero::Nulla;
    r.TipiComandiColonna = {3};
    r.IntestazionePrimaColonna = &capNumeroManutentore;
    return r;
}
