#pragma once
// The program's font and style. The windows are laid out in twips for an 8-point sans-serif face;
// the desktop's default (often 9 or 10 points) would cut their labels. The style wraps a button
// caption that does not fit on one line (platform/ui/FitText.h).
#include "platform/ui/FitText.h"

#include <QApplication>
#include <QFont>

namespace ui {

inline void SetProgramFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
    InstallProgramStyle();
}

}  // namespace ui
