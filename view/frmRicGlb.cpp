/*
 * Keeps the single user-text search window and shows it through the shared helper.
 */
#include "view/frmRicGlb.h"

QPointer<frmRicGlb> frmRicGlb::aperta_;

void frmRicGlb::Mostra() { MostraUnica(aperta_); }
