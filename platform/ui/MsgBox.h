#pragma once
// Message boxes, input boxes and the common dialogs of the program. In the program they are Qt
// dialogs; in tests a script (MsgBoxScript.h) answers them and records what each one showed.
//
//   if (ui::MsgBox(msgInfoNonSalvate, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::No) return;
//
// Texts may hold CR LF: they are shown as line breaks. An empty title shows the program's name.
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QMessageBox;

namespace ui {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Whether a box or common dialog of this file is open (on screen, or being answered by a test
// script). A box is modal: while one is open, no window takes a command (ChildWindow.h).
bool BoxOpen();

// The buttons of a box, in the order shown; the first is the default button.
std::vector<Answer> ButtonsOf(Buttons buttons);

// The title every box shows when it is given none.
inline const QString ProgramTitle = QStringLiteral("Quorix");

// Shows a modal box and returns the button the user chose. The title defaults to the program's name.
// A box with more than one button (a question) takes no key typed before it came up or in its first
// 50 ms on screen, and no repeat of a held key presses any of its buttons.
Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QString());

struct ShownDialog;

// A message box whose question may stop mattering while it is on screen (what it asks about has
// ended meanwhile): the program closes it with Close(), and Show() returns the answer given there.
// One box at a time.
//
//   ui::ClosableBox domanda;
//   if (domanda.Show(msgChiusuraInterrompe, ui::Buttons::YesNo, ui::Icon::Critical) == ui::Answer::Yes) ...
//   ... elsewhere, once the question no longer matters:  if (domanda.IsOpen()) domanda.Close(ui::Answer::No);
class ClosableBox {
public:
    Answer Show(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                const QString& title = QString());
    bool IsOpen() const { return open_; }
    void Close(Answer answer);

private:
    bool open_ = false;
    std::optional<Answer> closedWith_;
    QPointer<QMessageBox> box_;     // on screen
    ShownDialog* scripted_ = nullptr;  // answered by a test script
};

// Asks for one line of text; returns "" when the user cancels, as callers expect.
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());

// Lets the user choose an existing folder; returns "" when the user cancels.
QString ChooseFolder(const QString& caption, const QString& startFolder = QString());

// Lets the user choose the name of a file to write (e.g. "Excel (*.xlsx)" as filter);
// returns "" when the user cancels. It asks nothing about an existing file: the caller does.
QString ChooseSaveFile(const QString& caption, const QString& startPath = QString(),
                       const QString& filter = QString());

}  // namespace ui
