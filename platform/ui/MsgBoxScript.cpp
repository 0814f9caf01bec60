/*
 * Answers the program's dialogs from a queue of expectations during a test and records each one
 * shown. Scripts stack: a new one becomes activeScript and keeps the one it replaced in previous_,
 * and its destructor verifies, then puts that one back. MsgBox.cpp calls answer() for every
 * dialog; it records the dialog, answers it from the front of the queue, then stores how it was
 * answered. Any mismatch goes to the failure reporter, and a dialog nobody expected gets its
 * cancelling answer.
 */
#include "platform/ui/MsgBoxScript.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <QtGlobal>

namespace ui {

namespace {

MsgBoxScript* activeScript = nullptr;
MsgBoxScript::FailureReporter failureReporter;

void fail(const QString& message)
{
    // qFatal does not return, so the reporter below is called only when one is set.
    if (!failureReporter)
        qFatal("MsgBoxScript: %s", qPrintable(message));  // a script used outside a test executable
    failureReporter(message);
}

QString kindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::MsgBox: return QStringLiteral("message box");
    case DialogKind::InputBox: return QStringLiteral("input box");
    case DialogKind::ChooseFolder: return QStringLiteral("folder chooser");
    case DialogKind::ChooseSaveFile: return QStringLiteral("save-file chooser");
    }
    return QString();
}

QString answerName(Answer answer)
{
    // Indexed by Answer's value, which runs from 1 to 7; entry 0 matches no Answer.
    static const char* const names[] = {"?", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return QString::fromLatin1(names[static_cast<int>(answer)]);
}

QString describe(const ShownDialog& dialog)
{
    return QStringLiteral("%1 \"%2\" (title \"%3\")").arg(kindName(dialog.kind), dialog.text, dialog.title);
}

bool hasButton(Buttons buttons, Answer answer)
{
    const auto all = ButtonsOf(buttons);
    return std::find(all.begin(), all.end(), answer) != all.end();
}

// What a user who just wants the box gone would press.
Answer cancellingAnswer(Buttons buttons)
{
    // Cancel is preferred to No, and No to Abort: YesNoCancel gives Cancel, YesNo gives No,
    // AbortRetryIgnore gives Abort, and OK alone gives OK.
    for (Answer a : {Answer::Cancel, Answer::No, Answer::Abort})
        if (hasButton(buttons, a))
            return a;
    return Answer::OK;
}

void answerUnexpected(ShownDialog& dialog, const QString& why)
{
    fail(QStringLiteral("Unexpected %1%2").arg(describe(dialog), why));
    // The reply is cleared so that an input box or chooser answered this way returns "", as a
    // cancel would.
    dialog.answer = cancellingAnswer(dialog.buttons);
    dialog.reply.clear();
}

}  // namespace

MsgBoxScript::FailureReporter MsgBoxScript::setFailureReporter(FailureReporter reporter)
{
    // The reporter it replaces is returned so that a caller can put it back.
    return std::exchange(failureReporter, std::move(reporter));
}

MsgBoxScript::MsgBoxScript() : previous_(activeScript)
{
    activeScript = this;
}

MsgBoxScript::~MsgBoxScript()
{
    // Leftover expectations are reported while this script is still the active one, before the
    // previous script is restored.
    verify();
    activeScript = previous_;
}

MsgBoxScript& MsgBoxScript::expect(Answer answer, const QString& contains)
{
    return push({DialogKind::MsgBox, answer, QString(), contains, {}});
}

MsgBoxScript& MsgBoxScript::expectInput(const QString& reply, const QString& contains)
{
    // An input box or chooser is judged by its reply; the OK stored here is only a placeholder.
    return push({DialogKind::InputBox, Answer::OK, reply, contains, {}});
}

MsgBoxScript& MsgBoxScript::expectFolder(const QString& folder, const QString& contains)
{
    return push({DialogKind::ChooseFolder, Answer::OK, folder, contains, {}});
}

MsgBoxScript& MsgBoxScript::expectSaveFile(const QString& path, const QString& contains)
{
    return push({DialogKind::ChooseSaveFile, Answer::OK, path, contains, {}});
}

MsgBoxScript& MsgBoxScript::whileOpen(std::function<void()> action)
{
    // The action belongs to the most recently pushed expectation, so it must follow an expect
    // call.
    if (queue_.empty())
        fail(QStringLiteral("whileOpen() without an expectation"));
    else
        queue_.back().whileOpen = std::move(action);
    return *this;
}

MsgBoxScript& MsgBoxScript::push(Expectation expectation)
{
    queue_.push_back(std::move(expectation));
    return *this;
}

QStringList MsgBoxScript::boxTexts() const
{
    QStringList texts;
    for (const ShownDialog& dialog : shown_)
        if (dialog.kind == DialogKind::MsgBox)
            texts << dialog.text;
    return texts;
}

void MsgBoxScript::verify()
{
    for (const Expectation& e : queue_) {
        // A message box expectation is described by its answer's name, the other kinds by their
        // quoted reply.
        const QString what = e.kind == DialogKind::MsgBox ? answerName(e.answer) : QStringLiteral("\"%1\"").arg(e.reply);
        fail(QStringLiteral("Expected %1 never shown (answer %2, text containing \"%3\")")
                 .arg(kindName(e.kind), what, e.contains));
    }
    queue_.clear();
}

void MsgBoxScript::answerFromQueue(ShownDialog& dialog)
{
    if (queue_.empty())
        return answerUnexpected(dialog, QStringLiteral(": no answer left in the script"));
    const Expectation& next = queue_.front();
    if (next.kind != dialog.kind)
        return answerUnexpected(dialog, QStringLiteral(": the script expected a %1 next").arg(kindName(next.kind)));
    // A copy is taken because pop_front destroys the element that `next` refers to.
    const Expectation e = next;
    queue_.pop_front();
    if (!dialog.text.contains(e.contains))
        fail(QStringLiteral("%1 does not contain \"%2\"").arg(describe(dialog), e.contains));
    // With the wrong button the box takes its cancelling answer, and the whileOpen action is not
    // run.
    if (dialog.kind == DialogKind::MsgBox && !hasButton(dialog.buttons, e.answer)) {
        fail(QStringLiteral("%1 has no button %2").arg(describe(dialog), answerName(e.answer)));
        dialog.answer = cancellingAnswer(dialog.buttons);
        return;
    }
    // The action may close a ClosableBox through its pointer to this same dialog; that sets
    // closedByProgram, and the program's answer then stands instead of the script's.
    if (e.whileOpen)
        e.whileOpen();
    if (dialog.closedByProgram)
        return;
    dialog.answer = e.answer;
    dialog.reply = e.reply;
}

bool MsgBoxScript::answer(ShownDialog& dialog)
{
    if (MsgBoxScript* script = activeScript) {
        // Recorded in the order the boxes appear: one opened while another is on screen comes after it.
        const size_t at = script->shown_.size();
        script->shown_.push_back(dialog);
        script->answerFromQueue(dialog);
        script->shown_[at] = dialog;
        return true;
    }
    // A reporter with no script means a test showed a box it never scripted.
    if (failureReporter) {
        answerUnexpected(dialog, QStringLiteral(" (no script installed)"));
        return true;
    }
    // False only outside tests, where MsgBox.cpp shows the real Qt dialog.
    return false;
}

}  // namespace ui
