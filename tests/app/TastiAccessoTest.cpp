// Access keys in the program, as the user types them into the main window: Alt and a letter presses
// the button of the window the user works in that shows the letter underlined, also where a menu of
// the menu bar has the same letter; that menu does not open. Every window with such a letter, in
// the four languages.
#include "tests/link/LinkFixture.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/TastiInCoda.h"
#include "tests/transfer/CodiciFixture.h"

#include "archive/frmDatiInst.h"
#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "codelist/GrigliaCodici.h"
#include "codelist/frmFileCommenti.h"
#include "codes/frmImpCod.h"
#include "core/Archivi.h"
#include "installers/AggiornaInstallazioni.h"
#include "installers/frmLstMan.h"
#include "installers/frmManInstall.h"
#include "installers/frmMessage.h"
#include "link/frmImpCom.h"
#include "link/frmPinStrip.h"
#include "transfer/frmDatiPalm.h"
#include "transfer/frmImpData.h"
#include "view/frmVisual.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace {

using ui::Answer;

const std::vector<Riga> Codici{{1, "1001", "X   "}, {2, "1002", " X  "}, {3, "1003", "  X "}};

// The whole program on the simulator, in Italian: installations 7 (in the programmer's memory too)
// and 8, 24LC64 with three codes each, and the installers' list.
class TastiDiAccesso : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programma.avviaSulSimulatore(sim));
        frmVisual::Collega();  // as the program's main does
        for (int32_t id : {7, 8}) {
            // Written today by the program's clock: no maintenance list comes up over the windows.
            DbInstall->execute("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) VALUES (?, ?, 2, ?, ' ')",
                               {id, QStringLiteral("Cliente %1").arg(id), programma.orologio.today().toString("dd-MM-yyyy")});
            ScriviCodici(file(id), Codici);
        }
        ScriviCodici(programma.dati("Archivi/DatiMan.pgm"), Codici);
        DataFolder::write(PercorsoNoAgg(), "8 - Cliente 8\r\n");
        sim.setChip(sim::Chip::C24LC64);
        for (const Riga& r : Codici)
            sim.setLocation(r.loc, r.cod.toInt(), r.canali[0] == 'X', r.canali[1] == 'X', r.canali[2] == 'X', false, 0);
        sim.setHeader(3, 3, "111101010101FFFF");
        sim.setInstallationNumber(7);
    }
    void TearDown() override
    {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        frmCom::Scarica();
    }

    MDIForm1* principale() const { return programma.principale(); }
    QString file(int32_t id) const { return programma.dati("Archivi/" + NomeDatiInstallazione(id)); }

    // Alt and `tasto`, and typed text, as the system hands them to the main window.
    void alt(int tasto) { QTest::keyClick(principale()->windowHandle(), Qt::Key(tasto), Qt::AltModifier); }
    void digita(const QString& testo)
    {
        for (const QChar c : testo)
            QTest::keyClick(principale()->windowHandle(), c.toLatin1());
    }

    // `w` with the main window active and the focus in `w`, as the user's click leaves them.
    ui::ChildWindow* inUso(ui::ChildWindow* w)
    {
        if (!w)
            return nullptr;
        QApplication::setActiveWindow(principale());
        if (!w->isAncestorOf(QApplication::focusWidget()))
            (w->focusWidget() ? w->focusWidget() : static_cast<QWidget*>(w))->setFocus();
        return w;
    }

    // `cognome` typed into the first row's surname cell of the grid of `w`, the cell left open.
    void scriviCognome(ui::ChildWindow* w, const char* cognome)
    {
        auto* griglia = w->findChild<GrigliaCodici*>();
        griglia->setFocus();
        griglia->setCurrentIndex(griglia->model()->index(0, GrigliaCodici::colCogUte));
        QTest::keyClick(principale()->windowHandle(), Qt::Key_F2);
        QTest::keyClicks(griglia->viewport()->findChild<QLineEdit*>(), cognome);
    }

    // Each window still open, the last opened first (a dialog before its opener).
    void chiudiTutte()
    {
        QList<QMdiSubWindow*> finestre = principale()->Area->subWindowList(QMdiArea::CreationOrder);
        std::reverse(finestre.begin(), finestre.end());
        for (const QPointer<QMdiSubWindow> sotto : finestre)
            if (auto* w = sotto ? qobject_cast<ui::ChildWindow*>(sotto->widget()) : nullptr; w && w->isLoaded())
                w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ProgrammaAvviato programma;
    sim::ProgrammerSim sim;
};

