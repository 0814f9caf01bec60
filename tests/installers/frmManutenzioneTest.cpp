// The maintenance settings window driven as a user: days typed and clamped, the notice box,
// OK / ANNULLA / Esc, and what Setup.ini and the archive's marks show afterwards.
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "installers/Manutenzione.h"
#include "installers/frmManutenzione.h"
#include "platform/Causa.h"
#include "platform/dao/Dao.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// A data folder whose Setup.ini holds `giorni` and `noti`, and an archive with one installation
// last written on 1 January 2020; today is 11 April 2020 (100 days later).
class ManutenzioneWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImpostaLingua(1);
        CreaSetup();
        os::copyFile(dati.archivi("Instal.pgm"), dati.archivi("LstInstall.pgm"));
        ApriLstInstall();
        DbInstall->execute("INSERT INTO Installazioni (ID, Nome, DataMod, Manut) VALUES (1, 'Bianchi', '01-01-2020', ' ')");
    }
    void TearDown() override
    {
        if (frmManutenzione::Aperta())
            frmManutenzione::Aperta()->Unload();
    }

    frmManutenzione& apri(const QString& giorni = "GIORNI=100", const QString& noti = "NOTI=SI")
    {
        ScriviSetup("GIORNI", giorni);
        ScriviSetup("NOTI", noti);
        frmManutenzione::Mostra();
        EXPECT_TRUE(frmManutenzione::Aperta());
        return *frmManutenzione::Aperta();
    }

    static void digita(QLineEdit* box, const QString& testo)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, testo);
    }

    QString marca() const
    {
        auto rs = DbInstall->openRecordset("SELECT Manut FROM Installazioni");
        return rs->text("Manut");
    }

    DataFolder dati;
    os::TestClock oggi{QDate(2020, 4, 11)};
};

}  // namespace

TEST_F(ManutenzioneWindowTest, LoadsTheSettingsWithItsCaptions)
{
    const struct { const char* giorni; const char* noti; const char* mostrati; bool notifica; } casi[] = {
        {"GIORNI=100", "NOTI=SI", "100", true},
        {"GIORNI=abc", "NOTI=si", "1", false},  // no number reads 0, clamped to 1; NOTI is case-sensitive
        {"GIORNI=40000", "NOTI=NO", "1000", false},
        {"GIORNI=1000000", "NOTI=NO", "1000", false},  // a whole number, never "1e+06" cut to "10"
        {"GIORNI=1E7", "NOTI=NO", "1000", false},
        {"GIORNI=-5", "NOTI=NO", "1", false},
        {"GIORNI=59.6", "NOTI=NO", "60", false},
    };
    for (const auto& c : casi) {
        frmManutenzione& w = apri(c.giorni, c.noti);
        EXPECT_EQ(w.txtGiorni->text(), c.mostrati) << c.giorni;
        EXPECT_EQ(w.chkNoti->isChecked(), c.notifica) << c.noti;
        EXPECT_EQ(w.windowTitle(), capSetupManutenzione);
        EXPECT_EQ(w.chkNoti->text(), QStringLiteral("Notifica automaticamente"));
        EXPECT_EQ(w.cmdAnnulla->text(), QStringLiteral("&ANNULLA"));
        w.Unload();
    }
}

TEST_F(ManutenzioneWindowTest, DaysBoxKeepsDigitsWithinOneToAThousand)
{
    frmManutenzione& w = apri();
    const struct { const char* digitato; const char* atteso; } casi[] = {
        {"0", "1"}, {"5000", "1000"}, {"12a5", "125"}, {"77777", "1000"}, {"-3", "3"},
    };
    for (const auto& c : casi) {
        digita(w.txtGiorni, c.digitato);
        EXPECT_EQ(w.txtGiorni->text(), c.atteso) << c.digitato;
        EXPECT_EQ(w.txtGiorni->cursorPosition(), w.txtGiorni->text().size()) << c.digitato;
    }
    w.txtGiorni->clear();
    w.txtGiorni->insert("12a5");  // pasted
    EXPECT_EQ(w.txtGiorni->text(), "125");
}

TEST_F(ManutenzioneWindowTest, ArrowKeysStepTheDaysWithinTheLimits)
{
    frmManutenzione& w = apri();
    const struct { const char* prima; Qt::Key tasto; const char* dopo; } casi[] = {
        {"1", Qt::Key_Down, "1"},  {"1000", Qt::Key_Up, "1000"}, {"", Qt::Key_Down, "1"},
        {"41", Qt::Key_Up, "42"}, {"41", Qt::Key_Down, "40"},
    };
    for (const auto& c : casi) {
        w.txtGiorni->setText(c.prima);
        QTest::keyClick(w.txtGiorni, c.tasto);
        EXPECT_EQ(w.txtGiorni->text(), c.dopo) << c.prima;
        EXPECT_EQ(w.txtGiorni->cursorPosition(), w.txtGiorni->text().size());
    }
}

