#include "platform/ui/ChildWindow.h"

#include "platform/ui/FitText.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QTextEdit>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace {

QPointer<QMdiArea> mdiArea;
std::vector<ChildWindow*> loadedWindows;  // in load order; standalone windows are not listed
quint64 windowsLoaded = 0;                // ever, standalone ones too
// A window enabled again while another one (its dialog, about to go) was still the active one: it
// takes the activation when that one has gone.
QPointer<ChildWindow> enabledUnderActive;
// Each owner with the windows kept above it (keepAbove): the owner that goes stops them watching
// its frame first, so that none of them sees it half destroyed.
std::multimap<const ChildWindow*, QPointer<ChildWindow>> keptAbove;

void forget(ChildWindow* window)
{
    loadedWindows.erase(std::remove(loadedWindows.begin(), loadedWindows.end(), window), loadedWindows.end());
}

// The form a widget belongs to: the child window it lies in. Windows of their own, such as the
// form's dialogs and the subwindow's title bar with its close box, are not the form's controls.
ChildWindow* formOf(QWidget* widget)
{
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (auto* form = qobject_cast<ChildWindow*>(widget))
            return form;
    return nullptr;
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:  // Alt and a letter reach a button as a shortcut event
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The form of the main window's subwindow that holds `widget` (its frame included), or nullptr
// outside the main window (a window standing alone shares its keys with no menu bar).
ChildWindow* formInSubWindow(QWidget* widget)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(widget))
        widget = frame->widget();
    ChildWindow* form = formOf(widget);
    return form && qobject_cast<QMdiSubWindow*>(form->parentWidget()) ? form : nullptr;
}

// The buttons of `form` shown with `key` (Alt and a letter) as their access key.
QList<QAbstractButton*> buttonsWithKey(const ChildWindow* form, const QKeySequence& key)
{
    QList<QAbstractButton*> found;
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->window() == form->window() && button->shortcut() == key)
            found << button;
    return found;
}

// The button is clicked at once, not after a pressed look: the keys typed right behind its access
// key are handled after its command, by the window then in front (the opener a dialog gives back).
// A check box or an option button takes the focus, as a click on it does.
void clickAtOnce(QAbstractButton* button)
{
    if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

// The key of `buttons` (one letter, all visible) typed in their window: one enabled button is
// clicked, unless a box is open (a command waits for the user's answer, and none other runs
// meanwhile); several take the focus in turn.
void pressByAccessKey(ChildWindow* form, QList<QAbstractButton*> buttons)
{
    buttons.removeIf([](const QAbstractButton* button) { return !button->isEnabled(); });
    if (buttons.size() == 1) {
        if (BoxOpen())
            return;
        Q_EMIT form->accessKey();
        clickAtOnce(buttons.front());
        return;
    }
    if (buttons.isEmpty())
        return;
    const qsizetype current = buttons.indexOf(QApplication::focusWidget());
    buttons.at((current + 1) % buttons.size())->setFocus(Qt::ShortcutFocusReason);
}

// Inside the main window Qt hands a key that a button and a menu of the menu bar share to each in
// turn (the first press only moving the focus): the buttons of the window the user works in take
// their key before the menu bar sees it. The key then comes to the control with the focus as a
// plain key, and is used up here.
bool takeAccessKey(QWidget* receiver, QEvent* event)
{
    const auto* typed = static_cast<QKeyEvent*>(event);
    if ((typed->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
        return false;
    ChildWindow* form = formInSubWindow(receiver);
    if (!form)
        return false;
    const QList<QAbstractButton*> buttons =
        buttonsWithKey(form, QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(typed->key()))));
    if (buttons.isEmpty())
        return false;
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    else if (form->takesInput())
        pressByAccessKey(form, buttons);
    return true;
}

// A button's own shortcut, its access key in a window standing alone, presses it as the access
// keys inside the main window do. A key that several controls share moves the focus among them, as
// Qt does.
bool takeShortcut(ChildWindow* form, QWidget* receiver, const QShortcutEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    if (!button || event->isAmbiguous()) {
        Q_EMIT form->accessKey();
        return false;
    }
    pressByAccessKey(form, {button});
    return true;
}

// A control that takes Enter as a line break of its text.
bool takesLineBreaks(const QWidget* control)
{
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(control))
        return !box->isReadOnly();
    const auto* box = qobject_cast<const QTextEdit*>(control);
    return box && !box->isReadOnly();
}

