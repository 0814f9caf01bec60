#pragma once
// The delete-codes dialog: removes the codes of a range of locations from a code list held in a
// working copy, either blanking the locations (they stay, free) or compacting the list (the rows
// go and the rest are renumbered from 1). The installers' list (MemType 3) always compacts.
// Properties FileName and MemType, set before it loads. Chiudi(Modal): 1 deleted, 0 cancelled or
// failed. A new instance per use.
//
//   objElimCod = new frmElimCod;
//   objElimCod->FileName = lista.FileLavoro;
//   objElimCod->MemType = lista.TipoMem;
//   connect(objElimCod, &frmElimCod::Chiudi, this, [this](int16_t& Modal) { ... });
//   objElimCod->place(ui::BelowTopCentred(windowRect(), objElimCod->windowSize()));
//   objElimCod->Show();
#include "codes/DialogoCodici.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmElimCod : public DialogoCodici {
    Q_OBJECT
public:
    frmElimCod();
    ~frmElimCod() override;

    int16_t MemType = 0;  // 1 24LC16, 2 24LC64, 3 the installers' list

    QLabel* lblLocIn = nullptr;
    QLineEdit* txtLocIn = nullptr;
    QLabel* lblLocFine = nullptr;
    QLineEdit* txtLocFine = nullptr;
    QPushButton* cmdTutte = nullptr;
    QCheckBox* chkCompatta = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;
    QProgressBar* Bar = nullptr;
    QLabel* lblMessage = nullptr;

protected:
    void Form_Load() override;

private:
    void CaricaLingua();
    void FiltraLocazione(QLineEdit* box);
    void cmdTutte_Click();
    void cmdOK_Click();
    // The range checks of OK; false (with the notice shown) when the range is refused.
    bool IntervalloValido(int32_t da, int32_t a);
    bool Rifiuta(const QString& avviso, QLineEdit* box);
    bool ConfermaVirtuali(int32_t da, int32_t a);
    void Sbianca(int32_t da, int32_t a);
    void Compatta(int32_t da, int32_t a);
};
