#pragma once
// Adding codes to a code list in its working copy, as the add-codes dialog does it:
//   - the list, open in LocMem order, is counted (the next location, the locations in use) and,
//     with a key, the key's working copy Key.$$$ is opened with its free codes;
//   - Elenco builds the entries of one request: N consecutive codes from a start code, then K
//     codes taken from the key, which become "L" (chosen) in Key.$$$ at once; for a 24LC16 list
//     one entry per ticked channel, every other list one entry per code with all four channels;
//   - Scrivi writes the entries first into the free locations, then into new locations after
//     the last, up to the capacity (CollocazioneCodici.h). A code the list already holds (in a
//     24LC16 list: on that channel) is skipped, whether it was there when the list was opened or
//     was just written; a skipped code takes no room.
//
//   AggiuntaCodici aggiunta(*db, *rsDati, *rsPresenza, 2, 1000);
//   aggiunta.ApriChiave(fileKey);                       // only with a key
//   const ElencoCodici voci = aggiunta.Elenco({3, 500, 2, {true, false, false, false}}, [] {});
//   const EsitoAggiunta esito = aggiunta.Scrivi(voci, [] {});
#include "codelist/CodiceAssente.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One code to add.
struct VoceCodice {
    int32_t Codice = 0;
    Canali canali;   // ChA to ChD: "X" on, " " off
    QString CodVirt; // "X" taken from the key, "" typed
};
using ElencoCodici = std::vector<VoceCodice>;

// What the user asked for.
struct RichiestaCodici {
    int N = 0;                  // transmitters from the start code
    int32_t CodicePartenza = 0;
    int K = 0;                  // codes from the key
    std::array<bool, 4> canali{};  // the ticked channel boxes A to D
};

struct EsitoAggiunta {
    bool tuttiAggiunti = true;  // false: a code was present or did not fit
    bool memoriaPiena = false;  // the capacity stopped the writing
};

class AggiuntaCodici {
public:
    // The most entries one request may make: a 24LC64 list or the installers' list, 24LC16 list.
    static constexpr int MaxVoci = 1000;
    static constexpr int MaxVoci24LC16 = 300;

    // Works on the list's rows in LocMem order: rsDati, updatable, to write through, and
    // rsPresenza, a snapshot of the list as it was opened, for the presence test. The caller keeps
    // them open while this lives. Errors of the engine reach the caller.
    AggiuntaCodici(dao::Database& db, dao::Recordset& rsDati, dao::Recordset& rsPresenza, int16_t tipoMem,
                   int16_t maxCod);
    ~AggiuntaCodici();
    AggiuntaCodici(const AggiuntaCodici&) = delete;
    AggiuntaCodici& operator=(const AggiuntaCodici&) = delete;

    // Opens the key's working copy with its free codes in ascending order.
    void ApriChiave(const QString& fileKey);
    // Closes the key's working copy; errors reach the caller.
    void ChiudiChiave();

    int32_t LocUsate = 0;     // rows whose code is not "---------"
    int32_t CodVirtDisp = 0;  // free key codes; 0 without a key

    // The entries of a request; `avanza` runs for every code taken (typed or from the key) and
    // lets window events run while key codes are taken.
    ElencoCodici Elenco(const RichiestaCodici& richiesta, const std::function<void()>& avanza);
    // Writes the entries in order; `avanza` runs for every entry handled.
    EsitoAggiunta Scrivi(const ElencoCodici& voci, const std::function<void()>& avanza);

private:
    // Adds the entries of one code; false once a 24LC16 request holds as many entries as the list
    // has locations.
    bool AggiungiCodice(ElencoCodici& voci, int32_t codice, const std::array<bool, 4>& canali,
                        const QString& virt) const;
    // Marks the current key row chosen and returns its code.
    int32_t PrendiCodiceChiave();

    int16_t tipoMem_;
    int16_t maxCod_;
    dao::Database& db_;
    dao::Recordset& rsDati_;
    dao::Recordset& rsPresenza_;
    std::shared_ptr<dao::Database> dbKey_;
    std::unique_ptr<dao::Recordset> rsKey_;
};
