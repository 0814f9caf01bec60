/*
 * Drives the running program through its windows to check the main and database password flows.
 * These are setting a password through frmInsPass from the menus, the prompt that guards the next
 * start, switching a password off through the same prompt, and one entry dialog serving both
 * passwords. Each test starts the program through the Passwords fixture, which first dismisses the
 * language window. MsgBoxScript states in advance each message box expected and the answer it
 * gets, and verify checks they appeared. The restart helper adds an installation row whose Manut
 * column shows whether the start's scan ran, so a test can tell whether the start got past the
 * prompt.
 */
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "app/MDIForm1.h"
#include "core/Password.h"
#include "core/frmInsPass.h"
#include "core/frmLingua.h"
#include "core/frmPassProg.h"
#include "installers/Manutenzione.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBoxScript.h"
#include "platform/ui/Placement.h"
#include "tests/support/DataFolder.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/QtPrint.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Selects the text first so the keys replace what the box holds instead of appending to it;
// retyping after an error depends on this.
void digita(QLineEdit* casella, const QString& testo)
{
    casella->selectAll();
    QTest::keyClicks(casella, testo);
}

bool menuAbilitati(MDIForm1* finestra)
{
    // True only when each of the five menus and its menu-bar action are enabled, which is how a
    // test tells that the start prompt still holds the program back.
    for (QMenu* menu : {finestra->mnuFile, finestra->mnuInstall, finestra->mnuDatiPalm, finestra->mnuStrumenti,
                        finestra->mnuHelp})
        if (!menu->isEnabled() || !menu->menuAction()->isEnabled())
            return false;
    return true;
}

class Passwords : public ::testing::Test {
protected:
    void SetUp() override
    {
        programma.avvia();
        // The first start opens the language window; accepting it brings each test to the main
        // window.
        FinestreAperte<frmLingua>().at(0)->cmdOk->click();
    }
    MDIForm1* principale() { return programma.principale(); }
    // Closes the program, gives the main archive one installation long due, and starts again.
    void riavviaConInstallazioneScaduta()
    {
        // Manut starts blank, so manut() reading "X" later shows that the start's scan reached
        // this row.
        DbInstall->execute("INSERT INTO Installazioni (ID, Nome, DataMod, Manut) VALUES (1, 'Neri', '01-01-2020', ' ')");
        programma.chiudi();
        // ASSERT here ends only this helper, so a test calling it goes on unless it checks for a
        // fatal failure itself.
        ASSERT_TRUE(programma.terminato());
        programma.avvia();
    }
    QString manut() { return DbInstall->scalar("SELECT Manut FROM Installazioni WHERE ID = 1").toString(); }
    // Sets the main password as the user does, through its menu entry and the entry dialog.
    void impostaPassPrinc(const QString& password)
    {
        principale()->mnuAb_DiPass->trigger();
        auto* ins = FinestreAperte<frmInsPass>().value(0);
        ASSERT_NE(ins, nullptr);
        digita(ins->txtPass, password);
        digita(ins->txtConfPass, password);
        // Return in the confirmation box submits; PassAttiva then shows the password took effect.
        QTest::keyClick(ins->txtConfPass, Qt::Key_Return);
        ASSERT_TRUE(PassAttiva);
    }

    ProgrammaAvviato programma;
};

}  // namespace

