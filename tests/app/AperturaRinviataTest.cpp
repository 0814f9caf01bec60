// The windows that open in steps after they show (the working copy, the memory reading, the key
// reading, the first match) and the searches, each touched by the user before its opening has run:
// a click on every button and a double click in its grid. Nothing happens until the opening has
// run (no box, no dialog, no file touched); then the window is whole and its commands answer
// again. The keys typed meanwhile wait for the opening, and are handled once it has run.
#include "tests/app/FinestreInstallazione.h"

#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "core/Archivi.h"
#include "core/Globali.h"
#include "installers/frmLstMan.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/ProgrammaAvviato.h"
#include "transmitters/frmChiaveVirt.h"
#include "view/frmRicCodSost.h"
#include "view/frmRicCodice.h"
#include "view/frmRicGlb.h"
#include "view/frmVisRic.h"
#include "view/frmVisual.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {

// What the user can do to a window with the mouse: every button but `chiudi` clicked, a double
// click in each grid.
void toccaTutto(ui::ChildWindow* w, QAbstractButton* chiudi)
{
    QApplication::setActiveWindow(w->window());
    for (const QPointer<QAbstractButton> pulsante : w->findChildren<QAbstractButton*>())
        if (pulsante && pulsante != chiudi && pulsante->isVisible())
            QTest::mouseClick(pulsante, Qt::LeftButton);
    for (QTableView* griglia : w->findChildren<QTableView*>())
        QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
}

class CommandsBeforeTheOpening : public FinestreInstallazioneTest {
protected:
    // Every file of the data folder with a digest of its contents.
    QMap<QString, QByteArray> cartellaDati() const
    {
        QMap<QString, QByteArray> file;
        for (QDirIterator it(dati.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            file[it.filePath()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        }
        return file;
    }
};

template <class Finestra>
Finestra* comeTipo(ui::ChildWindow* w)
{
    return qobject_cast<Finestra*>(w);
}

struct Caso {
    const char* nome;
    std::function<ui::ChildWindow*()> apri;
    std::function<QAbstractButton*(ui::ChildWindow*)> chiudi;  // the button that closes it
    std::function<bool(ui::ChildWindow*)> apertura;             // runs the opening (none: it opens at once)
    std::function<bool(ui::ChildWindow*)> aperta;               // what the opening has shown
};

}  // namespace

TEST_F(CommandsBeforeTheOpening, EveryButtonAndShortcutWaitsForTheOpeningOfItsWindow)
{
    const auto righeGriglia = [](QTableView* g) { return g->model() ? g->model()->rowCount() : -1; };
    const auto annullaRicerca = [](ui::ChildWindow* w) -> QAbstractButton* {
        return comeTipo<FinestraRicerca>(w)->cmdAnnulla;
    };
    const Caso casi[] = {
        {"installation view", [] { return dallaLista(&frmLstInstall::cmdVisual); },
         [](ui::ChildWindow* w) { return comeTipo<frmVisual>(w)->cmdChiudi; },
         [](ui::ChildWindow* w) { return comeTipo<frmVisual>(w)->tmrLoad.fire(); },
         [&](ui::ChildWindow* w) { return righeGriglia(comeTipo<frmVisual>(w)->dbgrdDati) == 3; }},
        {"installation editor", [] { return dallaLista(&frmLstInstall::cmdDownLoad); },
         [](ui::ChildWindow* w) { return comeTipo<frmDownLoad>(w)->cmdChiudi; },
         [](ui::ChildWindow* w) { return comeTipo<frmDownLoad>(w)->tmrShow.fire(); },
         [&](ui::ChildWindow* w) { return righeGriglia(comeTipo<frmDownLoad>(w)->dbgrdDati) == 3; }},
        {"memory window", [] { return frmDatiPalm::Mostra(); },
         [](ui::ChildWindow* w) { return comeTipo<frmDatiPalm>(w)->cmdChiudi; },
         [](ui::ChildWindow* w) { return comeTipo<frmDatiPalm>(w)->tmrLoad.fire(); },
         [&](ui::ChildWindow* w) { return righeGriglia(comeTipo<frmDatiPalm>(w)->dbgrdDati) == 3; }},
        {"installers' list", [] { return frmLstMan::Mostra(); },
         [](ui::ChildWindow* w) { return comeTipo<frmLstMan>(w)->cmdChiudi; },
         [](ui::ChildWindow* w) { return comeTipo<frmLstMan>(w)->tmrLoad.fire(); },
         [&](ui::ChildWindow* w) { return righeGriglia(comeTipo<frmLstMan>(w)->dbgrdDati) == 0; }},
        {"result browser",
         [] {
             auto* w = new frmVisRic;
             w->CodicePos = "1002";
             w->Show();
             return w;
         },
         [](ui::ChildWindow* w) { return comeTipo<frmVisRic>(w)->cmdChiudi; },
         [](ui::ChildWindow* w) { return comeTipo<frmVisRic>(w)->tmrLoad.fire(); },
         [](ui::ChildWindow* w) { return comeTipo<frmVisRic>(w)->dbgrdDati->currentIndex().row() == 1; }},
        {"virtual-code key",
         [this] {
             chiave.plug(sim::VirtualKey::fresh(8, 1, 10));
             frmChiaveVirt::ApriDaMenu();
             return frmChiaveVirt::Istanza();
         },
         [](ui::ChildWindow* w) { return comeTipo<frmChiaveVirt>(w)->cmdOk; },
         [](ui::ChildWindow* w) { return comeTipo<frmChiaveVirt>(w)->tmrLoad.fire(); },
         [](ui::ChildWindow* w) { return comeTipo<frmChiaveVirt>(w)->txtInt->text() == "1 - 10"; }},
        // The searches open at once: their commands answer from the start.
        {"code search", [] { return new frmRicCodice; }, annullaRicerca, nullptr, nullptr},
        {"replaced-code search", [] { return new frmRicCodSost; }, annullaRicerca, nullptr, nullptr},
        {"user-text search", [] { return new frmRicGlb; }, annullaRicerca, nullptr, nullptr},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const QMap<QString, QByteArray> prima = cartellaDati();
        QPointer<ui::ChildWindow> w = caso.apri();
        ASSERT_TRUE(w);
        w->Show();
        const int aperte = finestreAperte();
        {
            ui::MsgBoxScript boxes;  // no box
            toccaTutto(w, caso.chiudi(w));
        }
        ASSERT_TRUE(w && w->isLoaded());
        EXPECT_EQ(finestreAperte(), aperte);  // no dialog
        if (caso.apertura) {
            EXPECT_EQ(cartellaDati(), prima);
            ui::MsgBoxScript boxes;
            ASSERT_TRUE(caso.apertura(w));
            EXPECT_TRUE(caso.aperta(w));
        }
        // The commands answer again: the closing button's shortcut closes it.
        QApplication::setActiveWindow(w);
        QTest::keySequence(w, QKeySequence::mnemonic(caso.chiudi(w)->text()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull() || !w->isLoaded(); }));
        ScaricaTutte();
    }
}

