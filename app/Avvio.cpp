#include "app/Avvio.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "app/Splash.h"
#include "platform/Causa.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/os/Folders.h"
#include "platform/ui/MsgBox.h"
#include "transmitters/DbChiave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace {

void copiaTemplateSpediti()
{
    for (const QString& name : {QStringLiteral("Instal.pgm"), QStringLiteral("Dati.pgm")})
        os::putInPlaceNoted([&] { os::copyFile(os::programFolder() + QStringLiteral("/Archivi/") + name, PercorsoArchivi(name)); });
}

// One program per data folder: a second one would take the first one's working copies and journals
// for what a stop left behind, and delete them. It changes no file and says why it ends, in the
// language of the program already running.
void bloccaCartellaDati()
{
    if (BloccaCartellaDati())
        return;
    throw os::FileError(
        QStringLiteral("'%1': %2").arg(QDir::toNativeSeparators(DirDati), TestoLingua(msgProgrammaGiaAvviato)));
}

void preparaCartellaDati()
{
    if (UsaCommonAppData() != -1) {
        bloccaCartellaDati();
        return;
    }
    os::createPrivateFolder(DirDati);
    bloccaCartellaDati();
    os::createPrivateFolder(PercorsoArchivi());  // also when an earlier data folder lost it
    copiaTemplateSpediti();
}

// The language stored in Setup.ini, spoken from now on. Setup.ini is read before the data folder is
// locked or written: a folder the program may not write in is told in the user's language.
void parlaLinguaMemorizzata()
{
    Lingua = LinguaMemorizzata();
    if (Lingua > 0)
        ImpostaLingua(Lingua);
}

// The folder that refuses the program's writing: `cartella`, or the nearest folder above it that
// exists (where it would be made), when it is read-only or not the user's to change; with the
// system's error number. No cause (0) when the program may write there.
struct CartellaRifiutata {
    QString cartella;
    int causa = 0;
};
CartellaRifiutata cartellaNonScrivibile(QString cartella)
{
    while (!QFileInfo(cartella).isDir() && QFileInfo(cartella).absolutePath() != cartella)
        cartella = QFileInfo(cartella).absolutePath();
    if (::access(QFile::encodeName(cartella).constData(), W_OK) == 0)
        return {};
    const int causa = errno;
    return {cartella, causa == EROFS || causa == EACCES || causa == EPERM ? causa : 0};
}

// The steps that make or write the data folder before anything else: when the program may not
// write there, the start stops naming the folder that refuses (the data folder, its archive folder,
// or the folder where it would be made), why, and the way on.
void scriviCartellaDati(const std::function<void()>& passi)
{
    try {
        passi();
    } catch (const std::exception&) {
        for (const QString& cartella : {DirDati, PercorsoArchivi()}) {
            if (const CartellaRifiutata rifiutata = cartellaNonScrivibile(cartella); rifiutata.causa != 0)
                throw os::FileError(TestoLingua(msgCartellaDatiNonScrivibile)
                                        .arg(QDir::toNativeSeparators(rifiutata.cartella),
                                             platform::CausaSistema(rifiutata.causa)));
        }
        throw;
    }
}

void preparaArchivioPrincipale()
{
    if (!RipristinaDaBackup(QStringLiteral("LstInstall.pgm")))
        os::putInPlaceNoted([] {
            os::copyFile(PercorsoArchivi(QStringLiteral("Instal.pgm")), PercorsoArchivi(QStringLiteral("LstInstall.pgm")));
        });
}

// The way out of a list that the engine cannot read, which depends on the list's backup copy: a
// sound one is restored in its place once the damaged list is moved away; without one, or with one
// damaged too, the list starts again empty.
QString rimedioListaDanneggiata(const QString& backup)
{
    if (backup.isEmpty() || !QFileInfo::exists(backup))
        return TestoLingua(msgRimedioCopiaDanneggiata);
    if (DatabaseIntegro(backup))
        return TestoLingua(msgRimedioDaBackup);
    return QStringLiteral("'%1': %2.\r\n%3")
        .arg(QDir::toNativeSeparators(backup), platform::TestoCausa(platform::Causa::Danneggiato),
             TestoLingua(msgRimedioCopieDanneggiate));
}

// A step of the start that opens the list `archivio`: when the list is damaged, the start stops
// saying how to go on.
void apriLista(const QString& archivio, const QString& backup, const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const dao::DaoError& e) {
        if (e.number() != dao::ErrUnrecognizedFormat || !e.description().contains(QDir::toNativeSeparators(archivio)))
            throw;
        throw dao::DaoError(e.number(), e.description() + QStringLiteral("\r\n") + rimedioListaDanneggiata(backup));
    }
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
        os::putInPlaceNoted(CreaLstVirt);
    DbLstVirt = dao::Database::open(lista);
    RsLstVirt = DbLstVirt->openRecordset(QStringLiteral("SELECT * FROM Lista ORDER BY ID"));
}

int32_t UsaCommonAppData() { return -1; }

bool RipristinaDaBackup(const QString& name)
{
    const QString archivio = PercorsoArchivi(name), backup = PercorsoDati(QStringLiteral("Backup/") + name);
    // A copy that took its place before its folder's sync failed is back: the start goes on with it.
    bool ripristinato = true;
    os::putInPlaceNoted([&] { ripristinato = RipristinaDaCopia(archivio, backup); });
    if (ripristinato)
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
    DirDati = UsaCommonAppData() != -1 ? os::programFolder() : os::commonDataFolder();
    IgnoraErrori(parlaLinguaMemorizzata);  // none yet at a first start: Italian until one is chosen
    scriviCartellaDati([] {
        preparaCartellaDati();
        AnnullaModificheInterrotte();
        os::putInPlaceNoted(CreaSetup);
    });
    parlaLinguaMemorizzata();  // a Setup.ini that cannot be read stops the start, named
    preparaArchivioPrincipale();
    FilePass = PercorsoArchivi(QStringLiteral("Dati0.pgm"));
    VerificaStampante();
    leggiCampiObbl();
    QCoreApplication::processEvents();
    EseguiConversioni();
    apriLista(PercorsoArchivi(QStringLiteral("Virtuali/LstVirt.pgm")), QString(), ApriListaVirtuali);
    apriLista(PercorsoArchivi(QStringLiteral("LstInstall.pgm")), PercorsoDati(QStringLiteral("Backup/LstInstall.pgm")),
              AggiornaLstInstall);
    apriLista(PercorsoArchivi(QStringLiteral("DatiMan.pgm")), PercorsoDati(QStringLiteral("Backup/DatiMan.pgm")),
              AggiornaTemplateCodici);
    PinSessione.clear();
    (new Splash)->Show();
}
