#pragma once
// The base of every window of the program. Inside the program a window is a child of the main
// window: its form (this widget) is shown in a QMdiSubWindow of the main window's QMdiArea. With
// no area set (a test of one window) it is shown as a top-level widget instead.
//
//   class frmAbout : public ui::ChildWindow {
//   public:
//       frmAbout() { setSizeTwips(5700, 4200); setFixedBorder(true); setMovable(false); }
//   protected:
//       void Form_Load() override { place(ui::QuarterDown(ui::HostArea(), windowSize())); ... }
//       bool Form_QueryUnload(ui::CloseReason r) override { return r != ui::CloseReason::CloseBox; }
//       void Form_Unload(ui::CloseReason) override { Q_EMIT Chiudi(); }
//   };
//   QPointer<frmAbout> objAbout = new frmAbout;   // always on the heap: it deletes itself when unloaded
//   objAbout->Show();
//
// Life of a window: created (properties set by the opener) → loaded (Form_Load runs once, at the
// first Load(), Show(), place() or windowSize()) → shown and hidden any number of times →
// unloaded: the close box, UnloadAllChildren() or Unload() ask Form_QueryUnload with the reason,
// which may refuse; then the window is hidden, Form_Unload runs (what it reports, the user sees
// without it) and the window deletes itself (later, from the event loop). An unloaded window
// never loads again.
//
// Commands: a window takes none while its opening runs (beginOpening) or once its close has begun
// (takesInput() is false): the clicks and shortcuts that reach its form are swallowed; the keys
// typed while it opens are kept and handled, in order, once it has opened, by that window (or the
// dialog its opening brought up) even when another one has the focus by then. A
// shortcut clicks its button at once, so that the keys typed behind it reach the window in front
// once its command has run (the opener a dialog's OK gives back); typed while a box is open
// (ui::BoxOpen()) it clicks nothing: no command runs while another one waits for the user's answer.
//
// Access keys: inside the main window, Alt and a letter presses the button of the window the user
// works in (the one holding the focus) that shows that letter underlined, even when a menu of the
// main window has the same letter; the menu opens only when that window has no such button. A
// disabled button keeps its letter: the key then does nothing, in that window it never opens a
// menu. Two buttons of the window with one letter take the focus in turn, as Qt does.
//
// Held keys: the repeats of a held key type and move (a letter in a box, an arrow in a grid) but
// press nothing: no access key or menu letter, no Enter or Esc, in a window, a menu or a box. Only
// the first press of the key runs its command.
#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

namespace ui {

// Why a window is being unloaded.
enum class CloseReason {
    CloseBox,           // the user closed it with its own close box (or its system menu)
    MainWindowClosing,  // the main window is closing and takes its children with it
    Program,            // the program unloads it (Unload())
};

// The main window hands over its MDI area at start (and nullptr when it goes).
void SetMdiArea(QMdiArea* area);
QMdiArea* MdiArea();
// The room child windows are placed in, in their own coordinates: the MDI area's client part, or
// the screen's available area when no MDI area is set.
QRect HostArea();
QRect ScreenArea();

// Puts the gate on the user's input (Commands and Held keys above) in front of the application's
// other event filters. Every window does, and every box: a box may come up with no window.
void GateInput();
// The time now on the clock of the user's input (the timestamps of keys and clicks), as far as the
// input the gate has seen tells it; 0 before any.
quint64 InputClock();

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* parent = nullptr);
    ~ChildWindow() override;

    void Load();     // runs Form_Load the first time; nothing after that
    bool isLoaded() const { return loaded_; }
    void Show();     // loads it, shows it, brings it to the front and activates it
    void Hide();
    bool Unload();   // unloads it with the reason Program; false when Form_QueryUnload refused
    bool closeBox(); // what a click on the close box does (for tests); false when refused

    // The outer rectangle (frame and title bar included) in the host's coordinates. The form (this
    // widget, the client area) has the designed size; the frame comes on top of it.
    QRect windowRect() const;
    // The outer size. Asking it loads the window first, as reading Width did: an opener computes
    // where it goes from the size it will have.
    QSize windowSize();
    void place(QPoint topLeft);  // loads the window first, as setting Left or Top did
    void placeTwips(int left, int top) { place(TwipsToPx(QPoint(left, top))); }

    // Keeps this window over `owner` while it is shown, as a window that belongs to another: the
    // owner brought to the front (its menu entry showing it again) comes up under it.
    void keepAbove(ChildWindow* owner);

    // The active window of the main window (or, standing alone, the active top-level window).
    bool isActiveChild() const;

    // False while its opening runs and once its close has begun (see the top of this file).
    bool takesInput() const { return !opening_ && !unloaded_; }
    // While its opening runs, keeps a key typed to it (true), to be handled once it has opened.
    bool keepForOpened(const QEvent* event);

    // A disabled window takes no input, its close box included (an opener while its dialog is open).
    // Enabled again as its dialog goes (before or after the dialog is hidden), it becomes the active
    // window again, with the focus where it was, unless another shown window has become the active one.
    void setFormEnabled(bool enabled);
    bool formEnabled() const;

    // Unloads every loaded child window because the main window is closing: first each one is asked
    // (Form_QueryUnload with MainWindowClosing) and the first refusal stops everything (nothing is
    // unloaded, the result is false); then each one is unloaded. Standalone windows are left alone.
    static bool UnloadAllChildren();

