#pragma once
// The question the memory windows put to the user about a block of the memory that could not be
// read or written: the critical Abort / Retry / Ignore box with the error text. Abort also sets
// Interrompi, which stops the running operation at its next item.
#include "link/ComandiMemoria.h"

SceltaBlocco DomandaConBox(const QString& testoErrore);
