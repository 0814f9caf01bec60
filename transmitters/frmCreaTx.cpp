#include "transmitters/frmCreaTx.h"

#include "core/BasLingua.h"
#include "core/Globali.h"
#include "link/FormatoMemoria.h"
#include "link/Pacchetto.h"
#include "link/frmCom.h"
#include "platform/os/Folders.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "transmitters/ComandiChiave.h"
#include "transmitters/DbChiave.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace {

constexpr int AttesaRispostaMs = 1000;  // the first reply, and each abort request
constexpr int FineMs = 3000;            // the success shown before the window closes
constexpr int SorveglianzaMs = 100;     // how soon the main window's closing is heard

const QString Zeri16 = QString(16, QLatin1Char('0'));
const QString Continua = QStringLiteral("04") + QString(15, QLatin1Char('0')) + QStringLiteral("2");
const QString Rinuncia = QStringLiteral("04") + Zeri16;

QString Pronto(const char* passo) { return QStringLiteral("0C") + QString(14, QLatin1Char('0')) + QLatin1String(passo); }

bool Annullo(const QString& pacchetto)
{
    return pacchetto == QStringLiteral("0C") + Zeri16 || pacchetto == QStringLiteral("08") + Zeri16;
}

int32_t Codice(const QString& parola)
{
    int32_t codice = 0;
    bool a, b, c, d;
    Hex2CodCanali(parola, codice, a, b, c, d);
    return codice;
}

comm::SerialControl* Porta() { return Comunicazione ? &Comunicazione->ComPalm : nullptr; }

}  // namespace

frmCreaTx::frmCreaTx()
{
    setSizeTwips(7710, 3720);
    setFixedBorder(true);
    setMovable(false);
    lblmsgProg = ui::AtTwips(new QLabel(this), 120, 240, 3375, 1095);
    lblmsgProg->setWordWrap(true);
    QFont grassetto = lblmsgProg->font();
    grassetto.setPointSizeF(9.75);
    grassetto.setBold(true);
    lblmsgProg->setFont(grassetto);
    imgProg = ui::AtTwips(new QLabel(this), 3540, 120, 4050, 3015);
    imgProg->setScaledContents(true);
    imgProg->setFrameShape(QFrame::Box);
    lblAnn = ui::AtTwips(new QLabel(this), 3510, 3240, 4095, 375);
    lblAnn->setAlignment(Qt::AlignCenter);
    lblAnn->setWordWrap(true);
    limite_.setSingleShot(true);
    connect(&limite_, &QTimer::timeout, this, [this] { Passo([this] { LimiteScaduto(); }); });
    connect(&tmrLoad, &ui::Timer::tick, this, [this] {
        tmrLoad.setEnabled(false);
        Passo([this] { ProgrammaTx(); });
    });
    connect(&tmrFine, &ui::Timer::tick, this, [this] {
        tmrFine.setEnabled(false);
        Passo([this] { Fine(); });
    });
    sorveglianza_.setInterval(SorveglianzaMs);
    connect(&sorveglianza_, &QTimer::timeout, this, [this] { Passo([this] { Sorveglia(); }); });
    if (comm::SerialControl* porta = Porta())
        porta->onReadyRead(this, [this] { Passo([this] { Ricevi(); }); });
}

// Once the window has reported, nothing reaches it any more.
void frmCreaTx::Passo(const std::function<void()>& passo)
{
    if (segnalato_)
        return;
    try {
        passo();
    } catch (const std::exception& e) {
        Errore(ui::TestoErrore(e), true);
    }
}

void frmCreaTx::Form_Load()
{
    imgProg->setPixmap(QPixmap(os::programFolder() + QStringLiteral("/Tx.jpg")));  // none: an empty frame
    CaricaLingua();
    lblmsgProg->setText(capVerificaInCorso);
    inCorso_.emplace();
    sorveglianza_.start();
    tmrLoad.setInterval(200);  // the window is drawn before the first request leaves
    tmrLoad.setEnabled(true);
}

