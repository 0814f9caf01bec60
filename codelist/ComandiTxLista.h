#pragma once
// The transmitter commands over a code-list window's list and grid: the grid's selected row of the
// working copy; after each change of the working copy both recordsets requeried, the grid redrawn
// and the window's transmitter buttons set for the row; after a programmed transmitter the modified
// mark, the grid on the code column and the code-ordered list on the programmed virtual code.
#include "transmitters/ComandiTx.h"

#include <memory>

class GrigliaCodici;
class ListaCodici;

// `vista`: the installation view; false: the installers' list.
std::unique_ptr<ComandiTx> ComandiTxPerLista(ui::ChildWindow& finestra, ListaCodici& lista, GrigliaCodici& griglia,
                                             bool vista);
