#pragma once
// Where a window goes, by the formulas the windows use. Each takes the area it is placed in (the
// opener's rectangle, ui::HostArea() for the main window, ui::ScreenArea() for the screen) and
// the window's own outer size, and returns the top-left corner, in the area's coordinates:
//
//   dialog->place(ui::BelowTopCentred(opener->windowRect(), dialog->windowSize()));   // top + 300
//   about->place(ui::QuarterDown(ui::HostArea(), about->windowSize()));
//
// A window larger than its area is kept with its top-left corner inside it, and no window goes
// above or left of the host's origin (its title bar stays reachable).
#include "platform/ui/Twips.h"

#include <QRect>
#include <algorithm>

namespace ui {

// left = area left + (area width − own width) / across, top = area top + (area height − own height) / down.
inline QPoint AtFractions(const QRect& area, const QSize& own, int across, int down)
{
    return {area.left() + std::max(0, (area.width() - own.width()) / across),
            area.top() + std::max(0, (area.height() - own.height()) / down)};
}

inline QPoint Centred(const QRect& area, const QSize& own) { return AtFractions(area, own, 2, 2); }
// Centred across, a third of the free height down.
inline QPoint ThirdDown(const QRect& area, const QSize& own) { return AtFractions(area, own, 2, 3); }
// Centred across, a quarter of the free height down.
inline QPoint QuarterDown(const QRect& area, const QSize& own) { return AtFractions(area, own, 2, 4); }

// The opener's top plus the offset (twips), centred across the opener.
inline QPoint BelowTopCentred(const QRect& opener, const QSize& own, int offsetTwips = 300)
{
    return {std::max(0, opener.left() + (opener.width() - own.width()) / 2),
            std::max(0, opener.top() + TwipsToPx(offsetTwips))};
}

}  // namespace ui