TEST_F(ManutenzioneWindowTest, OkStoresTheSettingsAndMarksTheArchiveAgain)
{
    frmManutenzione& w = apri("GIORNI=100", "NOTI=SI");
    digita(w.txtGiorni, "99");
    w.chkNoti->click();
    w.cmdOk->click();
    EXPECT_FALSE(frmManutenzione::Aperta());
    EXPECT_EQ(LeggiSetup("GIORNI"), "99");
    EXPECT_EQ(LeggiSetup("NOTI"), "NO");
    EXPECT_EQ(marca(), "X");  // 100 days under 99: due at once
    EXPECT_TRUE(ManutScaduta);

    frmManutenzione& ancora = apri("GIORNI=99", "NOTI=NO");
    EXPECT_FALSE(ancora.chkNoti->isChecked());
    digita(ancora.txtGiorni, "100");
    ancora.chkNoti->click();
    ancora.cmdOk->click();
    EXPECT_EQ(LeggiSetup("NOTI"), "SI");
    EXPECT_EQ(marca(), " ");  // exactly 100 days is not due
}

TEST_F(ManutenzioneWindowTest, OkWithoutDaysAsksForThemAndStaysOpen)
{
    frmManutenzione& w = apri("GIORNI=100", "NOTI=SI");
    w.txtGiorni->clear();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgInserireGiorni);
    w.cmdOk->click();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
    EXPECT_TRUE(frmManutenzione::Aperta());
    EXPECT_EQ(LeggiSetup("GIORNI"), "100");
    EXPECT_EQ(marca(), " ");  // no scan
}

TEST_F(ManutenzioneWindowTest, CancelEscapeAndCloseBoxWriteNothing)
{
    const std::function<void(frmManutenzione&)> chiusure[] = {
        [](frmManutenzione& w) { w.cmdAnnulla->click(); },
        [](frmManutenzione& w) { QTest::keyClick(w.txtGiorni, Qt::Key_Escape); },
        [](frmManutenzione& w) { EXPECT_TRUE(w.closeBox()); },
    };
    for (const auto& chiudi : chiusure) {
        frmManutenzione& w = apri("GIORNI=100", "NOTI=SI");
        digita(w.txtGiorni, "5");
        w.chkNoti->click();
        chiudi(w);
        EXPECT_FALSE(frmManutenzione::Aperta());
        EXPECT_EQ(LeggiSetup("GIORNI"), "100");
        EXPECT_EQ(LeggiSetup("NOTI"), "SI");
        EXPECT_EQ(marca(), " ");
    }
}

// A settings file that lacks the lines gets them: the scan runs with the days just saved (without
// them it would read 0 days and make every installation due).
TEST_F(ManutenzioneWindowTest, MissingSettingLinesAreAddedAndTheScanUsesThem)
{
    frmManutenzione& w = apri();
    DataFolder::write(dati.path("Setup.ini"), "COM=1\r\n");
    digita(w.txtGiorni, "200");
    w.cmdOk->click();
    EXPECT_FALSE(frmManutenzione::Aperta());
    EXPECT_EQ(DataFolder::read(dati.path("Setup.ini")), QByteArray("COM=1\r\nGIORNI=200\r\nNOTI=SI\r\n"));
    EXPECT_EQ(marca(), " ");
}

TEST_F(ManutenzioneWindowTest, AnUnwritableSettingsFileIsReportedAndTheWindowStays)
{
    frmManutenzione& w = apri();
    os::removeIfPresent(dati.path("Setup.ini"));
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Setup.ini");
    w.cmdOk->click();
    EXPECT_TRUE(frmManutenzione::Aperta());
    EXPECT_EQ(marca(), " ");
}

