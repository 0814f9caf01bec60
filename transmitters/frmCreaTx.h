#pragma once
// The programming of one radio transmitter through the programmer: the window tells the user
// what to press, step by step, while it talks with the programmer (requests 04, replies 0C).
// Either a replacement (Modo 0: a new transmitter takes the place of OldTx) or a virtual code
// (Modo 1: a transmitter gets the code OldTx reserved on key IdVirt, which then marks it
// programmed). It reports once through Chiudi and unloads itself.
//
//   auto* tx = new frmCreaTx;
//   tx->OldTx = 1000; tx->Modo = 0; tx->Record = snapshotByCode;
//   connect(tx, &frmCreaTx::Chiudi, this, &...);
//   tx->Show();
//
// The waits are a state machine on the port's arrivals and timers: the window and the others
// stay alive while the programmer waits for its user. Meanwhile the dialogue counts as a transfer
// in progress: the main window's closing asks, and once agreed ends the dialogue (a programmed
// transmitter reported as such, to be carried before the program ends).
//
// Once the user chose to stop (the close box or the main window's close answered Yes), the
// window says how to leave the programming on the programmer and ends when that notice is
// answered. Until then a result already on its way is still heard: the transmitter it reports is
// programmed, and is reported as such (ProgrammatoDopoArresto); a cancel from the programmer
// confirms the stop. One box at a time: while any box is on screen the dialogue's own boxes and
// its end wait for it.
#include "link/Trasferimento.h"
#include "platform/dao/Dao.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Timer.h"

#include <QByteArray>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

class frmCreaTx : public ui::ChildWindow {
    Q_OBJECT
public:
    frmCreaTx();

    // Set by the opener before it shows the window.
    dao::Recordset* Record = nullptr;  // the caller's codes ordered by CodTrasm: a new code already there is refused
    int16_t Modo = 0;                  // 0 replacement, 1 virtual code
    int32_t OldTx = 0;                 // the code replaced, or the virtual code to program
    int32_t IdVirt = 0;                // the key of the virtual code
    // Why a new transmitter's code may not be programmed now (empty: it may), asked before the
    // programmer is told to go on; refused as a code already in Record is.
    std::function<QString(int32_t codice)> MotivoPerNonProgrammare;
    int32_t NewTx() const { return newTx_; }
    // The programmer's result came after the user chose to stop: the opener, once it has carried
    // the new code, tells the user, who saw no success on the window.
    bool ProgrammatoDopoArresto() const { return programmatoDopoArresto_; }

    QLabel* lblmsgProg = nullptr;
    QLabel* lblAnn = nullptr;
    QLabel* imgProg = nullptr;
    ui::Timer tmrLoad{this};
    ui::Timer tmrFine{this};

    void ProgrammaTx();

Q_SIGNALS:
    // Esito 1: programmed, NewCod is the new transmitter's code; 0: cancelled or failed, NewCod 0.
    // The channel flags are always 0.
    void Chiudi(int16_t Esito, int16_t Modo, int32_t NewCod, int16_t ChA, int16_t ChB, int16_t ChC, int16_t ChD);
    // The programmer reported the transmitter programmed (NewTx is its code): raised at once, before
    // the success's time runs and Chiudi follows.
    void Programmato();

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    // What the window waits for from the programmer.
    enum class Attesa { Nessuna, Pronto, TastoTx, Rinuncia, ChiaveProg, Risultato };

    void Passo(const std::function<void()>& passo);
    void CaricaLingua();
    void PrimaRichiesta();
    void Invia(const QString& pacchetto);
    void Attendi(Attesa attesa, int limiteMs);
    void Ricevi();
    void LimiteScaduto();
    void Risposta();
    void RispostaPronto(const QString& pacchetto);
    void RispostaTastoTx(const QString& pacchetto);
    // Why the new transmitter's code is refused: already in Record, or the opener's reason.
    QString Rifiuto() const;
    void RispostaRisultato(const QString& pacchetto);
    void ChiaveProgrammazione();
    void Riuscita();
    void Fine();  // the success's time is over
    void ChiaveNonConferma();
    // An unexpected error, shown in the program's words; `fatale` ends the dialogue (with what it
    // has: a transmitter programmed before the error is still reported).
    void Errore(const QString& testo, bool fatale);
    // One box at a time: while a box is on screen (the close questions among them) `passo` waits
    // for it. True when it was put off; Riprendi runs what waited, once no box is open.
    bool Rinviato(const std::function<void()>& passo);
    void Riprendi();
    // Every 100 ms: what waited for a box, then the main window's closing once the user agreed.
    void Sorveglia();
    bool Interrotta() const;  // the main window's close stopped the dialogue
    // The user chose to stop: the notice, while a result on its way is still heard. False when the
    // window went meanwhile.
    bool Esci();
    // A Retry/Cancel box: Retry starts again with the first request, Cancel ends with Esito 0.
    void Riprova(const QString& testo);
    // Raises Chiudi, once (false when the window went meanwhile); Termina also unloads the window.
    bool Segnala(int16_t esito);
    void Ferma();  // nothing more is awaited or raised
    void Termina(int16_t esito);

    Attesa attesa_ = Attesa::Nessuna;
    QByteArray ricevuti_;  // what has come and not yet been read as a reply
    QTimer limite_;        // the 1.0 s of the first reply and of each abort request
    int fallimenti_ = 0;
    bool segnalato_ = false;
    bool fermata_ = false;  // the user chose to stop: only a result on its way still counts
    bool programmatoDopoArresto_ = false;
    int16_t esito_ = 0;
    int32_t newTx_ = 0;
    QString rifiuto_;  // why the new code was refused, said once the programmer has left the programming
    std::optional<TrasferimentoInCorso> inCorso_;  // from the load to the report
    QTimer sorveglianza_;                          // looks at the close's stop while the dialogue runs
    ui::ClosableBox domandaChiusura_;              // the close box's question
    std::vector<std::function<void()>> rinviati_;  // what waits for the box on screen, in order
};
