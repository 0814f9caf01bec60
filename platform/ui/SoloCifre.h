#pragma once
// Boxes that hold a number: whatever reaches them, typed or pasted, keeps only its digits, so a
// pasted "12a3" becomes 123 and never reads as 12.
class QLineEdit;

namespace ui {

// Takes every character that is not a digit out of the box; true when it did (the box's change
// then runs again on the digits alone).
bool TieniSoloCifre(QLineEdit* casella);

}  // namespace ui
