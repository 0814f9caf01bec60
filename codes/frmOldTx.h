#pragma once
// Shows the code that a location's transmitter replaced. The opener writes the code into
// lblOldTx; the close box closes it. Chiudi whenever it unloads. A new instance per use.
#include "platform/ui/ChildWindow.h"

class QLabel;

class frmOldTx : public ui::ChildWindow {
    Q_OBJECT
public:
    frmOldTx();
    QLabel* lblOldTx = nullptr;

Q_SIGNALS:
    void Chiudi();

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason reason) override;
};
