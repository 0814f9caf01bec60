#include "archive/InstallazioneAperta.h"

#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"
#include "codes/DialoghiCodici.h"
#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/Globali.h"
#include "link/frmPIN.h"
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QFile>
#include <QLineEdit>

namespace {

// What failed, file by file, then what was and was not saved.
void Avviso(const QStringList& cause, const QString& esito)
{
    ui::MsgBox(cause.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + esito, ui::Buttons::OK, ui::Icon::Exclamation);
}

}  // namespace

InstallazioneAperta::InstallazioneAperta(ui::ChildWindow& finestra, ListaCodici& lista, GrigliaCodici& griglia,
                                         DialoghiCodici& dialoghi)
    : finestra_(finestra), lista_(lista), griglia_(griglia), dialoghi_(dialoghi)
{
}

InstallazioneAperta::~InstallazioneAperta() = default;

bool InstallazioneAperta::Apri(int32_t id)
{
    id_ = id;
    copia_ = CopiaLavoro::Installazione(id);
    lista_.Modificato = false;
    if (!copia_->Apri()) {
        ui::MsgBox(QStringLiteral("'Dati%1.pgm': ").arg(id) + msgFileNonTrovato, ui::Buttons::OK, ui::Icon::Critical);
        copia_.reset();
        return false;
    }
    lista_.FileLavoro = copia_->Lavoro();
    lista_.DbLavoro = copia_->Database();
    lista_.ApriRecordset();
    RsInst = DbInstall->openRecordset(QStringLiteral("SELECT * FROM Installazioni WHERE ID = ?"), {id});
    PinInst = RsInst->text(QStringLiteral("PIN"));
    TastiRxInst = RsInst->text(QStringLiteral("TastiRX")).trimmed();
    return true;
}

void InstallazioneAperta::MostraCliente(const CaselleCliente& caselle) const
{
    static const char* const campi[] = {"ID", "Nome", "Indir", "Num", "Cap", "Citta", "Prov", "Nominativo", "Tel", "Commenti"};
    for (size_t i = 0; i < caselle.size(); ++i)
        caselle[i]->setText(RsInst->text(QLatin1String(campi[i])));
}

bool InstallazioneAperta::PinRichiesto() const
{
    return !PassDb.isEmpty() && !PinInst.isEmpty() && PinInst != PinSessione;
}

frmPIN* InstallazioneAperta::ChiediPin(const std::function<void(int16_t, int16_t)>& risposta)
{
    finestra_.setFormEnabled(false);
    auto* pin = new frmPIN;
    pin->PINPalm = PinInst;
    pin->TipoBloc = 1;
    QObject::connect(pin, &frmPIN::Chiudi, &finestra_, risposta);
    pin->place(ui::ThirdDown(finestra_.windowRect(), pin->windowSize()) - QPoint(0, ui::TwipsToPx(500)));
    pin->Show();
    return pin;
}

bool InstallazioneAperta::Salva(const QString& pulsante) { return salva(TogliAmp(pulsante), std::nullopt); }

bool InstallazioneAperta::Salva(const QString& tastiRx, const QString& pulsante)
{
    return salva(TogliAmp(pulsante), tastiRx);
}

// The codes and the installation's row go into the archive together or not at all, as far as two
// files allow: the row's change is made, under the list's lock, before the code file is committed,
// and committed right after it; only a commit of the list that fails there (a disk failing) leaves
// the codes saved without it, which the box then says.
bool InstallazioneAperta::salva(const QString& pulsante, const std::optional<QString>& tastiRx)
{
    if (!lista_.DbLavoro && !RiapriCopia())
        return false;  // a copy that a failed commit left unreadable
    std::unique_ptr<dao::Transazione> riga;
    if (tastiRx && !(riga = rigaConTasti(*tastiRx, pulsante)))
        return false;
    dialoghi_.RilasciaLista();
    lista_.Chiudi();
    griglia_.Collega();
    QStringList cause;  // what failed once the codes had taken the archive file's place
    QString salvato;    // what the box then says was saved
    try {
        copia_->Salva();
    } catch (const std::exception& e) {
        if (!copia_->Confermata()) {
            riga.reset();  // the row as it was
            NienteSalvato(e, pulsante);
            return false;
        }
        cause << ui::TestoErrore(e);  // a copy beside the archive file (Old, Backup)
        salvato = SalvatoMa(e);
    }
    if (riga) {
        try {
            riga->Conferma();
        } catch (const std::exception& e) {
            riga.reset();
            cause.prepend(ui::TestoErrore(e));
            TastiNonSalvati(cause, pulsante);
            return false;
        }
    }
    if (!cause.isEmpty())
        Avviso(cause, salvato);
    Confermata();
    return true;
}

