// Closing while a long operation runs, as an impatient user does: every printout with every way of
// closing queued right behind STAMPA, the main window closed at several moments into the export and
// the searches, and a close that arrives as the export's save dialog closes. Nothing is closed
// under an operation: the close waits for a printout, asks and waits for the other operations, and
// a close refused halfway leaves every window as it was.
#include "archive/frmLstInstall.h"
#include "codelist/GrigliaCodici.h"
#include "codelist/frmFileCommenti.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/frmLingua.h"
#include "installers/AggiornaInstallazioni.h"
#include "installers/frmLstMan.h"
#include "installers/frmManInstall.h"
#include "installers/frmMessage.h"
#include "link/Trasferimento.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBoxScript.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Digita.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xlsx.h"
#include "tests/transfer/CodiciFixture.h"
#include "view/frmRicCodice.h"
#include "view/frmVisual.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ui::Answer;

enum class Stampa { ListaInstallazioni, ListaManutenzione, Scheda, ListaManutentori, NonAggiornate, FileCommenti };

// A printing window, opened as the user opens it.
struct FinestraDiStampa {
    QPointer<ui::ChildWindow> finestra;
    QPushButton* stampa = nullptr;
    QPushButton* chiudi = nullptr;  // CHIUDI, ANNULLA or OK: the window's own way out
    QWidget* esc = nullptr;         // where the user presses Esc
    bool escChiude = true;          // false: Esc closes nothing in this window
};

// The program in Italian with installations 1 to 3 (24LC64, due for maintenance, three codes
// each), the installers' list, the report of installations not updated, and a PDF printer.
class OperazioniLunghe : public ::testing::Test {
protected:
    static constexpr int RigheInstallazione1 = 300;

    void SetUp() override
    {
        programma.avvia();
        FinestreAperte<frmLingua>().at(0)->cmdOk->click();  // Italian
        Stampante = 0;
        frmVisual::Collega();  // as the program's main does
        for (int32_t id : {1, 2, 3}) {
            DbInstall->execute("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut) VALUES (?, ?, 2, '01-01-2020', 'X')",
                               {id, QStringLiteral("Cliente %1").arg(id)});
            ScriviCodici(file(id), RigheSemplici(3));
        }
        ScriviCodici(programma.dati("Archivi/DatiMan.pgm"), RigheSemplici(3));
        DataFolder::write(PercorsoNoAgg(), "2 - Cliente 2\r\n");
    }

    MDIForm1* principale() const { return programma.principale(); }
    // Installation 1 with a full list, for an operation that lasts.
    void listaLunga() { ScriviCodici(file(1), RigheSemplici(RigheInstallazione1)); }
    QString file(int32_t id) const { return programma.dati("Archivi/" + NomeDatiInstallazione(id)); }
    QString copiaDiLavoro() const { return programma.dati("Archivi/Dati.$$$"); }

    // The view of installation 1, opened from the installation list.
    frmVisual* vista()
    {
        frmLstInstall* lista = frmLstInstall::Mostra();
        lista->dbgrdInstall->setCurrentIndex(lista->dbgrdInstall->model()->index(0, 1));
        lista->cmdVisual->click();
        auto* v = qobject_cast<frmVisual*>(lista->vista());
        if (v)
            v->tmrLoad.fire();
        return v;
    }

    // The main window's close box at `ms` into what runs next: while an operation runs it asks
    // whether to stop it, answered Yes.
    void chiudiProgrammaDopo(int ms)
    {
        QTimer::singleShot(ms, principale(), [this] {
            ui::MsgBoxScript domanda;
            if (AvvisoTrasferimento::Istanza().Attivo())
                domanda.expect(Answer::Yes, msgInterrompereOperazione);
            principale()->close();
        });
    }
    bool terminaDaSolo() const { return QTest::qWaitFor([this] { return programma.terminato(); }, 10000); }

    // Installazioni > Ricerca Codice over the view of installation 1, with 1002 typed (every
    // installation holds it).
    frmRicCodice* ricercaSopraLaVista()
    {
        if (!vista())
            return nullptr;
        principale()->mnuRicCodice->trigger();
        frmRicCodice* ricerca = FinestreAperte<frmRicCodice>().value(0);
        if (ricerca)
            Digita(ricerca->txtCodice, "1002");
        return ricerca;
    }
    // The workbook the export writes, and its last code row.
    QString xlsx() const { return cartella.path() + "/Cliente1.xlsx"; }
    QString ultimaRigaEsportata() const { return CartellaXlsx(xlsx()).riga(5 + RigheInstallazione1).value(0); }

