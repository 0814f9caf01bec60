#pragma once
// The program's font. The windows are laid out in twips for an 8-point sans-serif face; the
// desktop's default (often 9 or 10 points) would cut their labels.
#include <QApplication>
#include <QFont>

namespace ui {

inline void SetProgramFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
}

}  // namespace ui
