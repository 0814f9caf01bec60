/*
 * The splash window: a fixed 7200-twip square whose picture fills it. On load it records itself as
 * the current splash, shows Splash.png from the program folder and starts a 2000 ms timer. The
 * timer's tick opens the main window maximized and unloads the splash, and unloading clears the
 * current pointer.
 */
#include "app/Splash.h"

#include "app/MDIForm1.h"
#include "platform/os/Folders.h"
#include "platform/ui/Placement.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace {
// A QPointer turns null by itself once the window is destroyed, so corrente() never returns a dead
// window.
QPointer<Splash> splashCorrente;
}

Splash::Splash()
{
    setStandsAlone();
    setFixedBorder(true);
    setMovable(false);
    setSizeTwips(7200, 7200);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    Image1 = ui::AtTwips(new QLabel(this), 0, 0, 7200, 7200);
    Image1->setScaledContents(true);
    connect(&tmrSplash, &ui::Timer::tick, this, &Splash::tmrSplash_Timer);
}

Splash* Splash::corrente() { return splashCorrente; }

void Splash::Form_Load()
{
    splashCorrente = this;
    Image1->setPixmap(QPixmap(os::programFolder() + QStringLiteral("/Splash.png")));
    place(ui::ThirdDown(ui::ScreenArea(), windowSize()));
    tmrSplash.setInterval(2000);
    tmrSplash.setEnabled(true);
}

void Splash::Form_Unload(ui::CloseReason) { splashCorrente = nullptr; }

void Splash::tmrSplash_Timer()
{
    // Disabled first so that a later tick cannot open a second main window.
    tmrSplash.setEnabled(false);
    (new MDIForm1)->showMaximized();
    Unload();
}
