#include "tests/archive/ArchivioInstallazioni.h"

#include "archive/frmElimInst.h"
#include "platform/Causa.h"
#include "platform/os/Files.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/Immutabile.h"
#include "tests/support/SpazioProprio.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class Deletion : public InstallazioniTest {
protected:
    QPointer<frmElimInst> apri(int32_t id)
    {
        QPointer<frmElimInst> w = new frmElimInst;
        w->NumId = id;
        QObject::connect(w, &frmElimInst::Chiudi, [this](int16_t& m) { esiti << m; });
        w->Show();
        return w;
    }
    void digita(frmElimInst* w, const QString& testo)
    {
        w->txtNum->clear();
        QTest::keyClicks(w->txtNum, testo);
    }
    // OK refused for `causa`: the box says so and that nothing was deleted; the dialog stays open,
    // nothing is reported and the row stays.
    void okNonElimina(frmElimInst* w, const QString& causa)
    {
        {
            ui::MsgBoxScript script;
            script.expect(ui::Answer::OK, msgInstallazioneNonEliminata);
            w->cmdOk->click();
            EXPECT_EQ(script.shown().at(0).text, causa + "\r\n\r\n" + msgInstallazioneNonEliminata);
            EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
        }
        EXPECT_TRUE(esiti.isEmpty());
        EXPECT_TRUE(w->isLoaded());
        EXPECT_TRUE(idInArchivio().contains(w->NumId));
    }
    QList<int16_t> esiti;
};

}  // namespace

TEST_F(Deletion, OkWithTheNumberRemovesTheFourFilesAndTheRowButNotTheOldCopy)
{
    for (const int32_t id : {7, 40000}) {  // numbers above 32767 are numbers like any other
        SCOPED_TRACE(id);
        esiti.clear();
        aggiungi({id, "Rossi"});
        aggiungi({id + 1, "Bianchi"});
        creaFile(id);
        creaFile(id + 1);
        auto w = apri(id);
        EXPECT_EQ(w->windowTitle(), "Elimina Installazione");
        EXPECT_EQ(w->Label1->text(), QString("Attenzione: L'installazione N° %1 sta per essere rimossa").arg(id));
        digita(w, QString::number(id));
        w->cmdOk->click();
        EXPECT_EQ(esiti, QList<int16_t>{1});
        EXPECT_TRUE(w.isNull() || !w->isLoaded());
        EXPECT_EQ(idInArchivio(), QList<int32_t>{id + 1});
        EXPECT_EQ(fileRimasti(id), QStringList());
        EXPECT_EQ(fileRimasti(id + 1).size(), 4);
        EXPECT_TRUE(QFile::exists(dati.path("Old/" + NomeDatiInstallazione(id))));
        DbInstall->execute("DELETE FROM Installazioni");
    }
}

TEST_F(Deletion, TheTypedNumberMustBeTheInstallationsOwn)
{
    aggiungi({7, "Rossi"});
    aggiungi({8, "Bianchi"});
    creaFile(7);
    auto w = apri(7);
    const struct {
        const char* digitato;
        const char* nellaCasella;
        bool accettato;
    } casi[] = {{"", "", false}, {"8", "8", false}, {"7a", "7", true}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.digitato);
        digita(w, caso.digitato);
        EXPECT_EQ(w->txtNum->text(), caso.nellaCasella);  // letters go as they are typed
        if (caso.accettato)
            break;
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Numero installazione non corrispondente!");
        w->cmdOk->click();
        EXPECT_EQ(script.shown().at(0).icon, ui::Icon::Exclamation);
        EXPECT_TRUE(w->isLoaded());
    }
    digita(w, "007");
    w->cmdOk->click();
    EXPECT_EQ(esiti, QList<int16_t>{1});
    EXPECT_EQ(idInArchivio(), QList<int32_t>{8});
}

TEST_F(Deletion, MissingFilesAreSkippedWithoutAWord)
{
    aggiungi({9, "Verdi"});
    DataFolder::write(dati.archivi("Dati9.pgm"), "x");  // no backup, comments or strips
    auto w = apri(9);
    digita(w, "9");
    w->cmdOk->click();
    EXPECT_EQ(esiti, QList<int16_t>{1});
    EXPECT_EQ(idInArchivio(), QList<int32_t>{});
    EXPECT_EQ(fileRimasti(9), QStringList());
}

