#pragma once
// The transmitter commands over a code-list window's list and grid: the grid's selected row of the
// working copy, and after a programmed transmitter the modified mark, the code-ordered list
// requeried (on the programmed code for a virtual code), the grid redrawn on the code column.
#include "transmitters/ComandiTx.h"

#include <memory>

class GrigliaCodici;
class ListaCodici;

// `vista`: the installation view; false: the installers' list.
std::unique_ptr<ComandiTx> ComandiTxPerLista(ui::ChildWindow& finestra, ListaCodici& lista, GrigliaCodici& griglia,
                                             bool vista);
