#pragma once
// Adding codes to a code list in its working copy, as the add-codes dialog does it:
//   - the list is opened with the state the dialog needs (the next location, the locations in
//     use) and, with a key, the key's working copy Key.$$$ with its free codes;
//   - Elenco builds the entries of one request: N consecutive codes from a start code, then K
//     codes taken from the key, which become "L" (chosen) in Key.$$$ at once; for a 24LC16 list
//     one entry per ticked channel, every other list one entry per code with all four channels;
//   - Scrivi writes the entries first into the free locations, then into new locations after
//     the last, up to the capacity. A code the list already holds (in a 24LC16 list: on that
//     channel) is skipped, whether it was there when the list was opened or was just written.
//
//   AggiuntaCodici aggiunta(fileLavoro, 2, 1000);
//   aggiunta.ApriChiave(fileKey);                       // only with a key
//   const ElencoCodici voci = aggiunta.Elenco({3, 500, 2, {true, false, false, false}}, [] {});
//   const EsitoAggiunta esito = aggiunta.Scrivi(voci, [] {});
#include "codes/CodiceAssente.h"

#include <QSet>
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

    // Opens the code database with its rows in LocMem order (updatable, and a snapshot for the
    // presence test) and counts the list. Errors (a missing or damaged file) reach the caller.
    AggiuntaCodici(const QString& fileName, int16_t tipoMem, int16_t maxCod);
    ~AggiuntaCodici();
    AggiuntaCodici(const AggiuntaCodici&) = delete;
    AggiuntaCodici& operator=(const AggiuntaCodici&) = delete;

    // Opens the key's working copy with its free codes in ascending order.
    void ApriChiave(const QString& fileKey);
    // Closes what was opened; errors reach the caller.
    void Chiudi();

    int32_t ProssimaLoc = 1;  // LocMem of the first new location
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
    bool Assente(const VoceCodice& voce) const;
    QString Impronta(const VoceCodice& voce) const;
    void ScriviRiga(const VoceCodice& voce);
    // Marks the current key row chosen and returns its code.
    int32_t PrendiCodiceChiave();

    int16_t tipoMem_;
    int16_t maxCod_;
    bool conRighe_ = false;  // the list had rows when it was opened
    std::shared_ptr<dao::Database> db_;
    std::unique_ptr<dao::Recordset> rsDati_;      // the rows are written through it
    std::unique_ptr<dao::Recordset> rsPresenza_;  // the list as it was opened
    std::shared_ptr<dao::Database> dbKey_;
    std::unique_ptr<dao::Recordset> rsKey_;
    QSet<QString> scritte_;  // what this dialog has written (code, and channels for 24LC16)
};
