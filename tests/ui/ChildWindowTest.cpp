#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBoxScript.h"
#include "platform/ui/Placement.h"
#include "tests/support/QtPrint.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ui::CloseReason;

// A window that records its life and refuses to close while told to.
class TestWindow : public ui::ChildWindow {
public:
    explicit TestWindow(QStringList& log, bool fixed = false) : log_(log)
    {
        setWindowTitle("Prova");
        setSizeTwips(6000, 4500);
        setFixedBorder(fixed);
        setMovable(!fixed);
        cmdOk = ui::AtTwips(new QPushButton("OK", this), 120, 120, 1215, 375);
    }
    std::optional<CloseReason> refuse;  // the reason this window refuses, if any
    bool unloadInLoad = false;
    QPushButton* cmdOk;

protected:
    void Form_Load() override
    {
        log_ << "load";
        if (unloadInLoad)
            Unload();
    }
    bool Form_QueryUnload(CloseReason reason) override
    {
        log_ << QString("query %1").arg(int(reason));
        return refuse != reason;
    }
    void Form_Unload(CloseReason reason) override
    {
        log_ << QString("unload %1").arg(int(reason)) + (isVisible() ? "" : " hidden");
    }

private:
    QStringList& log_;
};

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class InMainWindow : public ::testing::Test {
protected:
    InMainWindow()
    {
        main.setCentralWidget(area);
        main.resize(1200, 900);
        main.show();
        ui::SetMdiArea(area);
    }
    ~InMainWindow() override { ui::SetMdiArea(nullptr); }

    QMdiSubWindow* subWindowOf(QWidget* form) { return qobject_cast<QMdiSubWindow*>(form->parentWidget()); }

    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    QStringList log;
};

TEST_F(InMainWindow, ShowLoadsOnceAndShowsTheFormInASubWindowOfTheArea)
{
    QPointer<TestWindow> w = new TestWindow(log);
    EXPECT_FALSE(w->isLoaded());
    w->Show();
    w->Show();  // a second Show brings it forward, it does not load again
    EXPECT_EQ(log, QStringList({"load"}));
    QMdiSubWindow* sub = subWindowOf(w);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), area);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(area->activeSubWindow(), sub);
    EXPECT_EQ(sub->windowTitle(), "Prova");
    // 6000 × 4500 twips of client area; the subwindow's title bar and borders come on top.
    EXPECT_EQ(w->size(), QSize(400, 300));
    const QMargins cornice = sub->contentsMargins();
    EXPECT_GT(cornice.top(), 0);
    EXPECT_EQ(w->windowSize(), QSize(400 + cornice.left() + cornice.right(), 300 + cornice.top() + cornice.bottom()));
    w->Unload();
}

TEST_F(InMainWindow, CloseBoxCanBeRefusedAndUnloadByTheProgramPasses)
{
    QPointer<TestWindow> w = new TestWindow(log);
    w->refuse = CloseReason::CloseBox;
    w->Show();
    EXPECT_FALSE(w->closeBox());
    runDeferredDeletes();
    ASSERT_TRUE(w);
    EXPECT_TRUE(subWindowOf(w)->isVisible());
    EXPECT_TRUE(w->isLoaded());

    EXPECT_TRUE(w->Unload());
    runDeferredDeletes();
    EXPECT_FALSE(w);  // unloaded windows delete themselves
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(log, QStringList({"load", "query 0", "query 2", "unload 2 hidden"}));
}

// Clicks the close button drawn in a subwindow's title bar, as the user does.
void clickTitleBarCloseButton(QMdiSubWindow* sub)
{
    QStyleOptionTitleBar option;
    option.initFrom(sub);
    option.titleBarFlags = sub->windowFlags();
    option.subControls = QStyle::SC_All;
    option.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub));
    const QRect button =
        sub->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, sub);
    QTest::mouseMove(sub, button.center());  // the title bar acts on the button under the pointer
    QTest::mouseClick(sub, Qt::LeftButton, {}, button.center());
}

TEST_F(InMainWindow, ClickOnTheTitleBarCloseButtonComesAsTheCloseBox)
{
    QPointer<TestWindow> w = new TestWindow(log, true);
    w->refuse = CloseReason::CloseBox;
    w->Show();
    clickTitleBarCloseButton(subWindowOf(w));
    EXPECT_EQ(log, QStringList({"load", "query 0"}));
    w->refuse.reset();
    clickTitleBarCloseButton(subWindowOf(w));
    EXPECT_EQ(log, QStringList({"load", "query 0", "query 0", "unload 0 hidden"}));
}

