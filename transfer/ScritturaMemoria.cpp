#include "transfer/ScritturaMemoria.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/CopiaLavoro.h"
#include "core/Globali.h"
#include "link/ComandiMemoria.h"
#include "link/FormatoMemoria.h"
#include "link/Trasferimento.h"
#include "link/frmCom.h"
#include "link/frmPIN.h"
#include "link/SessioneProgresso.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "transmitters/ComandiChiave.h"
#include "transmitters/DbChiave.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString Vuoto = QStringLiteral(" ");
const QString PerLocMem = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");

std::unique_ptr<dao::Recordset> installazione(int32_t id)
{
    return DbInstall->openRecordset(QStringLiteral("SELECT * FROM Installazioni WHERE ID = ?"), {id});
}

// "3, 7-12, 20": the locations in order, runs joined.
QString intervalli(std::vector<int> locazioni)
{
    std::sort(locazioni.begin(), locazioni.end());
    QStringList parti;
    for (size_t i = 0; i < locazioni.size();) {
        size_t j = i;
        while (j + 1 < locazioni.size() && locazioni[j + 1] == locazioni[j] + 1)
            ++j;
        parti << (j == i ? QString::number(locazioni[i]) : QStringLiteral("%1-%2").arg(locazioni[i]).arg(locazioni[j]));
        i = j + 1;
    }
    return parti.join(QStringLiteral(", "));
}

bool scriviRiga(const dao::Recordset& rs, int16_t tipo, const DomandaBlocco& domanda)
{
    return ScriviLoc(rs.value(QStringLiteral("LocMem")).toInt(), int32_t(qRound64(ValNumero(rs.text(QStringLiteral("CodTrasm"))))),
                     rs.text(QStringLiteral("ChA")), rs.text(QStringLiteral("ChB")), rs.text(QStringLiteral("ChC")),
                     rs.text(QStringLiteral("ChD")), rs.value(QStringLiteral("Contatore")).toInt(), tipo, domanda);
}

}  // namespace

void SvuotaRigaRifiutata(dao::Recordset& rs)
{
    rs.edit();
    for (const char* campo : {"ChA", "ChB", "ChC", "ChD", "CodVirt"})
        rs.setValue(QLatin1String(campo), QString());
    rs.setValue(QStringLiteral("CodTrasm"), CodiceVuoto);
    for (const char* campo : {"NomeUte", "CogUte", "Note"})
        rs.setValue(QLatin1String(campo), (QLatin1Char('*') + rs.text(QLatin1String(campo))).left(15));
    rs.setValue(QStringLiteral("Contatore"), 0);
    rs.update();
}

namespace {

QString pinNormalizzato(const QString& letto)
{
    return letto == QString(16, QLatin1Char('F')) || letto.endsWith(QStringLiteral("FFFFFFFF")) ? QString() : letto;
}

}  // namespace

// A write stopped by the user leaves the rest unsent: only what the memory refused is named as an error.
struct ScritturaMemoria::Mancanti {
    bool fermata = false;        // stopped (ANNULLA, an Abort answer, the main window closing)
    bool numero = false;
    bool tasti = false;
    bool testata = false;
    std::vector<int> locazioni;  // rows and tail locations the memory did not take

    bool nessuno() const { return !fermata && !numero && !tasti && !testata && locazioni.empty(); }
    QString testo() const
    {
        QStringList righe{msgScritturaAnnullata};
        if (numero)
            righe << msgNumInstNonCorrisponde;
        if (tasti)
            righe << msgErroreScrittura + IndTastiRx;
        if (testata)
            righe << msgErroreScrittura + IndTestata;
        if (!locazioni.empty())
            righe << msgErroreScrittura + intervalli(locazioni);
        return righe.join(QStringLiteral("\r\n"));
    }
};

int32_t ChiaveLavoro::InProgrammatore() const { return LeggiIdKey(); }

bool ChiaveLavoro::ConfermaCodVirt(const QString& codice)
{
    Riapri();
    return ::ConfermaCodVirt(*RsKey, codice);
}

