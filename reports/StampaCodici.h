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
#include <QString>
#include <cstdint>

namespace dao {
class Recordset;
}
namespace ui {
class ChildWindow;
class Timer;
}  // namespace ui

// The customer data heading an installation sheet.
struct IntestazioneScheda {
    int32_t ID = 0;
    QString Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti;
};

// The customer data as stored in the current row of a recordset on Installazioni (Null as "").
IntestazioneScheda IntestazioneDaRiga(const dao::Recordset& installazione);

// The print commands. Each prints every row of `codici` (a list in LocMem order) on the current
// printer, following the print-command protocol (Stampa.h), and leaves `codici` on its first row.
// An empty list prints nothing and shows nothing. True when the document was printed.
bool StampaSchedaInstallazione(const ui::ChildWindow& finestra, ui::Timer& tmrStampa, const IntestazioneScheda& cliente,
                               dao::Recordset& codici);
bool StampaListaManutentori(const ui::ChildWindow& finestra, ui::Timer& tmrStampa, dao::Recordset& codici);