// In the program, as the user meets it: Alt+V in the installation list opens the view; a click on
// any of its buttons before the view's opening has run does nothing, and Alt+S typed meanwhile
// saves the view once it has opened.
TEST(CommandsBeforeTheOpeningInTheProgram, AltVThenAltSInTheListWaitForTheView)
{
    ProgrammaAvviato programma;
    programma.primoAvvio();
    programma.avvia();
    frmVisual::Collega();  // as main() does
    DbInstall->execute("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) "
                       "VALUES (7, 'Verdi', 2, '01-01-2020', ' ')");
    ASSERT_TRUE(QFile::copy(PercorsoArchivi("Dati.pgm"), PercorsoArchivi(NomeDatiInstallazione(7))));
    MDIForm1* principale = programma.principale();
    principale->mnuLstInstall->trigger();
    frmLstInstall* lista = FinestreAperte<frmLstInstall>().value(0);
    ASSERT_TRUE(lista);
    QApplication::setActiveWindow(principale);
    lista->dbgrdInstall->setFocus();  // the user works in the list
    QTest::keyClick(lista, Qt::Key_V, Qt::AltModifier);
    frmVisual* vista = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (vista = FinestreAperte<frmVisual>().value(0)) != nullptr; }));
    vista->tmrLoad.setEnabled(false);  // the opening waits while the test types
    vista->cmdChiudi->setFocus();      // the keys go to the view (a grid would take letters as an edit)
    {
        ui::MsgBoxScript boxes;  // no box
        toccaTutto(vista, vista->cmdChiudi);
        QTest::keyClick(vista->cmdChiudi, Qt::Key_S, Qt::AltModifier);  // SALVA
    }
    EXPECT_EQ(principale->Area->subWindowList().size(), 2);  // no dialog
    EXPECT_FALSE(QFile::exists(PercorsoArchivi("Dati.$$$")));
    const QPointer<frmVisual> aperta = vista;
    vista->tmrLoad.setEnabled(true);
    ASSERT_TRUE(vista->tmrLoad.fire());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !aperta || !aperta->isLoaded(); }));
    EXPECT_FALSE(QFile::exists(PercorsoArchivi("Dati.$$$")));
}
