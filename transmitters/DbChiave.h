#pragma once
// The PC-side mirror of the virtual-code keys: the key list LstVirt.pgm (table Lista) and one code
// database Key<ID>.pgm per key (table Codici: Codice, Stato "0" free, "L" chosen, "1" reserved,
// "2" programmed), with the procedures that register a key, bring its database back in line
// with it and reserve the codes chosen for a memory or for the installers' list.
#include "platform/dao/Dao.h"

#include <QString>
#include <cstdint>

namespace ui {
class ChildWindow;
}

// What InfoChiave reads of the key in the programmer; -1 and "" where a read failed.
struct InfoKey {
    int32_t inizio = -1;
    int32_t fine = -1;
    int32_t liberi = -1;
    int32_t primo = -1;
    int32_t secondo = -1;
    QString etichetta;

    bool Valida() const { return inizio != -1 && fine != -1 && liberi != -1 && primo != -1 && secondo != -1 && !etichetta.isEmpty(); }
};

QString PercorsoDbKey(int32_t id);  // Archivi/Virtuali/Key<ID>.pgm

void CreaLstVirt();
void CreaDbKey(int32_t id);
bool EsisteDbKey(int32_t id);
// Stops at the first read that fails, leaving the later values as they were.
void InfoChiave(InfoKey& info);
// Registers a newly seen key: reads it into info, fills its code database (in a temporary file moved
// into place when complete) and adds its Lista row last. False, with nothing written, when the key
// could not be read whole; an error of the files is thrown, with nothing left of the registration
// (a code database that took its place before the sync of its folder failed is kept and listed).
// `finestra` is the window the progress is shown on.
bool CreaDbChiave(int32_t id, InfoKey& info, ui::ChildWindow* finestra);
// Brings a known key's code database in line with the key when its counts disagree with the key's
// counters. False when a bitmap word could not be read: those codes keep their state.
bool AllineaDbChiave(int32_t id, const InfoKey& info, ui::ChildWindow* finestra);
// Reserves on the key a code chosen in the working copy (rows "L" of rsKey, the dynaset of
// Key.$$$ in Codice order), asking Retry/Cancel while the key neither reserves nor reports it.
bool ConfermaCodVirt(dao::Recordset& rsKey, const QString& codice);
// One attempt to reserve the current row's code of rsKey: "1" on success, "0" otherwise.
bool PrenotaCodice(dao::Recordset& rsKey, const QString& codice);
// Marks a code programmed in Key<ID>.pgm itself.
void CodKeyUsato(int32_t idKey, int32_t codice);

// The steps a window takes on finding key `id` in the programmer: the notice, then registering or
// aligning the key. Returns the key ID to work with: `id`, or 0 after one box: msgProblemiChiave
// when the key could not be read, or the file of the keys that failed with its cause and that the
// key was not registered (or is registered but its codes are not available, or, when the key list
// itself could not be read, only that its codes are not available). Nothing is thrown.
int32_t AttivaChiave(int32_t id, InfoKey& info, ui::ChildWindow* finestra);
