#include "tests/transfer/ArchivioFixture.h"

#include "archive/frmElimInst.h"
#include "codelist/frmFileCommenti.h"
#include "platform/Causa.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "tests/support/DiscoPieno.h"
#include "transfer/frmImpData.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <cerrno>
#include <optional>
#include <utility>

namespace {

class NewInstallation : public ArchivioTest {
protected:
    QPointer<frmImpData> apri(int32_t id, const QString& pin = {})
    {
        QPointer<frmImpData> w = new frmImpData;
        w->ID = id;
        w->TipoMem = 2;
        w->PINPalm = pin;
        QObject::connect(w, &frmImpData::Chiudi, [this](int16_t m, int32_t id) { esiti << qMakePair(m, id); });
        w->Show();
        return w;
    }
    QList<QPair<int16_t, int32_t>> esiti;
    os::TestClock orologio{QDate(2026, 3, 14)};
};

}  // namespace

TEST_F(NewInstallation, NextNumberIsTakenAtOkWithTheRowAndTheEmptyCodeFile)
{
    aggiungiInstallazione(5, "occupato", 1);  // the counter's number is taken: the next free one is offered
    auto w = apri(0, "0123456789ABCDEF");
    EXPECT_EQ(w->txtID->text(), "6");
    EXPECT_EQ(w->txtNome->maxLength(), dimensioni::Nome);
    EXPECT_EQ(w->txtCommenti->maxLength(), dimensioni::Commenti);
    QTest::keyClicks(w->txtNome, "Condominio Rossi");
    QTest::keyClicks(w->txtVia, "  via Roma ");
    w->cmdOk->click();
    ASSERT_EQ(esiti.size(), 1);
    EXPECT_EQ(esiti[0], qMakePair(int16_t(1), int32_t(6)));
    EXPECT_EQ(campo(6, "Nome").toString(), "Condominio Rossi");
    EXPECT_EQ(campo(6, "Indir").toString(), "  via Roma ");
    EXPECT_EQ(campo(6, "DataMod").toString(), "14-03-2026");
    EXPECT_EQ(campo(6, "TipoMem").toInt(), 2);
    EXPECT_EQ(campo(6, "PIN").toString(), "0123456789ABCDEF");
    EXPECT_EQ(LeggiIdProg(), 7);  // past the number taken
    auto codici = dao::Database::open(dati.archivi("Dati6.pgm"));
    EXPECT_EQ(codici->scalar("SELECT COUNT(*) FROM Codici").toInt(), 0);
    EXPECT_TRUE(w->isLoaded());  // the opener unloads it
    w->Unload();
    EXPECT_EQ(esiti.size(), 1);
}

TEST_F(NewInstallation, GivenNumberNeverTouchesTheCounterAndAnEmptyPinIsNotWritten)
{
    auto w = apri(321);
    EXPECT_EQ(w->txtID->text(), "321");
    w->txtNome->setText("x");
    w->cmdOk->click();
    EXPECT_EQ(esiti.value(0), qMakePair(int16_t(1), int32_t(321)));
    EXPECT_EQ(LeggiIdProg(), prossimo);
    EXPECT_TRUE(campo(321, "PIN").isNull());
}

TEST_F(NewInstallation, CancelEscAndCloseBoxReportZeroAndWriteNothing)
{
    auto w = apri(0);
    w->txtNome->setText("x");
    w->cmdAnnulla->click();
    auto w2 = apri(0);
    EXPECT_EQ(w2->txtID->text(), "5");  // the same number is offered again
    QTest::keyClicks(w2->txtNome, "Rossi");
    QTest::keyClick(w2->txtNome, Qt::Key_Escape);  // ANNULLA's key, whatever its caption's letter
    auto w3 = apri(0);
    EXPECT_TRUE(w3->closeBox());
    EXPECT_EQ(esiti, (QList<QPair<int16_t, int32_t>>{{0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(righe(), 0);
    EXPECT_EQ(LeggiIdProg(), prossimo);
}

TEST_F(NewInstallation, MandatoryFieldsStopOkButBlanksPassAndHiddenProvinceIsNotAsked)
{
    DataFolder::campiObbligatori({1, 0, 0, 0, 0, 1, 0, 0, 0});
    auto w = apri(0);
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgObblNome);
        w->cmdOk->click();
        EXPECT_TRUE(w->txtNome->hasFocus() || !w->isActiveWindow());
    }
    w->txtNome->setText(" ");
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgObblProvincia);
        w->cmdOk->click();
    }
    EXPECT_TRUE(esiti.isEmpty());
    EXPECT_EQ(righe(), 0);
    w->Unload();

    ScegliLingua(4);
    esiti.clear();
    auto tedesco = apri(0);
    tedesco->txtNome->setText(" ");
    tedesco->cmdOk->click();
    EXPECT_EQ(esiti.value(0).first, 1);
}

