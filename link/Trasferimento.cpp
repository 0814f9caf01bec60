#include "link/Trasferimento.h"

AvvisoTrasferimento& AvvisoTrasferimento::Istanza()
{
    static AvvisoTrasferimento istanza;
    return istanza;
}

void AvvisoTrasferimento::conta(int delta)
{
    const bool prima = Attivo();
    attivi_ += delta;
    if (Attivo() != prima)
        Q_EMIT Cambiato(Attivo());
}
