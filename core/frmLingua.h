#pragma once
// The language choice window. At the first run (no language stored) it makes Italian the language
// as it loads, hides its cancel button, and loads the transport window when it closes.
#include "platform/ui/ChildWindow.h"

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

class frmLingua : public ui::ChildWindow {
    Q_OBJECT
public:
    frmLingua();

    QLabel* lblLingua;
    std::array<QRadioButton*, 4> optLingua;  // index + 1 is the language number
    QPushButton* cmdOk;
    QPushButton* cmdAnnulla;
    bool PrimoAvvio = false;

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void cmdOk_Click();
};
