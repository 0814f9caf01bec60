#pragma once
// The single-code dialog: stores one typed code, with its channels, into one free location of a
// working copy. Properties TipoMem (1 24LC16: one channel; 2, or 3 handled as 2: any channels),
// LocMem and FileName, set before it loads. Chiudi(Modal): 1 stored, 0 cancelled, failed or no
// such location. A new instance per use.
#include "codes/DialogoCodici.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmMemCod : public DialogoCodici {
    Q_OBJECT
public:
    frmMemCod();
    ~frmMemCod() override;

    int16_t TipoMem = 0;
    int16_t LocMem = 0;

    QLineEdit* txtCodPart = nullptr;
    QLabel* lblCodPart = nullptr;
    std::array<QCheckBox*, 4> ckCh{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnulla = nullptr;
    QLabel* lblMessage = nullptr;

protected:
    void Form_Load() override;

private:
    void txtCodPart_Change();
    void ckCh_Click(int indice);
    void cmdOK_Click();
    void selezionaCodice();
};