// Another program with a write under way on the archive (the sqlcipher shell: BEGIN and an UPDATE,
// not committed): OK waits for it. Let go within the wait, the installation is marked and due.
// Still held after the wait, the archive is named in use in the user's language, the window stays,
// no mark changes and nothing is due to be announced; the other program's commit succeeds, and OK
// again marks the installation. The wait that the shell's release falls within is far longer than
// the release, so that a loaded machine cannot make it fall after; OK then ends as soon as the
// shell lets go.
TEST_F(ManutenzioneWindowTest, OkWaitsForAWriteAnotherProgramHasUnderWayThenNamesTheArchiveInUse)
{
    const QString archivio = dati.archivi("LstInstall.pgm");
    for (const bool entroLAttesa : {true, false}) {
        SCOPED_TRACE(entroLAttesa ? "let go within the wait" : "held past the wait");
        DbInstall->execute("UPDATE Installazioni SET Manut = ' ', Nome = 'Bianchi'");
        ManutScaduta = false;
        AttesaBreve attesa(entroLAttesa ? 60000 : 300);
        ApriLstInstall();
        frmManutenzione& w = apri("GIORNI=99", "NOTI=SI");
        FileTenuto shell(archivio, "UPDATE Installazioni SET Nome = 'Neri';", FileTenuto::Presa::Scrittura);
        ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
        if (entroLAttesa) {
            shell.rilascia(150);
            w.cmdOk->click();
        } else {
            ImpostaLingua(4);
            {
                ui::MsgBoxScript script;
                script.expect(ui::Answer::OK, "LstInstall.pgm");
                w.cmdOk->click();
                EXPECT_EQ(script.shown().at(0).text,
                          "'" + archivio + "': die Datei wird von einem anderen Programm verwendet: erneut versuchen, "
                          "sobald das andere Programm sie freigegeben hat\r\n\r\n" + msgImpostazioniNonMemorizzate);
            }
            ImpostaLingua(1);
            EXPECT_TRUE(frmManutenzione::Aperta());
            EXPECT_FALSE(ManutScaduta);
            shell.rilascia();
            shell.attendiFine();
            EXPECT_EQ(marca(), " ");
            w.cmdOk->click();
        }
        shell.attendiFine();
        EXPECT_FALSE(shell.uscita().contains("rror")) << shell.uscita().toStdString();
        EXPECT_FALSE(frmManutenzione::Aperta());
        EXPECT_EQ(marca(), "X");
        EXPECT_TRUE(ManutScaduta);
        EXPECT_EQ(DbInstall->scalar("SELECT Nome FROM Installazioni").toString(), "Neri");
    }
}

// A disk that fills up as OK writes the first mark: the archive is named full in the user's
// language, the window stays, no mark changes and nothing is due to be announced; with room again,
// OK marks the installation.
TEST_F(ManutenzioneWindowTest, AFullDiskWhileTheMarksAreWrittenNamesTheArchiveAndAnnouncesNoList)
{
    ManutScaduta = false;
    frmManutenzione& w = apri("GIORNI=99", "NOTI=SI");
    ImpostaLingua(4);
    {
        DiscoCheSiRiempie disco(dati.archivi("LstInstall.pgm"));
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "LstInstall.pgm");
        w.cmdOk->click();
        EXPECT_TRUE(disco.pieno());
        EXPECT_EQ(script.boxTexts().join('|').toStdString(),
                  ("'" + dati.archivi("LstInstall.pgm") + "': " + FileTroppoGrande() + "\r\n\r\n"
                   + msgImpostazioniNonMemorizzate).toStdString());
    }
    ImpostaLingua(1);
    EXPECT_TRUE(frmManutenzione::Aperta());
    EXPECT_FALSE(ManutScaduta);
    EXPECT_EQ(marca(), " ");
    w.cmdOk->click();
    EXPECT_FALSE(frmManutenzione::Aperta());
    EXPECT_EQ(marca(), "X");
    EXPECT_TRUE(ManutScaduta);
}

