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
    if (!Attivo())
        tutteInterrotte_ = false;  // the close's stop was for the operations it found under way
    if (Attivo() != prima)
        Q_EMIT Cambiato(Attivo());
}