// A backup cut short by a kill counts as none: the dialog stays with what was typed, and OK once the
// template is back creates the installation.
TEST_F(NewInstallation, MissingTemplateIsRestoredFromASoundBackupOrReportedWithNothingCreated)
{
    QFile::rename(dati.archivi("Dati.pgm"), dati.path("Backup/Dati.pgm"));
    auto w = apri(0);
    w->txtNome->setText("x");
    w->cmdOk->click();
    EXPECT_EQ(esiti.value(0).first, 1);
    EXPECT_TRUE(QFile::exists(dati.archivi("Dati.pgm")));
    w->Unload();

    const QByteArray modello = DataFolder::read(dati.archivi("Dati.pgm"));
    QFile::remove(dati.archivi("Dati.pgm"));
    DataFolder::write(dati.path("Backup/Dati.pgm"), modello.left(modello.size() / 2));
    esiti.clear();
    auto w2 = apri(0);
    w2->txtNome->setText("y");
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "'Dati.pgm': " + msgFileNonTrovato + "\r\n\r\n" + msgInstallazioneNonCreata);
        w2->cmdOk->click();
    }
    EXPECT_TRUE(esiti.isEmpty());
    ASSERT_TRUE(w2->isLoaded());
    EXPECT_EQ(w2->txtNome->text(), "y");
    EXPECT_EQ(righe(), 1);  // no row for the failed one
    EXPECT_EQ(LeggiIdProg(), 6);

    DataFolder::write(dati.path("Backup/Dati.pgm"), modello);
    w2->cmdOk->click();
    EXPECT_EQ(esiti, (QList<QPair<int16_t, int32_t>>{{1, 6}}));
    EXPECT_EQ(campo(6, "Nome").toString(), "y");
    EXPECT_EQ(LeggiIdProg(), 7);
}

// The counter's write, or the template's copy into the new code file, failing after its rename (the
// sync of its folder, as a disk that reports an error late), or the counter's refused before it (a
// full disk): the installation is not created, no code file stays, and the counter stands where it
// stood (put back only when it moved), so that OK once the cause is gone creates the installation
// under the number shown and moves the counter on by one: no number is skipped, and none is handed
// out twice.
TEST_F(NewInstallation, ACounterWriteThatFailsAfterOrBeforeItsRenameLeavesTheCounterAsItWas)
{
    const QString contatore = dati.archivi("Idprog.reg");
    const struct {
        const char* caso;
        QString file;  // the file that fails
        bool pienoPrima;
        QString causa;
    } casi[] = {
        {"the counter failing after its rename", contatore, false, platform::CausaSistema(EIO)},
        {"the code file failing after its rename", dati.archivi("Dati5.pgm"), false, platform::CausaSistema(EIO)},
        {"the counter refused before its rename by a full disk", contatore, true, FileTroppoGrande()},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        esiti.clear();
        ScriviIdProg(prossimo);
        auto w = apri(0);
        w->txtNome->setText("x");
        {
            std::optional<DiscoCheSiRiempie> pieno;
            if (c.pienoPrima)
                pieno.emplace(c.file);
            bool fallita = false;
            os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
                if (!c.pienoPrima && passo == os::DiskStep::Renamed && percorso == c.file && !std::exchange(fallita, true))
                    throw os::FileError("'" + c.file + "': " + c.causa);
            });
            ui::MsgBoxScript script;
            script.expect(ui::Answer::OK, "'" + c.file + "': " + c.causa + "\r\n\r\n" + msgInstallazioneNonCreata);
            w->cmdOk->click();
            os::setDiskObserver({});
            EXPECT_TRUE(fallita || (pieno && pieno->pieno()));
        }
        EXPECT_TRUE(esiti.isEmpty());
        EXPECT_EQ(LeggiIdProg(), prossimo);
        EXPECT_EQ(righe(), 0);
        EXPECT_FALSE(QFile::exists(dati.archivi("Dati5.pgm")));

        w->cmdOk->click();
        EXPECT_EQ(esiti, (QList<QPair<int16_t, int32_t>>{{1, 5}}));
        EXPECT_EQ(LeggiIdProg(), prossimo + 1);
        w->Unload();
        DbInstall->execute("DELETE FROM Installazioni");
        os::removeIfPresent(dati.archivi("Dati5.pgm"));
    }
}

