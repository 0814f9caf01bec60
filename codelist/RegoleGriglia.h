#pragma once
// What the code grid lets the user do in one window. The memory window, the installation editor,
// the installation view and the installers' list each carry the grid with rules of their own:
//
//   | rules                     | channel click | free location click | column commands | column 0 | write errors |
//   |---------------------------|---------------|---------------------|-----------------|----------|--------------|
//   | MemoriaPalmare            | switches      | single-code dialog  | 24LC64 lists    | location | swallowed    |
//   | EditorInstallazione       | switches      | single-code dialog  | 24LC64 lists    | location | swallowed    |
//   | VisualizzaInstallazione   | nothing       | nothing             | none            | location | shown        |
//   | ListaManutentori          | switches      | nothing             | its own list    | number   | swallowed    |
//
// A click on the code of a replacing row ("+" in CHG) shows the replaced code in every window.
#include <QList>
#include <QString>
#include <cstdint>

struct RegoleGriglia {
    enum class ClicLibero {
        CodiceSingolo,  // any cell of a free location opens the single-code dialog
        Nulla,          // a free location ignores clicks
    };

    bool CommutaCanali = true;  // a click on a channel of a location with a code switches it
    ClicLibero SuLocazioneLibera = ClicLibero::CodiceSingolo;
    // The memory types whose lists take a whole channel column and the Ctrl column commands.
    QList<int16_t> TipiComandiColonna{2};
    // Heading of column 0: a language text, read whenever the headings are set (none: empty).
    const QString* IntestazionePrimaColonna = nullptr;
    bool MostraErroriScrittura = false;  // a typed row that cannot be written is reported

    bool ComandiColonna(int16_t tipoMem) const { return TipiComandiColonna.contains(tipoMem); }

    static RegoleGriglia MemoriaPalmare();
    static RegoleGriglia EditorInstallazione();
    static RegoleGriglia VisualizzaInstallazione();
    static RegoleGriglia ListaManutentori();
};