void frmCreaTx::CaricaLingua()
{
    setWindowTitle(Modo == 0 ? capTitoloSostituzioneTx : capTitoloProgrammazioneTx);
}

void frmCreaTx::ProgrammaTx()
{
    lblAnn->setText(msgAnnullaConEsc);
    fallimenti_ = 0;
    PrimaRichiesta();
}

// The start request of the mode: a replacement names the old code as a code word in bytes 1-4,
// a virtual code its digits, most significant first, in bytes 5-8.
void frmCreaTx::PrimaRichiesta()
{
    const QString richiesta = Modo == 0 ? QStringLiteral("04") + CodCanali2Hex(OldTx, false, false, false, false) + QStringLiteral("00000000")
                                        : QStringLiteral("0400000000") + Long2Hex8(OldTx);
    if (comm::SerialControl* porta = Porta())
        porta->discardInput();
    ricevuti_.clear();
    Invia(richiesta);
    Attendi(Attesa::Pronto, AttesaRispostaMs);
}

void frmCreaTx::Invia(const QString& pacchetto)
{
    if (comm::SerialControl* porta = Porta())
        porta->write(CodificaPac(pacchetto));  // a closed port answers nothing: the waits tell
}

void frmCreaTx::Attendi(Attesa attesa, int limiteMs)
{
    attesa_ = attesa;
    if (limiteMs > 0)
        limite_.start(limiteMs);
    Ricevi();  // a frame may have come with the previous one
}

void frmCreaTx::Ricevi()
{
    if (attesa_ == Attesa::Nessuna)
        return;  // not waiting: a key request of this window or another window's exchange reads it
    if (comm::SerialControl* porta = Porta())
        ricevuti_ += porta->readAvailable();
    if (ricevuti_.size() >= ByteFrame)
        Risposta();
}

void frmCreaTx::LimiteScaduto()
{
    if (attesa_ == Attesa::Pronto)
        Risposta();
    else if (attesa_ == Attesa::Rinuncia) {  // unanswered: the programmer is asked again
        Invia(Rinuncia);
        limite_.start(AttesaRispostaMs);
    }
}

// One reply: its first 18 bytes; what came after them is the next reply's beginning.
void frmCreaTx::Risposta()
{
    const Attesa attesa = attesa_;
    attesa_ = Attesa::Nessuna;
    limite_.stop();
    QString pacchetto;
    if (ricevuti_.size() >= ByteFrame) {
        pacchetto = DecodificaPac(ricevuti_.left(ByteFrame));
        ricevuti_.remove(0, ByteFrame);
    }
    switch (attesa) {
    case Attesa::Pronto: RispostaPronto(pacchetto); break;
    case Attesa::TastoTx: RispostaTastoTx(pacchetto); break;
    case Attesa::Rinuncia: Riprova(rifiuto_); break;
    case Attesa::ChiaveProg:
        if (pacchetto == Pronto("03")) {
            lblmsgProg->setText(msgProgrammazioneInCorso);
            lblAnn->clear();
            Attendi(Attesa::Risultato, 0);
        } else {
            Riprova(msgAnnullataDalPalmare);
        }
        break;
    case Attesa::Risultato: RispostaRisultato(pacchetto); break;
    case Attesa::Nessuna: break;
    }
}

void frmCreaTx::RispostaPronto(const QString& pacchetto)
{
    if (Annullo(pacchetto)) {
        Riprova(msgAnnullataDalPalmare);
        return;
    }
    if (pacchetto != Pronto(Modo == 0 ? "01" : "02")) {
        // One silent resend; after it, every failure asks (a Retry keeps the count).
        if (++fallimenti_ < 2)
            PrimaRichiesta();
        else
            Riprova(msgProblemiCollegamento);
        return;
    }
    if (Modo != 0) {
        ChiaveProgrammazione();
        return;
    }
    fallimenti_ = 0;
    lblmsgProg->setText(msgPremereTastoTx);
    Attendi(Attesa::TastoTx, 0);
}