// A folder where a file to delete should be (the strips file, or the journal that goes with the code
// file): it is named before anything goes, the installation stays whole with its dialog, and OK
// deletes it all once the folder is gone.
TEST_F(Deletion, AFileThatCannotGoIsNamedBeforeAnythingGoes)
{
    const struct {
        const char* caso;
        QString cartella;
    } casi[] = {
        {"a folder at the strips file", dati.archivi("Strip12.pgm")},
        {"a folder at the code file's journal", dati.archivi("Dati12.pgm-journal")},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        esiti.clear();
        aggiungi({12, "Neri"});
        creaFile(12);
        QFile::remove(c.cartella);
        QDir().mkpath(c.cartella + "/dentro");
        auto w = apri(12);
        digita(w, "12");
        okNonElimina(w, "'" + c.cartella + "': " + platform::TestoCausa(platform::Causa::Cartella));
        EXPECT_EQ(fileRimasti(12).size(), 4);

        QDir(c.cartella).removeRecursively();
        w->cmdOk->click();
        EXPECT_EQ(esiti, QList<int16_t>{1});
        EXPECT_EQ(idInArchivio(), QList<int32_t>{});
        EXPECT_EQ(fileRimasti(12), QStringList());
    }
}

// A folder mounted read-only, the other writable: only the files that are there and cannot go are
// named, before any file goes (the backup copy of the code file too); once the folder is writable
// again, OK deletes it all.
TEST_F(Deletion, FilesOfAReadOnlyFolderAreNamedBeforeAnythingGoes)
{
    if (RipetutoInSpazioProprio())
        return;
    const struct {
        const char* caso;
        const char* cartella;
        QStringList file;  // the installation's files on disk
        const char* nominato;
    } casi[] = {
        {"Archivi read-only, without comments or strips", "Archivi", {"Archivi/Dati12.pgm", "Backup/Dati12.pgm"},
         "Archivi/Dati12.pgm"},
        {"Backup read-only", "Backup",
         {"Archivi/Dati12.pgm", "Backup/Dati12.pgm", "Archivi/Dati12.txt", "Archivi/Strip12.pgm"}, "Backup/Dati12.pgm"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        esiti.clear();
        aggiungi({12, "Neri"});
        for (const QString& file : c.file)
            DataFolder::write(dati.path(file), "x");
        auto w = apri(12);
        digita(w, "12");
        {
            SolaLetturaMontata bloccata(dati.path(c.cartella));
            if (!bloccata.montata())
                GTEST_SKIP() << "the system lets no folder be made read-only here";
            okNonElimina(w, "'" + dati.path(c.nominato) + "': " + platform::TestoCausa(platform::Causa::SolaLettura));
            for (const QString& file : c.file)
                EXPECT_TRUE(QFile::exists(dati.path(file))) << file.toStdString();
        }
        w->cmdOk->click();
        EXPECT_EQ(esiti, QList<int16_t>{1});
        EXPECT_EQ(idInArchivio(), QList<int32_t>{});
        EXPECT_EQ(fileRimasti(12), QStringList());
    }
}

// A file that still cannot go once the row is deleted (an immutable file, as a disk failing then):
// the box says that the installation left the archive, which file stayed and why, and which files
// went; then the list hears of the deletion.
TEST_F(Deletion, AFileThatFailsAfterTheRowIsToldWithWhatWentAndTheDeletionReported)
{
    aggiungi({12, "Neri"});
    creaFile(12);
    const QString commenti = dati.archivi("Dati12.txt");
    Immutabile bloccato(commenti);
    if (!bloccato.immutabile())
        GTEST_SKIP() << "no file can be made immutable here";
    auto w = apri(12);
    digita(w, "12");
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgFileNonEliminati);
    qsizetype boxPrimaDiChiudi = -1;
    QObject::connect(w, &frmElimInst::Chiudi, [&](int16_t&) { boxPrimaDiChiudi = script.shown().size(); });
    w->cmdOk->click();
    EXPECT_EQ(script.shown().at(0).text,
              msgFileNonEliminati + "\r\n'" + commenti + "': " + platform::TestoCausa(platform::Causa::Permesso)
                  + "\r\n\r\n" + msgFileEliminati + "\r\n" + dati.archivi("Dati12.pgm") + "\r\n" + dati.path("Backup/Dati12.pgm")
                  + "\r\n" + dati.archivi("Strip12.pgm"));
    EXPECT_EQ(boxPrimaDiChiudi, 1);
    EXPECT_EQ(esiti, QList<int16_t>{1});
    EXPECT_EQ(idInArchivio(), QList<int32_t>{});
    EXPECT_EQ(fileRimasti(12), QStringList{"Dati12.txt"});
}

// The disk fills up as the row's deletion is written: nothing goes, the archive list is named
// with the cause, and OK deletes it all once there is room.
TEST_F(Deletion, ARowThatCannotBeDeletedKeepsEveryFile)
{
    aggiungi({7, "Rossi"});
    creaFile(7);
    auto w = apri(7);
    digita(w, "7");
    {
        DiscoCheSiRiempie disco(dati.archivi("LstInstall.pgm"));
        okNonElimina(w, "'" + dati.archivi("LstInstall.pgm") + "': " + FileTroppoGrande());
        EXPECT_TRUE(disco.pieno());
    }
    EXPECT_EQ(fileRimasti(7).size(), 4);
    w->cmdOk->click();
    EXPECT_EQ(esiti, QList<int16_t>{1});
    EXPECT_EQ(idInArchivio(), QList<int32_t>{});
    EXPECT_EQ(fileRimasti(7), QStringList());
}

