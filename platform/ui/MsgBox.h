#pragma once
// Message boxes and input boxes of the program. In the program they are Qt dialogs; in tests a
// script (MsgBoxScript.h) answers them and records what each box showed.
#include <QString>

namespace ui {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Shows a modal box and returns the button the user chose. The title defaults to the program's name.
Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QString());

// Asks for one line of text; returns "" when the user cancels (as the original did).
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());

}  // namespace ui
