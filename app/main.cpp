// The program's entry point.
#include "app/Avvio.h"
#include "link/frmCom.h"
#include "platform/dao/Dao.h"
#include "platform/ui/Font.h"
#include "platform/ui/Protetto.h"
#include "view/frmVisual.h"

#include <QApplication>
#include <clocale>

namespace {

// A failure at the start is told as every handler tells one, and the program ends.
int ferma(const std::exception& e)
{
    ui::MostraErrore(e, ui::Icon::Critical);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    ui::Applicazione app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // Qt switched it to the user's locale
    ui::SetProgramFont();
    try {
        dao::requireSqlCipher();
    } catch (const std::exception& e) {
        return ferma(e);
    }
    dao::guardFileOperations();
    frmCom::Collega();
    frmVisual::Collega();
    try {
        Main();
    } catch (const std::exception& e) {
        // A file the program needs could not be made or opened: it says which, and stops.
        ChiudiListaVirtuali();
        return ferma(e);
    }
    const int esito = app.exec();
    AzzeraStato();  // the transport window and the databases go before the application
    return esito;
}
