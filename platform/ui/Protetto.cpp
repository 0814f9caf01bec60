#include "platform/ui/Protetto.h"

#include "platform/Error.h"

namespace ui {

bool Protetto(const std::function<void()>& passo, Icon icon)
{
    try {
        passo();
        return true;
    } catch (const std::exception& e) {
        MsgBox(platform::Descrizione(e), Buttons::OK, icon);
        return false;
    }
}

}  // namespace ui
