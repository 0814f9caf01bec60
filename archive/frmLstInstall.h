#pragma once
// The installation list: every installation of the archive in a grid, narrowed by three filter
// combos (name, town, street), with the commands on the chosen row: the editor, the view, the
// deletion, a new installation and the printout. One window (Mostra); while it is open the
// programmer-data menu and the installers' list of the main window are disabled.
#include "platform/dao/RecordsetModel.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class frmDownLoad;
class frmElimInst;
struct IntestazioneInstallazione;

// The installation view as the list opens it: the view stands in a layer above the list and sets
// this hook when the program starts. It shows a new view of the installation (its ID and customer
// data), which calls `chiudi` with the installation's number when it unloads, and returns it.
using AperturaVista =
    std::function<ui::ChildWindow*(const IntestazioneInstallazione& installazione, std::function<void(int32_t IDInst)> chiudi)>;
inline AperturaVista ApriVistaInstallazione;

class frmLstInstall : public ui::ChildWindow {
    Q_OBJECT
public:
    frmLstInstall();
    ~frmLstInstall() override;

    // The main window's menu entry: shows the one list, loading it when none is loaded.
    static frmLstInstall* Mostra();

    QGroupBox* Frame1;
    QLabel *Label1, *Label2, *Label3;
    QComboBox *dbcmbNome, *dbcmbCitta, *dbcmbVia;
    QPushButton* cmdRipristina;
    QTableView* dbgrdInstall;
    QPushButton *cmdChiudi, *cmdVisual, *cmdNewMille, *cmdNew3Cento, *cmdElimina, *cmdDownLoad, *cmdStampa;
    ui::Timer tmrStampa{this};  // removes the printing notice

    // The deletion dialog opened last (while it is open).
    frmElimInst* eliminazione() const;
    // The installation editor opened last (while it is open).
    frmDownLoad* editor() const;
    // The installation view opened last (while it is open).
    ui::ChildWindow* vista() const;

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Filtro { Nome, Citta, Via };  // the three combos, in this order

    void CaricaLingua();
    void ApriElenchi();
    void RiempiCombo();  // the three filter combos from their lists
    void MostraLista(std::unique_ptr<dao::Recordset> lista);
    void Riapri(const QString& condizione, const QVariantList& valori);
    bool Requery();
    void AggiornaPulsanti();
    void VaiARiga(int riga);
    int PosizioneCorrente() const;
    dao::Recordset& RigaCorrente() const;  // rsLista on the grid's current row
    int32_t IdCorrente() const;
    bool HaRighe() const;
    void AbilitaMenuPrincipali(bool abilita);

    void Filtra(Filtro proprio);
    void cmdRipristina_Click();
    void dbgrdInstall_Clic();
    void cmdDownLoad_Click();
    void cmdNuova_Click(int16_t memType);
    void cmdVisual_Click();
    void cmdElimina_Click();
    void objElimInst_Chiudi(int16_t Modal);
    void cmdStampa_Click();

    // The installation editor on the current row (id not 0) or on a new installation (id 0).
    void ApriEditor(int32_t id, int16_t memType);
    void objDownLoad_Chiudi();
    // The installation view on the current row.
    void ApriVista();
    void objVisual_Chiudi(int32_t IDInst);

    std::unique_ptr<dao::Recordset> rsLista, rsNomi, rsVie, rsCitta;
    std::unique_ptr<dao::RecordsetModel> modello_;
    int32_t PosizioneLista = 0;
    bool NuovaInst = false;
    QPointer<frmElimInst> objElimInst;
    QPointer<frmDownLoad> objDownLoad;
    QPointer<ui::ChildWindow> objVisual;
};