// The last key of the keyboard released (its scan code and time): the keyboard's repeat releases
// a held key and presses it again at one instant, which no hand does. The system does not always
// mark the first repeat as one.
std::pair<quint32, quint64> lastReleased;

// The time of the last input seen, and how long ago it was seen.
quint64 lastInputTime = 0;
QElapsedTimer sinceLastInput;

void noteInputTime(const QEvent* event)
{
    if (!event->isInputEvent())
        return;
    lastInputTime = static_cast<const QInputEvent*>(event)->timestamp();
    sinceLastInput.start();
}

bool isRepeat(const QKeyEvent* key)
{
    return key->isAutoRepeat() ||
           (key->nativeScanCode() != 0 && lastReleased == std::pair(key->nativeScanCode(), key->timestamp()));
}

// A held key repeats where it types or moves (a letter in a box, an arrow in a grid), never where
// it presses: its first press has run its command, and the repeats would press what that command
// brought up (a button of the box it asks with, a menu or a button of the window behind).
bool repeatThatPresses(const QWidget* receiver, const QKeyEvent* key)
{
    if (!isRepeat(key))
        return false;
    if (key->modifiers() & Qt::AltModifier)  // an access key, a menu's letter
        return true;
    switch (key->key()) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return !takesLineBreaks(receiver);
    default:  // Space, too: a button clicks only at its release, which never repeats
        return false;
    }
}

// Holds back the commands of the windows that take none (see ChildWindow.h): the user's input to
// their forms is swallowed, but for the keys typed while a window opens, kept for it until it has
// opened. It also presses the buttons by their access keys, and lets no repeat of a held key press
// a button anywhere, in a box or a menu as well.
class CommandGate : public QObject {
public:
    using QObject::QObject;

    // Puts the gate in front of the application's other event filters (the last one installed sees
    // each event first): a form's own key preview, installed with its controls, then sees no key
    // the gate holds back.
    static void putFirst()
    {
        static QPointer<CommandGate> gate;
        if (!gate)
            gate = new CommandGate(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(gate);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (isUserInput(event->type()))
            noteInputTime(event);
        if (event->type() == QEvent::KeyRelease) {
            const auto* released = static_cast<QKeyEvent*>(event);
            lastReleased = {released->nativeScanCode(), released->timestamp()};
        }
        const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        if (key && repeatThatPresses(widget, static_cast<QKeyEvent*>(event))) {
            event->accept();  // an override taken: no shortcut is tried, and the key comes here again
            return true;
        }
        ChildWindow* form = isUserInput(event->type()) ? formOf(widget) : nullptr;
        if (form && form->keepForOpened(event))
            return true;
        if (key && takeAccessKey(widget, event))
            return true;
        if (!form)
            return false;
        if (!form->takesInput())
            return true;
        return event->type() == QEvent::Shortcut && takeShortcut(form, widget, static_cast<QShortcutEvent*>(event));
    }
};

// The frame of a form inside the main window. The form goes first when the frame is destroyed
// with a form still in it (the main window's end): the form never sees its frame half destroyed.
class FormFrame : public QMdiSubWindow {
public:
    FormFrame(QMdiArea* area, Qt::WindowFlags flags) : QMdiSubWindow(area->viewport(), flags)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }
    ~FormFrame() override { delete widget(); }
};

}  // namespace

void SetMdiArea(QMdiArea* area)
{
    mdiArea = area;
    // The window the active one leaves in front when it closes takes the activation (and the keys),
    // not the one made first, which may stand behind it.
    if (area)
        area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

void GateInput()
{
    CommandGate::putFirst();
}

quint64 InputClock()
{
    return lastInputTime == 0 ? 0 : lastInputTime + quint64(sinceLastInput.elapsed());
}

QMdiArea* MdiArea()
{
    return mdiArea;
}

QRect ScreenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect HostArea()
{
    return mdiArea ? QRect(QPoint(0, 0), mdiArea->viewport()->size()) : ScreenArea();
}

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    CommandGate::putFirst();
}

