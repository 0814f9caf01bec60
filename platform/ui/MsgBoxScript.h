#pragma once
// The test double of MsgBox.h. While a script lives, every message box, input box and common
// dialog is answered from its queue, in order, and recorded; nothing is shown on screen.
//
//   ui::MsgBoxScript script;
//   script.expect(ui::Answer::Retry).expect(ui::Answer::OK, "file non trovato");
//   window.cmdSalva->click();
//   EXPECT_EQ(script.shown()[1].icon, ui::Icon::Critical);
//
// The optional text of an expectation must occur in the box's text (the prompt of an input box,
// the caption of a chooser). A test fails, through the reporter that every test executable
// installs (setFailureReporter), when:
//   - a box appears that nobody expected (with no script installed too): it is answered with its
//     cancelling button (Cancel, No, Abort or OK), an input box and a chooser with "";
//   - a box is of another kind than the next expectation, lacks the expected text, or does not
//     have the button the script answers with;
//   - answers are left unused when the script ends (or at verify()).
//
// A box can stay on screen for a while: whileOpen() gives the last expectation an action that runs
// after the box has appeared and before it is answered (it may let events run, as a user looking
// at the box does). A ClosableBox that the program closes meanwhile takes the program's answer.
#include "platform/ui/MsgBox.h"

#include <deque>
#include <functional>
#include <vector>

namespace ui {

enum class DialogKind { MsgBox, InputBox, ChooseFolder, ChooseSaveFile };

// One box or dialog as the user saw it, and how it was answered.
struct ShownDialog {
    DialogKind kind = DialogKind::MsgBox;
    QString text;          // the box's text, the input prompt or the chooser's caption
    QString title;         // as shown: the program's name when none was given
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    QString defaultText;   // the input's default text, the chooser's start folder or path
    QString filter;        // the save chooser's filter
    Answer answer = Answer::OK;  // a message box's answer
    bool closedByProgram = false;  // a ClosableBox closed before the user answered
    QString reply;         // an input box's or chooser's answer
};

class MsgBoxScript {
public:
    using FailureReporter = std::function<void(const QString& message)>;

    // Installed once by the test main (it turns a message into a test failure); returns the
    // reporter it replaces.
    static FailureReporter setFailureReporter(FailureReporter reporter);

    MsgBoxScript();   // installs this script until it is destroyed (a nested script takes over)
    ~MsgBoxScript();  // verify()
    MsgBoxScript(const MsgBoxScript&) = delete;
    MsgBoxScript& operator=(const MsgBoxScript&) = delete;

    MsgBoxScript& expect(Answer answer, const QString& contains = QString());
    MsgBoxScript& expectInput(const QString& reply, const QString& contains = QString());  // "" = cancel
    MsgBoxScript& expectFolder(const QString& folder, const QString& contains = QString());
    MsgBoxScript& expectSaveFile(const QString& path, const QString& contains = QString());
    // Runs `action` while the box of the last expectation is on screen.
    MsgBoxScript& whileOpen(std::function<void()> action);

    // Every box and dialog shown while this script was installed, in order.
    const std::vector<ShownDialog>& shown() const { return shown_; }
    // The texts of the message boxes only, in order.
    QStringList boxTexts() const;
    int pending() const { return static_cast<int>(queue_.size()); }

    // Reports every expectation left unused as a failure, then forgets them.
    void verify();

    // Called by MsgBox.cpp: answers the dialog when a script or a reporter is installed (tests)
    // and returns true; returns false in the program, where the real dialog is shown.
    static bool answer(ShownDialog& dialog);

private:
    struct Expectation {
        DialogKind kind;
        Answer answer;
        QString reply;
        QString contains;
        std::function<void()> whileOpen;
    };
    MsgBoxScript& push(Expectation expectation);
    void answerFromQueue(ShownDialog& dialog);

    std::deque<Expectation> queue_;
    std::vector<ShownDialog> shown_;
    MsgBoxScript* previous_;
};

}  // namespace ui