TEST_F(InMainWindow, MainWindowClosingAsksEveryChildFirstAndOneRefusalKeepsThemAll)
{
    QStringList log2;
    QPointer<TestWindow> first = new TestWindow(log);
    QPointer<TestWindow> second = new TestWindow(log2);
    first->Show();
    second->Show();
    second->refuse = CloseReason::MainWindowClosing;
    EXPECT_FALSE(ui::ChildWindow::UnloadAllChildren());
    runDeferredDeletes();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_EQ(log, QStringList({"load", "query 1"}));

    second->refuse.reset();
    EXPECT_TRUE(ui::ChildWindow::UnloadAllChildren());
    runDeferredDeletes();
    EXPECT_FALSE(first || second);
    // Each is asked once per closing, then unloaded without a second question.
    EXPECT_EQ(log, QStringList({"load", "query 1", "query 1", "unload 1 hidden"}));
    EXPECT_EQ(log2, QStringList({"load", "query 1", "query 1", "unload 1 hidden"}));
}

TEST_F(InMainWindow, FixedUnmovableWindowKeepsItsSizeAndPlace)
{
    QPointer<TestWindow> w = new TestWindow(log, true);
    const QPoint placeAt = ui::ThirdDown(ui::HostArea(), QSize(400, 300));
    w->place(placeAt);  // placing loads the window, as setting Top did
    EXPECT_EQ(log, QStringList({"load"}));
    w->Show();
    QMdiSubWindow* sub = subWindowOf(w);
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->windowRect().topLeft(), placeAt);

    sub->move(placeAt + QPoint(50, 40));  // the user drags it
    QCoreApplication::processEvents();
    EXPECT_EQ(w->windowRect().topLeft(), placeAt);
    w->placeTwips(300, 600);  // the program may still move it
    EXPECT_EQ(w->windowRect().topLeft(), QPoint(20, 40));
    w->Unload();
}

TEST_F(InMainWindow, AWindowPlacedBeforeItShowsStandsWhereItsOwnSizePutsIt)
{
    for (const bool fixed : {true, false}) {
        QPointer<TestWindow> w = new TestWindow(log, fixed);
        w->place(ui::ThirdDown(ui::HostArea(), w->windowSize()));  // the opener's formula, before Show
        w->Show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->windowRect().size(), w->size().grownBy(subWindowOf(w)->contentsMargins()));
        EXPECT_EQ(w->windowRect().topLeft(), ui::ThirdDown(ui::HostArea(), w->windowRect().size()));
        w->Unload();
    }
}

TEST_F(InMainWindow, DisabledWindowTakesNoClicks)
{
    QPointer<TestWindow> w = new TestWindow(log);
    w->Show();
    int clicks = 0;
    QObject::connect(w->cmdOk, &QPushButton::clicked, [&] { ++clicks; });
    w->setFormEnabled(false);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(subWindowOf(w)->isEnabled());  // its close box with it
    w->setFormEnabled(true);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    w->Unload();
}

TEST_F(InMainWindow, WindowThatUnloadsItselfWhileLoadingIsNeverShown)
{
    QPointer<TestWindow> w = new TestWindow(log);
    w->unloadInLoad = true;
    w->place(ui::Centred(ui::HostArea(), w->windowSize()));  // as an opener places it, then shows it
    w->Show();
    runDeferredDeletes();
    EXPECT_FALSE(w);
    EXPECT_EQ(log, QStringList({"load", "query 2", "unload 2 hidden"}));
}

// A window that counts its activations.
class ActivatedWindow : public TestWindow {
public:
    explicit ActivatedWindow(QStringList& log) : TestWindow(log, true) {}
    int activations = 0;

protected:
    void Form_Activate() override { ++activations; }
};

TEST_F(InMainWindow, ActivationComesAtEachSwitchBetweenWindowsNotAtEachShow)
{
    QPointer<ActivatedWindow> first = new ActivatedWindow(log);
    QPointer<ActivatedWindow> second = new ActivatedWindow(log);
    first->Show();
    EXPECT_EQ(first->activations, 1);
    first->Show();  // already the active one
    EXPECT_EQ(first->activations, 1);
    EXPECT_TRUE(first->isActiveChild());
    second->Show();
    EXPECT_FALSE(first->isActiveChild());
    area->setActiveSubWindow(subWindowOf(first));
    EXPECT_EQ(first->activations, 2);
    EXPECT_EQ(second->activations, 1);
    EXPECT_EQ(first->size(), QSize(400, 300));  // the frame comes on top of the designed room
    first->Unload();
    second->Unload();
}

