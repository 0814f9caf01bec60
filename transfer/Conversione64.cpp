/*
 * Converts the code list to the 24LC64 memory in the list's own folder. Dati.pgm is copied to
 * DatiComp.pgm, and the working copy's rows are merged into it by CodTrasm inside a transaction.
 * That file then replaces the working copy, which is reopened with the 24LC64 capacity. If
 * anything fails, the list is reopened as it was and the comparison file is removed.
 */
#include "transfer/Conversione64.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "link/FormatoMemoria.h"
#include "link/SessioneProgresso.h"
#include "platform/os/Files.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QPushButton>

namespace {

// Both tables are read in LocMem order, so new rows are numbered in the working copy's order.
const QString PerLocMem = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");

QString campo(const char* nome) { return QLatin1String(nome); }

// Appends the source row at LocMem loc, copying the listed fields and flagging it DaAggior.
void nuovaRiga(dao::Recordset& dest, const dao::Recordset& src, int loc)
{
    dest.addNew();
    dest.setValue(campo("LocMem"), loc);
    for (const char* c : {"CodTrasm", "ChA", "ChB", "ChC", "ChD", "CodVirt", "CogUte", "NomeUte", "Contatore", "Note",
                          "CHG", "CodiceCHG", "U_Man"})
        dest.setValue(campo(c), src.value(campo(c)));
    dest.setValue(campo("DaAggior"), true);
    dest.update();
}

// Merging keeps the data of both rows. Contatore takes the larger value: 5 in dest and 8 in src
// gives 8. An X in ChA–ChD or U_Man is added and never removed. A note only fills an empty one,
// and a + in CHG brings its CodiceCHG along.
void unisciRiga(dao::Recordset& dest, const dao::Recordset& src)
{
    dest.edit();
    if (src.value(campo("Contatore")).toInt() > dest.value(campo("Contatore")).toInt())
        dest.setValue(campo("Contatore"), src.value(campo("Contatore")));
    for (const char* c : {"ChA", "ChB", "ChC", "ChD"})
        if (src.text(campo(c)) == QLatin1String("X"))
            dest.setValue(campo(c), QStringLiteral("X"));
    if (dest.text(campo("Note")).isEmpty() && !src.text(campo("Note")).isEmpty())
        dest.setValue(campo("Note"), src.value(campo("Note")));
    if (dest.text(campo("CHG")) != QLatin1String("+") && src.text(campo("CHG")) == QLatin1String("+")) {
        dest.setValue(campo("CHG"), src.value(campo("CHG")));
        dest.setValue(campo("CodiceCHG"), src.value(campo("CodiceCHG")));
    }
    if (src.text(campo("U_Man")) == QLatin1String("X"))
        dest.setValue(campo("U_Man"), QStringLiteral("X"));
    dest.update();
}

// Builds the merged list in `comp` from the working copy's rows.
void unisci(dao::Database& lavoro, const QString& comp, SessioneProgresso& sessione)
{
    auto db = dao::Database::open(comp);
    AggiornaCampiCHG(*db);
    dao::Transazione transazione(*db);
    auto dest = db->openRecordset(PerLocMem);
    auto src = lavoro.openRecordset(PerLocMem, {}, dao::RecordsetType::Snapshot);
    sessione.Inizia(src->recordCount());
    int n = 0;
    for (; !src->eof(); src->moveNext()) {
        // On an empty table findFirst is skipped, and the same count test sends the row to
        // nuovaRiga.
        if (dest->recordCount() > 0)
            dest->findFirst(QStringLiteral("CodTrasm = ?"), {src->text(campo("CodTrasm"))});
        if (dest->recordCount() > 0 && !dest->noMatch())
            unisciRiga(*dest, *src);
        else
            nuovaRiga(*dest, *src, ++n);
        sessione.Avanza();
    }
    dest.reset();
    transazione.Conferma();
    db->close();
}

}  // namespace

bool ConvertiIn64(ListaCodici& lista, ui::ChildWindow& finestra)
{
    const QString comp = PercorsoArchivi(QStringLiteral("DatiComp.pgm"));
    // The window is disabled meanwhile: nothing else may start on the list. It cannot be stopped.
    SessioneProgresso sessione(&finestra, capConversione, {.fermabile = false});
    bool fatto = false;
    ui::Protetto([&] {
        // A leftover DatiComp.pgm is removed before Dati.pgm is copied in its place.
        os::removeIfPresent(comp);
        os::copyFile(PercorsoArchivi(QStringLiteral("Dati.pgm")), comp);
        unisci(*lista.DbLavoro, comp, sessione);
        const QString fileLavoro = lista.FileLavoro;
        // The list is closed before its file is overwritten.
        lista.Chiudi();
        os::copyFile(comp, fileLavoro);  // the working copy is either the old list or the new one
        lista.Apri(fileLavoro, Mem24LC64, CapacitaLocazioni(Mem24LC64));
        lista.Modificato = true;
        fatto = true;
    });
    // A failure after Chiudi leaves no database, so the list is reopened from its file with its
    // former type and capacity.
    if (!lista.DbLavoro)
        lista.Apri(lista.FileLavoro, lista.TipoMem, lista.MaxLoc);
    // The comparison file is removed in both outcomes.
    os::removeIfPresent(comp);
    return fatto;
}
