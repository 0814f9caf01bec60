// Keys a quick or impatient user queues, reaching a window as the event loop delivers them: a burst
// of every shortcut of the window with Escape first, at several moments after the window opens,
// and two shortcuts in a row of which the first opens a box. A shortcut clicks its button at once,
// so the close and the commands come in the order typed: once the close has begun, or while the
// first command's box is open, no other command runs.
#include "tests/app/FinestreInstallazione.h"

#include "archive/frmCampObbl.h"
#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "codelist/frmFileCommenti.h"
#include "core/Archivi.h"
#include "core/Globali.h"
#include "installers/frmLstMan.h"
#include "installers/frmManInstall.h"
#include "installers/frmManutenzione.h"
#include "link/frmImpCom.h"
#include "platform/ui/MsgBoxScript.h"
#include "transmitters/frmChiaveVirt.h"
#include "transmitters/frmCreaTx.h"
#include "view/frmRicCodSost.h"
#include "view/frmRicCodice.h"
#include "view/frmRicGlb.h"
#include "view/frmVisRic.h"
#include "view/frmVisual.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// A key as the window system hands it over: queued for the window, delivered by the event loop to
// whatever has the focus (or takes the shortcut) when its turn comes.
void accoda(QWidget* finestra, QKeyCombination tasto)
{
    const QString testo = tasto.key() == Qt::Key_Return ? QStringLiteral("\r")
                          : tasto.key() == Qt::Key_Escape ? QStringLiteral("\x1b")
                                                          : QKeySequence(tasto.key()).toString().toLower();
    for (QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(finestra->window()->windowHandle(),
                                    new QKeyEvent(tipo, tasto.key(), tasto.keyboardModifiers(), testo));
}

QKeyCombination scorciatoia(const QAbstractButton* pulsante)
{
    const QKeySequence mnemonico = QKeySequence::mnemonic(pulsante->text());
    return mnemonico.isEmpty() ? QKeyCombination() : mnemonico[0];
}

// Escape, the closing button's shortcut, the shortcut of every other button, Enter.
void raffica(ui::ChildWindow* w, QAbstractButton* chiudi)
{
    QApplication::setActiveWindow(w->window());  // shortcuts reach the active window
    accoda(w, Qt::Key_Escape);
    if (scorciatoia(chiudi).key())
        accoda(w, scorciatoia(chiudi));
    for (QAbstractButton* pulsante : w->findChildren<QAbstractButton*>())
        if (pulsante != chiudi && scorciatoia(pulsante).key())
            accoda(w, scorciatoia(pulsante));
    accoda(w, Qt::Key_Return);
}

class CommandsAfterTheClose : public FinestreInstallazioneTest {
protected:
    void SetUp() override
    {
        FinestreInstallazioneTest::SetUp();
        CreaFileCommenti(7);
    }
};


template <class F>
ui::ChildWindow* mostrata(void (*mostra)())
{
    mostra();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<F*>(top); f && f->isLoaded())
            return f;
    return nullptr;
}

struct Finestra {
    const char* nome;
    std::function<ui::ChildWindow*()> apri;
    std::function<QAbstractButton*(ui::ChildWindow*)> chiudi;  // the button that closes it
    bool escChiude = false;                                     // Escape presses that button
};

template <class F>
std::function<QAbstractButton*(ui::ChildWindow*)> pulsante(QPushButton* F::*membro)
{
    return [membro](ui::ChildWindow* w) -> QAbstractButton* { return qobject_cast<F*>(w)->*membro; };
}

