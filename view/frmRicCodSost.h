#pragma once
// The search across installations for a replaced code (field CodiceCHG; a code file without that field holds none).
//
//   frmRicCodSost::Mostra();   // the main menu's entry
#include "view/FinestraRicerca.h"

class frmRicCodSost : public FinestraRicerca {
    Q_OBJECT
public:
    frmRicCodSost() : FinestraRicerca(1) {}
    // Shows the one window, or brings the open one to the front.
    static void Mostra();

private:
    static QPointer<frmRicCodSost> aperta_;
};
