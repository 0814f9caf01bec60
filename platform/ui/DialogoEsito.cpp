/*
 * Raises Chiudi before the dialog goes: chiudiCon then unloads, a load error cancels with 0 from
 * the event loop, and the close box sends 0.
 */
#include "platform/ui/DialogoEsito.h"

#include "platform/ui/MsgBox.h"

namespace ui {

void DialogoEsito::chiudiCon(int16_t modal)
{
    Q_EMIT Chiudi(modal);
    Unload();
}

void DialogoEsito::AnnullaPerErrore(const QString& descrizione)
{
    MsgBox(descrizione);
    QMetaObject::invokeMethod(this, [this] { chiudiCon(0); }, Qt::QueuedConnection);
}

bool DialogoEsito::Form_QueryUnload(CloseReason reason)
{
    if (reason == CloseReason::CloseBox) {
        int16_t modal = 0;
        Q_EMIT Chiudi(modal);
    }
    return true;
}

}  // namespace ui
