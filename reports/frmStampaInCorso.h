#pragma once
// The printing notice: a small window without buttons that a print command shows over its own
// window while it composes the printout; the printing window's timer removes it, or the printing
// window's unload, whichever comes first. One shared instance.
#include "platform/ui/ChildWindow.h"

class QLabel;

class frmStampaInCorso : public ui::ChildWindow {
    Q_OBJECT
public:
    // Shows the notice centred across the printing window, a third of its free height down
    // (placed again over a new printing window when it is already shown, and then its own).
    static void Mostra(const ui::ChildWindow& finestra);
    static void Chiudi();                // unloads the notice, when it is still there
    static frmStampaInCorso* Aperto();   // the notice on screen, or nullptr

    QLabel* lblStampa = nullptr;

protected:
    void Form_Load() override;

private:
    frmStampaInCorso();

    QMetaObject::Connection conLaFinestra_;  // its unload with the printing window's
};