// A transmitter programmed while the copy was open marks its code "2" in Key<ID>.pgm itself: the
// copy takes that mark before it replaces the file, so the programmed code is never offered again.
void ChiaveLavoro::TieniProgrammati()
{
    if (!QFileInfo::exists(PercorsoDbKey(IdKey)))
        return;
    auto db = dao::Database::open(PercorsoDbKey(IdKey));
    auto rs = db->openRecordset(QStringLiteral("SELECT Codice FROM Codici WHERE Stato = '2'"), {},
                                dao::RecordsetType::Snapshot);
    dao::Transazione transazione(*DbKey);
    for (; !rs->eof(); rs->moveNext())
        DbKey->execute(QStringLiteral("UPDATE Codici SET Stato = '2' WHERE Codice = ?"), {rs->value(QStringLiteral("Codice"))});
    transazione.Conferma();
    rs.reset();
    db->close();
}

void ChiaveLavoro::ApriCopia(bool daArchivio)
{
    RsKey.reset();
    DbKey.reset();
    CopiaLavoro copia = CopiaLavoro::Chiave(IdKey);
    if (daArchivio || !QFileInfo::exists(copia.Lavoro()))
        copia.Apri();
    DbKey = copia.Database();
    RsKey = DbKey->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY Codice"));
}

bool ChiaveLavoro::CopiaSuDisco() const { return QFileInfo::exists(CopiaLavoro::Chiave(IdKey).Lavoro()); }

void ChiaveLavoro::Riapri()
{
    if (!DbKey)
        ApriCopia(false);
}

void ChiaveLavoro::Salva()
{
    if (!DbKey && !CopiaSuDisco())
        return;  // Key<ID>.pgm already holds it
    CopiaLavoro copia = CopiaLavoro::Chiave(IdKey);
    try {
        RsKey.reset();
        if (DbKey) {
            TieniProgrammati();
            DbKey->close();
        }
        DbKey.reset();
        copia.Salva();
    } catch (...) {
        if (!copia.Confermata())
            RiapriDopoErrore();
        throw;
    }
}

// The copy SALVA could not put in place (the key's file held, a full disk, a read-only folder) is
// open again as it was, for the window to go on with it and SALVA to be pressed again. The error
// told is SALVA's own: one of opening shows when the copy is next needed (Riapri).
void ChiaveLavoro::RiapriDopoErrore() noexcept
{
    try {
        if (CopiaSuDisco())
            ApriCopia(false);
    } catch (...) {
        RsKey.reset();
        DbKey.reset();
    }
}

bool AggiornaDataMod(int32_t id, int16_t tipoMem)
{
    auto rs = installazione(id);
    if (rs->eof())
        return false;
    rs->edit();
    rs->setValue(QStringLiteral("DataMod"), InvertiData(os::clock().today().toString(QStringLiteral("MM-dd-yyyy"))));
    rs->setValue(QStringLiteral("TipoMem"), tipoMem);
    rs->setValue(QStringLiteral("Manut"), Vuoto);
    rs->update();
    return true;
}

ScritturaMemoria::ScritturaMemoria(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista,
                                   DomandaBlocco domanda, std::function<void()> riapriCopia)
    : finestra_(finestra), griglia_(griglia), lista_(lista), domanda_(std::move(domanda)),
      riapriCopia_(std::move(riapriCopia))
{
}

// The box, with what the error left done and undone (`esito`) when there is more to say, then the
// window unloads.
EsitoScrittura ScritturaMemoria::errore(const std::exception& e, const QString& esito)
{
    if (esito.isEmpty())
        ui::MostraErrore(e);
    else
        ui::MostraErrore(e, esito, ui::Icon::Exclamation);
    finestra_.Unload();
    return EsitoScrittura::Errore;
}

EsitoScrittura ScritturaMemoria::SalvaPalm(StatoMemoria& stato, ChiaveLavoro& chiave, const QString& pulsante)
{
    TrasferimentoInCorso trasferimento;
    pulsante_ = TogliAmp(pulsante);
    try {
        return salvaPalm(stato, chiave);
    } catch (const platform::Error& e) {
        return erroreInScrittura(e);
    }
}

// The window unloads after the box, unless the memory already holds something that the archive lacks
// and the window still has it to store. A working copy that another program deleted while the memory
// took the whole list is the cause, whatever step met it (the commit, or the rows' marks, of which the
// database engine says only that the file is read-only): the box names it, and the way on is a new
// reading of the memory, which holds the codes.
EsitoScrittura ScritturaMemoria::erroreInScrittura(const platform::Error& e)
{
    if (soloInMemoria_ == SoloInMemoria::Lista && !QFileInfo::exists(lista_.FileLavoro))
        return errore(CopiaMancante(lista_.FileLavoro), msgMemoriaScrittaCopiaPersa);
    return soloInMemoria_ != SoloInMemoria::Niente ? archivioNonAggiornato(e) : errore(e);
}