template <class F>
F* unica()
{
    return FinestreAperte<F>().value(0);
}
// The dialog that `pulsante` opens.
template <class Dialogo>
Dialogo* dialogo(QPushButton* pulsante)
{
    pulsante->click();
    return unica<Dialogo>();
}

// The installation list on installation 7 with its button `comando` pressed.
frmLstInstall* listaCon(QPushButton* frmLstInstall::*comando)
{
    frmLstInstall* lista = frmLstInstall::Mostra();
    lista->dbgrdInstall->setCurrentIndex(lista->dbgrdInstall->model()->index(0, 1));
    (lista->*comando)->click();
    return lista;
}
frmVisual* vista()
{
    auto* v = qobject_cast<frmVisual*>(listaCon(&frmLstInstall::cmdVisual)->vista());
    if (v)
        v->tmrLoad.fire();
    return v;
}
frmDownLoad* editor()
{
    frmDownLoad* ed = listaCon(&frmLstInstall::cmdDownLoad)->editor();
    if (ed)
        ed->tmrShow.fire();
    return ed;
}
frmLstMan* listaManutentori()
{
    MDIForm1::istanza()->mnuLstUMan->trigger();
    frmLstMan* l = frmLstMan::Aperta();
    if (l)
        l->tmrLoad.fire();
    return l;
}
frmDatiPalm* finestraMemoria()
{
    // The serial settings window, closed, has the port opened again a moment later.
    if (!QTest::qWaitFor([] { return Comunicazione && !Comunicazione->tmrAvvio.isEnabled(); }))
        return nullptr;
    MDIForm1::istanza()->mnuColPalm->trigger();
    frmDatiPalm* w = frmDatiPalm::Aperta();
    if (w)
        w->tmrLoad.fire();
    return w;
}

// Alt+S, the key of SALVA (SALVA SU Quorix in the editor) and of the Strumenti menu, pressed
// right after typing a surname into a cell: the window saves, the surname with the list, and
// closes; the menu never opens.
TEST_F(TastiDiAccesso, AltSSavesTheWindowTheUserWorksInWithWhatIsTypedInItsGrid)
{
    struct Caso {
        const char* nome;
        std::function<ui::ChildWindow*()> apri;
        QStringList box;  // what the saving says (each answered OK or Yes)
        QString archivio;  // the file the list is saved into
    };
    const Caso casi[] = {
        {"installation view", [] { return vista(); }, {}, file(7)},
        {"installation editor", [] { return editor(); }, {msgMemoriaNonVuota, msgDatiTrasferiti}, file(7)},
        {"installers' list", [] { return listaManutentori(); }, {msgInstAggiornate}, programma.dati("Archivi/DatiMan.pgm")},
        {"memory window", [] { return finestraMemoria(); }, {msgDatiTrasferiti}, file(7)},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        QPointer<ui::ChildWindow> w = inUso(caso.apri());
        ASSERT_TRUE(w);
        scriviCognome(w, "Bianchi");
        {
            ui::MsgBoxScript boxes;
            for (const QString& testo : caso.box)
                boxes.expect(testo == msgMemoriaNonVuota ? Answer::Yes : Answer::OK, testo);
            alt(Qt::Key_S);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w || !w->isLoaded(); }));
        }
        EXPECT_EQ(LeggiCodici(caso.archivio).at(0).cog, "Bianchi");
        chiudiTutte();
        ScriviCodici(caso.archivio, Codici);
    }
}

