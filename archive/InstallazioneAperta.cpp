#include "archive/InstallazioneAperta.h"

#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"
#include "codes/DialoghiCodici.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/frmPIN.h"
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QFile>
#include <QLineEdit>

InstallazioneAperta::InstallazioneAperta(ui::ChildWindow& finestra, ListaCodici& lista, GrigliaCodici& griglia,
                                         DialoghiCodici& dialoghi)
    : finestra_(finestra), lista_(lista), griglia_(griglia), dialoghi_(dialoghi)
{
}

InstallazioneAperta::~InstallazioneAperta() = default;

bool InstallazioneAperta::Apri(int32_t id)
{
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

bool InstallazioneAperta::Salva()
{
    if (!lista_.DbLavoro && !RiapriCopia())
        return false;  // a copy that a failed commit left unreadable
    dialoghi_.RilasciaLista();
    lista_.Chiudi();
    griglia_.Collega();
    try {
        copia_->Salva();
    } catch (const std::exception& e) {
        ui::MostraErrore(e);
        if (!copia_->Confermata()) {
            RiapriCopia();
            return false;
        }  // else only a step after the commit failed (the Backup copy)
    }
    Confermata();
    return true;
}

// The list is in the archive and the window holds none any more: until it unloads (a program's
// close that saved it may still be refused by a later window) it takes no input but its close box,
// which closes it without asking again.
void InstallazioneAperta::Confermata()
{
    lista_.Modificato = false;
    finestra_.setEnabled(false);
}

// The window's commands act on the list it holds: without one it takes no input but its close box.
// A copy that is gone (its loss was told) is not reopened.
bool InstallazioneAperta::RiapriCopia()
{
    const bool riaperta = QFile::exists(copia_->Lavoro()) && ui::Protetto([this] { Riapri(); });
    finestra_.setEnabled(riaperta);
    return riaperta;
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
