/*
 * Tracks the live main window: each constructor registers itself, and the destructor clears the
 * pointer only if it is still current.
 */
#include "core/FinestraPrincipale.h"

namespace {
FinestraPrincipale* corrente = nullptr;
}

FinestraPrincipale* FinestraPrincipale::istanza() { return corrente; }

FinestraPrincipale::FinestraPrincipale() { corrente = this; }

FinestraPrincipale::~FinestraPrincipale()
{
    if (corrente == this)
        corrente = nullptr;
}