const Finestra finestre[] = {
    {"InstallationView", [] { return dallaLista(&frmLstInstall::cmdVisual); }, pulsante(&frmVisual::cmdChiudi)},
    {"InstallationEditor", [] { return dallaLista(&frmLstInstall::cmdDownLoad); }, pulsante(&frmDownLoad::cmdChiudi)},
    {"InstallationList", [] { return static_cast<ui::ChildWindow*>(frmLstInstall::Mostra()); },
     pulsante(&frmLstInstall::cmdChiudi)},
    {"InstallersList", [] { return static_cast<ui::ChildWindow*>(frmLstMan::Mostra()); },
     pulsante(&frmLstMan::cmdChiudi)},
    {"ResultBrowser",
     [] {
         auto* w = new frmVisRic;
         w->CodicePos = "1002";
         w->Show();
         return w;
     },
     pulsante(&frmVisRic::cmdChiudi)},
    {"CommentsEditor",
     [] {
         auto* w = new frmFileCommenti;
         w->ID = 7;
         w->Show();
         return w;
     },
     pulsante(&frmFileCommenti::cmdAnnulla)},
    {"CodeSearch", [] { return mostrata<frmRicCodice>(&frmRicCodice::Mostra); }, pulsante(&FinestraRicerca::cmdAnnulla), true},
    {"ReplacedCodeSearch", [] { return mostrata<frmRicCodSost>(&frmRicCodSost::Mostra); },
     pulsante(&FinestraRicerca::cmdAnnulla), true},
    {"UserTextSearch", [] { return mostrata<frmRicGlb>(&frmRicGlb::Mostra); }, pulsante(&FinestraRicerca::cmdAnnulla), true},
    {"MandatoryFields", [] { return static_cast<ui::ChildWindow*>(frmCampObbl::Mostra()); },
     pulsante(&frmCampObbl::cmdAnnulla), true},
    {"MaintenanceList", [] { return mostrata<frmManInstall>(&frmManInstall::Mostra); },
     pulsante(&frmManInstall::cmdChiudi), true},
    {"MaintenanceSetup", [] { return mostrata<frmManutenzione>(&frmManutenzione::Mostra); },
     pulsante(&frmManutenzione::cmdAnnulla), true},
    {"SerialPortSetup", [] { return mostrata<frmImpCom>(&frmImpCom::Mostra); }, pulsante(&frmImpCom::cmdAnnulla)},
};

class EveryWindow : public CommandsAfterTheClose, public ::testing::WithParamInterface<Finestra> {};
class EscapeBehindItsCommands : public EveryWindow {};

std::vector<Finestra> chiuseDaEscape()
{
    std::vector<Finestra> chiuse;
    std::copy_if(std::begin(finestre), std::end(finestre), std::back_inserter(chiuse),
                 [](const Finestra& f) { return f.escChiude; });
    return chiuse;
}

std::string nomeFinestra(const ::testing::TestParamInfo<Finestra>& info) { return info.param.nome; }

}  // namespace

// The window takes the close and nothing after it, or (its opening still running) nothing at all:
// no box, no dialog, no command on what the close has freed.
TEST_P(EveryWindow, ABurstOfItsShortcutsWithEscapeFirstRunsNoCommandAfterTheClose)
{
    const Finestra& finestra = GetParam();
    for (int ms : {0, 50, 100, 200, 300}) {
        SCOPED_TRACE(ms);
        QPointer<ui::ChildWindow> w = finestra.apri();
        ASSERT_TRUE(w);
        const int aperte = finestreAperte();
        ui::MsgBoxScript boxes;  // no box
        bool battuta = false;
        QTimer::singleShot(ms, w, [&] {
            raffica(w, finestra.chiudi(w));
            // The program is busy a moment (a slow disk): the clicks the shortcuts started come together.
            QTimer::singleShot(0, [] { QThread::msleep(150); });
            battuta = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return battuta; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_LE(finestreAperte(), aperte);  // no dialog
        if (w && w->isLoaded()) {  // its opening took the keys: it closes as ever
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->takesInput(); }));
            finestra.chiudi(w)->click();
        }
        ScaricaTutte();
    }
}

INSTANTIATE_TEST_SUITE_P(CommandsAfterTheClose, EveryWindow, ::testing::ValuesIn(finestre), nomeFinestra);

