#pragma once
// Twips, the unit in which the windows were designed: 1440 twips per inch, 15 per pixel at 96 dpi.
// Every place and size given in twips goes through these conversions.
//
//   resize(ui::TwipsToPx(QSize(7200, 7200)));
//   ui::AtTwips(new QPushButton(this), 120, 240, 1215, 375);   // left, top, width, height
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace ui {

inline constexpr int TwipsPerInch = 1440;
inline constexpr int TwipsPerPixel = 15;

// Rounds to the nearest pixel (halves away from zero).
constexpr int TwipsToPx(int twips)
{
    return (twips >= 0 ? twips + TwipsPerPixel / 2 : twips - TwipsPerPixel / 2) / TwipsPerPixel;
}
constexpr int PxToTwips(int px) { return px * TwipsPerPixel; }

inline QPoint TwipsToPx(QPoint p) { return {TwipsToPx(p.x()), TwipsToPx(p.y())}; }
inline QSize TwipsToPx(QSize s) { return {TwipsToPx(s.width()), TwipsToPx(s.height())}; }
inline QRect TwipsToPx(QRect r) { return {TwipsToPx(r.topLeft()), TwipsToPx(r.size())}; }
inline QPoint PxToTwips(QPoint p) { return {PxToTwips(p.x()), PxToTwips(p.y())}; }
inline QSize PxToTwips(QSize s) { return {PxToTwips(s.width()), PxToTwips(s.height())}; }
inline QRect PxToTwips(QRect r) { return {PxToTwips(r.topLeft()), PxToTwips(r.size())}; }

// Puts a control of a form at its designed place (twips) and returns it.
template <class Control>
Control* AtTwips(Control* control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPx(QRect(left, top, width, height)));
    return control;
}

}  // namespace ui
