#include "platform/ui/MsgBox.h"

#include "platform/ui/ChildWindow.h"
#include "platform/ui/DisplayClock.h"
#include "platform/ui/MsgBoxScript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QWindow>
#include <optional>

namespace ui {

namespace {

int boxesOpen = 0;

// Counts a box as open from its call to its answer.
class BoxOnScreen {
public:
    BoxOnScreen() { ++boxesOpen; }
    ~BoxOnScreen() { --boxesOpen; }
    BoxOnScreen(const BoxOnScreen&) = delete;
    BoxOnScreen& operator=(const BoxOnScreen&) = delete;
};

QString titleOr(const QString& title)
{
    return title.isEmpty() ? ProgramTitle : title;
}

// The program's texts hold CR LF; Qt breaks lines on LF alone.
QString lineBreaks(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Qt's button for each answer, in the order of Answer.
constexpr QMessageBox::StandardButton qtButtons[] = {QMessageBox::NoButton, QMessageBox::Ok, QMessageBox::Cancel,
                                                     QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore,
                                                     QMessageBox::Yes, QMessageBox::No};

QMessageBox::StandardButton qtButton(Answer answer)
{
    return qtButtons[static_cast<int>(answer)];
}

Answer answerOf(QMessageBox::StandardButton button, Buttons buttons)
{
    for (Answer answer : ButtonsOf(buttons))
        if (qtButton(answer) == button)
            return answer;
    return Answer::Cancel;
}

ShownDialog dialog(DialogKind kind, const QString& text, const QString& title, const QString& defaultText = {})
{
    ShownDialog d;
    d.kind = kind;
    d.text = text;
    d.title = title;
    d.defaultText = defaultText;
    return d;
}

// A question (a box with more than one button, asked before what cannot be undone) takes its answer
// only from the keys pressed once it is on screen, and none in its first moments: no one has read
// it then, and the keys of a burst typed ahead land there. Keys typed before it came up, which the
// event loop hands to it before or once it shows (the program was busy, or they were kept while a
// window opened), answer nothing. When it came up is asked of the display server as it is first
// shown: the program's own idea of the time runs late behind input handled late. Where no server
// tells the time, that idea of it at the same moment stands in for it; with no input seen yet there
// is no moment to measure from, and only the keys handed to it before it showed are refused.
class KeysTypedBefore : public QObject {
public:
    static constexpr qint32 readingTime = 50;  // ms

    explicit KeysTypedBefore(QMessageBox& box) : box_(box)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && !shown_ && watched == box_.windowHandle() &&
            box_.windowHandle()->isExposed()) {
            shown_ = true;
            shownAt_ = momentShown();
        }
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (!key || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &box_)
            return false;
        if (typedWhileShown(static_cast<QKeyEvent*>(event)->timestamp()))
            return false;
        event->accept();  // an override taken: no shortcut is tried, and the key comes here again
        return true;
    }

private:
    // Now on the clock the keys are stamped with: the server's, else the program's reading of the
    // input's; none before any input was seen.
    static std::optional<quint64> momentShown()
    {
        if (const std::optional<quint64> server = displayClock().now())
            return server;
        if (const quint64 input = InputClock())
            return input;
        return std::nullopt;
    }

    bool typedWhileShown(quint64 typedAt) const
    {
        if (!shown_)  // handed to the box before it showed
            return false;
        if (typedAt == 0 || !shownAt_)  // no time to judge by
            return true;
        return StampedAtLeastAfter(typedAt, *shownAt_, readingTime);
    }

    const QMessageBox& box_;
    bool shown_ = false;
    std::optional<quint64> shownAt_;  // on the clock the keys are stamped with
};

// `open` (when given) points at the box while it is on screen.
Answer showMessageBox(const ShownDialog& d, QPointer<QMessageBox>* open = nullptr)
{
    QMessageBox box(qtIcon(d.icon), d.title, lineBreaks(d.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::optional<KeysTypedBefore> question;
    if (ButtonsOf(d.buttons).size() > 1)
        question.emplace(box);
    box.setTextFormat(Qt::PlainText);
    const auto answers = ButtonsOf(d.buttons);
    for (Answer answer : answers)
        box.addButton(qtButton(answer));
    box.setDefaultButton(qtButton(answers.front()));
    if (open)
        *open = &box;
    box.exec();
    return answerOf(box.standardButton(box.clickedButton()), d.buttons);
}

ShownDialog messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    GateInput();  // a held key's repeats press none of its buttons
    ShownDialog d = dialog(DialogKind::MsgBox, text, titleOr(title));
    d.icon = icon;
    d.buttons = buttons;
    return d;
}

}  // namespace

bool BoxOpen()
{
    return boxesOpen > 0;
}

std::vector<Answer> ButtonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::OK};
}

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    const BoxOnScreen open;
    ShownDialog d = messageBox(text, buttons, icon, title);
    if (MsgBoxScript::answer(d))
        return d.answer;
    return showMessageBox(d);
}

Answer ClosableBox::Show(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    const BoxOnScreen open;
    ShownDialog d = messageBox(text, buttons, icon, title);
    open_ = true;
    closedWith_.reset();
    scripted_ = &d;
    const bool scripted = MsgBoxScript::answer(d);
    scripted_ = nullptr;
    const Answer answer = scripted ? d.answer : showMessageBox(d, &box_);
    open_ = false;
    return closedWith_.value_or(answer);
}

void ClosableBox::Close(Answer answer)
{
    if (!open_)
        return;
    closedWith_ = answer;
    if (scripted_)
        scripted_->closedByProgram = true;
    if (box_)
        box_->done(0);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const BoxOnScreen open;
    ShownDialog d = dialog(DialogKind::InputBox, prompt, titleOr(title), defaultText);
    if (MsgBoxScript::answer(d))
        return d.reply;
    return QInputDialog::getText(QApplication::activeWindow(), d.title, lineBreaks(prompt), QLineEdit::Normal,
                                 defaultText);  // a null text when cancelled, which reads as ""
}

QString ChooseFolder(const QString& caption, const QString& startFolder)
{
    const BoxOnScreen open;
    ShownDialog d = dialog(DialogKind::ChooseFolder, caption, caption, startFolder);
    if (MsgBoxScript::answer(d))
        return d.reply;
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
}

QString ChooseSaveFile(const QString& caption, const QString& startPath, const QString& filter)
{
    const BoxOnScreen open;
    ShownDialog d = dialog(DialogKind::ChooseSaveFile, caption, caption, startPath);
    d.filter = filter;
    if (MsgBoxScript::answer(d))
        return d.reply;
    // The callers ask their own overwrite question, about the name they finally write to.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, startPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

}  // namespace ui
