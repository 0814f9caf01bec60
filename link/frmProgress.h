#pragma once
// The shared progress window of long operations, which drive it through a SessioneProgresso (it
// places, captions and unloads the window). Its ANNULLA button (hidden for an operation that
// cannot stop) asks whether to stop and on Yes stops the operation the window serves, which looks
// at its stop after each item. Its close box is refused.
#include "platform/ui/ChildWindow.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class TrasferimentoInCorso;

class frmProgress : public ui::ChildWindow {
    Q_OBJECT
public:
    frmProgress();  // the shared instance is Istanza(); an operation may make its own
    static frmProgress* Istanza();

    // The operation that ANNULLA stops, until the window unloads (none: ANNULLA stops nothing).
    void Serve(TrasferimentoInCorso* operazione) { operazione_ = operazione; }
    // Stops the operation in the shared window, if one that can stop is there: an Abort answered to
    // the question about one of its blocks.
    static void InterrompiCondivisa();

    // The bar from 0 to `voci` items, at 0, and "0 %".
    void Inizia(int voci);
    // One item done: its label, the bar and the whole percentage, then pending window events run
    // (so that a click on ANNULLA is seen).
    void Avanza(const QString& voce);

    QLabel* lblMessage = nullptr;
    QProgressBar* BarCom = nullptr;
    QLabel* lblLoc = nullptr;
    QLabel* lblPerc = nullptr;
    QPushButton* cmdAnnulla = nullptr;

protected:
    void Form_Load() override;
    bool Form_QueryUnload(ui::CloseReason reason) override;
    void Form_Unload(ui::CloseReason reason) override;

private:
    void cmdAnnulla_Click();
    void Interrompi();
    bool scaricata_ = false;  // unloaded: deleted at the next turn of the event loop
    TrasferimentoInCorso* operazione_ = nullptr;
};