    FinestraDiStampa apri(Stampa s)
    {
        switch (s) {
        case Stampa::ListaInstallazioni: {
            frmLstInstall* l = frmLstInstall::Mostra();
            return {l, l->cmdStampa, l->cmdChiudi, l->dbgrdInstall};
        }
        case Stampa::ListaManutenzione: {
            frmManInstall::Mostra();
            frmManInstall* m = FinestreAperte<frmManInstall>().value(0);
            return {m, m ? m->cmdStampa : nullptr, m ? m->cmdChiudi : nullptr, m};
        }
        case Stampa::Scheda: {
            frmVisual* v = vista();
            return {v, v ? v->cmdStampa : nullptr, v ? v->cmdChiudi : nullptr, v, false};
        }
        case Stampa::ListaManutentori: {
            frmLstMan* l = frmLstMan::Mostra();
            l->tmrLoad.fire();
            return {l, l->cmdStampa, l->cmdChiudi, l, false};
        }
        case Stampa::NonAggiornate: {
            auto* r = new frmMessage;
            r->Show();
            return {r, r->cmdStampa, r->cmdOk, r, false};
        }
        case Stampa::FileCommenti: {
            frmVisual* v = vista();
            if (!v)
                return {};
            v->cmdFileCommenti->click();
            frmFileCommenti* c = v->objFileCommenti;
            return {c, c ? c->cmdStampa : nullptr, c ? c->cmdAnnulla : nullptr};
        }
        }
        return {};
    }

    ProgrammaAvviato programma;
    TempDir cartella;
    printer::TestCatalogue stampanti{{"Laser"}, 0};
};

// ---- printouts × ways of closing

enum class Chiusura { ChiusuraProgramma, FileEsci, ChiusuraFinestra, Chiudi, Esc };

struct Caso {
    Stampa stampa;
    Chiusura chiusura;
};

std::string NomeCaso(const ::testing::TestParamInfo<Caso>& info)
{
    static const char* const stampe[] = {"InstallationList", "MaintenanceList", "Sheet", "InstallersList",
                                         "NotUpdatedReport", "CommentsFile"};
    static const char* const chiusure[] = {"MainWindowsCloseBox", "FileEsci", "WindowsCloseBox", "ItsCloseButton",
                                           "Escape"};
    return std::string(stampe[int(info.param.stampa)]) + "ClosedWith" + chiusure[int(info.param.chiusura)];
}

class ChiusuraDietroStampa : public OperazioniLunghe, public ::testing::WithParamInterface<Caso> {
protected:
    void accoda(Chiusura c, const FinestraDiStampa& f)
    {
        QTimer::singleShot(0, principale(), [this, c, f] {
            switch (c) {
            case Chiusura::ChiusuraProgramma: principale()->close(); break;
            case Chiusura::FileEsci: principale()->mnuExit->trigger(); break;
            case Chiusura::ChiusuraFinestra: f.finestra->closeBox(); break;
            case Chiusura::Chiudi: f.chiudi->click(); break;
            case Chiusura::Esc: QTest::keyClick(f.esc, Qt::Key_Escape); break;
            }
        });
    }
};

// The close runs once the printout is whole, on a window that is still all there; the window (or
// the program) then closes as that way of closing does.
TEST_P(ChiusuraDietroStampa, TheCloseQueuedBehindStampaWaitsForTheWholePrintout)
{
    const Caso caso = GetParam();
    const FinestraDiStampa f = apri(caso.stampa);
    ASSERT_TRUE(f.finestra && f.stampa && f.chiudi);
    ui::MsgBoxScript boxes;
    const bool copiaAperta = QFileInfo::exists(copiaDiLavoro());
    if (caso.chiusura == Chiusura::FileEsci && copiaAperta)
        boxes.expect(Answer::Yes, msgInfoNonSalvate);

    accoda(caso.chiusura, f);
    f.stampa->click();
    EXPECT_EQ(stampanti.documents().size(), 1) << "printed whole before the close";
    ASSERT_TRUE(f.finestra && f.finestra->isLoaded()) << "not closed under its printout";

    if (caso.chiusura == Chiusura::ChiusuraProgramma || caso.chiusura == Chiusura::FileEsci) {
        EXPECT_TRUE(terminaDaSolo());
        return;
    }
    QCoreApplication::processEvents();
    const bool chiude = caso.chiusura != Chiusura::Esc || f.escChiude;
    EXPECT_EQ(!f.finestra || !f.finestra->isLoaded(), chiude);
    EXPECT_EQ(QFileInfo::exists(copiaDiLavoro()), copiaAperta && (!chiude || caso.stampa == Stampa::FileCommenti))
        << "the view's working copy goes with the view only";
}