ChildWindow::~ChildWindow()
{
    forget(this);
    // The windows kept above this one stop watching its frame while this window is still whole.
    const auto [first, last] = keptAbove.equal_range(this);
    for (auto it = first; it != last; ++it)
        if (it->second)
            for (QWidget* watched : {static_cast<QWidget*>(this), frame()})
                watched->removeEventFilter(it->second);
    keptAbove.erase(first, last);
}

void ChildWindow::Load()
{
    if (loaded_ || unloaded_)
        return;
    loaded_ = true;
    loadNumber_ = ++windowsLoaded;
    if (!standsAlone_)
        loadedWindows.push_back(this);
    attachToHost();
    Form_Load();
}

void ChildWindow::Show()
{
    Load();
    if (!loaded_)
        return;  // Form_Load unloaded it
    QWidget* f = frame();
    const bool shownBefore = f->isVisible();
    f->show();
    f->raise();
    if (subWindow_) {
        subWindow_->mdiArea()->setActiveSubWindow(subWindow_);
        // Shown now, it has the focus where the area's activation put it (its first control, a box
        // that only shows a value too); shown before, where the user left it.
        takeFocus(nullptr, shownBefore);
    } else {
        activateWindow();
    }
    if (!movable_ && !pinnedAt_)
        pinnedAt_ = f->pos();
}

// The area leaves a window without the focus when it shows it for the first time, or activates it
// again after a dialog that it was disabled for: the keys, its access keys among them, would reach
// the main window and its menu bar. The window takes it on `preferred` when that can have it, else on
// its first control in the tab order that can, one the user can type into before a box that only
// shows a value (a number given to the user); on the form itself when none can. A focus already in
// the window stays where it is when `keepFocusInside`: the area's activation puts it on the first
// control of the focus chain, whatever it is, so a window shown or enabled just now is not kept.
void ChildWindow::takeFocus(QWidget* preferred, bool keepFocusInside)
{
    if (keepFocusInside && subWindow_->isAncestorOf(QApplication::focusWidget()))
        return;
    const auto canHave = [this](const QWidget* control) {
        return control && isAncestorOf(control) && control->focusPolicy() != Qt::NoFocus && control->isEnabled() &&
               control->isVisible();
    };
    if (canHave(preferred))
        return preferred->setFocus(Qt::ActiveWindowFocusReason);
    const auto onlyShows = [](const QWidget* control) {
        const auto* box = qobject_cast<const QLineEdit*>(control);
        return box && box->isReadOnly();
    };
    for (const bool typing : {true, false})
        for (QWidget* control = nextInFocusChain(); control != this; control = control->nextInFocusChain())
            if (canHave(control) && (control->focusPolicy() & Qt::TabFocus) && !(typing && onlyShows(control)))
                return control->setFocus(Qt::TabFocusReason);
    setFocus(Qt::OtherFocusReason);
}

void ChildWindow::Hide()
{
    frame()->hide();
}

bool ChildWindow::Unload()
{
    return closeFor(CloseReason::Program);
}

bool ChildWindow::closeBox()
{
    return closeFor(std::nullopt);
}

// A question is a box, and a box runs the event loop: while it is open a timer may unload and
// delete a window further on (the printing notice), or load a new one. Each walk passes over the
// windows gone meanwhile, and a window loaded during a question is asked in its turn.
bool ChildWindow::UnloadAllChildren()
{
    std::vector<QPointer<ChildWindow>> asked;
    const auto notAskedYet = [&asked] {
        const auto next = std::find_if(loadedWindows.begin(), loadedWindows.end(), [&asked](ChildWindow* window) {
            return std::find(asked.begin(), asked.end(), window) == asked.end();
        });
        return next == loadedWindows.end() ? nullptr : *next;
    };
    while (ChildWindow* window = notAskedYet()) {
        asked.emplace_back(window);
        if (!window->Form_QueryUnload(CloseReason::MainWindowClosing))
            return false;
    }
    for (const QPointer<ChildWindow>& window : asked) {
        if (!window || !window->loaded_)
            continue;  // gone meanwhile, or unloaded by another window's unload
        window->alreadyAsked_ = true;
        window->closeFor(CloseReason::MainWindowClosing);
    }
    return true;
}

QRect ChildWindow::windowRect() const
{
    return subWindow_ ? subWindow_->geometry() : frameGeometry();
}