// The template's copy into the new code file failing once in place (the sync of its folder), with
// the disk then refusing to delete it: the file stays, known as the dialog's own, so that OK once
// the cause is gone replaces it and creates the installation, instead of refusing the number for a
// code file without its installation.
TEST_F(NewInstallation, ACodeFileInPlaceThatCannotBeTakenAwayIsReplacedByTheNextOk)
{
    const QString archivio = dati.archivi("Dati5.pgm");
    auto w = apri(0);
    w->txtNome->setText("x");
    {
        bool inPosto = false;
        os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
            if (passo == os::DiskStep::Renamed && percorso == archivio && !std::exchange(inPosto, true))
                throw os::FileError("'" + archivio + "': " + platform::CausaSistema(EIO));
        });
        os::setFileGuard([&](const QString& percorso) {
            if (inPosto && percorso == archivio)
                throw os::FileError("'" + archivio + "': " + platform::CausaSistema(EROFS));
        });
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgInstallazioneNonCreata);
        w->cmdOk->click();
        os::setDiskObserver({});
        dao::guardFileOperations();
        EXPECT_TRUE(inPosto);
    }
    EXPECT_TRUE(esiti.isEmpty());
    EXPECT_EQ(righe(), 0);
    EXPECT_TRUE(QFile::exists(archivio));

    w->cmdOk->click();
    EXPECT_EQ(esiti, (QList<QPair<int16_t, int32_t>>{{1, 5}}));
    EXPECT_EQ(campo(5, "Nome").toString(), "x");
    EXPECT_EQ(LeggiIdProg(), prossimo + 1);
}

// The row refused by a disk that fails under the list, and the counter then put back with only the
// sync of its folder failing: the counter is back where it stood, so that OK once the disk works
// moves it on past the number it creates.
TEST_F(NewInstallation, ACounterPutBackWhoseFolderSyncAloneFailedMovesOnAgainAtTheNextOk)
{
    const QString contatore = dati.archivi("Idprog.reg");
    auto w = apri(0);
    w->txtNome->setText("x");
    {
        DiscoCheSiGuasta guasto(dati.archivi("LstInstall.pgm"));
        int scritture = 0;
        os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
            if (passo == os::DiskStep::Renamed && percorso == contatore && ++scritture == 2)  // the put-back
                throw os::FileError("'" + contatore + "': " + platform::CausaSistema(EIO));
        });
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgInstallazioneNonCreata);
        w->cmdOk->click();
        os::setDiskObserver({});
        EXPECT_TRUE(guasto.guasto());
        EXPECT_EQ(scritture, 2);
    }
    EXPECT_TRUE(esiti.isEmpty());
    EXPECT_EQ(LeggiIdProg(), prossimo);

    w->cmdOk->click();
    EXPECT_EQ(esiti, (QList<QPair<int16_t, int32_t>>{{1, 5}}));
    EXPECT_EQ(LeggiIdProg(), prossimo + 1);
}

// A kill after the code file of installation 5 was put in place and before its row: 5 stays
// unlisted with its file, and the counter passes it by. The installation OK then creates leaves
// the counter past its own number, so that once it is deleted its number is not offered again.
TEST_F(NewInstallation, ANumberTakenPastAnUnlistedCodeFileIsNeverOfferedAgain)
{
    os::copyFile(dati.archivi("Dati.pgm"), dati.archivi("Dati5.pgm"));
    auto w = apri(0);
    EXPECT_EQ(w->txtID->text(), "6");
    w->txtNome->setText("x");
    w->cmdOk->click();
    EXPECT_EQ(esiti, (QList<QPair<int16_t, int32_t>>{{1, 6}}));
    w->Unload();
    EXPECT_GT(LeggiIdProg(), 6);

    QPointer<frmElimInst> eliminazione = new frmElimInst;
    eliminazione->NumId = 6;
    eliminazione->Show();
    QTest::keyClicks(eliminazione->txtNum, "6");
    eliminazione->cmdOk->click();
    ASSERT_EQ(righe(), 0);
    ASSERT_FALSE(QFile::exists(dati.archivi("Dati6.pgm")));
    auto dopo = apri(0);
    EXPECT_EQ(dopo->txtID->text(), "7");
}

TEST_F(NewInstallation, NumberAlreadyArchivedIsRefusedBeforeAnythingIsWritten)
{
    aggiungiInstallazione(40, "esistente", 2);
    DataFolder::write(dati.archivi("Dati40.pgm"), "codici della 40");
    auto w = apri(40);
    w->txtNome->setText("doppione");
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "40");
    w->cmdOk->click();
    EXPECT_TRUE(esiti.isEmpty());
    EXPECT_TRUE(w->isLoaded());  // ANNULLA is the user's
    EXPECT_EQ(righe(), 1);
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati40.pgm")), "codici della 40");
}

