#pragma once
// The desktop's file associations: which application opens a kind of file.
#include <QString>

namespace os {

// The desktop entry of the application that opens files with this extension (".pdf"),
// as `xdg-mime query default` names it; "" when there is none (or no way to ask).
QString defaultApplicationFor(const QString& extension);

}  // namespace os
