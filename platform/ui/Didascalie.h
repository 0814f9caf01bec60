#pragma once
// Captions of command buttons. The windows were designed for a narrower system font: a caption
// that does not fit its button on one line is broken at blanks over two or three lines, as the
// system's own buttons wrapped theirs, so no caption is ever cut.
//
//   ui::SetButtonCaption(cmdNewMille, capNuovaInst1000);   // "NUOVA INSTALLAZIONE\n(&1000 Codici)"
#include <QString>

class QAbstractButton;
class QLabel;

namespace ui {

// Sets the caption, broken over as few lines as fit the button's present width (the "&" of the
// access key takes no room). Blanks around the caption are dropped.
void SetButtonCaption(QAbstractButton* button, const QString& caption);

// A right-aligned label whose text is wider than the label grows to its left, into the free room
// before it, keeping its right edge (the edge next to its box).
void FitLabelLeftward(QLabel* label);

}  // namespace ui