// The codes of an installation whose row was lost (its code file, or only its Backup copy): the
// counter passes its number by, and the same number given by a memory is refused naming the file
// that would be emptied. A missing code file with a damaged Backup copy: both named. Nothing changes.
TEST_F(NewInstallation, ANumberWhoseCodeFileIsStillThereIsPassedByOrRefusedNamingTheFile)
{
    const QByteArray codici = DataFolder::read(dati.archivi("Dati.pgm")), danneggiato(4096, 'x');
    const QString archivio = dati.archivi("Dati5.pgm"), backup = dati.path("Backup/Dati5.pgm");
    const struct {
        const char* caso;
        QByteArray archivio, backup;  // "" = no file
        QStringList nominati;
        QString testo;
    } casi[] = {
        {"code file and Backup copy", codici, codici, {archivio}, msgFileSenzaInstallazione},
        {"the Backup copy alone", {}, codici, {backup}, msgFileSenzaInstallazione},
        {"a damaged Backup copy alone", {}, danneggiato, {archivio, backup}, msgCopiaBackupDanneggiata},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        QFile::remove(archivio);
        QFile::remove(backup);
        if (!caso.archivio.isEmpty())
            DataFolder::write(archivio, caso.archivio);
        DataFolder::write(backup, caso.backup);

        auto contatore = apri(0);
        EXPECT_EQ(contatore->txtID->text(), "6");
        contatore->Unload();

        esiti.clear();
        auto w = apri(5);
        w->txtNome->setText("x");
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, caso.testo);
        w->cmdOk->click();
        script.verify();
        ASSERT_EQ(script.shown().size(), 1u);
        for (const QString& file : caso.nominati)
            EXPECT_TRUE(script.shown().at(0).text.contains("'" + QDir::toNativeSeparators(file) + "': "))
                << file.toStdString();
        EXPECT_TRUE(esiti.isEmpty());
        EXPECT_TRUE(w->isLoaded());
        w->Unload();
        EXPECT_EQ(righe(), 0);
        EXPECT_EQ(QFile::exists(archivio), !caso.archivio.isEmpty());
        if (!caso.archivio.isEmpty()) {
            EXPECT_EQ(DataFolder::read(archivio), caso.archivio);
        }
        EXPECT_EQ(DataFolder::read(backup), caso.backup);
        EXPECT_EQ(LeggiIdProg(), prossimo);
    }
}

TEST_F(NewInstallation, CommentsFileOpensWithTheBoxesAsTheyStand)
{
    auto w = apri(0);
    w->txtNome->setText("Villa");
    w->txtCitta->setText("Asti");
    w->cmdFileCom->click();
    EXPECT_TRUE(QFile::exists(dati.archivi("Dati5.txt")));
    EXPECT_FALSE(w->formEnabled());
    auto editor = w->findChildren<frmFileCommenti*>().value(0);
    if (!editor)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmFileCommenti*>(top); e && e->isLoaded())
                editor = e;
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->ID, 5);
    EXPECT_EQ(editor->Nome, "Villa");
    EXPECT_EQ(editor->Citta, "Asti");
    editor->rtbCommenti->setPlainText("cancello");
    editor->cmdOk->click();
    EXPECT_TRUE(w->formEnabled());
    w->cmdAnnulla->click();
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati5.txt")), "cancello");  // stays after ANNULLA
}

TEST_F(NewInstallation, LanguagesMoveOrHideTheCustomerFields)
{
    const auto x = [](QWidget* w) { return w->x(); };
    auto it = apri(0);
    EXPECT_LT(x(it->txtVia), x(it->txtNum));
    EXPECT_LT(x(it->txtCap), x(it->txtCitta));
    EXPECT_LT(x(it->txtCitta), x(it->txtProv));
    it->Unload();

    ScegliLingua(2);
    auto en = apri(0);
    EXPECT_LT(x(en->txtNum), x(en->txtVia));
    EXPECT_EQ(x(en->txtNum), x(en->txtID));
    EXPECT_LT(x(en->txtCitta), x(en->lblProv));
    EXPECT_LT(x(en->txtProv), x(en->txtCap));
    EXPECT_EQ(x(en->txtCap) + en->txtCap->width(), x(en->txtVia) + en->txtVia->width());
    en->Unload();

    for (int16_t lingua : {3, 4}) {
        ScegliLingua(lingua);
        auto w = apri(0);
        EXPECT_TRUE(w->txtProv->isHidden());
        EXPECT_TRUE(w->lblProv->isHidden());
        EXPECT_EQ(x(w->txtNum) < x(w->txtVia), lingua == 3);
        w->Unload();
    }
}

TEST_F(NewInstallation, NumberBeyondTheRangeIsReportedAndTheOpenerHearsOfIt)
{
    ScriviIdProg(40000);
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK);
    auto w = apri(0);
    EXPECT_EQ(esiti, (QList<QPair<int16_t, int32_t>>{{0, 0}}));
    EXPECT_FALSE(w && w->isLoaded());
    EXPECT_EQ(LeggiIdProg(), 40000);
}
