#include "tests/archive/ArchivioInstallazioni.h"

#include "archive/frmElimInst.h"
#include "platform/os/Files.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/SpazioProprio.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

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
    void fileBloccati(bool solaLettura);  // deletes installation 12 while some files cannot go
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

// Files that cannot be removed: a folder full of things where the strips file should be, or the
// whole Archivi folder mounted read-only.
void Deletion::fileBloccati(bool solaLettura)
{
    {
        aggiungi({12, "Neri"});
        creaFile(12);
        QStringList bloccati{"Strip12.pgm"};
        std::optional<SolaLetturaMontata> archivi;
        if (solaLettura) {
            archivi.emplace(dati.archivi());
            if (!archivi->montata())
                GTEST_SKIP() << "the system lets no folder be made read-only here";
            bloccati = QStringList{"Dati12.pgm", "Dati12.txt", "Strip12.pgm"};
        } else {
            QFile::remove(dati.archivi("Strip12.pgm"));
            QDir().mkpath(dati.archivi("Strip12.pgm/dentro"));
        }
        auto w = apri(12);
        digita(w, "12");
        {
            ui::MsgBoxScript script;
            script.expect(ui::Answer::OK, msgFileNonEliminati);
            w->cmdOk->click();
            const ui::ShownDialog& avviso = script.shown().at(0);
            EXPECT_EQ(avviso.icon, ui::Icon::Exclamation);
            for (const QString& file : bloccati)
                EXPECT_TRUE(avviso.text.contains(dati.archivi(file))) << file.toStdString();
        }
        EXPECT_TRUE(esiti.isEmpty());
        EXPECT_TRUE(w->isLoaded());
        EXPECT_EQ(idInArchivio(), QList<int32_t>{12});
        EXPECT_EQ(fileRimasti(12), bloccati);

        // Once the files can go, OK finishes the deletion.
        if (archivi)
            archivi.reset();
        else
            QDir(dati.archivi("Strip12.pgm")).removeRecursively();
        w->cmdOk->click();
        EXPECT_EQ(esiti, QList<int16_t>{1});
        EXPECT_EQ(idInArchivio(), QList<int32_t>{});
        EXPECT_EQ(fileRimasti(12), QStringList());
    }
}

TEST_F(Deletion, AFileThatCannotBeRemovedIsNamedAndTheRowStays) { fileBloccati(false); }

TEST_F(Deletion, FilesOfAReadOnlyFolderAreNamedAndTheRowStays)
{
    if (!RipetutoInSpazioProprio())
        fileBloccati(true);
}

// Another program with a write under way on one of the installation's databases (the sqlcipher
// shell: BEGIN and an INSERT, not committed): OK waits for it. Let go within the wait, the
// installation goes. Still held after the wait, the file is named in use in the user's language,
// no file goes (nor the other program's journal) and the row stays; the other program's commit
// succeeds, and OK again deletes it all.
TEST_F(Deletion, OkWaitsForAWriteAnotherProgramHasUnderWayThenNamesTheFileInUse)
{
    const struct {
        const char* caso;
        const char* tenuto;
        bool entroLAttesa;
    } casi[] = {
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
        AttesaBreve attesa(600);
        FileTenuto shell(tenuto, "INSERT INTO Codici (LocMem, CodTrasm, U_Man) VALUES (1, '333', ' ');",
                         FileTenuto::Presa::Scrittura);
        ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
        ASSERT_TRUE(dao::hasJournal(tenuto));
        auto w = apri(7);
        digita(w, "7");
        if (c.entroLAttesa) {
            shell.rilascia(150);
            w->cmdOk->click();
        } else {
            {
                ui::MsgBoxScript script;
                script.expect(ui::Answer::OK, "Impossible d'effacer les fichiers suivants");
                w->cmdOk->click();
                EXPECT_EQ(script.shown().at(0).text,
                          "Impossible d'effacer les fichiers suivants; l'installation reste dans l'archive:\r\n'" + tenuto
                              + "': le fichier est utilisé par un autre programme : réessayer quand l'autre programme "
                                "l'aura libéré");
            }
            EXPECT_TRUE(esiti.isEmpty());
            EXPECT_TRUE(w->isLoaded());
            EXPECT_EQ(idInArchivio(), QList<int32_t>{7});
            EXPECT_EQ(fileRimasti(7).size(), 4);
            EXPECT_TRUE(dao::hasJournal(tenuto));
            shell.rilascia();
            shell.attendiFine();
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
