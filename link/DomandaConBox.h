#pragma once
// The question the memory windows put to the user about a block of the memory that could not be
// read or written: the critical Abort / Retry / Ignore box with the error text. Abort also stops
// the operation running in the shared progress window at its next item (before or after one, an
// Abort gives up the block alone).
#include "link/ComandiMemoria.h"

SceltaBlocco DomandaConBox(const QString& testoErrore);