// Another program with a write under way on the archive list or on one of the installation's
// databases (the sqlcipher shell: BEGIN and a change, not committed): OK waits for it. Let go
// within the wait, the installation goes. Still held after the wait, the file is named in use in
// the user's language and nothing goes (nor the other program's journal); the other program's
// commit succeeds, and OK again deletes it all.
TEST_F(Deletion, OkWaitsForAWriteAnotherProgramHasUnderWayThenNamesTheFileInUse)
{
    const QString riga = "UPDATE Installazioni SET Tel = 'X' WHERE ID = 7;";
    const QString codice = "INSERT INTO Codici (LocMem, CodTrasm, U_Man) VALUES (1, '333', ' ');";
    const struct {
        const char* caso;
        const char* tenuto;
        bool entroLAttesa;
    } casi[] = {
        {"the archive list let go within the wait", "Archivi/LstInstall.pgm", true},
        {"the archive list held past the wait", "Archivi/LstInstall.pgm", false},
        {"the archive file let go within the wait", "Archivi/Dati7.pgm", true},
        {"the archive file held past the wait", "Archivi/Dati7.pgm", false},
        {"the backup copy held past the wait", "Backup/Dati7.pgm", false},
    };
    ScegliLingua(3);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        esiti.clear();
        aggiungi({7, "Rossi"});
        creaFile(7);
        for (const QString& database : {dati.archivi("Dati7.pgm"), dati.path("Backup/Dati7.pgm")})
            os::copyFile(dati.archivi("Dati.pgm"), database);
        const QString tenuto = dati.path(c.tenuto);
        const bool lista = tenuto == dati.archivi("LstInstall.pgm");
        // Let go within the wait: a wait far longer than the other program's, ended by its commit.
        AttesaBreve attesa(c.entroLAttesa ? 120000 : 600);
        DbInstall = dao::Database::open(dati.archivi("LstInstall.pgm"));  // waits as long
        FileTenuto shell(tenuto, lista ? riga : codice, FileTenuto::Presa::Scrittura);
        ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
        ASSERT_TRUE(dao::hasJournal(tenuto));
        auto w = apri(7);
        digita(w, "7");
        if (c.entroLAttesa) {
            shell.rilascia(150);
            w->cmdOk->click();
        } else {
            okNonElimina(w, "'" + tenuto
                                + "': le fichier est utilisé par un autre programme : réessayer quand l'autre programme "
                                  "l'aura libéré");
            EXPECT_EQ(fileRimasti(7).size(), 4);
            EXPECT_TRUE(dao::hasJournal(tenuto));
            shell.rilascia();
            shell.attendiFine();
            if (lista)
                EXPECT_EQ(campo(7, "Tel").toString(), "X");
            else
                EXPECT_EQ(dao::Database::open(tenuto)->scalar("SELECT CodTrasm FROM Codici").toString(), "333");
            w->cmdOk->click();
        }
        shell.attendiFine();
        EXPECT_FALSE(shell.uscita().contains("rror")) << shell.uscita().toStdString();
        EXPECT_EQ(esiti, QList<int16_t>{1});
        EXPECT_EQ(idInArchivio(), QList<int32_t>{});
        EXPECT_EQ(fileRimasti(7), QStringList());
        EXPECT_FALSE(dao::hasJournal(tenuto));
    }
    ScegliLingua(1);
}

TEST_F(Deletion, CancelAndCloseBoxReportZeroOnceAndDeleteNothing)
{
    aggiungi({7, "Rossi"});
    creaFile(7);
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "ANNULLA");
        esiti.clear();
        auto w = apri(7);
        digita(w, "7");
        if (closeBox)
            EXPECT_TRUE(w->closeBox());
        else
            QTest::keyClick(w->txtNum, Qt::Key_Escape);
        EXPECT_EQ(esiti, QList<int16_t>{0});
        EXPECT_EQ(idInArchivio(), QList<int32_t>{7});
        EXPECT_EQ(fileRimasti(7).size(), 4);
    }
}

TEST_F(Deletion, AnArchiveThatCannotBeReadIsToldAndTheDialogReportsZero)
{
    aggiungi({7, "Rossi"});
    DbInstall->close();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK);
    auto w = apri(7);
    QTest::qWait(0);
    EXPECT_EQ(esiti, QList<int16_t>{0});
    EXPECT_TRUE(w.isNull() || !w->isLoaded());
    DbInstall = dao::Database::open(dati.archivi("LstInstall.pgm"));
}