// A new installation read from the memory by keys alone: in the new-installation dialog Alt+F (the
// File menu's letter) opens the comments file, whose Alt+O closes it; Alt+O in the dialog, which
// is the window in front again, creates the installation; in the memory window that reads it Alt+I
// opens the code import, whose own Alt+I and Alt+C it takes, and Alt+S saves. No menu opens on the way, and what
// was typed stays where it was typed.
TEST_F(TastiDiAccesso, ANewInstallationIsMadeAndSavedByAccessKeysAlone)
{
    sim.setInstallationNumber(9);  // not archived
    ui::MsgBoxScript boxes;
    boxes.expect(Answer::OK, msgInstNonCatalogata);
    QPointer<frmDatiPalm> memoria = finestraMemoria();
    ASSERT_TRUE(memoria);
    frmImpData* nuova = unica<frmImpData>();
    ASSERT_TRUE(nuova);
    QApplication::setActiveWindow(principale());
    QTest::mouseClick(nuova->txtNome, Qt::LeftButton);
    digita("Condominio O'Brien");
    alt(Qt::Key_F);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmFileCommenti>() != nullptr; }));
    digita("Chiave nel box");
    alt(Qt::Key_O);
    ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmFileCommenti>() == nullptr; }));
    EXPECT_EQ(DataFolder::read(PercorsoCommenti(9)).trimmed(), "Chiave nel box");
    EXPECT_EQ(nuova->txtNome->text(), "Condominio O'Brien");
    alt(Qt::Key_O);
    ASSERT_TRUE(QTest::qWaitFor([&] { return memoria->dbgrdDati->model() && memoria->dbgrdDati->model()->rowCount() == 3; }));
    alt(Qt::Key_I);  // Importa Codici, whose dialog has the focus as it opens
    ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmImpCod>() != nullptr; }));
    boxes.expect(Answer::OK, msgNessunTrasmettitore);
    alt(Qt::Key_I);  // its IMPORTA SELEZIONE, with no code chosen yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown().size() == 2; }));
    alt(Qt::Key_C);  // CHIUDI
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmImpCod>() == nullptr; }));
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    alt(Qt::Key_S);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !memoria || !memoria->isLoaded(); }));
    boxes.verify();
    EXPECT_EQ(DbInstall->scalar("SELECT Nome FROM Installazioni WHERE ID = 9").toString(), "Condominio O'Brien");
    EXPECT_EQ(LeggiCodici(file(9)).size(), 3u);
}

// In the view the customer-data dialog, opened by its access key and left with Esc (its cancel
// gives the view back before the dialog goes), leaves the view the window the user works in: Alt+S
// saves it.
TEST_F(TastiDiAccesso, TheViewIsWorkedInAgainWhenItsCustomerDataDialogIsLeft)
{
    QPointer<ui::ChildWindow> v = inUso(vista());
    ASSERT_TRUE(v);
    alt(Qt::Key_M);  // Modifica Dati Installazione
    ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmDatiInst>() != nullptr; }));
    QTest::keyClick(principale()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmDatiInst>() == nullptr; }));
    alt(Qt::Key_S);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v || !v->isLoaded(); }));
}

// An access key that closes a dialog clicks its button at once: the keys typed right behind it,
// with no pause, are handled after it, by the window the dialog gives back; none reaches the
// dialog on its way out or opens a menu.
TEST_F(TastiDiAccesso, KeysTypedRightAfterTheKeyThatClosesADialogReachTheWindowItGivesBack)
{
    QPointer<ui::ChildWindow> w;
    struct Caso {
        const char* nome;
        std::function<void()> apri;     // the window in `w` and the dialog over it
        std::function<void()> battute;  // the dialog's key and the keys behind it
        std::function<void()> verifica;
    };
    const auto salvataInArchivio = [&] {
        EXPECT_TRUE(!w || !w->isLoaded());
        EXPECT_EQ(LeggiCodici(file(7)).at(0).cog, "Bianchi");
    };
    const Caso casi[] = {
        {"Alt+S after Alt+O in the customer data saves the view",
         [&] {
             w = inUso(vista());
             scriviCognome(w, "Bianchi");
             alt(Qt::Key_M);  // Modifica Dati Installazione
             ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmDatiInst>() != nullptr; }));
         },
         [&] {
             alt(Qt::Key_O);
             alt(Qt::Key_S);
         },
         salvataInArchivio},
        {"77 after Alt+A in the comments file goes into the customer data's box",
         [&] {
             w = inUso(vista());
             alt(Qt::Key_M);
             ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmDatiInst>() != nullptr; }));
             QTest::mouseClick(unica<frmDatiInst>()->txtNum, Qt::LeftButton);
             alt(Qt::Key_F);  // FILE COMMENTI
             ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmFileCommenti>() != nullptr; }));
         },
         [&] {
             alt(Qt::Key_A);
             digita("77");
         },
         [&] {
             ASSERT_TRUE(unica<frmDatiInst>());
             EXPECT_EQ(unica<frmDatiInst>()->txtNum->text(), "77");
         }},
        {"Alt+D after Alt+A in the strip window saves the editor",
         [&] {
             w = inUso(editor());
             scriviCognome(w, "Bianchi");
             alt(Qt::Key_R);  // Setup Strip
             ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmPinStrip>() != nullptr; }));
         },
         [&] {
             alt(Qt::Key_A);
             alt(Qt::Key_D);  // SALVA SU DATABASE
         },
         salvataInArchivio},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ui::MsgBoxScript boxes;  // none
        caso.apri();
        ASSERT_TRUE(w);
        caso.battute();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        caso.verifica();
        chiudiTutte();
        ScriviCodici(file(7), Codici);
    }
}