std::vector<Caso> TuttiICasi()
{
    std::vector<Caso> casi;
    for (Stampa s : {Stampa::ListaInstallazioni, Stampa::ListaManutenzione, Stampa::Scheda, Stampa::ListaManutentori,
                     Stampa::NonAggiornate, Stampa::FileCommenti})
        for (Chiusura c : {Chiusura::ChiusuraProgramma, Chiusura::FileEsci, Chiusura::ChiusuraFinestra, Chiusura::Chiudi,
                           Chiusura::Esc})
            if (s != Stampa::FileCommenti || c != Chiusura::Esc)  // there Esc is ANNULLA's own shortcut
                casi.push_back({s, c});
    return casi;
}

INSTANTIATE_TEST_SUITE_P(Printouts, ChiusuraDietroStampa, ::testing::ValuesIn(TuttiICasi()), NomeCaso);

// ---- the printing notice ends with its window

// STAMPA, then the window's own close button while the notice shows, with nothing to save: the
// notice goes with the window, not at the end of a time that was the window's.
TEST_F(OperazioniLunghe, ThePrintingNoticeEndsWithItsWindow)
{
    const struct {
        const char* finestra;
        Stampa stampa;
    } casi[] = {{"installation list", Stampa::ListaInstallazioni}, {"view", Stampa::Scheda},
                {"installers' list", Stampa::ListaManutentori}};
    ui::MsgBoxScript boxes;  // nothing to save: no question
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.finestra);
        const FinestraDiStampa f = apri(caso.stampa);
        ASSERT_TRUE(f.finestra && f.stampa && f.chiudi);
        f.stampa->click();
        ASSERT_TRUE(frmStampaInCorso::Aperto());
        f.chiudi->click();
        ASSERT_TRUE(!f.finestra || !f.finestra->isLoaded());
        EXPECT_FALSE(frmStampaInCorso::Aperto()) << "gone with its window";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A notice moved over a second printing window is that window's: the first one's close leaves it
// to the second one's time; and the main window, closed while it shows, closes at once.
TEST_F(OperazioniLunghe, ANoticeOverAnotherWindowStaysAndTheProgramClosesAtOnceUnderIt)
{
    ui::MsgBoxScript boxes;
    const FinestraDiStampa lista = apri(Stampa::ListaInstallazioni);
    const FinestraDiStampa manutentori = apri(Stampa::ListaManutentori);
    ASSERT_TRUE(lista.finestra && manutentori.finestra);
    lista.stampa->click();
    manutentori.stampa->click();
    lista.chiudi->click();
    EXPECT_TRUE(frmStampaInCorso::Aperto()) << "over the installers' list, whose time it is";
    principale()->close();
    EXPECT_TRUE(programma.terminato());
}

// ---- the main window closed at 0, 50 and 200 ms into the export and the search

class ChiusuraDuranteOperazione : public OperazioniLunghe, public ::testing::WithParamInterface<int> {};

// The workbook is written whole and the program then closes, whenever the close came.
TEST_P(ChiusuraDuranteOperazione, TheExportEndsWholeThenTheProgramCloses)
{
    listaLunga();
    frmVisual* v = vista();
    ASSERT_TRUE(v);
    ui::MsgBoxScript boxes;
    boxes.expectSaveFile(xlsx()).expect(Answer::OK, msgEsportazioneEffettuata);
    chiudiProgrammaDopo(GetParam());
    v->cmdToExcel->click();
    ASSERT_TRUE(terminaDaSolo());
    EXPECT_EQ(ultimaRigaEsportata(), QString::number(RigheInstallazione1));
    EXPECT_EQ(LeggiCodici(file(1)).size(), size_t(RigheInstallazione1));
}

// With a view open: the search stops, the program closes, and the installation's file is as it was.
TEST_P(ChiusuraDuranteOperazione, TheSearchStopsThenTheProgramCloses)
{
    frmRicCodice* ricerca = ricercaSopraLaVista();
    ASSERT_TRUE(ricerca);
    ui::MsgBoxScript boxes;
    chiudiProgrammaDopo(GetParam());
    ricerca->cmdOk->click();
    ASSERT_TRUE(terminaDaSolo());
    EXPECT_EQ(LeggiCodici(file(1)).size(), size_t(3));
}

INSTANTIATE_TEST_SUITE_P(Moments, ChiusuraDuranteOperazione, ::testing::Values(0, 50, 200),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "ms"; });

// ---- a close asked about and refused

// The close during a search asks first; No leaves the program, the search's results and the view
// with its working copy and its rows as they were (no window dropped anything).
TEST_F(OperazioniLunghe, ANoToTheCloseDuringASearchLeavesTheViewWhole)
{
    frmRicCodice* ricerca = ricercaSopraLaVista();
    ASSERT_TRUE(ricerca);
    QPointer<frmVisual> v = FinestreAperte<frmVisual>().value(0);
    ui::MsgBoxScript boxes;
    boxes.expect(Answer::No, msgInterrompereOperazione);
    QTimer::singleShot(0, principale(), [this] { principale()->close(); });
    ricerca->cmdOk->click();
    boxes.verify();

    EXPECT_FALSE(programma.terminato());
    EXPECT_TRUE(ricerca->isLoaded());
    EXPECT_EQ(ricerca->lblInstallazioni->text(), capInstTrovate + "3");
    ASSERT_TRUE(v && v->isLoaded());
    EXPECT_TRUE(QFileInfo::exists(copiaDiLavoro()));
    EXPECT_EQ(v->dbgrdDati->model()->rowCount(), 3);
}

