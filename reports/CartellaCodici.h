#pragma once
// The spreadsheet workbook (.xlsx) an installation's code list is exported to. One sheet, named
// after the codes in the current language: three title rows with the customer data (each merged
// across columns A to K), row 4 empty, the bold headings of the current language in row 5 and,
// from row 6, one row per code row in the order the caller's recordset gives (location order),
// free locations included.
//
// Values keep their kind: a text is always written as a text (one that begins with "=" is never
// a formula), a number as a number, Null as an empty cell. The file at the target is replaced
// only once the whole workbook is written: an export that fails leaves the file that was there
// as it was. The files beside it are never touched.
//
//   auto righe = db.openRecordset("SELECT * FROM Codici ORDER BY LocMem", {}, dao::RecordsetType::Snapshot);
//   ScriviCartellaCodici(percorso, ClienteEsportato::Da(rsInstallazione), *righe, [&] { sessione.Avanza(); });
#include <QString>
#include <functional>

namespace dao {
class Recordset;
}

// The customer data of the title rows, as stored in the installation's row (Null reads "").
struct ClienteEsportato {
    QString ID, Nome, Indir, Num, Cap, Citta, Prov;

    // The current values of the row of Installazioni that `installazione` stands on.
    static ClienteEsportato Da(const dao::Recordset& installazione);
};

// The sheet's name: capParolaCodici without its blanks, its first letter in upper case.
QString NomeFoglioCodici();

// Writes the workbook of `righe` (rows of table Codici, from the first to the end) at `percorso`,
// calling `rigaScritta` after each row. Throws os::FileError, naming the file, when the workbook
// cannot be written; the file at `percorso` is then untouched.
void ScriviCartellaCodici(const QString& percorso, const ClienteEsportato& cliente, dao::Recordset& righe,
                          const std::function<void()>& rigaScritta = {});