// A dialog with a text box, a check box, a default OK and a second button.
class DialogWindow : public ui::ChildWindow {
public:
    DialogWindow()
    {
        setSizeTwips(6000, 3000);
        txt = ui::AtTwips(new QLineEdit(this), 120, 120, 2400, 315);
        chk = ui::AtTwips(new QCheckBox("Ricorda", this), 120, 600, 2400, 315);
        cmdOk = ui::AtTwips(new QPushButton("OK", this), 3000, 120, 1215, 375);
        cmdAltro = ui::AtTwips(new QPushButton("Altro", this), 3000, 600, 1215, 375);
        setDefaultButton(cmdOk);
        QObject::connect(cmdOk, &QPushButton::clicked, [this] { clicks << "ok"; });
        QObject::connect(cmdAltro, &QPushButton::clicked, [this] { clicks << "altro"; });
    }
    QLineEdit* txt;
    QCheckBox* chk;
    QPushButton* cmdOk;
    QPushButton* cmdAltro;
    QStringList clicks;
};

TEST_F(InMainWindow, EnterPressesTheDefaultButtonWhereverTheFocusIsUnlessOnAnotherButton)
{
    QPointer<DialogWindow> w = new DialogWindow;
    w->Show();
    EXPECT_TRUE(w->cmdOk->isDefault());
    struct Caso {
        QWidget* fuoco;
        Qt::Key tasto;
        QStringList attesi;
    };
    const Caso casi[] = {
        {w->txt, Qt::Key_Return, {"ok"}},
        {w->chk, Qt::Key_Return, {"ok"}},
        {w->chk, Qt::Key_Enter, {"ok"}},  // the keypad's Enter
        {w->cmdOk, Qt::Key_Return, {"ok"}},
        {w->cmdAltro, Qt::Key_Return, {"altro"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.fuoco->metaObject()->className());
        w->clicks.clear();
        caso.fuoco->setFocus();
        QTest::keyClick(caso.fuoco, caso.tasto);
        EXPECT_EQ(w->clicks, caso.attesi);
    }
    w->clicks.clear();
    w->cmdOk->setEnabled(false);
    w->chk->setFocus();
    QTest::keyClick(w->chk, Qt::Key_Return);
    EXPECT_TRUE(w->clicks.isEmpty());
    w->Unload();
}

// A button's access key clicks it at once, a check box too (which takes the focus, as a click on
// it does): a key typed right behind it comes after the click. Typed while a box is open (a
// command waits for the user's answer) it clicks nothing: the check box stays as it was and nobody
// hears a click. Inside the main window and standing alone.
TEST_F(InMainWindow, AnAccessKeyClicksItsButtonAtOnceAndNothingWhileABoxIsOpen)
{
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside the main window" : "standing alone");
        ui::SetMdiArea(inside ? area : nullptr);
        QPointer<DialogWindow> w = new DialogWindow;
        w->chk->setText("&Ricorda");
        w->cmdAltro->setText("&Altro");
        w->Show();
        QApplication::setActiveWindow(w->window());
        w->txt->setFocus();
        const auto alt = [&w](Qt::Key key) { QTest::keyClick(w->window()->windowHandle(), key, Qt::AltModifier); };
        QStringList sentiti;
        QObject::connect(w->chk, &QAbstractButton::toggled, [&] { sentiti << "toggled"; });
        {
            ui::MsgBoxScript boxes;
            boxes.expect(ui::Answer::OK).whileOpen([&] {
                alt(Qt::Key_R);
                alt(Qt::Key_A);
            });
            ui::MsgBox("Attendere", ui::Buttons::OK, ui::Icon::Information);
        }
        EXPECT_FALSE(w->chk->isChecked());
        EXPECT_TRUE(sentiti.isEmpty());
        EXPECT_TRUE(w->clicks.isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), w->txt);

        alt(Qt::Key_R);
        EXPECT_TRUE(w->chk->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), w->chk);
        alt(Qt::Key_A);
        EXPECT_EQ(w->clicks, QStringList{"altro"});
        w->Unload();
        runDeferredDeletes();
    }
    ui::SetMdiArea(area);
}