TEST_F(Passwords, MainPasswordSetThroughTheMenuGuardsTheNextStart)
{
    principale()->mnuAb_DiPass->trigger();
    auto* ins = FinestreAperte<frmInsPass>().value(0);
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->windowTitle(), "Inserimento Password Principale");
    EXPECT_EQ(ins->focusWidget(), ins->txtPass);
    // Ten characters at most, the width the main password is padded to when stored.
    EXPECT_EQ(ins->txtPass->maxLength(), 10);
    EXPECT_EQ(ins->txtPass->echoMode(), QLineEdit::Password);

    ui::MsgBoxScript script;
    digita(ins->txtPass, "Chiave");
    digita(ins->txtConfPass, "chiave");
    // The two boxes differ only in case, so the mismatch message is expected; after OK the first
    // box is refocused with its text selected and nothing is stored.
    script.expect(ui::Answer::OK, "Attenzione! Errore nella digitazione della password");
    QTest::keyClick(ins->txtConfPass, Qt::Key_Return);
    script.verify();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
    EXPECT_EQ(ins->txtPass->selectedText(), "Chiave");
    EXPECT_EQ(ins->focusWidget(), ins->txtPass);
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Nessuna);

    digita(ins->txtConfPass, "Chiave");
    QTest::keyClick(ins->txtConfPass, Qt::Key_Return);
    EXPECT_TRUE(FinestreAperte<frmInsPass>().isEmpty());
    EXPECT_TRUE(PassAttiva);
    EXPECT_EQ(principale()->mnuAb_DiPass->text(), "&Disabilitazione Password Principale");
    const QByteArray riga = DataFolder::read(FilePass);
    // The file keeps only the stored form, never the typed text.
    EXPECT_FALSE(riga.contains("Chiave"));
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Impostata);

    // Next start: the five menus wait behind the prompt, which its close box cannot close.
    riavviaConInstallazioneScaduta();
    EXPECT_FALSE(menuAbilitati(principale()));
    EXPECT_EQ(principale()->mnuAb_DiPass->text(), "&Disabilitazione Password Principale");
    auto* prompt = principale()->passProg();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), "Password Principale");
    EXPECT_EQ(prompt->focusWidget(), prompt->txtPass);
    // A third down the main window's free height and centred across, on the prompt's own size.
    const QRect dove = prompt->windowRect();
    // 4200 by 1900 twips turned to pixels, plus the frame margins of the subwindow that holds the
    // prompt.
    EXPECT_EQ(dove.size(), ui::TwipsToPx(QSize(4200, 1900)).grownBy(prompt->parentWidget()->contentsMargins()));
    EXPECT_EQ(dove.topLeft(), ui::ThirdDown(ui::HostArea(), dove.size()));
    EXPECT_FALSE(prompt->closeBox());
    // Manut still blank: the scan waits until the password is given.
    EXPECT_EQ(manut(), " ");  // no scan before the password

    digita(prompt->txtPass, "chiave");  // case counts
    script.expect(ui::Answer::OK, "Password errata!");
    // Wrong case is refused with a critical box; the prompt stays open with the text selected for
    // retyping.
    QTest::keyClick(prompt->txtPass, Qt::Key_Return);
    script.verify();
    EXPECT_EQ(script.shown().back().icon, ui::Icon::Critical);
    EXPECT_TRUE(prompt->isLoaded());
    EXPECT_EQ(prompt->txtPass->selectedText(), "chiave");

    digita(prompt->txtPass, "Chiave  ");  // trailing blanks: the same password
    prompt->cmdOk->click();
    EXPECT_FALSE(prompt->isLoaded());
    EXPECT_TRUE(menuAbilitati(principale()));
    EXPECT_EQ(manut(), "X");  // the scan ran once the gate was passed
}

TEST_F(Passwords, CancellingTheStartPromptEndsTheProgramWithItsBackupCopies)
{
    // Set straight in the data folder, without the dialog, before the restart.
    ImpostaPassPrinc("x");
    riavviaConInstallazioneScaduta();
    // The backup copy is removed so that finding it afterwards shows that cancelling wrote it on
    // the way out.
    os::removeIfPresent(PercorsoDati("Backup/Idprog.reg"));
    principale()->passProg()->cmdAnnulla->click();
    EXPECT_TRUE(programma.terminato());
    EXPECT_TRUE(QFileInfo::exists(programma.dati("Backup/Idprog.reg")));
}

TEST_F(Passwords, EmptyMainPasswordIsStillAPassword)
{
    principale()->mnuAb_DiPass->trigger();
    // OK with both boxes empty sets an empty password; after the restart the prompt still appears
    // and OK with an empty box passes it.
    FinestreAperte<frmInsPass>().at(0)->cmdOk->click();
    EXPECT_EQ(principale()->mnuAb_DiPass->text(), "&Disabilitazione Password Principale");
    riavviaConInstallazioneScaduta();
    auto* prompt = principale()->passProg();
    ASSERT_NE(prompt, nullptr);
    prompt->cmdOk->click();
    EXPECT_TRUE(menuAbilitati(principale()));
}

