#pragma once
// The installers' list: the transmitter codes the installers keep for themselves (DatiMan.pgm, at
// most 1000, four channels each, any combination), edited in the working copy DatiMan.$$$ on the
// code grid and committed by SALVA with its Old and Backup copies. A virtual-code key found in the
// programmer at loading is attached: the add-codes dialog may take its codes, and SALVA reserves
// them on the same key. One instance at a time (Mostra); while it is open the main window's
// installations and programmer-data menus are disabled.
//
//   frmLstMan::Mostra();   // Strumenti > Lista Manutentori
#include "codelist/ListaCodici.h"
#include "core/CopiaLavoro.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"
#include "transfer/ChiaveLettura.h"
#include "transmitters/RiportoTx.h"

#include <QPointer>
#include <exception>
#include <memory>
#include <optional>

class QPushButton;
class ComandiTx;
class DialoghiCodici;
class GrigliaCodici;
class frmMessage;

class frmLstMan : public ui::ChildWindow {
    Q_OBJECT
public:
    static constexpr int16_t TipoLista = TipoCopiaManutentori;  // the installers' list: four channels per code
    static constexpr int16_t Capacita = 1000;

    static frmLstMan* Mostra();
    static frmLstMan* Aperta();  // the open window, or nullptr
    ~frmLstMan() override;

    GrigliaCodici* dbgrdDati = nullptr;
    DialoghiCodici* dialoghi = nullptr;
    QPushButton *cmdChiudi, *cmdSalva, *cmdAddCod, *cmdElimCod, *cmdStampa, *cmdSostTx, *cmdAddTx;
    ui::Timer tmrLoad{this};
    ui::Timer tmrStampa{this};
    QPointer<frmMessage> objMessage;  // the not-updated report, while it is open

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    frmLstMan();
    void CaricaLingua();
    void AbilitaMenuPrincipali(bool abilita);
    void ApriLista();
    void tmrLoad_Timer();
    void cmdAddCod_Click();
    void cmdChiudi_Click();
    void cmdSalva_Click();
    void cmdStampa_Click();
    void dbgrdDati_CambioRiga();
    void AbilitaPulsantiTx();
    // SALVA's reservation of the key's chosen codes; false when the user gave up (nothing saved).
    bool PrenotaCodiciScelti(bool& rifiutati);
    void SvuotaCodice(const QString& codice);
    bool Conferma();
    void NienteSalvato(const std::exception& causa);
    // Carrying the committed list into the installations that hold installers' codes.
    void AggiornaInstallazioni();
    void ChiudiCopieLavoro();
    void CollegaComandiTx();

    ListaCodici Lista;
    std::optional<CopiaLavoro> copia_;
    ChiaveLavoro Chiave;
    std::unique_ptr<ChiaveLettura> chiaveLettura_;
    std::unique_ptr<ComandiTx> comandiTx_;

    static QPointer<frmLstMan> aperta_;
};
