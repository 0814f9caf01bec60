#pragma once
// Carrying the committed installers' list (DatiMan.pgm) into every installation that holds rows
// imported from it (U_Man "X"): a row whose code left the list is emptied in place, a row whose
// texts (24LC64: and channels) changed is rewritten, a list code the installation lacks goes into
// its first free row or after its last, up to its capacity. A 24LC16 installation matches the list
// per channel (code and four channels: one list row per ticked channel, kept in memory).
// Installations without installers' rows are left alone.
//
// Each installation file is read once (its installers' rows whole, its other rows by code and
// channels), merged with lookups and changed in one transaction: it is either as it was or fully
// merged, whenever the program stops. This part links no window, so that the helper process
// (app/aiutante) that runs it starts quickly.
#include "platform/dao/Dao.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

// One row of table Codici as the merge reads and writes it. Text fields keep Null apart from "".
struct RigaCodice {
    qint64 id = -1;  // the row in its file; -1: appended by the merge
    QVariant LocMem, CodTrasm;
    std::array<QVariant, 4> Canali;  // ChA to ChD
    QVariant NomeUte, CogUte, Note, CodVirt, Contatore, U_Man;
};

// The committed list as the merge looks it up: its rows (free rows "---------", which a refused
// reservation leaves, are not codes and are left out), its per-channel rows (for each list row, one
// per channel holding "X": that channel "X", the three others " "), and the first row of each key.
class ElencoManutentori {
public:
    ElencoManutentori() = default;
    explicit ElencoManutentori(const std::vector<RigaCodice>& righe);
    // Table Codici of the list in LocMem order, as it is stored.
    static std::vector<RigaCodice> Leggi(dao::Database& db);

    // Adds the next list row (in LocMem order) with its per-channel rows.
    void Aggiungi(const RigaCodice& riga);

    // The rows an installation of that memory type is matched with: the list for 24LC64 (type 2),
    // the per-channel rows for any other type.
    const std::vector<RigaCodice>& Righe(int16_t tipoMem) const { return tipoMem == 2 ? righe_ : perCanale_; }
    // The index in Righe(tipoMem) of the first row with the key of `riga` (type 2: its code; any
    // other type: its code and four channels), or -1. A field without a value is sought as "" and
    // never found on the list's side.
    int Trova(int16_t tipoMem, const RigaCodice& riga) const;

private:
    std::vector<RigaCodice> righe_, perCanale_;
    QHash<QString, int> perCodice_, perChiave_;
};

// What the merge of one installation did: its changed and appended rows, and whether the
// installation is now fully in line with the list.
struct Unione {
    std::vector<RigaCodice> modificate;  // rows of the file, with their new values
    std::vector<RigaCodice> aggiunte;    // rows to append
    bool completa = true;
};

// The merge of one installation. `righe`: its rows in LocMem order, as stored.
Unione AggiornaCodMan(const ElencoManutentori& lista, std::vector<RigaCodice> righe, int16_t tipoMem);

// Carries the list into one installation file: read once, merged and written in one transaction.
// False when the installation is not fully in line: no room, a list code already there as an
// ordinary row, or a file missing, damaged or locked (nothing of it is then changed).
bool AggiornaFileInstallazione(const QString& file, int16_t tipoMem, const ElencoManutentori& lista);

// The helpers' job kind of the carrying.
inline const QString LavoroManutentori = QStringLiteral("manutentori");

// The helper process's side, after the job kind: reads the path of the installers' list and builds
// its lookup once, then answers each installation (file path and memory type) on `out` with "1"
// when AggiornaFileInstallazione brought it fully in line, else "0", until `in` ends. A list it
// cannot read ends it at once (the program then does the file in hand and the further ones itself).
void ServiAggiornamenti(std::FILE* in, std::FILE* out);