// The new-installation dialog opened from the installation list, by a click on a NUOVA
// INSTALLAZIONE button or by its access key, has the keys in its Installation box: what the user
// types from the first key on is the installation's name.
TEST_F(TastiDiAccesso, TheNewInstallationDialogFromTheListTakesTheTypingInItsInstallationBox)
{
    const std::pair<const char*, std::function<void(frmLstInstall*)>> modi[] = {
        {"a click", [](frmLstInstall* lista) { QTest::mouseClick(lista->cmdNewMille, Qt::LeftButton); }},
        {"Alt+1", [this](frmLstInstall*) { alt(Qt::Key_1); }},
        {"Alt+3", [this](frmLstInstall*) { alt(Qt::Key_3); }},
    };
    for (const auto& [nome, premi] : modi) {
        SCOPED_TRACE(nome);
        auto* lista = static_cast<frmLstInstall*>(inUso(frmLstInstall::Mostra()));
        premi(lista);
        ASSERT_TRUE(QTest::qWaitFor([lista] { return lista->editor() != nullptr; }));
        lista->editor()->tmrShow.fire();  // it asks for the new installation
        frmImpData* nuova = unica<frmImpData>();
        ASSERT_TRUE(nuova);
        digita("Garage Verdi");
        EXPECT_EQ(nuova->txtNome->text(), "Garage Verdi");
        chiudiTutte();
    }
}

// A window with a code grid, opened as the user opens it, has the keys in the grid, the first
// control the user can type into (the boxes above it only show the installation): the arrow keys
// move in it from the first key on.
TEST_F(TastiDiAccesso, AWindowWithACodeGridOpensWithTheKeysInTheGrid)
{
    const std::pair<const char*, std::function<ui::ChildWindow*()>> finestre[] = {
        {"installation editor", [] { return editor(); }},
        {"installation view", [] { return vista(); }},
        {"installers' list", [] { return listaManutentori(); }},
        {"memory window", [] { return finestraMemoria(); }},
    };
    for (const auto& [nome, apri] : finestre) {
        SCOPED_TRACE(nome);
        QPointer<ui::ChildWindow> w = apri();
        ASSERT_TRUE(w);
        QApplication::setActiveWindow(principale());
        auto* griglia = w->findChild<GrigliaCodici*>();
        const int riga = griglia->currentIndex().row();
        QTest::keyClick(principale()->windowHandle(), Qt::Key_Down);
        EXPECT_EQ(griglia->currentIndex().row(), riga + 1);
        chiudiTutte();
    }
}