// A window with two text boxes (after one hidden, first in the tab order, as a field a language
// does not show) and buttons whose access keys the main window's menu bar shares: S with a menu, F with a
// menu and with each other, P with nothing.
class KeysWindow : public ui::ChildWindow {
public:
    KeysWindow()
    {
        setSizeTwips(6000, 3000);
        ui::AtTwips(new QLineEdit(this), 120, 120, 2400, 315)->hide();
        numero = ui::AtTwips(new QLineEdit(QStringLiteral("5"), this), 120, 120, 600, 315);
        numero->setReadOnly(true);  // a number given to the user, who types beside it
        txt = ui::AtTwips(new QLineEdit(this), 840, 120, 1680, 315);
        txt2 = ui::AtTwips(new QLineEdit(this), 120, 540, 2400, 315);
        for (const char* text : {"&SALVA", "&FINE", "&FILE COMMENTI", "STAM&PA"}) {
            auto* button = ui::AtTwips(new QPushButton(text, this), 3000, 120 + 420 * int(buttons.size()), 2400, 375);
            QObject::connect(button, &QPushButton::clicked, [this, text] { clicks << QString(text).remove('&'); });
            buttons.push_back(button);
        }
    }
    QLineEdit *numero, *txt, *txt2;
    std::vector<QPushButton*> buttons;  // SALVA, FINE, FILE COMMENTI, STAMPA
    QStringList clicks;
};

// The main window with menus on F, S and D, active; keys typed into it as the system delivers them.
class MainWindowKeys : public InMainWindow {
protected:
    MainWindowKeys()
    {
        for (QMenu* menu : {file, strumenti, dati})
            menu->addAction("Voce");
        QApplication::setActiveWindow(&main);
    }
    void digita(const char* testo)
    {
        for (; *testo; ++testo)
            QTest::keyClick(main.windowHandle(), *testo);
    }
    // Alt+S: SALVA of `w` is clicked, and no menu opens.
    void altSPremeSalva(KeysWindow* w)
    {
        QTest::keyClick(main.windowHandle(), Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->clicks.isEmpty(); }));
        EXPECT_EQ(w->clicks, QStringList{"SALVA"});
    }

    QMenu* file = main.menuBar()->addMenu("&File");
    QMenu* strumenti = main.menuBar()->addMenu("&Strumenti");
    QMenu* dati = main.menuBar()->addMenu("&Dati_Palmare");
};

// Alt and a letter typed into the window the user works in, as the system delivers it to the main
// window: the button of that window with the letter is pressed, even where a menu of the menu bar
// has it too; the menu opens only where that window has no such button. The letter is never typed
// into the text box that has the focus.
TEST_F(MainWindowKeys, AltAndALetterPressTheButtonOfTheWindowTheUserWorksInBeforeTheMenuBar)
{
    QPointer<KeysWindow> w = new KeysWindow;
    QPointer<KeysWindow> other = new KeysWindow;  // the window the user does not work in
    w->Show();
    QPushButton* const salva = w->buttons[0];
    struct Caso {
        const char* nome;
        Qt::Key tasto;
        std::function<void()> prima;  // what the window is like when the key comes
        QStringList premuti;
        QMenu* menu;  // the menu that opens, if any
    };
    const Caso casi[] = {
        {"a button with a menu's letter", Qt::Key_S, [] {}, {"SALVA"}, nullptr},
        {"a button with no menu's letter", Qt::Key_P, [] {}, {"STAMPA"}, nullptr},
        {"a disabled button keeps its letter", Qt::Key_S, [&] { salva->setEnabled(false); }, {}, nullptr},
        {"a hidden button gives it back to the menu", Qt::Key_S, [&] { salva->hide(); }, {}, strumenti},
        {"a letter no button has opens its menu", Qt::Key_D, [] {}, {}, dati},
        {"a button of a window not active never fires", Qt::Key_S,
         [&] {
             other->buttons[0]->hide();
             other->Show();
         },
         {}, strumenti},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        caso.prima();
        KeysWindow* attiva = other->isActiveChild() ? other.data() : w.data();
        attiva->txt->setFocus();
        QTest::keyClick(main.windowHandle(), caso.tasto, Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), caso.menu);
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
        for (KeysWindow* k : {w.data(), other.data()})
            for (QPushButton* button : k->buttons)
                EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }));
        for (KeysWindow* k : {w.data(), other.data()}) {
            EXPECT_EQ(k->clicks, k == attiva ? caso.premuti : QStringList());
            EXPECT_TRUE(k->txt->text().isEmpty());
            k->clicks.clear();
        }
        salva->setEnabled(true);
        salva->show();
    }

    // Two buttons of the window with one letter take the focus in turn; none is pressed, no menu opens.
    other->Unload();
    w->Show();
    w->txt->setFocus();
    for (QPushButton* atteso : {w->buttons[1], w->buttons[2], w->buttons[1]}) {
        QTest::keyClick(main.windowHandle(), Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), atteso);
        EXPECT_FALSE(QApplication::activePopupWidget());
    }
    EXPECT_TRUE(w->clicks.isEmpty());
    w->Unload();
}

