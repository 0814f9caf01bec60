#pragma once
// The search across installations for a user's text in the ticked fields among surname, first name and note.
//
//   frmRicGlb::Mostra();   // the main menu's entry
#include "view/FinestraRicerca.h"

class frmRicGlb : public FinestraRicerca {
    Q_OBJECT
public:
    frmRicGlb() : FinestraRicerca(2) {}
    // Shows the one window, or brings the open one to the front.
    static void Mostra();

private:
    static QPointer<frmRicGlb> aperta_;
};