// The view asked first agrees, the installers' list asked after it refuses: the view keeps its
// working copy and its rows (no window drops anything until every window has agreed).
TEST_F(OperazioniLunghe, ACloseRefusedByALaterWindowLeavesTheViewWhole)
{
    QPointer<frmVisual> v = vista();
    ASSERT_TRUE(v);
    frmLstMan* lista = frmLstMan::Mostra();
    lista->tmrLoad.fire();
    QTableView* griglia = lista->dbgrdDati;
    griglia->setFocus();
    griglia->setCurrentIndex(griglia->model()->index(0, GrigliaCodici::colCogUte));
    QTest::keyClick(griglia, Qt::Key_F2);
    auto* cella = griglia->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(cella);
    Digita(cella, "Rossi");
    QTest::keyClick(cella, Qt::Key_Return);

    ui::MsgBoxScript boxes;
    boxes.expect(Answer::No, msgAnnullaCambiamenti);
    principale()->close();
    boxes.verify();
    EXPECT_FALSE(programma.terminato());
    ASSERT_TRUE(v && v->isLoaded());
    EXPECT_TRUE(QFileInfo::exists(copiaDiLavoro()));
    EXPECT_EQ(v->dbgrdDati->model()->rowCount(), 3);

    boxes.expect(Answer::Yes, msgAnnullaCambiamenti);
    principale()->close();
    EXPECT_TRUE(programma.terminato());
    EXPECT_FALSE(QFileInfo::exists(copiaDiLavoro()));
}

// Enter in the save dialog with the main window's close right behind it: the close asks, the
// export runs to its end, then the program closes.
TEST_F(OperazioniLunghe, ACloseAsTheExportsSaveDialogClosesAsksAndWaitsForTheExport)
{
    listaLunga();
    frmVisual* v = vista();
    ASSERT_TRUE(v);
    ui::MsgBoxScript boxes;
    boxes.expectSaveFile(xlsx())
        .whileOpen([this] {
            ui::MsgBoxScript domanda;
            domanda.expect(Answer::Yes, msgInterrompereOperazione);
            principale()->close();
        })
        .expect(Answer::OK, msgEsportazioneEffettuata);
    v->cmdToExcel->click();
    EXPECT_FALSE(programma.terminato()) << "not under the export";
    ASSERT_TRUE(terminaDaSolo());
    EXPECT_EQ(ultimaRigaEsportata(), QString::number(RigheInstallazione1));
}

}  // namespace

// The view's changes saved at the program's close, which the installers' list asked after it then
// refuses: the view, whose list is now in the archive, takes no command but its close box, which
// closes it without asking again.
TEST_F(OperazioniLunghe, AViewSavedByACloseThatALaterWindowRefusesTakesOnlyItsCloseBox)
{
    QPointer<frmVisual> v = vista();
    ASSERT_TRUE(v);
    const auto scrivi = [](QTableView* griglia, const char* testo) {
        griglia->setFocus();
        griglia->setCurrentIndex(griglia->model()->index(0, GrigliaCodici::colCogUte));
        QTest::keyClick(griglia, Qt::Key_F2);
        auto* cella = griglia->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(cella);
        Digita(cella, testo);
        QTest::keyClick(cella, Qt::Key_Return);
    };
    scrivi(v->dbgrdDati, "Verdi");
    frmLstMan* lista = frmLstMan::Mostra();
    lista->tmrLoad.fire();
    scrivi(lista->dbgrdDati, "Rossi");

    ui::MsgBoxScript boxes;
    boxes.expect(Answer::Yes, msgSalvareCambiamenti);
    boxes.expect(Answer::No, msgAnnullaCambiamenti);
    principale()->close();
    boxes.verify();
    EXPECT_FALSE(programma.terminato());
    ASSERT_TRUE(v && v->isLoaded());
    EXPECT_EQ(dao::Database::open(file(1))
                  ->scalar("SELECT count(*) FROM Codici WHERE CogUte = 'Verdi'").toInt(), 1);
    QTest::mouseClick(v->cmdStampa, Qt::LeftButton);  // no box: the window takes no command
    EXPECT_TRUE(v->closeBox());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !v; }));

    boxes.expect(Answer::Yes, msgAnnullaCambiamenti);
    principale()->close();
    EXPECT_TRUE(programma.terminato());
}
