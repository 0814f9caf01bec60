#pragma once
// The notice shown while a key database is built or aligned, or while installations are updated:
// no buttons, one red bold text. One shared instance.
#include "platform/ui/ChildWindow.h"

class QLabel;

class frmMessVirt : public ui::ChildWindow {
    Q_OBJECT
public:
    // Shows the notice centred across the caller, a third of the free height down, and lets it
    // draw. `testo` replaces the key-detection text when given.
    static void Mostra(ui::ChildWindow* chiamante, const QString& testo = QString());
    static void Chiudi();
    static frmMessVirt* Aperto();  // the notice on screen, or nullptr

    QLabel* Label1 = nullptr;

protected:
    void Form_Load() override;

private:
    frmMessVirt();
};
