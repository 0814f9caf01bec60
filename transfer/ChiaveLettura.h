#pragma once
// The virtual-code key at the end of a memory reading: the key in the programmer is registered or
// its database brought in line with it, a working copy Key.$$$ is opened for the code dialogs and
// SALVA, and a key never labelled gets its first label.
#include "transfer/ScritturaMemoria.h"
#include "transmitters/DbChiave.h"

#include <QObject>
#include <QPointer>
#include <functional>

class DialoghiCodici;
class frmLabelVirt;

class ChiaveLettura : public QObject {
    Q_OBJECT
public:
    // `finestra` is the memory window; `daDisabilitare` gives the window to disable around the key
    // work (the comparison window while it is open, else the memory window).
    ChiaveLettura(ui::ChildWindow& finestra, ChiaveLavoro& chiave, std::function<ui::ChildWindow*()> daDisabilitare);

    // The key step of a reading. Afterwards chiave.IdKey > 0 means a key to work with.
    void Leggi();
    // Closes the working copy and deletes it (the window closes without saving).
    void Annulla();
    // Opens the add-codes dialog with the key's codes, the key's copy open first (a SALVA may have
    // put it in place); when it cannot be opened (told), the window stays as it is.
    void AggiungiCodici(DialoghiCodici& dialoghi);

    InfoKey Info;  // KeyCodInizio, KeyCodFine, KeyLiberi, KeyContatore1, KeyContatore2, KeyEtichetta

private:
    void ApriCopia();
    void ChiediEtichetta();
    void objLabelVirt_Chiudi(int16_t& Modo, QString& Etichetta);

    ui::ChildWindow& finestra_;
    ChiaveLavoro& chiave_;
    std::function<ui::ChildWindow*()> daDisabilitare_;
    QPointer<frmLabelVirt> objLabelVirt;
};
