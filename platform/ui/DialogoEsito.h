#pragma once
// A dialog that tells its opener how it ended through Chiudi(Modal): 1 (or another value the
// dialog gives) when its command ran, 0 when it was cancelled by its own button or its close box.
// It is raised once; when the program or the main window unloads the dialog, nothing is raised.
#include "platform/ui/ChildWindow.h"

#include <cstdint>

namespace ui {

class DialogoEsito : public ChildWindow {
    Q_OBJECT
Q_SIGNALS:
    void Chiudi(int16_t& Modal);

protected:
    // Raises Chiudi(modal) and unloads.
    void chiudiCon(int16_t modal);
    // Shows what went wrong while loading, then cancels from the event loop (never from inside
    // the load).
    void AnnullaPerErrore(const QString& descrizione);
    bool Form_QueryUnload(CloseReason reason) override;
};

}  // namespace ui
