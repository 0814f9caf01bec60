#pragma once
// The add-codes dialog: adds N consecutive codes from a typed start code, and K codes from the
// virtual-code key attached to the programmer, to a code list that its opener edits in a working
// copy (AggiuntaCodici.h does the adding). The opener sets every property before the dialog
// loads, places it, shows it and disables itself; Chiudi(Modal) then comes once: 1 when OK ran to
// its end (the working copy may have changed, even when no code could be added), 0 on ANNULLA, on
// the close box and after an error. Closed along with the main window it reports nothing.
//
//   objAddCod = new frmAddCod;
//   objAddCod->MaxCod = 1000; objAddCod->TipoMem = 2; objAddCod->FileName = fileLavoro;  // the list
//   objAddCod->IdKey = -1; ...
//   connect(objAddCod, &frmAddCod::Chiudi, this, [this](int16_t& Modal) { ... });
#include "codes/DialogoCodici.h"

#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class AggiuntaCodici;

class frmAddCod : public DialogoCodici {
    Q_OBJECT
public:
    frmAddCod();
    ~frmAddCod() override;

    int16_t MaxCod = 0;   // capacity in locations
    int16_t TipoMem = 0;  // 1 24LC16, 2 24LC64, 3 the installers' list
    int32_t IdKey = -1;   // the attached key; below 1 none
    QString Etichetta;    // the key's label
    int32_t CodVirtDa = -1, CodVirtA = -1;  // the key's range

    // The number of ticked channel boxes.
    int16_t ContaCanali() const;

    QLabel *lblNumTrasm, *lblCodPart;
    QLineEdit *txtNumTrasm, *txtCodPart;
    QGroupBox* frmCodVirt;
    QLabel *lblEtichetta, *lblIntervallo, *lblCodVirtDisp, *lblNumVirt;
    QLineEdit *txtEtichetta, *txtInt, *txtCodVirtDisp, *txtNumCodVirt;
    std::array<QCheckBox*, 4> ckCh{};
    QProgressBar* Bar;
    QPushButton *cmdOK, *cmdAnnulla;
    QLabel* lblMessage;

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CaricaLingua();
    void SenzaChiave();
    void MostraChiave();

    // Checks while typing.
    void txtNumTrasm_Change();
    void txtCodPart_Change();
    void txtNumCodVirt_Change();
    void ckCh_Click(int indice);
    bool OltreCapacita() const;
    QString MessaggioCapacita() const;

    // OK.
    void cmdOK_Click();
    bool Accettabile();
    void Rifiuta(QLineEdit* casella, const QString& messaggio);
    void Aggiungi();

    int N() const;
    int32_t CodicePartenza() const;
    int K() const;

    std::unique_ptr<AggiuntaCodici> aggiunta_;
    bool inCorso_ = false;  // OK is adding (window events run meanwhile)
};