// A window shown inside the main window has the focus on its first control the user can type into,
// and so has a dialog shown over it (its opener disabled behind it): what the user types and its
// access keys reach it from the first key on, none the main window's menu bar.
TEST_F(MainWindowKeys, AWindowShownInTheMainWindowTakesTheKeysOnItsFirstControl)
{
    QPointer<KeysWindow> w = new KeysWindow;
    QPointer<KeysWindow> dialogo = new KeysWindow;
    for (KeysWindow* finestra : {w.data(), dialogo.data()}) {
        SCOPED_TRACE(finestra == w ? "window" : "dialog");
        finestra->place(QPoint(40, 40));  // as its opener places it, then shows it
        finestra->Show();
        if (finestra == dialogo)
            w->setFormEnabled(false);
        digita("ab");
        EXPECT_EQ(finestra->txt->text(), "ab");
        altSPremeSalva(finestra);
    }
    dialogo->Unload();
    w->Unload();
}

// A window that opened a dialog is disabled while the dialog is open (before the dialog shows, so
// the focus leaves it); the dialog closed, the window enabled again is the one the user works in:
// it is the active one, typing goes on in the box it was in, and Alt and its letter presses its
// button rather than opening the menu. It is enabled again once the dialog is hidden (the dialog's
// close box) or while the dialog is still in front (its OK tells the opener, then unloads it).
TEST_F(MainWindowKeys, AWindowEnabledAgainAsItsDialogClosesIsTheOneTheUserWorksIn)
{
    for (const bool primaCheVada : {false, true}) {
        SCOPED_TRACE(primaCheVada ? "enabled before the dialog goes" : "enabled once the dialog is hidden");
        QPointer<KeysWindow> w = new KeysWindow;
        w->Show();
        w->txt2->setFocus();
        QTest::keyClicks(w->txt2, "Ros");
        // A dialog of a dialog: each closes as the user closes it, the last opened first.
        QPointer<KeysWindow> dialogo = new KeysWindow;
        QPointer<DialogWindow> secondo = new DialogWindow;
        for (auto [apritore, aperto] : {std::pair<ui::ChildWindow*, ui::ChildWindow*>{w, dialogo}, {dialogo, secondo}}) {
            if (!primaCheVada)
                QObject::connect(aperto, &ui::ChildWindow::unloaded, apritore, [apritore] { apritore->setFormEnabled(true); });
            apritore->setFormEnabled(false);
            aperto->Show();
        }
        const auto chiudi = [primaCheVada](ui::ChildWindow* apritore, ui::ChildWindow* aperto) {
            if (primaCheVada)
                apritore->setFormEnabled(true);
            aperto->Unload();
        };
        chiudi(dialogo, secondo);
        EXPECT_TRUE(dialogo->isActiveChild());
        chiudi(w, dialogo);
        EXPECT_TRUE(w->isActiveChild());
        digita("si");
        EXPECT_EQ(w->txt2->text(), "Rossi");
        altSPremeSalva(w);
        w->Unload();
        runDeferredDeletes();
    }
}

// Three windows shown one after the other, none waiting for another: when the one in front closes,
// the one shown before it, now in front, is the one the user works in, whichever was made first.
TEST_F(MainWindowKeys, TheWindowLeftInFrontWhenTheActiveOneClosesIsTheOneTheUserWorksIn)
{
    QPointer<KeysWindow> primo = new KeysWindow;
    QPointer<KeysWindow> secondo = new KeysWindow;
    QPointer<KeysWindow> terzo = new KeysWindow;
    secondo->Show();  // made second, shown first
    primo->Show();
    terzo->Show();
    terzo->Unload();
    EXPECT_TRUE(primo->isActiveChild());
    altSPremeSalva(primo);
    EXPECT_TRUE(secondo->clicks.isEmpty());
    primo->Unload();
    EXPECT_TRUE(secondo->isActiveChild());
    secondo->Unload();
}

TEST(ChildWindowAlone, IsShownAsATopLevelWidgetWithoutAnMdiArea)
{
    QStringList log;
    QPointer<TestWindow> w = new TestWindow(log);
    w->Show();
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui::HostArea(), ui::ScreenArea());
    EXPECT_TRUE(w->closeBox());
    runDeferredDeletes();
    EXPECT_FALSE(w);
    EXPECT_EQ(log, QStringList({"load", "query 0", "unload 0 hidden"}));
}

TEST(ChildWindowAlone, UnloadingANeverLoadedWindowRunsNoHandler)
{
    QStringList log;
    QPointer<TestWindow> w = new TestWindow(log);
    EXPECT_TRUE(w->Unload());
    runDeferredDeletes();
    EXPECT_FALSE(w);
    EXPECT_TRUE(log.isEmpty());
}

}  // namespace
