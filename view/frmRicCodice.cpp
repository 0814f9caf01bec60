/*
 * Keeps the single transmitter-code search window and shows it through the shared helper.
 */
#include "view/frmRicCodice.h"

QPointer<frmRicCodice> frmRicCodice::aperta_;

void frmRicCodice::Mostra() { MostraUnica(aperta_); }
