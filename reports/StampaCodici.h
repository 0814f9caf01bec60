#pragma once
// The printouts of a code list (the installation sheet and the installers' list): one portrait
// document in fixed-width columns, the block above the table (the installation's customer data, or
// the list's centred title), a grey-and-ruled two-line heading band at the top of every page, one
// two-line row per location in location order (free ones too) with blank date and signature
// columns, and at each page end the column rules and the footer.
//
//   void frmLstMan::cmdStampa_Click()
//   {
//       if (StampaListaManutentori(*this, tmrStampa, *Lista.RsLocMem))
//           ... the grid back on its first row
//   }
//   void frmVisual::cmdStampa_Click()
//   {
//       if (StampaSchedaInstallazione(*this, tmrStampa, IntestazioneDaRiga(*rsInstall), *Lista.RsLocMem))
//           ...
//   }
#include "core/IntestazioneInstallazione.h"

namespace dao {
class Recordset;
}
namespace ui {
class ChildWindow;
class Timer;
}  // namespace ui

// The print commands. The sheet is headed by the customer data given; each prints every row of `codici` (a list in LocMem order) on the current
// printer, following the print-command protocol (Stampa.h), and leaves `codici` on its first row.
// An empty list prints nothing and shows nothing. True when the document was printed.
bool StampaSchedaInstallazione(const ui::ChildWindow& finestra, ui::Timer& tmrStampa, const IntestazioneInstallazione& cliente,
                               dao::Recordset& codici);
bool StampaListaManutentori(const ui::ChildWindow& finestra, ui::Timer& tmrStampa, dao::Recordset& codici);