void frmCreaTx::RispostaTastoTx(const QString& pacchetto)
{
    if (pacchetto.isEmpty() || pacchetto == QStringLiteral("0C") + Zeri16) {
        Riprova(msgAnnullataDalPalmare);
        return;
    }
    newTx_ = Codice(pacchetto.mid(2, 8));
    rifiuto_ = Rifiuto();
    if (!rifiuto_.isEmpty()) {  // the programmer must leave the programming before the box
        Invia(Rinuncia);
        Attendi(Attesa::Rinuncia, AttesaRispostaMs);
        return;
    }
    Invia(Continua);
    ChiaveProgrammazione();
}

QString frmCreaTx::Rifiuto() const
{
    if (Record) {
        Record->findFirst(QStringLiteral("CodTrasm = ?"), {QString::number(newTx_)});
        if (!Record->noMatch())
            return msgCodiceGiaPresente1 + QString::number(newTx_) + msgCodiceGiaPresente2;
    }
    return MotivoPerNonProgrammare ? MotivoPerNonProgrammare(newTx_) : QString();
}

void frmCreaTx::ChiaveProgrammazione()
{
    lblmsgProg->setText(msgCollegareChiaveTx);
    Attendi(Attesa::ChiaveProg, 0);
}

void frmCreaTx::RispostaRisultato(const QString& pacchetto)
{
    if (fermata_ && Annullo(pacchetto))
        return;  // the programmer confirms the stop: nothing was programmed
    if (Modo == 0) {
        // A broken frame reads as no code: the programming is not taken for done.
        const int32_t sostituito = pacchetto.isEmpty() ? 0 : Codice(pacchetto.mid(2, 8));
        newTx_ = pacchetto.isEmpty() ? 0 : Codice(pacchetto.mid(10, 8));
        if (!pacchetto.isEmpty() && sostituito == OldTx)
            Riuscita();
        else
            Riprova(msgProgrammazioneFallita);
        return;
    }
    // A virtual code is programmed when the key says so; the code reported is the one it confirmed.
    if (StatoCodKey(OldTx) != QLatin1String("2")) {
        ChiaveNonConferma();
        return;
    }
    newTx_ = OldTx;
    try {
        CodKeyUsato(IdVirt, OldTx);
    } catch (const std::exception& e) {
        Errore(ui::TestoErrore(e), false);  // the transmitter is programmed all the same
    }
    Riuscita();
}

void frmCreaTx::ChiaveNonConferma()
{
    if (fermata_ || Rinviato([this] { ChiaveNonConferma(); }))
        return;
    const QPointer<frmCreaTx> finestra(this);
    ui::MsgBox(msgProblemaChiaveAssistenza, ui::Buttons::OK, ui::Icon::Critical);
    if (finestra)
        Termina(0);
}

// A close question still on screen asks about a communication that has ended: it goes, and the
// success runs its course. After the user chose to stop (here, or in the main window: its stop is
// seen at the next look), the window ends without showing the success: it is told once carried.
// Under the notice the success is only kept: the window ends, and reports it, when it is answered.
void frmCreaTx::Riuscita()
{
    lblmsgProg->setText(msgProgrammazioneRiuscita);
    esito_ = 1;
    programmatoDopoArresto_ = fermata_ || Interrotta();
    const QPointer<frmCreaTx> finestra(this);
    Q_EMIT Programmato();
    if (!finestra)
        return;
    if (fermata_)
        return;
    tmrFine.setInterval(FineMs);
    tmrFine.setEnabled(true);
    domandaChiusura_.Close(ui::Answer::No);
}

void frmCreaTx::Fine()
{
    if (!fermata_ && !Rinviato([this] { Fine(); }))
        Termina(1);
}

void frmCreaTx::Errore(const QString& testo, bool fatale)
{
    if (fatale) {
        attesa_ = Attesa::Nessuna;
        limite_.stop();
    }
    if (Rinviato([this, testo, fatale] { Errore(testo, fatale); }))
        return;
    const QPointer<frmCreaTx> finestra(this);
    ui::MsgBox(testo);
    if (finestra && fatale && !fermata_)
        Termina(esito_);
}

