#pragma once
// The key-check window: the label, the code range and the free codes of the key in the
// programmer, read once 100 ms after it loads; a double click on the label changes it.
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class frmLabelVirt;

class frmChiaveVirt : public ui::ChildWindow {
    Q_OBJECT
public:
    // The main menu's entry: asks the key's ID, then shows the window (one shared instance) or
    // the box that says why not.
    static void ApriDaMenu();
    static frmChiaveVirt* Istanza();

    QLabel* lblEtichetta = nullptr;
    QLineEdit* txtEtichetta = nullptr;
    QLabel* lblIntervallo = nullptr;
    QLineEdit* txtInt = nullptr;
    QLabel* lblCodVirtDisp = nullptr;
    QLineEdit* txtCodVirtDisp = nullptr;
    QLabel* lblLettInCorso = nullptr;
    QPushButton* cmdOk = nullptr;
    ui::Timer tmrLoad;

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmChiaveVirt();
    void tmrLoad_Timer();
    void txtEtichetta_DblClick();
    void objLabelVirt_Chiudi(int16_t& Modo, QString& Etichetta);

    QString etichetta_;
    int32_t id_ = 0;
    QPointer<frmLabelVirt> objLabelVirt;
};
