#pragma once
// The boundary of a window's event handlers (a click, a key, a timer): the handler runs one step,
// an error on the way is shown with its description and the window goes on. No exception leaves
// a handler into the event loop.
//
//   connect(cmdOk, &QPushButton::clicked, this, [this] { ui::Protetto([this] { cmdOk_Click(); }); });
//   if (!ui::Protetto([&] { ScriviSetup(...); })) return;  // shown; the window stays as it is
#include "platform/ui/MsgBox.h"

#include <functional>

namespace ui {

// True when the step ran through; false when it failed and its error has been shown.
bool Protetto(const std::function<void()>& passo, Icon icon = Icon::None);

}  // namespace ui