Q_SIGNALS:
    // The window has unloaded: it is hidden and goes, and what shows only with it goes too (the
    // printing notice over it). Emitted before Form_Unload reports anything.
    void unloaded();
    // A shortcut (a button's access key: Alt and its letter) is reaching one of its controls. The
    // focus stays where it is: what is being typed there is to be taken before the command runs.
    void accessKey();

protected:
    // The designed outer size (Width and Height, twips). May be set at any time.
    void setSizeTwips(int width, int height);
    // Set in the constructor, before the window loads:
    void setFixedBorder(bool fixed);  // fixed size, no minimise or maximise button
    void setMovable(bool movable);    // the user cannot move it (the program still places it)
    void setStandsAlone();            // never shown inside the main window (splash, hidden windows)
    // The window's cancel button: Esc presses it when the control with the focus does not take Esc.
    void setCancelButton(QAbstractButton* button);
    // A window whose opening runs after it shows (from its timer) takes no input from begin to end
    // of that opening: its commands would act on what the opening has not made yet. Nothing greys
    // meanwhile; the close box still answers.
    void beginOpening();
    void endOpening();
    // The window's default button: Enter presses it wherever the focus is, unless the control with
    // the focus takes Enter itself (a command button with the focus presses itself).
    void setDefaultButton(QPushButton* button);

    virtual void Form_Load() {}
    // Each time the window becomes the active one, its first showing included.
    virtual void Form_Activate() {}
    // Return false to stay open. Unload() and the main window's closing come here as well.
    virtual bool Form_QueryUnload(CloseReason) { return true; }
    virtual void Form_Unload(CloseReason) {}

    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* frame() const;  // the subwindow that holds the form, or the form itself
    void attachToHost();
    void takeFocus(QWidget* preferred, bool keepFocusInside);
    bool noWindowActive() const;  // no shown window of the main window is the active one
    void activateAgain();
    void applySize();
    void fitTexts();
    bool closeFor(std::optional<CloseReason> reason);
    QWidget* controlForKeptKeys();

    QPointer<QMdiSubWindow> subWindow_;
    QPointer<QAbstractButton> cancelButton_;
    QPointer<QPushButton> defaultButton_;
    QPointer<ChildWindow> owner_;
    QPointer<QWidget> focusBeforeDisabled_;  // the control that had the focus when it was disabled
    QSize sizeTwips_;
    bool fixedBorder_ = false;
    bool movable_ = true;
    bool standsAlone_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool opening_ = false;                 // between beginOpening and endOpening
    quint64 loadNumber_ = 0;               // the how-manieth window loaded
    quint64 openingBegan_ = 0;             // windows loaded before its opening began
    bool alreadyAsked_ = false;            // UnloadAllChildren has asked Form_QueryUnload
    std::optional<CloseReason> closing_;   // the reason of a close started by the program
    std::optional<QPoint> pinnedAt_;       // where an unmovable window stays
    std::vector<std::unique_ptr<QKeyEvent>> keysTypedWhileOpening_;
};

}  // namespace ui
