#pragma once
// The splash window: the product's picture, borderless, centred across the screen a third down,
// for 2000 ms; then it shows the main window and unloads itself.
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Timer.h"

class QLabel;

class Splash : public ui::ChildWindow {
    Q_OBJECT
public:
    Splash();
    static Splash* corrente();  // the splash window while it is loaded

    QLabel* Image1;
    ui::Timer tmrSplash{this};

protected:
    void Form_Load() override;
    void Form_Unload(ui::CloseReason) override;

private:
    void tmrSplash_Timer();
};
