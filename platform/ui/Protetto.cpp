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

bool Applicazione::notify(QObject* receiver, QEvent* event)
{
    bool accettato = false;
    Protetto([&] { accettato = QApplication::notify(receiver, event); });
    return accettato;
}

}  // namespace ui
