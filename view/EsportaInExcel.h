#pragma once
// ESPORTA IN EXCEL of the installation view: the code list of the view's working copy (changes not
// yet saved included) goes into a workbook the user names (.xlsx, added to a name that does not end
// in it or put in place of .xls), under the customer data as the installation's row holds it now. An existing file is
// replaced after a Yes to the overwrite question, and only once the new workbook is whole. While
// the rows are written a progress window of the export's own stands over the view. From the
// first step to the last the view is disabled and the export counts as an operation in progress
// (the program's close asks and waits for it); on every way out the view is as before. Any failure is shown with its description; an
// installation without rows, a cancelled choice or a No end the command without a word.
//
//   void frmVisual::cmdToExcel_Click() { EsportaInExcel(*this, *lista.DbLavoro, *rsInstallazione); }
#include <QString>

namespace dao {
class Database;
class Recordset;
}  // namespace dao
namespace ui {
class ChildWindow;
}

// Runs the whole command over `vista`; errors are shown, never thrown.
void EsportaInExcel(ui::ChildWindow& vista, dao::Database& copiaLavoro, const dao::Recordset& installazione);

// The name as the workbook is written: a name ending in ".xlsx" as it is, ".xlsx" in place of an old
// ".xls", and added to any other name.
QString NomeCartellaExcel(const QString& scelto);
