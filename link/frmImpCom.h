#pragma once
// The serial settings window: which of COM1 to COM8 can be opened, the link test with the
// programmer on the chosen port, and the choice stored as COM in Setup.ini. While it is open the
// transport window is unloaded, so that its port is free; closing loads it again.
#include "platform/comm/SerialControl.h"
#include "platform/ui/ChildWindow.h"

#include <QPointer>
#include <array>

class QPushButton;
class QRadioButton;

class frmImpCom : public ui::ChildWindow {
    Q_OBJECT
public:
    // Shows the one window (or brings it to the front). Nothing happens while a transfer runs.
    static void Mostra();
    static frmImpCom* Aperta();  // the open window, or nullptr

    // True when port n can be opened and closed again.
    bool PortaDisponibile(int n);
    // The link test: up to four plain-text memory-type requests, each passing on any 18 bytes
    // within 1.0 s. False also when the port cannot be opened.
    bool ProvaPorta(int n);

    std::array<QRadioButton*, comm::NumeroPorte> Com{};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdAnnulla = nullptr;
    QPushButton* cmdProva = nullptr;

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    frmImpCom();
    void CaricaLingua();
    int PortaScelta() const;  // the first selected option's port, 0 for none
    void cmdOk_Click();
    void cmdAnnulla_Click();
    void cmdProva_Click();

    comm::SerialControl ProvaCom;
    static QPointer<frmImpCom> aperta_;
};