QSize ChildWindow::windowSize()
{
    Load();
    return windowRect().size();
}

void ChildWindow::place(QPoint topLeft)
{
    Load();
    pinnedAt_ = topLeft;
    frame()->move(topLeft);
}

void ChildWindow::keepAbove(ChildWindow* owner)
{
    owner_ = owner;
    owner->frame()->installEventFilter(this);
    std::erase_if(keptAbove, [](const auto& kept) { return !kept.second; });  // the windows gone before their owner
    keptAbove.emplace(owner, this);
}

bool ChildWindow::isActiveChild() const
{
    return subWindow_ ? subWindow_->mdiArea()->activeSubWindow() == subWindow_ : isActiveWindow();
}

void ChildWindow::setFormEnabled(bool enabled)
{
    if (!enabled && isAncestorOf(QApplication::focusWidget()))
        focusBeforeDisabled_ = QApplication::focusWidget();  // disabled, it loses it
    frame()->setEnabled(enabled);
    // A window enabled again as its dialog goes is the one the user works in again. The main
    // window's area passes the activation over a disabled window, so with the dialog gone the
    // hidden dialog or no window is left the active one (the keys would reach no window, and Alt
    // and a letter the menu bar): this window takes the activation, at once or, enabled while its
    // dialog is still in front, as soon as the dialog has gone.
    if (!enabled || !subWindow_ || !subWindow_->isVisible())
        return;
    if (noWindowActive())
        activateAgain();
    else
        enabledUnderActive = this;
}

bool ChildWindow::noWindowActive() const
{
    const QMdiSubWindow* active = subWindow_->mdiArea()->activeSubWindow();
    return !active || !active->isVisible();
}

void ChildWindow::activateAgain()
{
    subWindow_->mdiArea()->setActiveSubWindow(subWindow_);
    takeFocus(focusBeforeDisabled_, false);  // where the user was, not where the activation put it
}

bool ChildWindow::formEnabled() const
{
    return frame()->isEnabled();
}

void ChildWindow::setSizeTwips(int width, int height)
{
    sizeTwips_ = QSize(width, height);
    if (loaded_)
        applySize();
}

void ChildWindow::setFixedBorder(bool fixed)
{
    fixedBorder_ = fixed;
}

void ChildWindow::setMovable(bool movable)
{
    movable_ = movable;
}

void ChildWindow::setStandsAlone()
{
    standsAlone_ = true;
}

QWidget* ChildWindow::frame() const
{
    return subWindow_ ? static_cast<QWidget*>(subWindow_) : const_cast<ChildWindow*>(this);
}

void ChildWindow::attachToHost()
{
    if (!standsAlone_ && mdiArea) {
        const Qt::WindowFlags flags = fixedBorder_ ? Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                                   : Qt::WindowFlags();
        subWindow_ = new FormFrame(mdiArea, flags);
        subWindow_->setWidget(this);
        mdiArea->addSubWindow(subWindow_);
        subWindow_->hide();
        subWindow_->installEventFilter(this);
        connect(subWindow_, &QMdiSubWindow::aboutToActivate, this, [this] { Form_Activate(); });
    }
    applySize();
}

// The designed size is the room of the client area: inside the main window the subwindow's title
// bar and borders are added to it, so that no control at its designed place falls outside.
void ChildWindow::applySize()
{
    if (sizeTwips_.isEmpty())
        return;
    QSize size = TwipsToPx(sizeTwips_);
    if (subWindow_) {
        const QMargins frameMargins = subWindow_->contentsMargins();
        size += QSize(frameMargins.left() + frameMargins.right(), frameMargins.top() + frameMargins.bottom());
    }
    if (fixedBorder_)
        frame()->setFixedSize(size);
    else
        frame()->resize(size);
}

// Texts are fitted when the window shows and whenever one changes while it is shown (a changed
// text asks its parent, the form or a group box, to lay out again).
void ChildWindow::fitTexts()
{
    const QList<QGroupBox*> boxes = findChildren<QGroupBox*>();
    for (QGroupBox* box : boxes)
        box->installEventFilter(this);
    FitTexts(this);
    // The fitting's own changes (a font, a wrap) ask for a layout again: the texts are fitted already.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    for (QGroupBox* box : boxes)
        QCoreApplication::removePostedEvents(box, QEvent::LayoutRequest);
}