// Every window whose buttons share letters with the menu bar, in the four languages: the letters
// each shares (a button's letter and a menu's, both from the language table) and, typed, each
// clicks its button or, where a window has two buttons with the letter, moves the focus to one of
// them; a disabled button does nothing. No menu opens, and no letter reaches the box with the focus.
TEST_F(TastiDiAccesso, EveryLetterAWindowSharesWithTheMenuBarPressesItsButtonInEveryLanguage)
{
    struct Finestra {
        const char* nome;
        std::function<ui::ChildWindow*()> apri;
        std::array<const char*, 4> lettere;  // shared with the menu bar: Italian, English, French, German
    };
    const Finestra finestre[] = {
        {"installation list", [] { return static_cast<ui::ChildWindow*>(frmLstInstall::Mostra()); }, {"", "P", "FI", ""}},
        {"installation view", [] { return vista(); }, {"FS", "PT", "FI", "P"}},
        {"customer data", [] { return dialogo<frmDatiInst>(vista()->cmdDatiInst); }, {"F", "", "F", ""}},
        {"comments file", [] { return dialogo<frmFileCommenti>(vista()->cmdFileCommenti); }, {"", "P", "I", ""}},
        {"installation editor", [] { return editor(); }, {"DIS", "I", "CI", "I"}},
        {"code import", [] { return dialogo<frmImpCod>(editor()->cmdImpCod); }, {"I", "I", "FI", "I"}},
        {"new installation",
         [] {
             listaCon(&frmLstInstall::cmdNewMille)->editor()->tmrShow.fire();  // it asks for the new installation
             return unica<frmImpData>();
         },
         {"F", "", "F", ""}},
        {"installers' list", [] { return listaManutentori(); }, {"S", "PT", "CI", "P"}},
        {"not-updated report",
         [] {
             auto* r = new frmMessage;
             r->Show();
             return r;
         },
         {"D", "P", "I", "D"}},
        {"maintenance list",
         [] {
             MDIForm1::istanza()->mnuLstMan->trigger();
             return unica<frmManInstall>();
         },
         {"", "P", "FI", ""}},
        {"serial settings",
         [] {
             MDIForm1::istanza()->mnuImpSer->trigger();
             return frmImpCom::Aperta();
         },
         {"", "T", "", "P"}},
        {"memory window", [] { return finestraMemoria(); }, {"IS", "I", "CI", ""}},
    };
    for (int16_t lingua = 1; lingua <= 4; ++lingua) {
        ImpostaLingua(lingua);
        principale()->CaptionMain();
        std::vector<QKeySequence> menu;
        for (QAction* voce : principale()->menuBar()->actions())
            menu.push_back(QKeySequence::mnemonic(voce->text()));
        for (const Finestra& finestra : finestre) {
            SCOPED_TRACE(std::string(finestra.nome) + ", language " + std::to_string(lingua));
            ui::MsgBoxScript boxes;  // none
            QPointer<ui::ChildWindow> w = inUso(finestra.apri());
            ASSERT_TRUE(w);
            std::map<QString, QList<QAbstractButton*>> condivise;  // letter: its visible buttons
            for (QAbstractButton* pulsante : w->findChildren<QAbstractButton*>())
                if (pulsante->isVisible() && std::find(menu.begin(), menu.end(), pulsante->shortcut()) != menu.end())
                    condivise[QString(QChar(char16_t(pulsante->shortcut()[0].key())))] << pulsante;
            QString lettere;
            for (const auto& [lettera, pulsanti] : condivise)
                lettere += lettera;
            EXPECT_EQ(lettere, finestra.lettere[size_t(lingua - 1)]);

            // The buttons' commands are taken off: the test hears their clicks instead.
            QList<QAbstractButton*> cliccati;
            for (const auto& [lettera, pulsanti] : condivise)
                for (QAbstractButton* pulsante : pulsanti) {
                    for (auto segnale : {&QAbstractButton::clicked, &QAbstractButton::toggled})
                        QObject::disconnect(pulsante, segnale, nullptr, nullptr);
                    for (auto segnale : {&QAbstractButton::pressed, &QAbstractButton::released})
                        QObject::disconnect(pulsante, segnale, nullptr, nullptr);
                    QObject::connect(pulsante, &QAbstractButton::clicked, [&cliccati, pulsante] { cliccati << pulsante; });
                }
            QWidget* fuoco = QApplication::focusWidget();
            const QString testo = fuoco->property("text").toString();
            for (const auto& [lettera, pulsanti] : condivise) {
                SCOPED_TRACE(lettera.toStdString());
                QList<QAbstractButton*> abilitati = pulsanti;
                abilitati.removeIf([](QAbstractButton* p) { return !p->isEnabled(); });
                cliccati.clear();
                alt(lettera.at(0).unicode());
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                // As vectors: QList compares lists of pointers with memcmp, even on an empty list's null data.
                EXPECT_EQ(std::vector(cliccati.begin(), cliccati.end()),
                          abilitati.size() == 1 ? std::vector(abilitati.begin(), abilitati.end())
                                                : std::vector<QAbstractButton*>());
                if (abilitati.size() > 1) {
                    EXPECT_TRUE(abilitati.contains(QApplication::focusWidget()));
                }
                fuoco->setFocus();
            }
            EXPECT_EQ(fuoco->property("text").toString(), testo);
            ASSERT_TRUE(w && w->isLoaded());
            chiudiTutte();
        }
    }
}