TEST_F(Passwords, SwitchingTheMainPasswordOffChecksIt)
{
    impostaPassPrinc("vecchia");
    principale()->mnuAb_DiPass->trigger();
    auto* prompt = principale()->passProg();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), "Disabilitazione Password Principale");

    ui::MsgBoxScript script;
    digita(prompt->txtPass, "nuova");
    script.expect(ui::Answer::OK, "Password errata!");
    prompt->cmdOk->click();
    script.verify();
    EXPECT_TRUE(PassAttiva);

    // While the first prompt is open a second one opens, and only the second acts. Cancelling the
    // first leaves the password on; the right text in the second turns it off and rewrites the
    // file to ten blanks.
    principale()->mnuAb_DiPass->trigger();  // a second prompt replaces the first as the one heard
    auto* secondo = principale()->passProg();
    ASSERT_NE(secondo, prompt);
    prompt->cmdAnnulla->click();
    EXPECT_TRUE(PassAttiva);
    digita(secondo->txtPass, "vecchia");
    secondo->cmdOk->click();
    EXPECT_FALSE(PassAttiva);
    EXPECT_EQ(principale()->mnuAb_DiPass->text(), "&Abilitazione Password Principale");
    EXPECT_EQ(DataFolder::read(FilePass), QByteArray(10, ' ') + "\r\n");
}

TEST_F(Passwords, DatabasePasswordIsKeptOnlyAsADigest)
{
    principale()->mnuAbPassDb->trigger();
    auto* ins = FinestreAperte<frmInsPass>().value(0);
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->windowTitle(), "Inserimento Password Database");
    digita(ins->txtPass, "Archivio9");
    // Return in the first box only moves focus to the confirmation box; it does not submit.
    QTest::keyClick(ins->txtPass, Qt::Key_Return);  // Enter moves to the second box
    EXPECT_EQ(ins->focusWidget(), ins->txtConfPass);
    digita(ins->txtConfPass, "Archivio9");
    ins->cmdOk->click();
    // PassDb holds the MarcaPassDb marker rather than the text; the Password row keeps that marker
    // in PWD and the digest in HASH.
    EXPECT_EQ(PassDb, MarcaPassDb);
    EXPECT_EQ(principale()->mnuAbPassDb->text(), "Di&sabilitazione Password Database");
    auto riga = DbInstall->openRecordset("SELECT * FROM Password WHERE Tipo = 'Database'");
    EXPECT_EQ(riga->text("PWD"), MarcaPassDb);
    EXPECT_TRUE(VerificaPassword(riga->text("HASH"), "Archivio9"));
    riga->close();

    // After a restart the entry still says the password is set.
    programma.chiudi();
    ASSERT_TRUE(programma.terminato());
    programma.avvia();
    EXPECT_EQ(principale()->mnuAbPassDb->text(), "Di&sabilitazione Password Database");

    principale()->mnuAbPassDb->trigger();
    auto* prompt = principale()->passProg();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->windowTitle(), "Disabilitazione Password Database");
    ui::MsgBoxScript script;
    // Wrong case is refused and PassDb keeps its marker.
    digita(prompt->txtPass, "archivio9");
    script.expect(ui::Answer::OK, "Password errata!");
    prompt->cmdOk->click();
    script.verify();
    EXPECT_EQ(PassDb, MarcaPassDb);
    digita(prompt->txtPass, "Archivio9");
    prompt->cmdOk->click();
    // The right text clears PassDb and empties both PWD and HASH.
    EXPECT_EQ(PassDb, "");
    EXPECT_EQ(principale()->mnuAbPassDb->text(), "Abilitazione Password Data&base");
    EXPECT_EQ(DbInstall->scalar("SELECT PWD FROM Password").toString(), "");
    EXPECT_EQ(DbInstall->scalar("SELECT HASH FROM Password").toString(), "");
}

TEST_F(Passwords, OneEntryDialogServesBothPasswords)
{
    principale()->mnuAb_DiPass->trigger();
    // The second trigger reuses the open dialog rather than opening another. Its caption stays as
    // loaded, but OK now sets the database password and leaves the main one off.
    principale()->mnuAbPassDb->trigger();  // brings it forward for the database password
    const auto aperte = FinestreAperte<frmInsPass>();
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_EQ(aperte[0]->windowTitle(), "Inserimento Password Principale");  // the caption it loaded with
    digita(aperte[0]->txtPass, "db");
    digita(aperte[0]->txtConfPass, "db");
    aperte[0]->cmdOk->click();
    EXPECT_EQ(PassDb, MarcaPassDb);
    EXPECT_FALSE(PassAttiva);
    EXPECT_EQ(LeggiStatoPassPrinc(), StatoPassPrinc::Nessuna);
}
