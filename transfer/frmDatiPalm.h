#pragma once
// The memory window: the window on the memory in the programmer. 10 ms after it loads it connects
// (memory type, installation number, PIN), reads every location in use into the working copy
// Dati.$$$ and either fills a new installation from the memory or compares the memory with its
// archived installation in the comparison window; the code list is then shown in its grid.
// One instance at a time (Mostra). While it is open the main window's installations menu and
// installers' list are disabled.
#include "core/CopiaLavoro.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"
#include "transfer/ChiaveLettura.h"
#include "codelist/DisposizioneCliente.h"
#include "codelist/ListaCodici.h"

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class SessioneProgresso;
class DialoghiCodici;
class GrigliaCodici;
class frmDifferenze;
class frmImpData;
class frmPIN;
class frmPinStrip;

namespace dao {
class Database;
class Recordset;
}

class frmDatiPalm : public ui::ChildWindow {
    Q_OBJECT
public:
    frmDatiPalm();
    ~frmDatiPalm() override;

    // Shows the one memory window, or brings the open one forward.
    static frmDatiPalm* Mostra();
    static frmDatiPalm* Aperta();  // the open window, or nullptr

    QLabel *lblID, *lblNome, *lblVia, *lblNum, *lblCap, *lblCitta, *lblProv, *lblPersona, *lblTel, *lblCommenti,
        *lblLocDisp, *lblTipoMem, *lblTastiRx, *lblMessage;
    std::array<QLineEdit*, 12> txtDati{};
    CasellaTastiRx* txtTastiRx;
    QPushButton *cmdVisualComp, *cmdConvTo64, *cmdChiudi, *cmdSalva, *cmdAddCod, *cmdElimCod, *cmdImpCod, *cmdImpMan,
        *cmdStrip;
    GrigliaCodici* dbgrdDati;
    DialoghiCodici* dialoghi;  // the code-list dialogs over the grid
    ui::Timer tmrLoad{this};

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    // Frame (captions, layout, buttons, closing).
    void CaricaLingua();
    void AbilitaMenuPrincipali(bool abilita);
    void cmdChiudi_Click();
    void cmdStrip_Click();
    void cmdAddCod_Click();
    void cmdVisualComp_Click();
    void cmdSalva_Click();
    void RiapriCopieLavoro();
    void cmdConvTo64_Click();
    void ChiudiCopieLavoro();

    void Protetto(const std::function<void()>& passo);

    // Connection.
    void tmrLoad_Timer();
    void CollegaPalmare();
    bool LeggiTipoMemoria();
    bool LeggiNumero();
    bool LeggiPin();
    bool CercaInstallazione(int32_t id, QString& dataMod);
    void objPIN_Chiudi(int16_t Modo, int16_t Blocco);

    // Reading.
    void LeggiMemoria();
    void MostraTipoMemoria();
    void ApriCopiaLavoro();
    void ApriLista();
    void SfondoGriglia(bool inAttesa);
    bool LeggiTestata();
    bool LeggiEConfronta();
    bool LeggiLocazioni(SessioneProgresso& sessione);
    bool RiempiNuovaInstallazione(SessioneProgresso& sessione);
    bool Confronta(SessioneProgresso& sessione);
    void SalvaStripLetta();
    void SegnalaNonLette();
    void AnnullaLettura();
    using GestoreNuovaInstallazione = void (frmDatiPalm::*)(int16_t, int32_t);
    void ApriNuovaInstallazione(QPointer<frmImpData>& dialogo, int32_t id, GestoreNuovaInstallazione gestore);
    void objImpData_Chiudi(int16_t Modalita, int32_t nuovoId);
    void objSmistId_Chiudi(int16_t Modalita, int32_t nuovoId);
    void DopoConfronto(int16_t Cambiato);
    void objDifferenze_Chiudi(int16_t Cambiato);
    bool ScriviNumero(int32_t id);
    void NumeraInstallazione(int32_t id);
    static bool ConfrontaLocazione(int32_t memCode, int32_t dbCode, const std::array<bool, 4>& ch,
                                   const std::array<QString, 4>& testi);

    // Window state. The code list (working copy, recordsets, memory type, capacity, modified mark)
    // is the one the code grid works on.
    ListaCodici Lista;
    int16_t& TipoMemPalm = Lista.TipoMem;
    int16_t& MaxLoc = Lista.MaxLoc;
    bool& Modificato = Lista.Modificato;
    int32_t ID = 0;
    QString Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti;
    bool NuovaInstallazione = false;
    bool DiffAperto = false;
    std::optional<CopiaLavoro> copia_;  // FileLavoro and FileArchivio, FileOld, FileBackup of ID
    std::unique_ptr<dao::Recordset> RsLettura, RsInstallazione;
    QString StripPalm;
    QString TastiRxPalm;
    QString PinMemoria, PinArchivio;
    int16_t TipoMemArchivio = 0;
    int16_t NumLocUguali = 0;
    int16_t NumLoc = 0, NumCod = 0;
    std::vector<QString> ImmaginiLoc;
    std::vector<int> LocNonLette;  // locations whose reading the user gave up
    bool Convertito = false;
    ChiaveLavoro Chiave;  // the virtual-code key seen at reading, with its working copy
    std::unique_ptr<ChiaveLettura> chiaveLettura_;

    QPointer<frmPIN> objPIN;
    QPointer<frmImpData> objImpData;
    QPointer<frmImpData> objSmistId;
    QPointer<frmDifferenze> objDifferenze;
    QPointer<frmPinStrip> objPinStrip;
};