// The shortcut of every command, then Escape right behind them (the program busy a moment): the
// commands run as typed, none leaves a dialog or a window open, and the window closes.
TEST_P(EscapeBehindItsCommands, ACommandShortcutWithEscapeRightBehindLeavesNothingOpen)
{
    const Finestra& finestra = GetParam();
    QPointer<ui::ChildWindow> w = finestra.apri();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->takesInput(); }));
    const int aperte = finestreAperte();
    ui::MsgBoxScript boxes;  // no box
    QApplication::setActiveWindow(w->window());
    for (QAbstractButton* pulsante : w->findChildren<QAbstractButton*>())
        if (pulsante != finestra.chiudi(w) && scorciatoia(pulsante).key())
            accoda(w, scorciatoia(pulsante));
    QTimer::singleShot(0, w, [w] {
        accoda(w, Qt::Key_Escape);
        QThread::msleep(150);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w || !w->isLoaded(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_LT(finestreAperte(), aperte);  // no dialog, no window opened behind the close
}

INSTANTIATE_TEST_SUITE_P(CommandsAfterTheClose, EscapeBehindItsCommands, ::testing::ValuesIn(chiuseDaEscape()),
                         nomeFinestra);

// The first shortcut's command opens a box; ANNULLA's, typed while the box is open, clicks nothing
// and closes nothing: the first command goes on, on a window that is whole.
TEST_F(CommandsAfterTheClose, AnnullaTypedRightAfterACommandWaitsNotUnderItsBox)
{
    struct Caso {
        const char* nome;
        std::function<ui::ChildWindow*()> apri;
        QKeyCombination primo;
        std::function<void(ui::MsgBoxScript&)> box;  // the first command's box, answered
        std::function<bool()> poi;                   // what the first command did after the box
    };
    const auto vista = [] { return dallaLista(&frmLstInstall::cmdVisual); };
    const auto nessunaStampante = [](ui::MsgBoxScript& b) { b.expect(ui::Answer::OK, msgNessunaStampante); };
    const Caso casi[] = {
        {"view, Sostituzione TX", vista, Qt::ALT | Qt::Key_T,
         [](ui::MsgBoxScript& b) { b.expect(ui::Answer::Yes, msgSostituisciCodice1); },
         [] { return aperta<frmCreaTx>() != nullptr; }},
        {"view, export", vista, Qt::ALT | Qt::Key_X, [](ui::MsgBoxScript& b) { b.expectSaveFile(""); }, nullptr},
        {"view, STAMPA", vista, Qt::ALT | Qt::Key_P, nessunaStampante, nullptr},
        {"installers' list, STAMPA", [] { return static_cast<ui::ChildWindow*>(frmLstMan::Mostra()); },
         Qt::ALT | Qt::Key_P, nessunaStampante, nullptr},
        {"comments editor, STAMPA",
         [] {
             auto* w = new frmFileCommenti;
             w->ID = 7;
             w->Show();
             return w;
         },
         Qt::ALT | Qt::Key_P, nessunaStampante, nullptr},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        QPointer<ui::ChildWindow> w = caso.apri();
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->takesInput(); }));  // loaded
        QAbstractButton* annulla = nullptr;
        for (QAbstractButton* p : w->findChildren<QAbstractButton*>())
            if (scorciatoia(p) == (Qt::ALT | Qt::Key_A))
                annulla = p;
        ASSERT_TRUE(annulla);
        ui::MsgBoxScript boxes;
        caso.box(boxes);
        boxes.whileOpen([&] { QTest::keyClick(w->window()->windowHandle(), Qt::Key_A, Qt::AltModifier); });
        QApplication::setActiveWindow(w->window());
        accoda(w, caso.primo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.pending() == 0; }));
        boxes.verify();
        ASSERT_TRUE(w && w->isLoaded());
        if (caso.poi) {
            EXPECT_TRUE(caso.poi());
        }
        ScaricaTutte();
    }
}
