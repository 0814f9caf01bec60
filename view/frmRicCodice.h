#pragma once
// The search across installations for a transmitter code (field CodTrasm).
//
//   frmRicCodice::Mostra();   // the main menu's entry
#include "view/FinestraRicerca.h"

class frmRicCodice : public FinestraRicerca {
    Q_OBJECT
public:
    frmRicCodice() : FinestraRicerca(0) {}
    // Shows the one window, or brings the open one to the front.
    static void Mostra();

private:
    static QPointer<frmRicCodice> aperta_;
};
