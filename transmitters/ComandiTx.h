#pragma once
// The two transmitter commands of a code-list window (the installation view and the installers'
// list): Programmazione TX on a virtual code and Sostituzione TX of the selected row's
// transmitter. The component asks, checks the key, opens frmCreaTx over the window, and carries
// its result into the window's working copy and the archive. While a dialog is open or a result
// is carried the window is disabled: it takes no other command.
//
//   ComandiTx tx(OspiteTx{.finestra = this, .vista = false, .rigaCorrente = ..., ...});
//   connect(cmdSostTx, &QPushButton::clicked, this, [this] { tx.cmdSostTx_Click(); });
#include "platform/dao/Dao.h"
#include "transmitters/RiportoTx.h"
#include "transmitters/frmCreaTx.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace ui {
class ChildWindow;
}

// What the window hands over.
struct OspiteTx {
    ui::ChildWindow* finestra = nullptr;
    bool vista = false;  // the installation view; false: the installers' list
    // The working copy's dynaset in LocMem order, on the row selected in the grid.
    std::function<dao::Recordset*()> rigaCorrente;
    // The working copy's snapshot in CodTrasm order.
    std::function<dao::Recordset*()> perCodice;
    // The working copy, and its memory type (1 24LC16, 2 24LC64, TipoCopiaManutentori).
    std::function<dao::Database*()> copiaLavoro;
    std::function<int16_t()> tipoMem;
    // The modified mark, set before a programmed transmitter is carried.
    std::function<void()> segnaModificato;
    // After the working copy changed: both recordsets requeried, the grid redrawn on its cell and
    // the transmitter buttons set for the current row's new state (no mark).
    std::function<void()> aggiorna;
    // After a programmed transmitter was carried (Modo, new code): the grid on the code column, the
    // code-ordered list placed on the code for a virtual code.
    std::function<void(int16_t modo, int32_t codice)> carryFatto;
};

class ComandiTx : public QObject {
    Q_OBJECT
public:
    explicit ComandiTx(OspiteTx ospite);
    ~ComandiTx() override;

    void cmdAddTx_Click();
    void cmdSostTx_Click();
    // A dialog is open or its result is being carried.
    bool Occupato() const { return objCreaTx || riporto_; }

private:
    void Apri(int16_t modo, int32_t codice, int32_t idVirt);
    void objCreaTx_Chiudi(int16_t esito, int16_t modo, int32_t nuovo, bool dopoArresto);
    // The transmitter the dialog programmed, as it is written down until carried.
    TxInSospeso InSospeso(int16_t modo, int32_t nuovo) const;
    // False when the programming of a transmitter of this code is refused (the user told why).
    bool PrimaDiProgrammare(int32_t codice);
    // Written down, a failure only logged: the carrying's end writes it again or says so.
    static void Annota(const TxInSospeso& tx);
    // Each carrying shows how it went, and gives it back.
    EsitoRiporto SostituisciCodice(const TxInSospeso& tx);
    EsitoRiporto SostituisciDaLista(const TxInSospeso& tx);
    // The virtual mark of a programmed code cleared in the working copy and the archive.
    EsitoRiporto CodVirtProgrammato(const TxInSospeso& tx);
    void ChiaveSenzaStato(int32_t codice);

    OspiteTx ospite_;
    QPointer<frmCreaTx> objCreaTx;
    QString codiceSostituito_;  // the CodTrasm text of the row being replaced
    bool riporto_ = false;
};
