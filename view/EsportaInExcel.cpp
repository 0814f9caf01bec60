#include "view/EsportaInExcel.h"

#include "core/BasLingua.h"
#include "link/SessioneProgresso.h"
#include "link/Trasferimento.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/os/Folders.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "reports/CartellaCodici.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>

namespace {

// False when the user keeps the file that is already there. A folder of that name is no file to
// overwrite: it is said at once, and nothing is written.
bool SovrascritturaConsentita(const QString& file)
{
    if (!QFileInfo::exists(file))
        return true;
    if (QFileInfo(file).isDir())
        os::failWithSystemError(file, EISDIR);
    return ui::MsgBox(msgFileEsiste1 + QFileInfo(file).fileName() + msgFileEsiste2, ui::Buttons::YesNo,
                      ui::Icon::Question)
           == ui::Answer::Yes;
}

}  // namespace

QString NomeCartellaExcel(const QString& scelto)
{
    // A dot elsewhere in the name ("Condominio n.5") is part of the name, not an extension.
    if (scelto.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return scelto;
    // An .xlsx workbook under an old .xls name would not open as what its name says.
    if (scelto.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return scelto.chopped(3) + QStringLiteral("xlsx");
    return scelto + QStringLiteral(".xlsx");
}

void EsportaInExcel(ui::ChildWindow& vista, dao::Database& copiaLavoro, const dao::Recordset& installazione)
{
    // From the first step: the save dialog and the overwrite question run window events, and the
    // view's rows are read after them. What the user queued behind the dialog's Enter cannot reach
    // the view, and a close of the program asks, then waits for the export's end.
    TrasferimentoInCorso occupato;
    const bool abilitata = vista.formEnabled();
    vista.setFormEnabled(false);
    const auto riabilita = qScopeGuard([&] { vista.setFormEnabled(abilitata); });
    ui::Protetto([&] {
        auto righe = copiaLavoro.openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"), {},
                                               dao::RecordsetType::Snapshot);
        if (righe->eof())
            return;
        const QString scelto = ui::ChooseSaveFile(QString(), os::chooserStartFolder(), capFiltroFileExcel);
        if (scelto.isEmpty())
            return;
        const QString file = NomeCartellaExcel(scelto);
        if (!SovrascritturaConsentita(file))
            return;
        const ClienteEsportato cliente = ClienteEsportato::Da(installazione);
        {
            SessioneProgresso sessione(&vista, capEsportazione,
                                       {.fermabile = false, .dove = SessioneProgresso::AUnTerzo, .propria = true});
            sessione.Inizia(righe->recordCount());
            ScriviCartellaCodici(file, cliente, *righe, [&] { sessione.Avanza(); });
        }
        ui::MsgBox(msgEsportazioneEffettuata, ui::Buttons::OK, ui::Icon::Information);
    });
}
