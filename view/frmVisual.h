#pragma once
// The installation view: one stored installation with its customer data, memory type, date of the
// last update, receiver-keys mark, free locations and code list. 100 ms after it loads it opens
// the installation as the installation editor does (the working copy Dati.$$$, the PIN lock when
// the database password is on); the user then types the user texts of the codes (surname, first
// name, note) into the grid, changes the customer data (written into Installazioni at once), edits
// the comments file, opens the compressed view of a 24LC16 list and the replaced code of a
// replacing row. SALVA commits the working copy, ANNULLA drops it, the close box (and the main
// window's closing) asks whether to save it. Unloading raises Chiudi with the installation's number.
//
// The installation list opens it through its hook (Collega sets it at start).
#include "codelist/DisposizioneCliente.h"
#include "codelist/ListaCodici.h"
#include "codes/DialoghiCodici.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class ComandiTx;
class GrigliaCodici;
class InstallazioneAperta;
class frmDatiInst;
class frmFileCommenti;
class frmPIN;

namespace dao {
class Recordset;
}

class frmVisual : public ui::ChildWindow {
    Q_OBJECT
public:
    frmVisual();
    ~frmVisual() override;

    // The installation list's hook: a new view on the installation given, shown.
    static void Collega();

    // Set by the opener from the list's row; kept as given for the window's life.
    int32_t ID = 0;
    QString Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti;

    QLabel *lblID, *lblNome, *lblVia, *lblNum, *lblCap, *lblCitta, *lblProv, *lblPersona, *lblTel, *lblCommenti,
        *lblData, *lblLocDisp, *lblTipoMem, *lblTastiRx, *lblMessage;
    // 0 to 8 the customer data, 9 the memory type, 10 DataMod, 11 the comment line, 12 the free locations.
    std::array<QLineEdit*, 13> txtDati{};
    CasellaTastiRx* txtTastiRx;
    QPushButton *cmdChiudi, *cmdSalva, *cmdDatiInst, *cmdStampa, *cmdToExcel, *cmdFileCommenti, *cmdSostTx, *cmdAddTx,
        *cmdVisualComp;
    GrigliaCodici* dbgrdDati;
    DialoghiCodici* dialoghi;
    ui::Timer tmrLoad{this};
    ui::Timer tmrStampa{this};  // the installation sheet's printing notice

    QPointer<frmPIN> objPIN;
    QPointer<frmDatiInst> objDatiInst;
    QPointer<frmFileCommenti> objFileCommenti;

    // What the printout, the export and the transmitter programming take from the view:
    // the installation's row of Installazioni (the customer data as now stored),
    dao::Recordset& RigaInstallazione();
    // and the properties given at opening.
    IntestazioneInstallazione Proprieta() const;

Q_SIGNALS:
    void Chiudi(int32_t IDInst);

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void CaricaLingua();
    void tmrLoad_Timer();
    void MostraMemoria();
    void objPIN_Chiudi(int16_t Modo, int16_t Blocco);
    void VisualizzaCodici();
    void dbgrdDati_CambioRiga();
    void cmdDatiInst_Click();
    void objDatiInst_Chiudi(int16_t Modal);
    void MemorizzaDatiCliente();
    void cmdFileCommenti_Click();
    void cmdVisualComp_Click();
    void cmdSalva_Click();
    void cmdChiudi_Click();
    // A step of the opening: an error is shown and the view unloads.
    void Protetto(const std::function<void()>& passo);

    // Filled in by the installation sheet and the workbook export.
    void cmdStampa_Click();
    void cmdToExcel_Click();
    // The transmitter commands (ComandiTx) on the selected row.
    void cmdAddTx_Click();
    void cmdSostTx_Click();

    ListaCodici Lista;
    std::unique_ptr<InstallazioneAperta> apertura_;  // the working copy and the installation's row
    std::unique_ptr<ComandiTx> comandiTx_;
};
