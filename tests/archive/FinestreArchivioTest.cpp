// The archive windows inside the running program: the menu entry of the list, the main window's
// menus while it is open, and pictures of each window in each language (build/screenshots) with
// every text whole. Run under Xvfb with QT_QPA_PLATFORM=xcb to see them as a person would.
#include "archive/frmDatiInst.h"
#include "archive/frmElimInst.h"
#include "archive/frmLstInstall.h"
#include "core/Archivi.h"
#include "core/Globali.h"
#include "core/frmLingua.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/archive/ArchivioInstallazioni.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/TestiInteri.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Starts the program in `lingua` with three installations in the archive.
void avviaCon(ProgrammaAvviato& programma, int lingua)
{
    // Language 1 is the default choice; the other three are clicked on their 0-based button, so
    // lingua 1 to 4 maps to optLingua[0] to [3]. If no language window is open, the loop does
    // nothing.
    programma.avvia();
    for (frmLingua* scelta : FinestreAperte<frmLingua>()) {
        scelta->optLingua[lingua - 1]->click();
        scelta->cmdOk->click();
    }
    // The names carry apostrophes, and the ID 40000 is beyond what a 16-bit integer holds. All of
    // them go in as bound parameters, so no quote ever reaches the SQL text.
    const char* righe[][4] = {{"3", "Condominio D'Amico", "Sant'Agata de' Goti", "via dell'Orto"},
                              {"12", "Villa Bianchi", "Roma", "viale Trastevere"},
                              {"40000", "Ufficio Verdi", "Torino", "corso Francia"}};
    for (const auto& r : righe)
        DbInstall->execute("INSERT INTO Installazioni (ID, Nome, Citta, Indir, Num, Cap, Prov, Nominativo, Tel, "
                           "TipoMem, DataMod, Manut) VALUES (?, ?, ?, ?, '112', '00100', 'RM', 'Sig. Mario Rossi', "
                           "'06 12345678', 2, '01-01-2020', 'X')",
                           {QString(r[0]).toInt(), r[1], r[2], r[3]});
}

void fotografa(ui::ChildWindow* finestra, const QString& nome)
{
    // The pictures go to a screenshots folder beside the executable's folder. mkpath also succeeds
    // when the folder already exists, so repeated runs overwrite the same files.
    const QString cartella = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(cartella);
    // Pending layout and paint events run first, so the grab shows the window as it finally looks.
    QCoreApplication::processEvents();
    // The frame is grabbed whenever the window has a parent, so the title bar is in the picture; a
    // window without a parent is grabbed alone.
    QWidget* cornice = finestra->parentWidget() ? finestra->parentWidget() : finestra;
    EXPECT_TRUE(cornice->grab().save(cartella + QLatin1Char('/') + nome + QStringLiteral(".png")));
    // Every cut text is joined into one string that must be empty; on failure the message names
    // the window, so the picture to look at is known.
    EXPECT_EQ(TestiTagliati(finestra).join(" | ").toStdString(), "") << nome.toStdString();
}

}  // namespace

TEST(ArchiveWindows, TheMenuEntryShowsOneListAndTheProgrammerMenusWaitForIt)
{
    ProgrammaAvviato programma;
    avviaCon(programma, 1);
    MDIForm1* principale = programma.principale();
    // Triggering the entry twice must still leave exactly one list open.
    principale->mnuLstInstall->trigger();
    principale->mnuLstInstall->trigger();
    const auto aperte = FinestreAperte<frmLstInstall>();
    ASSERT_EQ(aperte.size(), 1);
    frmLstInstall* lista = aperte.at(0);
    // These two menus stay disabled for as long as the list is open.
    EXPECT_FALSE(principale->mnuDatiPalm->isEnabled());
    EXPECT_FALSE(principale->mnuLstUMan->isEnabled());

    // A deletion that fails leaves the list enabled, so it can be closed and the menus come back.
    const QString archivio = DbInstall->path();
    // With the archive closed, the deletion fails. The script answers its one OK box, and qWait(0)
    // runs the queued events while the script is still in scope.
    DbInstall->close();
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK);
        lista->cmdElimina->click();
        QTest::qWait(0);
    }
    // The archive is reopened before the list is closed, so the closing and the later checks find
    // it open.
    DbInstall = dao::Database::open(archivio);
    EXPECT_TRUE(lista->formEnabled());
    lista->cmdChiudi->click();
    EXPECT_TRUE(FinestreAperte<frmLstInstall>().isEmpty());
    EXPECT_TRUE(principale->mnuDatiPalm->isEnabled());
    EXPECT_TRUE(principale->mnuLstUMan->isEnabled());
}

TEST(ArchiveWindows, EachWindowInEachLanguageShowsEveryTextWhole)
{
    const char* nomi[] = {"italiano", "english", "francais", "deutsch"};
    // Each language gets a fresh program, because the language is chosen at start.
    for (int lingua = 1; lingua <= 4; ++lingua) {
        SCOPED_TRACE(nomi[lingua - 1]);
        ProgrammaAvviato programma;
        avviaCon(programma, lingua);
        programma.principale()->mnuLstInstall->trigger();
        frmLstInstall* lista = FinestreAperte<frmLstInstall>().value(0);
        ASSERT_TRUE(lista);
        fotografa(lista, QStringLiteral("lstinstall-%1").arg(nomi[lingua - 1]));

        // The deletion window is reached through the list; the number is typed so that the picture
        // shows a filled box.
        lista->cmdElimina->click();
        frmElimInst* eliminazione = lista->eliminazione();
        ASSERT_TRUE(eliminazione);
        QTest::keyClicks(eliminazione->txtNum, "3");
        fotografa(eliminazione, QStringLiteral("eliminst-%1").arg(nomi[lingua - 1]));
        eliminazione->cmdAnnulla->click();

        // The customer-data window is opened on its own with the sample data of installation
        // 40000, not from the list.
        auto* dati = new frmDatiInst;
        DatiDiProva(*dati, 40000);
        dati->Show();
        fotografa(dati, QStringLiteral("datiinst-%1").arg(nomi[lingua - 1]));
        dati->cmdAnnulla->click();
        lista->cmdChiudi->click();
    }
}
