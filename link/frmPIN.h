#pragma once
// The PIN window: asks for the PIN of the memory in the programmer (TipoBloc 0) or of an archived
// installation (TipoBloc 1) and compares its digest with PINPalm. The opener sets the two
// properties, places and shows it, disables itself and handles Chiudi(Modo, Blocco): Modo 1 the
// PIN is correct, 0 cancelled or closed; Blocco is the TipoBloc it was given.
#include "platform/ui/ChildWindow.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmPIN : public ui::ChildWindow {
    Q_OBJECT
public:
    frmPIN();

    QString PINPalm;
    int16_t TipoBloc = 0;

    QLineEdit* txtPIN;
    QCheckBox* chkPin;
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;
    QLabel* lblPIN;

Q_SIGNALS:
    void Chiudi(int16_t Modo, int16_t Blocco);

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void cmdOk_Click();
    void cmdAnnulla_Click();

    int16_t modo_ = 0;
};
