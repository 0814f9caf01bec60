#include "app/Avvio.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "app/Splash.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/os/Folders.h"
#include "platform/ui/MsgBox.h"
#include "transmitters/DbChiave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

void copiaTemplateSpediti()
{
    for (const QString& name : {QStringLiteral("Instal.pgm"), QStringLiteral("Dati.pgm")})
        os::copyFile(os::programFolder() + QStringLiteral("/Archivi/") + name, PercorsoArchivi(name));
}

// One program per data folder: a second one would take the first one's working copies and journals
// for what a stop left behind, and delete them. It changes no file and says why it ends, in the
// language of the program already running.
void bloccaCartellaDati()
{
    if (BloccaCartellaDati())
        return;
    IgnoraErrori([] { Lingua = LinguaMemorizzata(); });
    throw os::FileError(
        QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(DirDati), TestoLingua(msgProgrammaGiaAvviato)));
}

void preparaCartellaDati()
{
    if (UsaCommonAppData() != -1) {
        DirDati = os::programFolder();
        bloccaCartellaDati();
        return;
    }
    DirDati = os::commonDataFolder();
    os::createPrivateFolder(DirDati);
    bloccaCartellaDati();
    os::createPrivateFolder(PercorsoArchivi());  // also when an earlier data folder lost it
    copiaTemplateSpediti();
}

void preparaArchivioPrincipale()
{
    if (!RipristinaDaBackup(QStringLiteral("LstInstall.pgm")))
        os::copyFile(PercorsoArchivi(QStringLiteral("Instal.pgm")), PercorsoArchivi(QStringLiteral("LstInstall.pgm")));
}

// A damaged Impost.reg does not stop the program: it is reported and left as it is until the user
// saves the mandatory fields; meanwhile no field is mandatory.
void leggiCampiObbl()
{
    try {
        CaricaCampiObbl();
    } catch (const os::FileError& e) {
        CampiObbl = {};
        ui::MsgBox(e.description(), ui::Buttons::OK, ui::Icon::Exclamation);
    }
}

}  // namespace

void ApriListaVirtuali()
{
    os::createPrivateFolder(PercorsoArchivi(QStringLiteral("Virtuali")));
    const QString lista = PercorsoArchivi(QStringLiteral("Virtuali/LstVirt.pgm"));
    if (os::missingOrEmpty(lista))
        CreaLstVirt();
    DbLstVirt = dao::Database::open(lista);
    RsLstVirt = DbLstVirt->openRecordset(QStringLiteral("SELECT * FROM Lista ORDER BY ID"));
}

int32_t UsaCommonAppData() { return -1; }

bool RipristinaDaBackup(const QString& name)
{
    const QString archivio = PercorsoArchivi(name), backup = PercorsoDati(QStringLiteral("Backup/") + name);
    if (RipristinaDaCopia(archivio, backup))
        return true;
    if (QFileInfo::exists(backup))
        CopiaDanneggiata(archivio, backup);
    return false;
}

void IgnoraErrori(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const std::exception&) {
    }
}

void Main()
{
    AvvioCompletato = false;
    preparaCartellaDati();
    AnnullaModificheInterrotte();
    CreaSetup();
    Lingua = LinguaMemorizzata();  // before the main archive, whose loss is told in the user's language
    if (Lingua > 0)
        ImpostaLingua(Lingua);  // every file the start opens names its trouble in that language
    preparaArchivioPrincipale();
    FilePass = PercorsoArchivi(QStringLiteral("Dati0.pgm"));
    VerificaStampante();
    leggiCampiObbl();
    QCoreApplication::processEvents();
    EseguiConversioni();
    ApriListaVirtuali();
    AggiornaLstInstall();
    AggiornaTemplateCodici();
    PinSessione.clear();
    (new Splash)->Show();
}
