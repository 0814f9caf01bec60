#pragma once
// Conversion of a code list read from a 24LC16 memory (one channel per location) to the 24LC64
// layout (one location per code, up to four channels): the rows of the working copy are merged by
// code into the scratch database DatiComp.pgm, which then takes the working copy's place. The
// list comes back open as a 24LC64 list of 1000 locations, every row marked to be written.
//
// A merged row takes its location from the rank of the code's first appearance, the channels of
// all its rows, the largest counter, the virtual mark and user names of its first row, the first
// note that is not empty, the replacement mark and code of a row that had one, and the installers'
// mark when any of its rows had it.
#include "codelist/ListaCodici.h"

namespace ui {
class ChildWindow;
}

// Converts the list of the window `finestra` (disabled meanwhile), and marks it modified. False
// after a failure, which has been shown: the list is then open as it was before.
bool ConvertiIn64(ListaCodici& lista, ui::ChildWindow& finestra);