bool frmCreaTx::Rinviato(const std::function<void()>& passo)
{
    if (!ui::BoxOpen())
        return false;
    rinviati_.push_back(passo);
    return true;
}

void frmCreaTx::Riprendi()
{
    while (!segnalato_ && !rinviati_.empty() && !ui::BoxOpen()) {
        const std::function<void()> passo = rinviati_.front();
        rinviati_.erase(rinviati_.begin());
        Passo(passo);
    }
}

bool frmCreaTx::Interrotta() const { return inCorso_ && inCorso_->Interrotta(); }

void frmCreaTx::Sorveglia()
{
    if (ui::BoxOpen())
        return;
    Riprendi();
    if (segnalato_ || !Interrotta())
        return;
    if (esito_ == 1) {
        Termina(1);
        return;
    }
    if (Esci())
        Termina(esito_);
}

// Nothing is sent to the programmer: the notice tells its user to leave the programming. What it
// has already begun may still end in a programmed transmitter: the programming key's reply and
// the result are awaited until the notice is answered; the other waits end now.
bool frmCreaTx::Esci()
{
    fermata_ = true;
    tmrLoad.setEnabled(false);
    tmrFine.setEnabled(false);
    limite_.stop();
    if (attesa_ != Attesa::ChiaveProg && attesa_ != Attesa::Risultato)
        attesa_ = Attesa::Nessuna;
    const QPointer<frmCreaTx> finestra(this);
    ui::MsgBox(msgUscireProgrammazione, ui::Buttons::OK, ui::Icon::Information);
    if (!finestra || segnalato_)
        return false;
    Riprendi();  // errors that waited for the notice; the dialogue's own boxes are over
    return finestra && !segnalato_;
}

void frmCreaTx::Riprova(const QString& testo)
{
    if (fermata_ || Rinviato([this, testo] { Riprova(testo); }))
        return;
    const QPointer<frmCreaTx> finestra(this);
    const ui::Answer risposta = ui::MsgBox(testo, ui::Buttons::RetryCancel, ui::Icon::Critical);
    if (!finestra || segnalato_)
        return;  // closed meanwhile
    if (risposta == ui::Answer::Retry)
        PrimaRichiesta();
    else
        Termina(0);
}

bool frmCreaTx::Segnala(int16_t esito)
{
    if (segnalato_)
        return true;
    Ferma();
    const QPointer<frmCreaTx> finestra(this);
    Q_EMIT Chiudi(esito, Modo, esito == 1 ? newTx_ : 0, 0, 0, 0, 0);
    if (!finestra)
        return false;
    inCorso_.reset();  // only now: the opener's carrying of the result ran inside Chiudi
    return true;
}

void frmCreaTx::Termina(int16_t esito)
{
    if (Segnala(esito))
        Unload();
}

// The close box asks first. Once the transmitter is programmed, closing reports it programmed:
// the caller must still carry the new code.
bool frmCreaTx::Form_QueryUnload(ui::CloseReason reason)
{
    if (reason != ui::CloseReason::CloseBox || segnalato_)
        return true;
    if (fermata_ || ui::BoxOpen())
        return false;  // a stop already on its way ends the window itself; one box at a time
    const ui::Answer risposta = domandaChiusura_.Show(msgChiusuraInterrompe, ui::Buttons::YesNo, ui::Icon::Critical);
    if (segnalato_)
        return true;  // unloaded meanwhile by the program
    if (risposta != ui::Answer::Yes)
        return false;  // what waited for the answer runs at the next look (Sorveglia)
    if (Esci())
        Segnala(esito_);
    return true;
}

void frmCreaTx::Form_Unload(ui::CloseReason)
{
    Ferma();  // unloaded by the program or the main window: nothing more is raised
    inCorso_.reset();
}

void frmCreaTx::Ferma()
{
    segnalato_ = true;
    rinviati_.clear();
    attesa_ = Attesa::Nessuna;
    limite_.stop();
    tmrLoad.setEnabled(false);
    tmrFine.setEnabled(false);
    sorveglianza_.stop();
}
