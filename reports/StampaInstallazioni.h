#pragma once
// The printout of a list of installations (the installation list and the maintenance list): one
// landscape document in fixed-width columns laid out by language, a centred title, a grey heading
// band at the top of every page, a rule under every row, and at each page end the column rules
// and the footer. Band and rows are 9 points on every page; only the first page's band is bold.
//
//   ComponiStampa([&] { StampaInstallazioni(capListaInstallazioni, *rsLista, ColonnaManutenzione::Si); });
#include <QString>

namespace dao {
class Recordset;
}

enum class ColonnaManutenzione { No, Si };

// Prints every row of `righe` from its first, under `titolo` (printed in capitals), on the
// current printer, and ends the document. `righe` is left past its last row.
void StampaInstallazioni(const QString& titolo, dao::Recordset& righe, ColonnaManutenzione manut);
