/*
 * Runs the key step of a memory reading and keeps its outcome in chiave_.IdKey, where a value <= 0
 * means there is no key to work with. Leggi reads and activates the key with the window disabled,
 * then opens the working copy. A key whose label equals the virgin label gets one from a label
 * dialog, and the dialog's Chiudi signal finishes that step. AggiungiCodici and Annulla later act
 * on the same copy.
 */
#include "transfer/ChiaveLettura.h"

#include "codes/DialoghiCodici.h"
#include "core/BasLingua.h"
#include "core/CopiaLavoro.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"
#include "transmitters/ComandiChiave.h"
#include "transmitters/frmLabelVirt.h"

ChiaveLettura::ChiaveLettura(ui::ChildWindow& finestra, ChiaveLavoro& chiave,
                             std::function<ui::ChildWindow*()> daDisabilitare)
    : finestra_(finestra), chiave_(chiave), daDisabilitare_(std::move(daDisabilitare))
{
}

void ChiaveLettura::Leggi()
{
    chiave_.IdKey = LeggiIdKey();
    // A read that gives no key ends the step here, before any window is disabled.
    if (chiave_.IdKey <= 0)
        return;
    // The window is asked for at this moment, so it is the comparison or the memory window as
    // things stand now; it is re-enabled whatever AttivaChiave returns.
    ui::ChildWindow* attiva = daDisabilitare_();
    attiva->setFormEnabled(false);
    chiave_.IdKey = AttivaChiave(chiave_.IdKey, Info, &finestra_);
    attiva->setFormEnabled(true);
    if (chiave_.IdKey <= 0)
        return;
    ApriCopia();
    // ApriCopia may set IdKey to 0, so the key is tested again before asking for a label.
    if (chiave_.IdKey > 0 && Info.etichetta == EtichettaVergine())
        ChiediEtichetta();
}

void ChiaveLettura::ApriCopia()
{
    try {
        chiave_.ApriCopia(true);
    } catch (const std::exception& e) {
        // The copy cannot be made (the folder of the keys read-only, a full disk): the window goes on
        // without the key, as when it cannot be registered. A copy left open goes with the window.
        ui::MostraErrore(e, msgCodiciChiaveNonDisponibili, ui::Icon::Critical);
        chiave_.IdKey = 0;
        return;
    }
    // A copy that opens with no rows means the key has no codes left: the message names its
    // trimmed label.
    if (chiave_.RsKey->recordCount() == 0) {
        ui::MsgBox(msgCodiciVirtualiEsauriti1 + Info.etichetta.trimmed() + msgCodiciVirtualiEsauriti2, ui::Buttons::OK,
                   ui::Icon::Information);
        chiave_.IdKey = 0;  // the copy stays open until the window closes
    }
}

void ChiaveLettura::ChiediEtichetta()
{
    // The window stays disabled until objLabelVirt_Chiudi runs on the dialog's Chiudi signal.
    daDisabilitare_()->setFormEnabled(false);
    objLabelVirt = new frmLabelVirt;
    connect(objLabelVirt, &frmLabelVirt::Chiudi, this, &ChiaveLettura::objLabelVirt_Chiudi);
    objLabelVirt->setPrimo(true);
    objLabelVirt->setLabel(QString());
    objLabelVirt->place(ui::BelowTopCentred(finestra_.windowRect(), objLabelVirt->windowSize(), 700));
    objLabelVirt->Show();
}

void ChiaveLettura::objLabelVirt_Chiudi(int16_t&, QString& Etichetta)
{
    daDisabilitare_()->setFormEnabled(true);
    // The label is kept only if EtichettaSeKey accepts it for this key; otherwise IdKey 0 drops
    // the key.
    if (EtichettaSeKey(Etichetta, chiave_.IdKey)) {
        Info.etichetta = Etichetta;
    } else {
        ui::MsgBox(msgProblemiChiave, ui::Buttons::OK, ui::Icon::Critical);
        chiave_.IdKey = 0;
    }
}

void ChiaveLettura::AggiungiCodici(DialoghiCodici& dialoghi)
{
    // With no key the dialog opens at once; with one, a failed reopen inside Protetto leaves the
    // window as it is.
    if (chiave_.IdKey > 0 && !ui::Protetto([this] { chiave_.Riapri(); }))
        return;
    dialoghi.ApriAddCod({chiave_.IdKey, Info.etichetta, Info.inizio, Info.fine});
}

void ChiaveLettura::Annulla()
{
    // Whether a database was open is noted before the reset, since the copy is cancelled only in
    // that case.
    const bool aperta = chiave_.DbKey != nullptr;
    chiave_.RsKey.reset();
    if (chiave_.DbKey)
        chiave_.DbKey->close();
    chiave_.DbKey.reset();
    if (aperta)
        CopiaLavoro::Chiave(chiave_.IdKey).Annulla();
}