// Closing the window would lose what the archive lacks (the user texts live only in the working
// copy) and leave memory and archive different with nothing saying so.
EsitoScrittura ScritturaMemoria::archivioNonAggiornato(const platform::Error& e)
{
    const QString& stato = soloInMemoria_ == SoloInMemoria::Lista  ? msgMemoriaScrittaArchivioNo
                         : soloInMemoria_ == SoloInMemoria::Parte  ? msgMemoriaInParteArchivioNo
                                                                   : msgMemoriaSoloIntestazione;
    ui::MostraErrore(e, stato.arg(pulsante_), ui::Icon::Exclamation);
    finestra_.setFormEnabled(true);
    if (riapriCopia_)
        riapriCopia_();
    return EsitoScrittura::NonArchiviata;
}

EsitoScrittura ScritturaMemoria::SalvaSuPalmare(StatoEditor& stato, const QString& pulsante)
{
    TrasferimentoInCorso trasferimento;
    pulsante_ = TogliAmp(pulsante);
    try {
        return salvaSuPalmare(stato);
    } catch (const platform::Error& e) {
        return erroreInScrittura(e);
    }
}

bool ScritturaMemoria::canaliPresenti()
{
    const int16_t loc = PrimoCodSenzaCanali(*lista_.DbLavoro);
    if (loc == 0 || ui::MsgBox(msgLocazioniSenzaCanali, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
        return true;
    griglia_.VaiALocazione(loc);
    return false;
}

namespace {
// The memory window writes only the rows changed since its reading: into another memory of the
// same type that would mix two lists, so the number it carries must still be the one read.
bool memoriaLetta(int32_t numero)
{
    int32_t id = -1;
    QString dataMod;
    return Comunicazione->InfodbMod(id, dataMod) == EsitoNumero::Letto && id == numero;
}
}  // namespace

bool ScritturaMemoria::tipoMemoria(int16_t atteso, const ChiaveLavoro* chiave, int32_t numeroLetto)
{
    for (;;) {
        int16_t tipo = Comunicazione->MemoryType();
        while (tipo == -1) {
            if (ui::MsgBox(msgProblemiCollegamento, ui::Buttons::RetryCancel, ui::Icon::Critical) != ui::Answer::Retry)
                return false;
            tipo = Comunicazione->MemoryType();
        }
        if (tipo == 0) {
            ui::MsgBox(msgNessunaMemoria, ui::Buttons::OK, ui::Icon::Critical);
            return false;
        }
        QString problema;
        if (tipo != atteso)
            problema = msgMemoriaTipoErrato + (atteso == Mem24LC16 ? QStringLiteral("24LC16") : QStringLiteral("24LC64"));
        else if (numeroLetto > 0 && !memoriaLetta(numeroLetto))
            problema = msgNumInstNonCorrisponde;
        else if (chiave && chiave->IdKey > 0 && chiave->InProgrammatore() != chiave->IdKey)
            problema = msgChiaveNonValida;
        if (problema.isEmpty())
            return true;
        if (ui::MsgBox(problema, ui::Buttons::RetryCancel, ui::Icon::Critical) != ui::Answer::Retry)
            return false;
    }
}

// Reads the header of the memory now in the programmer; asks before a memory holding codes is
// overwritten. numLoc is the memory's location count. A header that cannot be read is never taken
// for an empty memory: it is read again (Retry) or the write stops (Cancel).
bool ScritturaMemoria::memoriaVuotaOConfermata(int16_t& numLoc)
{
    int16_t numCod = 0;
    QString strip;
    while (Comunicazione->InfoPalm(numCod, numLoc, strip) == EsitoTestata::NessunaRisposta) {
        if (ui::MsgBox(msgProblemiCollegamento, ui::Buttons::RetryCancel, ui::Icon::Critical) != ui::Answer::Retry)
            return false;
    }
    return numCod <= 0 || ui::MsgBox(msgMemoriaNonVuota, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
}

// The first blocks sent: from here on memory and archive differ until the archive takes the list.
void ScritturaMemoria::scriviIntestazione(int32_t id, const QString& tastiRx, Mancanti& mancanti)
{
    soloInMemoria_ = SoloInMemoria::Intestazione;
    mancanti.numero = !ScriviIdPalm(id);
    mancanti.tasti = !ScriviTastiRx(tastiRx, domanda_);
    if (!mancanti.tasti)  // else the archive keeps the mark the memory still holds
        scriviTastiRxInArchivio(id, tastiRx);
    soloInMemoria_ = SoloInMemoria::Parte;  // the codes follow
}

void ScritturaMemoria::scriviTastiRxInArchivio(int32_t id, const QString& tastiRx)
{
    auto rs = installazione(id);
    if (rs->eof())
        return;
    rs->edit();
    rs->setValue(QStringLiteral("TastiRX"), tastiRx);
    rs->update();
}

// The header counted over every row: the codes above 0, the rows (1 when there is no code).
void ScritturaMemoria::scriviTestata(dao::Recordset& righe, const QString& strip, Mancanti& mancanti)
{
    int16_t numCod = 0;
    int16_t numLoc = 0;
    for (righe.moveFirst(); !righe.eof(); righe.moveNext()) {
        ++numLoc;
        if (!LocazioneLibera(righe.text(QStringLiteral("CodTrasm"))))
            ++numCod;
    }
    if (numCod == 0)
        numLoc = 1;
    mancanti.testata = !ScriviTestata(numCod, numLoc, strip, domanda_);
}

// Empties the locations from righe + 1 to the count the memory held before.
void ScritturaMemoria::svuotaCoda(SessioneProgresso& sessione, int righe, int vecchie, int16_t tipo, Mancanti& mancanti)
{
    if (righe >= vecchie)
        return;
    sessione.Messaggio(msgAllineamentoMemoria);
    sessione.Inizia(vecchie - righe);
    for (int n = righe + 1; n <= vecchie && !sessione.Interrotta(); ++n) {
        const QString loc = capLocazioneN + QString::number(n);
        sessione.Voce(loc);
        if (!ScriviLoc(n, 0, Vuoto, Vuoto, Vuoto, Vuoto, 0, tipo, domanda_))
            mancanti.locazioni.push_back(n);
        sessione.Avanza(loc);
    }
}

void ScritturaMemoria::AnnullaScrittura(const Mancanti& mancanti)
{
    ui::MsgBox(mancanti.testo(), ui::Buttons::OK, ui::Icon::Exclamation);
    finestra_.setFormEnabled(true);
}

EsitoScrittura ScritturaMemoria::concludi(SessioneProgresso& sessione, int32_t id, int16_t tipo, Mancanti& mancanti,
                                          ChiaveLavoro* chiave)
{
    mancanti.fermata = sessione.Interrotta();
    sessione.Termina();
    if (!mancanti.nessuno()) {
        AnnullaScrittura(mancanti);
        return EsitoScrittura::NonCompletata;
    }
    if (chiave && chiave->IdKey > 0)
        chiave->Salva();
    lista_.Chiudi();
    griglia_.Collega();  // the grid lets go of the closed rows before the box below lets it repaint
    archivia(id, tipo);
    ui::MsgBox(msgDatiTrasferiti, ui::Buttons::OK, ui::Icon::Information);
    finestra_.Unload();
    return EsitoScrittura::Completata;
}

// The working copy committed, and the installation stamped (AggiornaDataMod) in the same step: the
// stamp is made before the copy takes the archive file's place and kept only once it has, so that a
// commit that fails (a full disk, a working copy gone) leaves both as they were and is thrown. Once
// the archive holds the list, a step that fails after that (the Backup copy, saying that the data
// were saved; keeping the stamp) is told, and the write goes on to its end.
void ScritturaMemoria::archivia(int32_t id, int16_t tipo)
{
    std::exception_ptr dopo, timbroPerso;
    {
        // The list is had alone before the code file is committed: no other program's read can
        // then refuse the stamp's commit after it.
        dao::Transazione timbro(*DbInstall, dao::Transazione::Blocco::Esclusiva);
        AggiornaDataMod(id, tipo);
        CopiaLavoro copia = CopiaLavoro::Installazione(id);
        try {
            copia.Salva();
        } catch (const std::exception&) {
            if (!copia.Confermata())
                throw;
            dopo = std::current_exception();
        }
        try {
            timbro.Conferma();
        } catch (const std::exception&) {
            timbroPerso = std::current_exception();
        }
    }
    soloInMemoria_ = SoloInMemoria::Niente;
    if (dopo) {
        try {
            std::rethrow_exception(dopo);
        } catch (const std::exception& e) {
            ui::MostraErrore(e, SalvatoMa(e), ui::Icon::Exclamation);
        }
    }
    if (timbroPerso)
        ui::Protetto([&] { std::rethrow_exception(timbroPerso); });
}

// True when the memory now holds the whole list: from then on until the archive takes it, an error
// leaves the window open on its working copy.
bool ScritturaMemoria::memoriaScritta(const Mancanti& mancanti, const SessioneProgresso& sessione)
{
    const bool intera = mancanti.nessuno() && !sessione.Interrotta();
    if (intera)
        soloInMemoria_ = SoloInMemoria::Lista;
    return intera;
}

EsitoScrittura ScritturaMemoria::salvaPalm(StatoMemoria& stato, ChiaveLavoro& chiave)
{
    soloInMemoria_ = SoloInMemoria::Niente;
    if (!canaliPresenti())
        return EsitoScrittura::Fermata;
    finestra_.setFormEnabled(false);
    const auto fermata = [this] {
        finestra_.setFormEnabled(true);
        return EsitoScrittura::Fermata;
    };
    if (!tipoMemoria(stato.TipoMemPalm, &chiave, stato.Convertito ? 0 : stato.ID))
        return fermata();
    if (stato.Convertito && !memoriaVuotaOConfermata(stato.NumLoc))
        return fermata();

    Mancanti mancanti;
    scriviIntestazione(stato.ID, stato.TastiRxPalm, mancanti);
    auto righe = lista_.DbLavoro->openRecordset(PerLocMem);
    const int numRighe = righe->recordCount();
    SessioneProgresso sessione(&finestra_, capTrasferimentoCodici);
    if (numRighe > 0)
        sessione.Inizia(numRighe);
    std::vector<dao::Recordset::Bookmark> prese;  // the rows the memory took
    QString loc;
    for (righe->moveFirst(); !righe->eof() && !sessione.Interrotta(); righe->moveNext()) {
        if (righe->value(QStringLiteral("DaAggior")).toInt() != 0) {
            loc = capLocazioneN + righe->text(QStringLiteral("LocMem"));
            sessione.Voce(loc);
            if (righe->text(QStringLiteral("CodVirt")) == QLatin1String("X") && chiave.IdKey > 0
                && !chiave.ConfermaCodVirt(righe->text(QStringLiteral("CodTrasm"))))
                SvuotaRigaRifiutata(*righe);
            if (scriviRiga(*righe, stato.TipoMemPalm, domanda_))
                prese.push_back(righe->bookmark());
            else
                mancanti.locazioni.push_back(righe->value(QStringLiteral("LocMem")).toInt());
        }
        sessione.Avanza(loc);
    }
    if (!sessione.Interrotta())
        scriviTestata(*righe, stato.StripPalm, mancanti);
    svuotaCoda(sessione, numRighe, stato.NumLoc, stato.TipoMemPalm, mancanti);
    if (memoriaScritta(mancanti, sessione)) {
        // A SALVA pressed again goes into this memory as it is.
        stato.Convertito = false;
        stato.NumLoc = std::max<int16_t>(stato.NumLoc, int16_t(numRighe));
    }
    dao::Transazione transazione(*lista_.DbLavoro);
    for (const dao::Recordset::Bookmark riga : prese) {
        righe->setBookmark(riga);
        righe->edit();
        righe->setValue(QStringLiteral("DaAggior"), false);
        righe->update();
    }
    transazione.Conferma();
    righe.reset();
    if (!mancanti.nessuno() || sessione.Interrotta())
        griglia_.Aggiorna(false);  // emptied rows of refused virtual codes show
    return concludi(sessione, stato.ID, stato.TipoMemPalm, mancanti, &chiave);
}

// The installation's row takes the memory's PIN before anything goes into the memory. A row that
// cannot be written (the list held by another program past the wait, a full disk) stops the write
// with nothing done: the box says so and the window stays as it was, for SALVA again.
bool ScritturaMemoria::pinArchiviato(int32_t id, const QString& pin)
{
    try {
        auto rs = installazione(id);
        if (rs->eof())
            return true;
        rs->edit();
        rs->setValue(QStringLiteral("PIN"), pin);
        rs->update();
        return true;
    } catch (const std::exception& e) {
        ui::MostraErrore(e, msgNienteSalvato.arg(pulsante_), ui::Icon::Exclamation);
        return false;
    }
}

void ScritturaMemoria::aperturaPin(StatoEditor& stato)
{
    objPIN = new frmPIN;
    objPIN->PINPalm = stato.PinMemoria;
    objPIN->TipoBloc = 0;
    QObject::connect(objPIN, &frmPIN::Chiudi, &griglia_, [this, &stato](int16_t Modo, int16_t Blocco) {
        finestra_.setFormEnabled(true);
        if (Blocco != 0 || Modo != 1 || !pinArchiviato(stato.ID, stato.PinMemoria))
            return;
        stato.PinArchivio = stato.PinMemoria;
        SalvaSuPalmare(stato, pulsante_);
    });
    objPIN->Load();
    const QRect f = finestra_.windowRect();
    const QSize d = objPIN->windowSize();
    objPIN->place({f.left() + (f.width() - d.width()) / 2, f.top() + (f.height() - d.height()) / 3 - ui::TwipsToPx(500)});
    objPIN->Show();
}

EsitoScrittura ScritturaMemoria::salvaSuPalmare(StatoEditor& stato)
{
    soloInMemoria_ = SoloInMemoria::Niente;
    QCoreApplication::processEvents();
    if (!canaliPresenti())
        return EsitoScrittura::Fermata;
    if (!PortaAperta) {
        ui::MsgBox(msgNessunaPortaCom, ui::Buttons::OK, ui::Icon::Critical);
        return EsitoScrittura::Fermata;
    }
    finestra_.setFormEnabled(false);
    const auto fermata = [this] {
        finestra_.setFormEnabled(true);
        return EsitoScrittura::Fermata;
    };
    if (!tipoMemoria(stato.MemType, nullptr, 0))
        return fermata();

    // A PIN that could not be read is asked again, never taken for "no PIN".
    QString letto = LeggiPinPalm(domanda_);
    while (letto.isEmpty()) {
        if (ui::MsgBox(msgProblemiCollegamento, ui::Buttons::RetryCancel, ui::Icon::Critical) != ui::Answer::Retry)
            return fermata();
        letto = LeggiPinPalm(domanda_);
    }
    stato.PinMemoria = pinNormalizzato(letto);
    if (!stato.PinMemoria.isEmpty() && stato.PinMemoria != stato.PinArchivio && stato.PinMemoria != PinSessione) {
        aperturaPin(stato);
        return EsitoScrittura::AttesaPin;
    }
    if (stato.PinArchivio != stato.PinMemoria && !pinArchiviato(stato.ID, stato.PinMemoria))
        return fermata();

    int16_t vecchie = 0;
    if (!memoriaVuotaOConfermata(vecchie))
        return fermata();
    Mancanti mancanti;
    scriviIntestazione(stato.ID, stato.TastiRx, mancanti);
    auto righe = lista_.DbLavoro->openRecordset(PerLocMem, {}, dao::RecordsetType::Snapshot);
    const int numRighe = righe->recordCount();
    scriviTestata(*righe, stato.Strip, mancanti);
    SessioneProgresso sessione(&finestra_, capTrasferimentoCodici);
    if (numRighe > 0)
        sessione.Inizia(numRighe);
    for (righe->moveFirst(); !righe->eof() && !sessione.Interrotta(); righe->moveNext()) {
        const int loc = righe->value(QStringLiteral("LocMem")).toInt();
        const QString voce = capLocazioneN + QString::number(loc);
        sessione.Voce(voce);
        if (!scriviRiga(*righe, stato.MemType, domanda_))
            mancanti.locazioni.push_back(loc);
        sessione.Avanza(voce);
    }
    svuotaCoda(sessione, numRighe, vecchie, stato.MemType, mancanti);
    memoriaScritta(mancanti, sessione);
    righe.reset();
    return concludi(sessione, stato.ID, stato.MemType, mancanti, nullptr);
}
