#pragma once
// The code list a code-list window edits (the memory window, the installation editor, the
// installers' list): its working copy with the grid's rows in LocMem order and the code-ordered
// view, the memory type, the capacity and the modified mark. Each window has its own.
//
//   ListaCodici lista;
//   lista.Apri(PercorsoArchivi("Dati.$$$"), 2, 1000);
//   ... lista.RsLocMem ..., lista.LocazioniLibere()
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct ListaCodici {
    QString FileLavoro;
    std::shared_ptr<dao::Database> DbLavoro;
    std::unique_ptr<dao::Recordset> RsLocMem;    // dynaset in LocMem order: the grid's rows
    std::unique_ptr<dao::Recordset> RsCodTrasm;  // snapshot in CodTrasm order: counts and duplicate tests
    int16_t TipoMem = 0;                         // 1 24LC16, 2 24LC64, 3 the installers' list
    int16_t MaxLoc = 0;                          // capacity in locations
    bool Modificato = false;

    // Opens the working copy and both recordsets.
    void Apri(const QString& fileLavoro, int16_t tipoMem, int16_t maxLoc);
    // Opens both recordsets again on DbLavoro (after it was reopened).
    void ApriRecordset();
    // Closes the recordsets and the database (before the file is copied or deleted).
    void Chiudi();
    void Requery();
    // True when nothing changed or the user agrees to drop the changes.
    bool AbbandonoConfermato() const;
    // At the unload of its window: `abbandona` drops the working copies, whatever the files say,
    // unless the program unloads the window (its command has committed or dropped them already).
    // Not at the window's question: the main window asks every window before any unloads, and a
    // window asked later may still refuse.
    static void AbbandonaAllaChiusura(ui::CloseReason motivo, const std::function<void()>& abbandona);
    // The capacity when the list has no row, else capacity − rows + free rows.
    int LocazioniLibere();
};

// The numeric value of a text as the leading number it holds ("---------" and "" give 0).
double ValNumero(const QString& testo);
// A location is free when its code does not read as a number above 0.
bool LocazioneLibera(const QString& codTrasm);

// The rows of rs whose code is not above 0; rs is left at its end.
int16_t ContaLocLibere(dao::Recordset& rs);
// LocMem of the first row, in LocMem order, that holds a code but no channel; 0 when none.
int16_t PrimoCodSenzaCanali(dao::Database& db);