// The list had alone, with the mark written into the row but not committed. Null when it could not
// be had or written: the box has said so, and that nothing was saved.
std::unique_ptr<dao::Transazione> InstallazioneAperta::rigaConTasti(const QString& tastiRx, const QString& pulsante)
{
    std::unique_ptr<dao::Transazione> riga;
    try {
        riga = std::make_unique<dao::Transazione>(*DbInstall, dao::Transazione::Blocco::Esclusiva);
        RsInst->edit();
        RsInst->setValue(QStringLiteral("TastiRX"), tastiRx);
        RsInst->update();
    } catch (const std::exception& e) {
        riga.reset();
        ui::MostraErrore(e, msgNienteSalvato.arg(pulsante), ui::Icon::Exclamation);
    }
    return riga;
}

// The list is in the archive and the window holds none any more: until it unloads (a program's
// close that saved it may still be refused by a later window) it takes no input but its close box,
// which closes it without asking again.
void InstallazioneAperta::Confermata()
{
    lista_.Modificato = false;
    finestra_.setEnabled(false);
}

// The commit failed before the archive file changed: what was typed stays in the window, on its
// working copy reopened, and the box says so, as when the list cannot be had. A copy that cannot be
// reopened (named in a box of its own) or is gone leaves no changes in the window to save again.
void InstallazioneAperta::NienteSalvato(const std::exception& causa, const QString& pulsante)
{
    QString errore;
    if (Riaperta(errore))
        ui::MostraErrore(causa, msgNienteSalvato.arg(pulsante), ui::Icon::Exclamation);
    else
        ui::MostraErrore(causa);
    if (!errore.isEmpty())
        ui::MsgBox(errore, ui::Buttons::OK);
}

// The window's commands act on the list it holds: without one it takes no input but its close box.
// A copy that is gone (its loss was told) is not reopened.
bool InstallazioneAperta::RiapriCopia()
{
    QString errore;
    const bool riaperta = Riaperta(errore);
    if (!errore.isEmpty())
        ui::MsgBox(errore, ui::Buttons::OK);
    return riaperta;
}

// RiapriCopia without its box: `errore` gets what kept a copy that is there from opening.
bool InstallazioneAperta::Riaperta(QString& errore)
{
    bool riaperta = false;
    if (QFile::exists(copia_->Lavoro())) {
        try {
            Riapri();
            riaperta = true;
        } catch (const std::exception& e) {
            errore = ui::TestoErrore(e);
        }
    }
    finestra_.setEnabled(riaperta);
    return riaperta;
}

// The codes are in the archive, the mark is not, and the working copy is gone: a new one of the
// saved codes lets the window go on as just opened, with the mark the user chose, for SALVA again.
// A copy that cannot be made (the disk that failed the list) is named, and the window then takes
// no input but its close box.
void InstallazioneAperta::TastiNonSalvati(QStringList cause, const QString& pulsante)
{
    lista_.Modificato = false;
    copia_ = CopiaLavoro::Installazione(id_);
    bool riaperta = false;
    try {
        copia_->Apri();
        Riapri();
        riaperta = true;
    } catch (const std::exception& e) {
        cause << ui::TestoErrore(e);
    }
    finestra_.setEnabled(riaperta);
    Avviso(cause, riaperta ? msgCodiciSalvatiTastiRxNo + QStringLiteral("\r\n") + msgTastiRxRestano.arg(pulsante)
                           : msgCodiciSalvatiTastiRxNo);
}

void InstallazioneAperta::Riapri()
{
    lista_.DbLavoro = copia_->Database();
    lista_.ApriRecordset();
    griglia_.Collega();
    griglia_.Aggiorna(false);
}

void InstallazioneAperta::Abbandona()
{
    dialoghi_.RilasciaLista();
    lista_.Chiudi();
    griglia_.Collega();
    if (copia_)
        copia_->Annulla();
    copia_.reset();
}

void InstallazioneAperta::Rilascia() { RsInst.reset(); }