// OK stores the days and the notice with the marks they give, or nothing at all, whichever step
// fails: the archive held by another program before it is marked, Setup.ini on a full disk or
// failing after its rename (the sync of its folder), or another program reading the archive past the
// wait when the marks are committed after Setup.ini was written (Setup.ini put back, also when that
// put-back fails only after its rename). The box names the file and its cause in the user's language and says that the
// settings were not stored; the window keeps what was typed; Setup.ini and the marks stay as they
// were and no list is announced. ANNULLA then changes nothing.
TEST_F(ManutenzioneWindowTest, AFailedOkStoresNothingAndAnnullaAfterItChangesNothing)
{
    ImpostaLingua(4);
    const QString archivio = dati.archivi("LstInstall.pgm"), setup = dati.path("Setup.ini");
    const auto shell = [&](FileTenuto::Presa presa, const QString& cambio) {
        auto tenuto = std::make_shared<FileTenuto>(archivio, cambio, presa);
        EXPECT_TRUE(tenuto->tiene()) << tenuto->errore().toStdString();
        return tenuto;
    };
    // The `volta`-th replacement of Setup.ini fails after its rename.
    const auto dopoLaSostituzione = [&](int volta) {
        os::setDiskObserver([&, volta, viste = 0](os::DiskStep passo, const QString& percorso) mutable {
            if (passo == os::DiskStep::Renamed && percorso == setup && ++viste == volta)
                throw os::FileError("'" + setup + "': " + platform::CausaSistema(EIO));
        });
        return std::shared_ptr<void>(nullptr, [](void*) { os::setDiskObserver({}); });
    };
    const struct {
        const char* caso;
        QString file;
        QString causa;
        std::function<std::shared_ptr<void>()> metti;
    } casi[] = {
        {"the archive written by another program past the wait", archivio, platform::TestoCausa(platform::Causa::InUso),
         [&] { return shell(FileTenuto::Presa::Scrittura, "UPDATE Installazioni SET Nome = 'Neri';"); }},
        {"Setup.ini on a full disk", setup, platform::TestoCausa(platform::Causa::DiscoPieno),
         [&] { return std::make_shared<DiscoCheSiRiempie>(setup); }},
        {"Setup.ini failing after its rename", setup, platform::CausaSistema(EIO), [&] { return dopoLaSostituzione(1); }},
        {"the archive read by another program past the wait, at the commit", archivio,
         platform::TestoCausa(platform::Causa::InUso), [&] { return shell(FileTenuto::Presa::Lettura, {}); }},
        {"the archive read by another program at the commit, and Setup.ini put back failing after its rename", archivio,
         platform::TestoCausa(platform::Causa::InUso), [&] {
             auto tenuto = shell(FileTenuto::Presa::Lettura, {});
             auto rimessoIndietro = dopoLaSostituzione(2);
             return std::shared_ptr<void>(nullptr, [tenuto, rimessoIndietro](void*) {});
         }},
    };
    AttesaBreve attesa;
    ApriLstInstall();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        ManutScaduta = false;
        frmManutenzione& w = apri("GIORNI=100", "NOTI=SI");
        const QByteArray prima = DataFolder::read(setup);
        digita(w.txtGiorni, "99");
        w.chkNoti->click();
        {
            std::shared_ptr<void> causa = c.metti();
            ui::MsgBoxScript script;
            script.expect(ui::Answer::OK);
            w.cmdOk->click();
            EXPECT_EQ(script.boxTexts(), QStringList("'" + c.file + "': " + c.causa + "\r\n\r\n"
                                                     + "Die Einstellungen wurden nicht gespeichert: sie bleiben in diesem "
                                                       "Fenster.\r\nDie Ursache beheben und erneut OK drücken."));
        }
        ASSERT_TRUE(frmManutenzione::Aperta());
        EXPECT_EQ(w.txtGiorni->text(), "99");
        EXPECT_FALSE(w.chkNoti->isChecked());
        EXPECT_EQ(DataFolder::read(setup), prima);
        EXPECT_EQ(marca(), " ");
        EXPECT_FALSE(ManutScaduta);
        w.cmdAnnulla->click();
        EXPECT_EQ(DataFolder::read(setup), prima);
        EXPECT_EQ(marca(), " ");
    }
    ImpostaLingua(1);
}

// The disk fills up as the marks are committed, after Setup.ini took the settings, and leaves no
// room to put Setup.ini back: the box says what was kept (the settings stored, the list not
// updated, and why Setup.ini could not be put back). ANNULLA keeps the settings, as the box said,
// and the next scan marks the installations with them.
TEST_F(ManutenzioneWindowTest, SettingsThatCannotBePutBackAfterAFailedCommitAreSaidAsKept)
{
    const QString archivio = dati.archivi("LstInstall.pgm"), setup = dati.path("Setup.ini");
    ManutScaduta = false;
    frmManutenzione& w = apri("GIORNI=100", "NOTI=SI");
    digita(w.txtGiorni, "99");
    w.chkNoti->click();
    ImpostaLingua(3);
    {
        DiscoCheSiRiempie disco(archivio, 2);  // the scan's journal, then the commit
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK);
        w.cmdOk->click();
        EXPECT_TRUE(disco.pieno());
        EXPECT_EQ(script.boxTexts(),
                  QStringList("'" + archivio + "': " + FileTroppoGrande() + "\r\n\r\n"
                              + "Les paramètres ont été enregistrés, mais la liste des installations nécessitant une "
                                "maintenance n'a pas été mise à jour, et les paramètres précédents n'ont pas pu être "
                                "rétablis : '" + setup + "': " + FileTroppoGrande() + "\r\nLa liste sera mise à jour au "
                                "prochain démarrage du programme, ou en appuyant de nouveau sur OK une fois la cause éliminée."));
    }
    ImpostaLingua(1);
    ASSERT_TRUE(frmManutenzione::Aperta());
    EXPECT_EQ(LeggiSetup("GIORNI"), "99");
    EXPECT_EQ(LeggiSetup("NOTI"), "NO");
    EXPECT_EQ(marca(), " ");
    EXPECT_FALSE(ManutScaduta);
    w.cmdAnnulla->click();
    EXPECT_EQ(LeggiSetup("GIORNI"), "99");
    VerificaManutenzioni();  // as at the next start
    EXPECT_EQ(marca(), "X");
}
