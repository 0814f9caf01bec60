#pragma once
// What a person would see cut off in a window laid out as the user sees it: a control outside
// the client area (or outside the frame or group box that holds it), a text that does not fit its
// control (a label's, a check box's, a button's caption on as many lines as its room holds, a group
// box's title, a grid heading on the lines its header holds), a text hidden under another control,
// and grid columns wider together than their grid. Each entry names the control and its text; an
// empty list is a whole window.
//
//   EXPECT_EQ(TestiTagliati(finestra), QStringList());
#include <QStringList>

class QWidget;

QStringList TestiTagliati(QWidget* finestra);
