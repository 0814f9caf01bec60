#pragma once
// The installation editor: the code list of one archived installation, edited in the working copy
// Dati.$$$ and never in the archive file itself. 100 ms after it loads it opens the installation
// (ID 0: the new-installation dialog makes one first), asks for the installation's PIN when the
// database password is on, and shows the list in the code grid with the code-list dialogs and the
// column commands. It ends by SALVA SU DATABASE (the working copy committed over the archive
// file), by SALVA SU Quorix (the list written into the memory, then committed) or by ANNULLA and
// the close box (the working copy dropped). A commit that fails leaves it open on its working copy,
// after SALVA SU Quorix too. Unloading raises Chiudi.
//
// The opener sets ID and MemType (and, for a stored installation, the customer data the compressed
// view names), connects Chiudi and shows it.
#include "codelist/DisposizioneCliente.h"
#include "codelist/ListaCodici.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"
#include "transfer/ScritturaMemoria.h"

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class DialoghiCodici;
class GrigliaCodici;
class InstallazioneAperta;
class frmImpData;
class frmPIN;
class frmPinStrip;

namespace dao {
class Recordset;
}

class frmDownLoad : public ui::ChildWindow {
    Q_OBJECT
public:
    frmDownLoad();
    ~frmDownLoad() override;

    int32_t ID = 0;  // 0: a new installation is made first
    QString Nome, Via, Num, Cap, Citta, Prov, Persona, Tel;
    int16_t MemType = 0;  // 1 24LC16, 2 24LC64

    QLabel *lblID, *lblNome, *lblVia, *lblNum, *lblCap, *lblCitta, *lblProv, *lblPersona, *lblTel, *lblCommenti,
        *lblLocDisp, *lblTipoMem, *lblTastiRx, *lblMessage;
    std::array<QLineEdit*, 12> txtDati{};
    CasellaTastiRx* txtTastiRx;
    QPushButton *cmdChiudi, *cmdSalva, *cmdSaveToDb, *cmdAddCod, *cmdElimCod, *cmdImpCod, *cmdImpMan, *cmdStrip,
        *cmdVisualComp;
    GrigliaCodici* dbgrdDati;
    DialoghiCodici* dialoghi;
    ui::Timer tmrShow{this};

    QPointer<frmImpData> objImpData;
    QPointer<frmPIN> objPIN;
    QPointer<frmPinStrip> objPinStrip;

Q_SIGNALS:
    void Chiudi();

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void CaricaLingua();
    void tmrShow_Timer();
    void objImpData_Chiudi(int16_t Modalita, int32_t nuovoId);
    void ApriInstallazione();
    void objPIN_Chiudi(int16_t Modo, int16_t Blocco);
    void MostraDati();
    void MostraLocazioniLibere();
    void cmdSaveToDb_Click();
    void cmdChiudi_Click();
    void AbbandonaCopia();
    void cmdStrip_Click();
    void cmdVisualComp_Click();
    void cmdSalva_Click();
    // A step of the opening or of ANNULLA: an error is shown and the editor unloads.
    void Protetto(const std::function<void()>& passo);

    ListaCodici Lista;
    bool& Modificato = Lista.Modificato;
    std::unique_ptr<InstallazioneAperta> apertura_;  // the working copy and the installation's row
    QString Commenti;
    // The memory write, kept while the editor is open: its PIN window answers to it.
    std::unique_ptr<ScritturaMemoria> scrittura_;
    StatoEditor stato_;  // what the memory write reads and keeps across its PIN window
    QString& PinInst = stato_.PinArchivio;
    QString& TastiRxInst = stato_.TastiRx;
    QString& StripInst = stato_.Strip;
};
