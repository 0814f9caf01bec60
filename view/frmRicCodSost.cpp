/*
 * Keeps the single replaced-code search window and shows it through the shared helper.
 */
#include "view/frmRicCodSost.h"

QPointer<frmRicCodSost> frmRicCodSost::aperta_;

void frmRicCodSost::Mostra() { MostraUnica(aperta_); }
