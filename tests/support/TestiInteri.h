#pragma once
// What a person would see cut off in a window: texts of labels, buttons, check boxes, frames and
// grid headings wider (or taller) than their control, and controls that reach outside the
// window's client area. Each entry names the control and its text; an empty list is a whole window.
//
//   EXPECT_EQ(TestiTagliati(finestra), QStringList());
#include <QStringList>

class QWidget;

QStringList TestiTagliati(const QWidget* finestra);