bool ChildWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        fitTexts();
    return QWidget::event(event);
}

bool ChildWindow::closeFor(std::optional<CloseReason> reason)
{
    closing_ = reason;
    const bool closed = frame()->close();
    closing_.reset();
    alreadyAsked_ = false;
    return closed;
}

void ChildWindow::changeEvent(QEvent* event)
{
    // Inside the main window the subwindow's activation says it (attachToHost).
    if (event->type() == QEvent::ActivationChange && !subWindow_ && loaded_ && isActiveWindow())
        Form_Activate();
    QWidget::changeEvent(event);
}

void ChildWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && cancelButton_ &&
        cancelButton_->isEnabled())
        return cancelButton_->click();
    const bool invio = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (invio && defaultButton_) {
        auto* conFuoco = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* premuto = conFuoco ? conFuoco : defaultButton_.data();
        if (premuto->isEnabled() && premuto->isVisible())
            premuto->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    if (!loaded_)
        return event->accept();
    const CloseReason reason = closing_.value_or(CloseReason::CloseBox);
    if (!alreadyAsked_ && !Form_QueryUnload(reason))
        return event->ignore();
    loaded_ = false;
    unloaded_ = true;
    CommandGate::putFirst();
    forget(this);
    frame()->hide();
    Q_EMIT unloaded();
    Form_Unload(reason);
    event->accept();
    if (enabledUnderActive && enabledUnderActive->noWindowActive()) {
        if (const QPointer<ChildWindow> behind = std::exchange(enabledUnderActive, nullptr);
            behind->loaded_ && behind->formEnabled() && behind->frame()->isVisible())
            behind->activateAgain();
    }
}

void ChildWindow::setCancelButton(QAbstractButton* button)
{
    cancelButton_ = button;
}

void ChildWindow::beginOpening()
{
    opening_ = true;
    openingBegan_ = windowsLoaded;
    CommandGate::putFirst();
}

void ChildWindow::endOpening()
{
    opening_ = false;
    // The keys typed meanwhile reach, in the order typed, the window they were typed to (or the
    // dialog its opening brought up), whichever window has the focus now; none once it has gone.
    const QPointer<ChildWindow> self(this);
    for (const std::unique_ptr<QKeyEvent>& key : std::exchange(keysTypedWhileOpening_, {})) {
        QWidget* control = self ? self->controlForKeptKeys() : nullptr;
        if (!control)
            break;
        QApplication::sendEvent(control, key.get());
    }
}

// The keys kept while this window opened go to it, or, while it waits disabled on a dialog its
// opening brought up, to that dialog: to the control with the focus when that is in the window,
// else to the one the user left the focus on there.
QWidget* ChildWindow::controlForKeptKeys()
{
    if (unloaded_)
        return nullptr;
    ChildWindow* window = this;
    if (!formEnabled()) {
        const auto broughtUp = std::find_if(loadedWindows.rbegin(), loadedWindows.rend(), [this](ChildWindow* w) {
            return w->loadNumber_ > openingBegan_;
        });
        if (broughtUp == loadedWindows.rend())
            return nullptr;
        window = *broughtUp;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == window || window->isAncestorOf(focus)))
        return focus;
    return window->focusWidget() ? window->focusWidget() : window;
}

bool ChildWindow::keepForOpened(const QEvent* event)
{
    if (!opening_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    keysTypedWhileOpening_.emplace_back(static_cast<const QKeyEvent*>(event)->clone());
    return true;
}

void ChildWindow::setDefaultButton(QPushButton* button)
{
    defaultButton_ = button;
    button->setDefault(true);  // drawn as the default one
}

bool ChildWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (owner_ && watched == owner_->frame()) {
        if (event->type() == QEvent::ZOrderChange && frame()->isVisible())
            frame()->raise();
        return QWidget::eventFilter(watched, event);
    }
    // Snap an unmovable window back when the user drags it (or moves it from its system menu).
    if (watched == subWindow_ && event->type() == QEvent::Move && !movable_ && pinnedAt_ &&
        subWindow_->pos() != *pinnedAt_)
        subWindow_->move(*pinnedAt_);
    if (event->type() == QEvent::LayoutRequest && watched != subWindow_)
        fitTexts();
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