// A held key (its press, then the keyboard's repeats) runs its command once: the repeats press no
// button of the box the command asks with, and none of the window or menu it leaves in front.
TEST_F(TastiDiAccesso, AHeldKeyRunsItsCommandOnceAndItsRepeatsPressNothingItBringsUp)
{
    const auto ripetizioniDiAltS = [] {  // Alt+S still held while the box is on screen
        for (int i = 0; i < 10; ++i) {
            InCoda::battuta(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier, {}, true);
            InCoda::battuta(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, {}, true);
        }
        InCoda::battuta(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier, {}, false);
    };
    QPointer<ui::ChildWindow> w;
    QByteArray memoria;  // the programmer's, before the key was held
    struct Caso {
        const char* nome;
        std::function<void(ui::MsgBoxScript&)> tieni;  // the window opened and its key held
        std::function<void()> verifica;
    };
    const Caso casi[] = {
        {"Alt+S held in the view saves it, and opens neither the Strumenti menu nor what it holds",
         [&](ui::MsgBoxScript&) {
             w = inUso(vista());
             scriviCognome(w, "Bianchi");
             InCoda::tasto(Qt::Key_S, Qt::AltModifier, 10);
         },
         [&] {
             EXPECT_TRUE(!w || !w->isLoaded());
             EXPECT_EQ(LeggiCodici(file(7)).at(0).cog, "Bianchi");
             EXPECT_EQ(principale()->Area->subWindowList().size(), 1);  // the installation list alone
         }},
        {"Alt+A held in the customer data closes it and leaves the view open",
         [&](ui::MsgBoxScript&) {
             w = inUso(vista());
             alt(Qt::Key_M);  // Modifica Dati Installazione
             ASSERT_TRUE(QTest::qWaitFor([] { return unica<frmDatiInst>() != nullptr; }));
             InCoda::tasto(Qt::Key_A, Qt::AltModifier, 10);
         },
         [&] {
             EXPECT_EQ(unica<frmDatiInst>(), nullptr);
             EXPECT_TRUE(w && w->isLoaded());
         }},
        {"Alt+S held in the editor asks once before writing over the memory, and the answer is the user's",
         [&](ui::MsgBoxScript& boxes) {
             w = inUso(editor());
             memoria = sim.image();
             boxes.expect(Answer::No, msgMemoriaNonVuota).whileOpen(ripetizioniDiAltS);
             InCoda::battuta(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, {}, false);
         },
         [&] {
             EXPECT_TRUE(w && w->isLoaded());
             EXPECT_EQ(sim.image(), memoria);
         }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        {
            ui::MsgBoxScript boxes;
            caso.tieni(boxes);
            ASSERT_TRUE(w);
            ASSERT_TRUE(InCoda::consegnate());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        caso.verifica();
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        chiudiTutte();
        ScriviCodici(file(7), Codici);
    }
}

// The keys typed while a window opens, right behind the key that opens it, are handled once it has
// opened, in the order typed: none is lost.
TEST_F(TastiDiAccesso, KeysTypedWhileAWindowOpensAreHandledOnceItHasOpened)
{
    const auto riga = [](ui::ChildWindow* w) { return w->findChild<GrigliaCodici*>()->currentIndex().row(); };
    struct Caso {
        const char* nome;
        std::function<void()> battute;
        std::function<bool(frmLstInstall*)> aperta;  // what is there once the window has opened
        std::function<void(frmLstInstall*)> verifica;
    };
    const Caso casi[] = {
        {"a name typed after Alt+3 is in the new installation's box",
         [] {
             InCoda::tasto(Qt::Key_3, Qt::AltModifier);
             InCoda::testo("Garage Verdi");
         },
         [](frmLstInstall*) { return unica<frmImpData>() && unica<frmImpData>()->isVisible(); },
         [](frmLstInstall*) { EXPECT_EQ(unica<frmImpData>()->txtNome->text(), "Garage Verdi"); }},
        // The grid opens with no row of its own: the first Down goes to its first row.
        {"Down twice after Alt+V goes to the second row of the view's grid",
         [] {
             InCoda::tasto(Qt::Key_V, Qt::AltModifier);
             InCoda::tasto(Qt::Key_Down);
             InCoda::tasto(Qt::Key_Down);
         },
         [](frmLstInstall* lista) { return lista->vista() && lista->vista()->takesInput(); },
         [&](frmLstInstall* lista) { EXPECT_EQ(riga(lista->vista()), 1); }},
        {"Down twice after Alt+M goes to the second row of the editor's grid",
         [] {
             InCoda::tasto(Qt::Key_M, Qt::AltModifier);
             InCoda::tasto(Qt::Key_Down);
             InCoda::tasto(Qt::Key_Down);
         },
         [](frmLstInstall* lista) { return lista->editor() && lista->editor()->takesInput(); },
         [&](frmLstInstall* lista) { EXPECT_EQ(riga(lista->editor()), 1); }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ui::MsgBoxScript boxes;  // none
        auto* lista = static_cast<frmLstInstall*>(inUso(frmLstInstall::Mostra()));
        lista->dbgrdInstall->setCurrentIndex(lista->dbgrdInstall->model()->index(0, 1));
        caso.battute();
        ASSERT_TRUE(QTest::qWaitFor([&] { return caso.aperta(lista); }));
        ASSERT_TRUE(InCoda::consegnate());
        caso.verifica(lista);
        chiudiTutte();
    }
}

// The keys typed while a window opens are that window's: handled once it has opened, they reach it
// though the user has clicked another window meanwhile, and none reaches another window once a key
// among them has closed it (the list it gives back, or the window clicked).
TEST_F(TastiDiAccesso, KeysKeptWhileAWindowOpensReachItAndNoOtherWindow)
{
    const auto riga = [](QAbstractItemView* griglia) { return griglia->currentIndex().row(); };
    const auto filtri = [](frmLstInstall* lista) {  // what the list's search boxes show
        QStringList scelte;
        for (const QComboBox* filtro : lista->findChildren<QComboBox*>())
            scelte << filtro->currentText();
        return scelte;
    };
    const auto dueGiu = [] {
        InCoda::tasto(Qt::Key_Down);
        InCoda::tasto(Qt::Key_Down);
    };
    const auto annullaEDueGiu = [&] {
        InCoda::tasto(Qt::Key_A, Qt::AltModifier);  // ANNULLA
        dueGiu();
    };
    const auto vistaChiusa = [](frmVisual* v) { EXPECT_TRUE(!v || !v->isLoaded()); };
    struct Caso {
        const char* nome;
        std::function<void()> battute;
        bool altraCliccata;  // the installers' list clicked before the view has opened
        std::function<void(frmVisual*)> verifica;
    };
    const Caso casi[] = {
        {"Down twice goes to the view's grid, not to the window clicked meanwhile", dueGiu, true,
         [&](frmVisual* v) {
             ASSERT_TRUE(v && v->isLoaded());
             EXPECT_EQ(riga(v->dbgrdDati), 1);
         }},
        {"Down twice behind Alt+A, which closes the view, reach not the window clicked meanwhile", annullaEDueGiu,
         true, vistaChiusa},
        {"Down twice behind Alt+A, which closes the view, reach not the list it gives back", annullaEDueGiu, false,
         vistaChiusa},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        ui::MsgBoxScript boxes;  // none
        frmLstMan* manutentori = listaManutentori();
        ASSERT_TRUE(manutentori);
        auto* altra = manutentori->findChild<GrigliaCodici*>();
        frmLstInstall* lista = listaCon(&frmLstInstall::cmdVisual);
        QPointer<frmVisual> v = qobject_cast<frmVisual*>(lista->vista());
        ASSERT_TRUE(v);
        v->tmrLoad.setEnabled(false);  // the opening waits while the user types and clicks
        inUso(v);
        caso.battute();
        ASSERT_TRUE(InCoda::consegnate());
        if (caso.altraCliccata) {  // where the view leaves the installers' list in sight
            manutentori->place(QPoint(0, 0));
            v->place(QPoint(manutentori->windowRect().width() / 2, 0));
            const QRegion inVista = altra->viewport()->visibleRegion();
            ASSERT_FALSE(inVista.isEmpty());
            QTest::mouseClick(altra->viewport(), Qt::LeftButton, {}, inVista.boundingRect().center());
            ASSERT_TRUE(altra->hasFocus());
        }
        const int rigaAltra = riga(altra);
        const int rigaLista = riga(lista->dbgrdInstall);
        const QStringList filtriLista = filtri(lista);
        v->tmrLoad.setEnabled(true);
        ASSERT_TRUE(v->tmrLoad.fire());
        caso.verifica(v);
        EXPECT_EQ(riga(altra), rigaAltra);
        EXPECT_EQ(riga(lista->dbgrdInstall), rigaLista);
        EXPECT_EQ(filtri(lista), filtriLista);
        chiudiTutte();
    }
}

}  // namespace
