#include "tests/transfer/MemoriaFixture.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/InizioVisibile.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/NuovaNonCreata.h"

#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "codes/frmAddCod.h"
#include "codes/frmElimCod.h"
#include "codes/frmImpCod.h"
#include "codes/frmVisualComp.h"
#include "core/Conversioni.h"
#include "core/Password.h"
#include "link/FormatoMemoria.h"
#include "link/PinDigest.h"
#include "link/Strip.h"
#include "link/frmPIN.h"
#include "platform/Causa.h"
#include <QDir>
#include "tests/support/QtPrint.h"
#include "transfer/frmImpData.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QTest>

namespace {

// The editor driven from the installation list, as the user opens it.
class InstallationEditor : public MemoriaTest {
protected:
    void TearDown() override
    {
        MemoriaTest::TearDown();
        if (lista)
            lista->Unload();
    }
    // The list on the installation `id` and MODIFICA, with the editor's start run at once.
    frmDownLoad* modifica(int32_t id)
    {
        lista = frmLstInstall::Mostra();
        for (int r = 0; r < lista->dbgrdInstall->model()->rowCount(); ++r)
            if (lista->dbgrdInstall->model()->index(r, 0).data().toInt() == id)
                lista->dbgrdInstall->setCurrentIndex(lista->dbgrdInstall->model()->index(r, 1));
        lista->cmdDownLoad->click();
        return avvia();
    }
    frmDownLoad* avvia()
    {
        frmDownLoad* ed = lista->editor();
        EXPECT_TRUE(ed);
        EXPECT_FALSE(lista->formEnabled());
        ed->tmrShow.fire();
        return ed;
    }
    // The database password on (the archive made ready for it as at start) or off.
    void passwordDatabase(bool attiva)
    {
        AggiornaLstInstall();
        PassDb = ImpostaPassDb(attiva ? "segreta" : "");
    }
    void doppioClic(frmDownLoad* ed, int riga, int colonna)
    {
        QTableView* g = ed->dbgrdDati;
        const QRect cella = g->visualRect(g->model()->index(riga, colonna));
        // A double click as the system delivers it: press, release, then the double-click press.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    }
    void scrivi(frmDownLoad* ed, int riga, int colonna, const QString& testo)
    {
        QTableView* g = ed->dbgrdDati;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a cell editor closed before
        QLineEdit* cella = digitaInCella(g, riga, colonna, testo);
        ASSERT_TRUE(cella);
        QTest::keyClick(cella, Qt::Key_Return);
        QCoreApplication::processEvents();  // the cell hands its text over from the event loop
    }
    QStringList codici(const QString& file)
    {
        QStringList out;
        for (const QVariantMap& r : righeCodici(file))
            out << r["CodTrasm"].toString() + ":" + r["ChA"].toString() + r["ChB"].toString() + r["ChC"].toString() +
                       r["ChD"].toString() + ":" + r["CogUte"].toString();
        return out;
    }
    // A list of three codes in the editor: the range deleted with "Compatta" ticked (no box at
    // all), SALVA SU DATABASE, and the codes then in the archive.
    QStringList compattaESalva(const QString& da, const QString& a)
    {
        archivio(40001, {{1001, true}, {1002, false, true}, {1003, false, false, true}});
        frmDownLoad* ed = modifica(40001);
        ed->cmdElimCod->click();
        auto* dlg = aperta<frmElimCod>();
        if (!dlg)
            return {"no dialog"};
        QTest::keyClicks(dlg->txtLocIn, da);
        QTest::keyClicks(dlg->txtLocFine, a);
        dlg->chkCompatta->setChecked(true);
        dlg->cmdOK->click();
        EXPECT_TRUE(ed->formEnabled());
        EXPECT_EQ(ed->dbgrdDati->model()->rowCount(), 3 - (a.toInt() - da.toInt() + 1));
        ed->cmdSaveToDb->click();
        EXPECT_FALSE(lista->editor());
        return codici(archivioDi(40001));
    }
    QString archivioDi(int32_t id) { return dati.archivi(NomeDatiInstallazione(id)); }
    QString copiaDi(const QString& cartella, int32_t id) { return dati.path(cartella + "/" + NomeDatiInstallazione(id)); }
    // NUOVA INSTALLAZIONE (1000 codes) from the list, a name typed and OK: the editor on it.
    frmDownLoad* nuova()
    {
        lista = frmLstInstall::Mostra();
        lista->cmdNewMille->click();
        frmDownLoad* ed = avvia();
        auto* dati = aperta<frmImpData>();
        if (!dati)
            return nullptr;
        dati->txtNome->setText("Bäckerei Groß");
        dati->cmdOk->click();
        return ed;
    }
    // One code without channels added through the add-codes dialog.
    void aggiungi(frmDownLoad* ed, const QString& codice)
    {
        ed->cmdAddCod->click();
        auto* add = aperta<frmAddCod>();
        ASSERT_TRUE(add);
        QTest::keyClicks(add->txtNumTrasm, "1");
        QTest::keyClicks(add->txtCodPart, codice);
        add->cmdOK->click();
    }
    // `pulsante` pressed while another program holds the installations' list past the wait, changing
    // it or reading it: one box names the list as in use and ends with `esito`.
    void conListaTenuta(QAbstractButton* pulsante, FileTenuto::Presa presa, const QString& esito)
    {
        const bool scrive = presa == FileTenuto::Presa::Scrittura;
        FileTenuto shell(dati.archivi("LstInstall.pgm"), scrive ? "UPDATE Installazioni SET Nome = Nome;" : "", presa);
        ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        pulsante->click();
        boxes.verify();
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString detto = boxes.shown().at(0).text;
        EXPECT_TRUE(detto.startsWith("'" + QDir::toNativeSeparators(dati.archivi("LstInstall.pgm")) + "': "
                                     + platform::TestoCausa(platform::Causa::InUso)))
            << detto.toStdString();
        EXPECT_TRUE(detto.endsWith(esito)) << detto.toStdString();
    }

    QPointer<frmLstInstall> lista;
};

}  // namespace

TEST_F(InstallationEditor, ANewInstallationTypedByHandIsSavedAndTheListStandsOnIt)
{
    archivio(3, {{1001, true}});
    lista = frmLstInstall::Mostra();
    lista->cmdNewMille->click();
    frmDownLoad* ed = avvia();
    auto* dati = aperta<frmImpData>();
    ASSERT_TRUE(dati);
    EXPECT_FALSE(ed->formEnabled());
    QTest::keyClicks(dati->txtNome, "Condominio D'Amico");
    dati->cmdOk->click();
    EXPECT_TRUE(ed->formEnabled());
    EXPECT_EQ(ed->txtDati[0]->text(), "5");
    EXPECT_EQ(ed->txtDati[1]->text(), "Condominio D'Amico");
    EXPECT_EQ(ed->txtDati[10]->text(), "1000" + capParolaCodici + "(24LC64)");
    EXPECT_EQ(ed->txtDati[9]->text(), "1000");
    EXPECT_TRUE(QFile::exists(PercorsoStrip(5)));

    ed->cmdAddCod->click();
    auto* add = aperta<frmAddCod>();
    ASSERT_TRUE(add);
    QTest::keyClicks(add->txtNumTrasm, "2");
    QTest::keyClicks(add->txtCodPart, "5000");
    add->cmdOK->click();
    EXPECT_EQ(ed->txtDati[9]->text(), "998");
    ed->cmdSaveToDb->click();

    EXPECT_FALSE(lista->editor());
    EXPECT_TRUE(lista->formEnabled());
    EXPECT_EQ(codici(archivioDi(5)), (QStringList{"5000:    :", "5001:    :"}));
    EXPECT_EQ(codici(copiaDi("Backup", 5)), codici(archivioDi(5)));
    EXPECT_TRUE(QFile::exists(copiaDi("Old", 5)));
    EXPECT_FALSE(QFile::exists(copia()));
    const QModelIndex corrente = lista->dbgrdInstall->currentIndex();
    EXPECT_EQ(corrente.siblingAtColumn(0).data().toInt(), 5);  // the list was read again
    EXPECT_TRUE(lista->cmdDownLoad->isEnabled());
}

// A new 1000-code installation that cannot be made (the data folder read-only, a full disk, the
// archive being changed by another program): the box says so in German, the dialog keeps the typed
// name and the editor waits behind it; OK once the cause is gone makes the installation and the
// editor opens its empty list.
TEST_F(InstallationEditor, ANewInstallationThatCannotBeMadeKeepsTheDialogForOkAgain)
{
    if (RipetutoInSpazioProprio())
        return;
    ScegliLingua(4);
    AttesaBreve attesa;
    ApriLstInstall();  // with the short wait
    lista = frmLstInstall::Mostra();
    lista->cmdNewMille->click();
    frmDownLoad* ed = avvia();
    auto* nuova = aperta<frmImpData>();
    ASSERT_TRUE(nuova);
    nuova->txtNome->setText("Müller Straße");  // keyClicks types ASCII only
    nuova->txtCitta->setText("Köln");
    OkSenzaInstallazione(nuova, dati.archivi());
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_FALSE(ed->formEnabled());

    nuova->cmdOk->click();
    EXPECT_TRUE(ed->formEnabled());
    EXPECT_EQ(ed->txtDati[0]->text(), "5");
    EXPECT_EQ(ed->txtDati[1]->text(), "Müller Straße");
    EXPECT_EQ(campo(5, "Citta").toString(), "Köln");
    EXPECT_EQ(LeggiIdProg(), 6);
    EXPECT_EQ(ed->txtDati[9]->text(), "1000");
    EXPECT_TRUE(QFile::exists(archivioDi(5)));
}

// Installation 5's row lost (a list made afresh), its code file and Backup copy still there: the
// new installation takes the next number with no file, and installation 5's codes stay whole.
TEST_F(InstallationEditor, ANewInstallationNeverEmptiesTheCodeFileOfALostRow)
{
    archivio(5, {{1001, true}, {1002, false, true}, {1003}});
    QFile::copy(archivioDi(5), copiaDi("Backup", 5));
    DbInstall->execute("DELETE FROM Installazioni WHERE ID = 5");
    const QStringList codiciDella5 = codici(archivioDi(5));
    lista = frmLstInstall::Mostra();
    lista->cmdNewMille->click();
    frmDownLoad* ed = avvia();
    auto* dati = aperta<frmImpData>();
    ASSERT_TRUE(dati);
    EXPECT_EQ(dati->txtID->text(), "6");
    QTest::keyClicks(dati->txtNome, "Villa Nuova");
    dati->cmdOk->click();
    ed->cmdSaveToDb->click();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(codiciDella5.size(), 3);
    EXPECT_EQ(codici(archivioDi(5)), codiciDella5);
    EXPECT_EQ(codici(copiaDi("Backup", 5)), codiciDella5);
    EXPECT_FALSE(QFile::exists(copiaDi("Old", 5)));
    EXPECT_EQ(codici(archivioDi(6)), QStringList());
}

TEST_F(InstallationEditor, ACancelledNewInstallationClosesTheEditorAndCreatesNothing)
{
    lista = frmLstInstall::Mostra();
    EXPECT_FALSE(lista->cmdDownLoad->isEnabled());
    lista->cmdNew3Cento->click();
    avvia();
    aperta<frmImpData>()->cmdAnnulla->click();
    EXPECT_FALSE(lista->editor());
    EXPECT_TRUE(lista->formEnabled());
    EXPECT_EQ(righe(), 0);
    EXPECT_FALSE(lista->cmdDownLoad->isEnabled());
}

// Installation numbers are 32-bit: 40000 is edited and saved like any other.
TEST_F(InstallationEditor, CodesChannelsAndUserTextsAreSavedIntoTheArchiveWithOldAndBackupCopies)
{
    archivio(40000, {{1001, true}, {1002, false, true}, {0}});
    frmDownLoad* ed = modifica(40000);
    EXPECT_EQ(ed->txtDati[0]->text(), "40000");
    EXPECT_EQ(ed->txtDati[9]->text(), "998");  // 1000 − 3 rows + 1 free row
    EXPECT_TRUE(ed->txtTastiRx->isVisible());
    EXPECT_FALSE(ed->cmdVisualComp->isVisible());

    doppioClic(ed, 0, GrigliaCodici::colChB);
    scrivi(ed, 1, GrigliaCodici::colCogUte, "Bianchi");
    QTest::mouseDClick(ed->txtTastiRx, Qt::LeftButton);
    EXPECT_EQ(ed->txtTastiRx->text(), capTastiRxOff);
    EXPECT_EQ(codici(archivioDi(40000)).first(), "1001:X   :Rossi");  // only the working copy changed
    ed->cmdSaveToDb->click();

    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(codici(archivioDi(40000)), (QStringList{"1001:XX  :Rossi", "1002: X  :Bianchi", "---------:    :Rossi"}));
    EXPECT_EQ(codici(copiaDi("Old", 40000)), (QStringList{"1001:X   :Rossi", "1002: X  :Rossi", "---------:    :Rossi"}));
    EXPECT_EQ(codici(copiaDi("Backup", 40000)), codici(archivioDi(40000)));
    EXPECT_EQ(campo(40000, "TastiRX").toString(), "X");
    EXPECT_FALSE(QFile::exists(copia()));
    EXPECT_TRUE(lista->formEnabled());
}

// SALVA SU DATABASE by its Alt shortcut while a cell is still being typed (the focus stays in the
// cell): the text is saved with the rest, as a click on the button would have saved it.
TEST_F(InstallationEditor, SalvaByItsShortcutWhileACellIsTypedSavesTheText)
{
    archivio(40000, {{1001, true}, {1002, false, true}});
    frmDownLoad* ed = modifica(40000);
    ASSERT_TRUE(attiva(ed));
    QLineEdit* cella = digitaInCella(ed->dbgrdDati, 1, GrigliaCodici::colCogUte, "Bianchi");
    ASSERT_TRUE(cella);
    QTest::keySequence(cella, QKeySequence::mnemonic(ed->cmdSaveToDb->text()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lista->editor(); }));
    EXPECT_EQ(codici(archivioDi(40000)), (QStringList{"1001:X   :Rossi", "1002: X  :Bianchi"}));
}

TEST_F(InstallationEditor, LongCustomerDataShowFromTheirFirstCharacter)
{
    archivio(40000, {{1001, true}});
    datiLunghi(40000);
    frmDownLoad* ed = modifica(40000);
    for (const int i : {1, 4, 5, 10, 11})
        EXPECT_EQ(InizioNonVisibile(ed->txtDati[size_t(i)]), "");
}

TEST_F(InstallationEditor, CompactingUpToTheLastRowIsSaved)
{
    EXPECT_EQ(compattaESalva("2", "3"), QStringList{"1001:X   :Rossi"});
}

TEST_F(InstallationEditor, CompactingTheWholeListIsSaved)
{
    EXPECT_EQ(compattaESalva("1", "3"), QStringList());
}

TEST_F(InstallationEditor, ACommitThatFailsLeavesTheArchiveWholeAndTheEditorOnItsWorkingCopy)
{
    archivio(7, {{1001, true}});
    frmDownLoad* ed = modifica(7);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    // The previous version cannot be kept: the folder Old is a file.
    QDir(dati.path()).rmdir("Old");
    DataFolder::write(dati.path("Old"), "x");
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK);
    ed->cmdSaveToDb->click();
    boxes.verify();
    ASSERT_TRUE(lista->editor());
    EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X   :Rossi"});
    EXPECT_EQ(codici(copia()), QStringList{"1001:X X :Rossi"});
    EXPECT_EQ(ed->dbgrdDati->model()->rowCount(), 1);
    QFile::remove(dati.path("Old"));
    QDir(dati.path()).mkpath("Old");
    ed->cmdSaveToDb->click();  // the folder back: the same changes go in
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(righeCodici(archivioDi(7)).first()["ChC"].toString(), "X");
}

// SALVA SU DATABASE, in German, when a copy beside the code file cannot be written. A read-only
// Backup folder leaves codes and receiver keys saved: the box names
// Backup/Dati7.pgm with its true cause and says that only the backup copy was not written, and the
// editor closes. A read-only Old folder, or a full disk there, saves nothing: the box names
// Old/Dati7.pgm with its cause and says so and to press SALVA SU DATABASE again; the editor keeps
// the channel and the keys switched off, and SALVA SU DATABASE then stores both.
TEST_F(InstallationEditor, SalvaSuDatabaseWithACopyThatCannotBeWrittenSaysWhatWasSavedAndWhatToDo)
{
    if (RipetutoInSpazioProprio())
        return;
    ScegliLingua(4);
    archivio(7, {{1001, true}});
    const CopiaRifiutata casi[] = {
        {"Backup read-only", "Backup", true},
        {"Old read-only", "Old", true},
        {"a full disk at Old", "Old", false},
    };
    for (const CopiaRifiutata& caso : casi) {
        SCOPED_TRACE(caso.nome);
        DbInstall->execute("UPDATE Installazioni SET TastiRX = NULL");
        dao::Database::open(archivioDi(7))->execute("UPDATE Codici SET ChC = ' '");
        frmDownLoad* ed = modifica(7);
        doppioClic(ed, 0, GrigliaCodici::colChC);
        QTest::mouseDClick(ed->txtTastiRx, Qt::LeftButton);
        if (!salvaConCopiaRifiutata(ed->cmdSaveToDb, caso, 7, capSalvaSuDatabase))
            GTEST_SKIP() << "the system lets no folder be made read-only here";
        if (!caso.salvato()) {
            ASSERT_EQ(lista->editor(), ed);
            EXPECT_TRUE(ed->isEnabled() && ed->formEnabled());
            EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X   :Rossi"});
            EXPECT_TRUE(campo(7, "TastiRX").toString().trimmed().isEmpty());
            EXPECT_EQ(codici(copia()), QStringList{"1001:X X :Rossi"});
            EXPECT_EQ(ed->txtTastiRx->text(), capTastiRxOff);
            ed->cmdSaveToDb->click();
        }
        EXPECT_FALSE(lista->editor());
        EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X X :Rossi"});
        EXPECT_EQ(campo(7, "TastiRX").toString(), "X");
        lista->Unload();
    }
}

// SALVA SU DATABASE when the disk reports an error at the engine's own sync of the folder, once the
// commit's journal has gone: the commit has ended, so the box says that the data were saved, with
// the disk's error, never that nothing was; codes and receiver keys are stored, and the editor
// closes as after any save, with no question of changes to lose.
TEST_F(InstallationEditor, SalvaSuDatabaseWhoseCommitFailsOnlyAtTheFolderSyncSaysThatTheDataWereSaved)
{
    archivio(7, {{1001, true}});
    frmDownLoad* ed = modifica(7);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    QTest::mouseDClick(ed->txtTastiRx, Qt::LeftButton);
    salvaConSyncDelMotoreFallita(ed->cmdSaveToDb, NomeDatiInstallazione(7));
    EXPECT_FALSE(lista->editor());
    EXPECT_TRUE(lista->formEnabled());
    EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X X :Rossi"});
    EXPECT_EQ(codici(copiaDi("Backup", 7)), QStringList{"1001:X X :Rossi"});
    EXPECT_EQ(campo(7, "TastiRX").toString(), "X");
    EXPECT_FALSE(QFile::exists(copia()));
}

// SALVA while another program (the sqlcipher shell) has a change of the installation's file under
// way past the wait: the file is named in use, the box says that nothing was saved and to press
// SALVA SU DATABASE again, the editor stays on its working copy, and the other
// program's commit succeeds; once it is done, SALVA puts the editor's list in the file.
TEST_F(InstallationEditor, ACommitOnAFileAnotherProgramIsChangingNamesItInUseAndKeepsTheEdits)
{
    archivio(7, {{1001, true}});
    frmDownLoad* ed = modifica(7);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    AttesaBreve attesa(200);
    FileTenuto shell(archivioDi(7), "UPDATE Codici SET CogUte = 'SHELL';", FileTenuto::Presa::Scrittura);
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        ed->cmdSaveToDb->click();
        boxes.verify();
        EXPECT_EQ(boxes.shown().at(0).text, "'" + QDir::toNativeSeparators(archivioDi(7)) + "': "
                                                + platform::TestoCausa(platform::Causa::InUso) + "\r\n\r\n"
                                                + msgNienteSalvato.arg(TogliAmp(capSalvaSuDatabase)));
    }
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_TRUE(ed->isEnabled());
    EXPECT_EQ(codici(copia()), QStringList{"1001:X X :Rossi"});
    shell.rilascia();
    shell.attendiFine();
    EXPECT_FALSE(shell.uscita().contains("rror")) << shell.uscita().toStdString();
    EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X   :SHELL"});
    ed->cmdSaveToDb->click();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X X :Rossi"});
}

// SALVA SU DATABASE while another program has the installations' list past the wait, changing it or
// reading it: nothing is saved, and the box says so in German, naming the list and its cause; the
// editor keeps the code added and the receiver keys switched off. Once the list is free, SALVA SU
// DATABASE stores both. A new installation goes the same way.
TEST_F(InstallationEditor, SalvaSuDatabaseWithTheListHeldSavesNothingAndSalvaAgainStoresCodesAndKeys)
{
    ScegliLingua(4);
    AttesaBreve attesa(200);
    ApriLstInstall();  // with the short wait
    archivio(7, {{1001, true}});
    const struct {
        const char* nome;
        FileTenuto::Presa presa;
        bool nuova;
        QString codice;
    } casi[] = {
        {"the list being changed", FileTenuto::Presa::Scrittura, false, "5000"},
        {"the list being read", FileTenuto::Presa::Lettura, false, "6000"},
        {"a new installation, the list being changed", FileTenuto::Presa::Scrittura, true, "7000"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        DbInstall->execute("UPDATE Installazioni SET TastiRX = NULL");
        frmDownLoad* ed = caso.nuova ? nuova() : modifica(7);
        ASSERT_TRUE(ed);
        const int32_t id = ed->txtDati[0]->text().toInt();
        const QStringList prima = codici(archivioDi(id));
        const QStringList dopo = prima + QStringList{caso.codice + ":    :"};
        aggiungi(ed, caso.codice);
        QTest::mouseDClick(ed->txtTastiRx, Qt::LeftButton);
        conListaTenuta(ed->cmdSaveToDb, caso.presa, msgNienteSalvato.arg(TogliAmp(capSalvaSuDatabase)));
        ASSERT_EQ(lista->editor(), ed);
        EXPECT_TRUE(ed->isEnabled() && ed->formEnabled());
        EXPECT_EQ(ed->txtTastiRx->text(), capTastiRxOff);
        EXPECT_EQ(codici(copia()), dopo);
        EXPECT_EQ(codici(archivioDi(id)), prima);
        EXPECT_TRUE(campo(id, "TastiRX").toString().trimmed().isEmpty());

        ed->cmdSaveToDb->click();
        EXPECT_FALSE(lista->editor());
        EXPECT_EQ(codici(archivioDi(id)), dopo);
        EXPECT_EQ(campo(id, "TastiRX").toString(), "X");
        lista->Unload();
    }
}

// The list held by another program for a moment, let go well within the wait: SALVA SU DATABASE
// waits for it and stores the codes and the receiver keys together, without a box.
TEST_F(InstallationEditor, SalvaSuDatabaseWaitsForAListHeldForAMoment)
{
    AttesaBreve attesa(60000);
    ApriLstInstall();  // with the long wait
    archivio(7, {{1001, true}});
    frmDownLoad* ed = modifica(7);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    QTest::mouseDClick(ed->txtTastiRx, Qt::LeftButton);
    FileTenuto shell(dati.archivi("LstInstall.pgm"), "UPDATE Installazioni SET Nome = Nome;", FileTenuto::Presa::Scrittura);
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    shell.rilascia(300);
    ed->cmdSaveToDb->click();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X X :Rossi"});
    EXPECT_EQ(campo(7, "TastiRX").toString(), "X");
}

// The disk fails under the installations' list as SALVA SU DATABASE commits the receiver-keys mark,
// after the codes were saved: the box names the list with the disk's failure and says in French
// that the codes were saved and the RX Keys setting was not, and the editor goes on with the saved
// codes and the keys still off (nothing to ask at ANNULLA but the mark). SALVA SU DATABASE pressed
// again stores the mark.
TEST_F(InstallationEditor, AListThatFailsAfterTheCodesWereSavedIsToldAndSalvaAgainStoresTheKeys)
{
    ScegliLingua(3);
    archivio(7, {{1001, true}});
    frmDownLoad* ed = modifica(7);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    QTest::mouseDClick(ed->txtTastiRx, Qt::LeftButton);
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(dati.archivi("LstInstall.pgm")) + "': "
                                         + msgCausaErroreDisco + "\r\n");
        DiscoCheSiGuasta disco(dati.archivi("LstInstall.pgm"), 2);
        ed->cmdSaveToDb->click();
        EXPECT_TRUE(disco.guasto());
        boxes.verify();
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString detto = boxes.shown().at(0).text;
        EXPECT_TRUE(detto.endsWith(msgCodiciSalvatiTastiRxNo + "\r\n" + msgTastiRxRestano.arg(TogliAmp(capSalvaSuDatabase))))
            << detto.toStdString();
    }
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_TRUE(ed->isEnabled() && ed->formEnabled());
    EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X X :Rossi"});
    EXPECT_EQ(codici(copia()), codici(archivioDi(7)));
    EXPECT_EQ(ed->dbgrdDati->model()->index(0, GrigliaCodici::colChC).data().toString(), "X");
    EXPECT_EQ(ed->txtTastiRx->text(), capTastiRxOff);
    EXPECT_TRUE(campo(7, "TastiRX").toString().trimmed().isEmpty());

    ed->cmdSaveToDb->click();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(campo(7, "TastiRX").toString(), "X");
    EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X X :Rossi"});
}

// A commit that fails and leaves a working copy that cannot be opened again: both are told; the
// editor stays, writes nothing more (its receiver-keys mark included) and takes no input but its
// close box, whose question lets it go with the archive as it was.
TEST_F(InstallationEditor, ACommitThatFailsOnACopyThatCannotBeReopenedWritesNothingMore)
{
    archivio(7, {{1001, true}});
    frmDownLoad* ed = modifica(7);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    QTest::mouseDClick(ed->txtTastiRx, Qt::LeftButton);
    const QByteArray archivioPrima = DataFolder::read(archivioDi(7));
    salvaSuCopiaGuasta(ed->cmdSaveToDb, archivioDi(7));
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_FALSE(ed->isEnabled());
    EXPECT_TRUE(campo(7, "TastiRX").toString().trimmed().isEmpty());
    EXPECT_EQ(DataFolder::read(archivioDi(7)), archivioPrima);
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
        EXPECT_TRUE(ed->closeBox());
    }
    EXPECT_FALSE(lista->editor());
    EXPECT_TRUE(campo(7, "TastiRX").toString().trimmed().isEmpty());
    EXPECT_EQ(DataFolder::read(archivioDi(7)), archivioPrima);
}

// The working copy deleted behind the editor's back (by another program on the data folder): its
// edits are lost, and SALVA says so; the editor stays, nothing passes for saved, no file changes.
TEST_F(InstallationEditor, AWorkingCopyGoneBeforeSalvaIsToldAndNothingPassesForSaved)
{
    archivio(7, {{1001, true}});
    frmDownLoad* ed = modifica(7);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    const QByteArray archivioPrima = DataFolder::read(archivioDi(7));
    QFile::remove(copia());
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, QDir::toNativeSeparators(copia()) + "': " + msgFileNonTrovato);
        ed->cmdSaveToDb->click();
    }
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_FALSE(ed->isEnabled());
    EXPECT_EQ(DataFolder::read(archivioDi(7)), archivioPrima);
    EXPECT_FALSE(QFile::exists(copiaDi("Backup", 7)));
    EXPECT_FALSE(QFile::exists(copiaDi("Old", 7)));
}

TEST_F(InstallationEditor, AnnullaAsksOnlyWhenTheListChangedAndDropsTheWorkingCopy)
{
    archivio(7, {{1001, true}});
    struct Caso {
        const char* nome;
        bool cambia;
    };
    for (const Caso& caso : {Caso{"no change", false}, Caso{"a channel switched", true}}) {
        SCOPED_TRACE(caso.nome);
        frmDownLoad* ed = modifica(7);
        QTest::mouseDClick(ed->txtTastiRx, Qt::LeftButton);  // no change of the list
        ui::MsgBoxScript boxes;
        if (caso.cambia) {
            doppioClic(ed, 0, GrigliaCodici::colChD);
            boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
            ed->cmdChiudi->click();
            ASSERT_TRUE(lista->editor());
            boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
        }
        ed->cmdChiudi->click();
        boxes.verify();
        EXPECT_FALSE(lista->editor());
        EXPECT_TRUE(lista->formEnabled());
        EXPECT_FALSE(QFile::exists(copia()));
        EXPECT_EQ(codici(archivioDi(7)), QStringList{"1001:X   :Rossi"});
        EXPECT_TRUE(campo(7, "TastiRX").toString().trimmed().isEmpty());
        lista->Unload();
    }
}

// Any mark stored in TastiRX, not only "X", means the receiver's own keys are disabled.
TEST_F(InstallationEditor, TheReceiverKeysBoxShowsOffForAnyStoredMark)
{
    archivio(7, {{1001, true}});
    const struct {
        QVariant segno;
        QString mostrato;
    } casi[] = {{"X", capTastiRxOff}, {"x", capTastiRxOff}, {"1", capTastiRxOff},
                {"", capTastiRxOn},   {" ", capTastiRxOn},  {QVariant(), capTastiRxOn}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.segno.toString().toStdString());
        DbInstall->execute("UPDATE Installazioni SET TastiRX = ? WHERE ID = 7", {caso.segno});
        frmDownLoad* ed = modifica(7);
        EXPECT_EQ(ed->txtTastiRx->text(), caso.mostrato);
        ed->cmdChiudi->click();
        EXPECT_FALSE(lista->editor());
        lista->Unload();
    }
}

TEST_F(InstallationEditor, TheCloseBoxAsksTheSameQuestion)
{
    archivio(7, {{1001, true}});
    frmDownLoad* ed = modifica(7);
    doppioClic(ed, 0, GrigliaCodici::colChD);
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti).expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    EXPECT_FALSE(ed->closeBox());
    EXPECT_TRUE(ed->closeBox());
    EXPECT_FALSE(QFile::exists(copia()));
    EXPECT_TRUE(lista->formEnabled());
}

TEST_F(InstallationEditor, ThePinIsAskedOnlyWithTheDatabasePasswordAndAPinOtherThanTheSessions)
{
    const QString pin = CalcolaPin(4321);
    archivio(7, {{1001, true}}, 2, pin);
    struct Caso {
        const char* nome;
        bool passDb;
        QString sessione;
        QString digitato;  // "" no PIN window expected; "annulla" cancelled
        bool apre;
    };
    const Caso casi[] = {
        {"no database password", false, {}, {}, true},
        {"the session's PIN", true, pin, {}, true},
        {"the right PIN typed", true, {}, "4321", true},
        {"a wrong PIN, then cancelled", true, {}, "annulla", false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        passwordDatabase(caso.passDb);
        ImpostaPinSessione(caso.sessione);
        frmDownLoad* ed = modifica(7);
        auto* finestraPin = aperta<frmPIN>();
        EXPECT_EQ(finestraPin != nullptr, !caso.digitato.isEmpty());
        if (finestraPin) {
            EXPECT_EQ(ed->dbgrdDati->model(), nullptr);  // nothing shown behind the lock
            EXPECT_FALSE(ed->formEnabled());
            if (caso.digitato == "annulla") {
                ui::MsgBoxScript boxes;
                boxes.expect(ui::Answer::OK, msgPinErrato);
                QTest::keyClicks(finestraPin->txtPIN, "1111");
                finestraPin->cmdOk->click();
                finestraPin->cmdAnnulla->click();
            } else {
                QTest::keyClicks(finestraPin->txtPIN, caso.digitato);
                finestraPin->cmdOk->click();
            }
        }
        EXPECT_EQ(lista->editor() != nullptr, caso.apre);
        if (caso.apre) {
            EXPECT_TRUE(ed->formEnabled());
            EXPECT_EQ(ed->dbgrdDati->model()->rowCount(), 1);
            ed->cmdChiudi->click();
        }
        EXPECT_FALSE(QFile::exists(copia()));
        EXPECT_TRUE(lista->formEnabled());
        lista->Unload();
    }
}

TEST_F(InstallationEditor, ImportOffersOnlyOtherInstallationsTheUserMayOpen)
{
    const QString pin = CalcolaPin(4321);
    archivio(40000, {{1001, true}});
    archivio(8, {{2001, true}});
    archivio(9, {{3001, true}}, 2, CalcolaPin(9999));
    archivio(10, {{4001, true}}, 2, pin);
    archivio(11, {{5001, true}}, 1);  // another memory type
    passwordDatabase(true);
    ImpostaPinSessione(pin);
    frmDownLoad* ed = modifica(40000);
    ed->cmdImpCod->click();
    auto* imp = aperta<frmImpCod>();
    ASSERT_TRUE(imp);
    QStringList offerti;
    for (int i = 0; i < imp->dbcmbID->count(); ++i)
        offerti << imp->dbcmbID->itemText(i);
    EXPECT_EQ(offerti, (QStringList{"8", "10"}));
    imp->Unload();
    EXPECT_TRUE(ed->formEnabled());
}

TEST_F(InstallationEditor, AMissingCodeFileIsRestoredFromItsBackup)
{
    archivio(7, {{1001, true}});
    QFile::rename(archivioDi(7), copiaDi("Backup", 7));
    frmDownLoad* ed = modifica(7);
    EXPECT_EQ(ed->dbgrdDati->model()->rowCount(), 1);
    EXPECT_TRUE(QFile::exists(archivioDi(7)));
    ed->cmdChiudi->click();

    QFile::remove(archivioDi(7));
    QFile::remove(copiaDi("Backup", 7));
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, "'Dati7.pgm': " + msgFileNonTrovato);
    modifica(7);
    EXPECT_FALSE(lista->editor());
    EXPECT_TRUE(lista->formEnabled());
}

TEST_F(InstallationEditor, SalvaSuQuorixWritesTheListIntoTheMemoryAndCommitsIt)
{
    memoria({}, 0);
    archivio(40000, {{1001, true}, {1002, false, true}});
    frmDownLoad* ed = modifica(40000);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
    ed->cmdSalva->click();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, false, true, false, 1, 2));
    EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, false, true, false, false, 1, 2));
    EXPECT_EQ(righeCodici(archivioDi(40000)).first()["ChC"].toString(), "X");
    EXPECT_TRUE(QFile::exists(copiaDi("Backup", 40000)));
    EXPECT_FALSE(QFile::exists(copia()));
}

// Another program deletes the working copy while SALVA SU Quorix writes the memory (as its box about
// the header is open): the memory takes the list, the archive nothing. The box names the missing copy
// and says so; the installation keeps its date of update, and the editor, with no list left to save,
// closes without "DATI TRASFERITI".
TEST_F(InstallationEditor, AWorkingCopyDeletedDuringSalvaSuQuorixIsToldAndNothingPassesForArchived)
{
    memoria({}, 0);
    archivio(40000, {{1001, true}, {1002, false, true}});
    frmDownLoad* ed = modifica(40000);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    const QByteArray archivioPrima = DataFolder::read(archivioDi(40000));
    const QVariant dataMod = campo(40000, "DataMod");
    sim.addFault({sim::writeOf(0x0000), sim::FaultKind::Silence, 0, 3});  // one exchange's tries
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Retry, msgErroreScrittura + IndTestata).whileOpen([&] { QFile::remove(copia()); });
        boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(copia()) + "': " + msgFileNonTrovato + "\r\n\r\n"
                                         + msgMemoriaScrittaCopiaPersa);
        ed->cmdSalva->click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, false, true, false, 1, 2));
    EXPECT_EQ(DataFolder::read(archivioDi(40000)), archivioPrima);
    EXPECT_EQ(campo(40000, "DataMod"), dataMod);
    EXPECT_FALSE(QFile::exists(copiaDi("Old", 40000)));
}

// The disk fills up while SALVA SU Quorix stores the list it has just written into the memory (the
// archive file's copy to Old outgrows the room): the editor stays open on its working copy, with the
// text typed in it, and says that the memory was written and the archive not. SALVA SU Quorix
// pressed again once there is room stores the list.
TEST_F(InstallationEditor, AFullDiskAfterTheMemoryWriteKeepsTheEditorAndSalvaAgainStoresTheList)
{
    memoria({}, 0);
    archivio(40000, {{1001, true}, {1002, false, true}});
    Gonfia(archivioDi(40000));
    frmDownLoad* ed = modifica(40000);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    scrivi(ed, 1, GrigliaCodici::colCogUte, "Bianchi");
    salvaSuDiscoPieno(ed->cmdSalva, capSalvaSuPalmare, NomeDatiInstallazione(40000));
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_TRUE(ed->isEnabled() && ed->formEnabled());
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, false, true, false, 1, 2));
    EXPECT_EQ(ed->dbgrdDati->model()->index(1, GrigliaCodici::colCogUte).data().toString(), "Bianchi");

    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::Yes, msgMemoriaNonVuota).expect(ui::Answer::OK, msgDatiTrasferiti);
    ed->cmdSalva->click();
    boxes.verify();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(codici(archivioDi(40000)), (QStringList{"1001:X X :Rossi", "1002: X  :Bianchi"}));
    EXPECT_FALSE(QFile::exists(copia()));
}

// SALVA SU Quorix, in French, with the folder Old read-only (a disk remounted read-only): the memory
// takes the list, the archive nothing, as the previous version cannot be kept. The box names
// Old/Dati40000.pgm with its cause, says that the memory was written and the archive not, and asks to
// press again the button that was pressed; the editor stays, and that button, once Old is writable,
// stores the list.
TEST_F(InstallationEditor, SalvaSuQuorixWithOldReadOnlyAsksForItsOwnButtonAgain)
{
    if (RipetutoInSpazioProprio())
        return;
    ScegliLingua(3);
    memoria({}, 0);
    archivio(40000, {{1001, true}, {1002, false, true}});
    frmDownLoad* ed = modifica(40000);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    const QByteArray archivioPrima = DataFolder::read(archivioDi(40000));
    {
        SolaLetturaMontata blocco(dati.path("Old"));
        if (!blocco.montata())
            GTEST_SKIP() << "the system lets no folder be made read-only here";
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        ed->cmdSalva->click();
        boxes.verify();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown().at(0).text.toStdString(),
                  ("'" + QDir::toNativeSeparators(copiaDi("Old", 40000)) + "': "
                   + platform::TestoCausa(platform::Causa::SolaLettura) + "\r\n\r\n"
                   + "La mémoire du Quorix a été écrite, mais l'archive n'a pas été mise à jour: les données restent "
                     "dans cette fenêtre.\r\nEliminer la cause (par exemple libérer de l'espace sur le disque) et "
                     "appuyer de nouveau sur Sauvegarder sur Quorix.")
                      .toStdString());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_TRUE(ed->isEnabled() && ed->formEnabled());
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, false, true, false, 1, 2));
    EXPECT_EQ(DataFolder::read(archivioDi(40000)), archivioPrima);

    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::Yes, msgMemoriaNonVuota).expect(ui::Answer::OK, msgDatiTrasferiti);
    ed->cmdSalva->click();
    boxes.verify();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(codici(archivioDi(40000)), (QStringList{"1001:X X :Rossi", "1002: X  :Rossi"}));
}

// SALVA SU Quorix on a memory with a PIN of its own: the PIN window comes up, and once the PIN is
// accepted the write runs again. A disk that fills up at its archive step asks, as after the first
// press, to press again the button that was pressed; pressed, it stores the list.
TEST_F(InstallationEditor, AWriteRunAgainAfterThePinAsksForItsOwnButtonAgain)
{
    memoria({}, 0);
    sim.setPin(CalcolaPin(4321));
    archivio(40000, {{1001, true}, {1002, false, true}});
    Gonfia(archivioDi(40000));
    frmDownLoad* ed = modifica(40000);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    ed->cmdSalva->click();
    auto* finestraPin = aperta<frmPIN>();
    ASSERT_TRUE(finestraPin);
    QTest::keyClicks(finestraPin->txtPIN, "4321");
    salvaSuDiscoPieno(finestraPin->cmdOk, capSalvaSuPalmare, NomeDatiInstallazione(40000));
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_TRUE(ed->isEnabled() && ed->formEnabled());
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, false, true, false, 1, 2));
    EXPECT_EQ(campo(40000, "PIN").toString(), CalcolaPin(4321));

    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::Yes, msgMemoriaNonVuota).expect(ui::Answer::OK, msgDatiTrasferiti);
    ed->cmdSalva->click();
    boxes.verify();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(codici(archivioDi(40000)).first(), "1001:X X :Rossi");
}

// The disk is full at the first archive step of SALVA SU Quorix (the receiver-keys mark in the
// installations' list, right after the memory took the number and the mark): the editor stays open
// on its working copy, says that the memory took only the number and the mark, no code, and the
// archive nothing, and SALVA SU Quorix pressed again once there is room completes both.
TEST_F(InstallationEditor, AFullDiskAtTheFirstArchiveStepKeepsTheEditorAndSalvaAgainCompletes)
{
    memoria({}, 0);
    archivio(40000, {{1001, true}, {1002, false, true}});
    frmDownLoad* ed = modifica(40000);
    scrivi(ed, 1, GrigliaCodici::colCogUte, "Bianchi");
    const QString vuota = sim.location(1);
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgMemoriaSoloIntestazione.arg(TogliAmp(capSalvaSuPalmare)));
        DiscoCheSiRiempie disco(dati.archivi("LstInstall.pgm"));
        ed->cmdSalva->click();
        EXPECT_TRUE(disco.pieno());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sim.location(1), vuota);  // no code went in
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_TRUE(ed->isEnabled() && ed->formEnabled());
    EXPECT_EQ(ed->dbgrdDati->model()->index(1, GrigliaCodici::colCogUte).data().toString(), "Bianchi");

    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
    ed->cmdSalva->click();
    boxes.verify();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(codici(archivioDi(40000)), (QStringList{"1001:X   :Rossi", "1002: X  :Bianchi"}));
    EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, false, true, false, false, 1, 2));
}

// SALVA SU Quorix on a memory without PIN for an installation that has one, while another program is
// changing the installations' list past the wait: the PIN cannot follow the memory, so nothing is
// written, into the memory or the archive; the box says so and the editor stays with its changes.
// Once the list is free, SALVA SU Quorix writes the memory and stores the list and the PIN.
TEST_F(InstallationEditor, SalvaSuQuorixWithTheListHeldAtThePinWritesNothingAndSalvaAgainCompletes)
{
    AttesaBreve attesa(200);
    ApriLstInstall();  // with the short wait
    memoria({}, 0);
    const QString pin = CalcolaPin(4321);
    archivio(40000, {{1001, true}, {1002, false, true}}, 2, pin);
    frmDownLoad* ed = modifica(40000);
    doppioClic(ed, 0, GrigliaCodici::colChC);
    const QString numero = sim.bytes(0x10, 4), loc1 = sim.location(1);
    conListaTenuta(ed->cmdSalva, FileTenuto::Presa::Scrittura, msgNienteSalvato.arg(TogliAmp(capSalvaSuPalmare)));
    ASSERT_EQ(lista->editor(), ed);
    EXPECT_TRUE(ed->isEnabled() && ed->formEnabled());
    EXPECT_EQ(sim.bytes(0x10, 4), numero);
    EXPECT_EQ(sim.location(1), loc1);
    EXPECT_EQ(campo(40000, "PIN").toString(), pin);
    EXPECT_EQ(codici(copia()).first(), "1001:X X :Rossi");

    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
    ed->cmdSalva->click();
    boxes.verify();
    EXPECT_FALSE(lista->editor());
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, false, true, false, 1, 2));
    EXPECT_TRUE(campo(40000, "PIN").toString().isEmpty());
    EXPECT_EQ(codici(archivioDi(40000)).first(), "1001:X X :Rossi");
}

TEST_F(InstallationEditor, A24LC16ListShowsTheCompressedViewButtonAndAnEmptyListOpensNoView)
{
    archivio(7, {}, 1);
    DbInstall->execute("UPDATE Installazioni SET Commenti = 'cancello' WHERE ID = 7");
    frmDownLoad* ed = modifica(7);
    EXPECT_EQ(ed->txtDati[10]->text(), "300" + capParolaCodici + "(24LC16)");
    EXPECT_EQ(ed->txtDati[9]->text(), "300");
    EXPECT_EQ(ed->txtDati[11]->text(), "cancello");
    EXPECT_TRUE(ed->cmdVisualComp->isVisible());
    EXPECT_FALSE(ed->txtTastiRx->isVisible());
    ed->cmdVisualComp->click();  // no rows: no view
    EXPECT_FALSE(aperta<frmVisualComp>());
    EXPECT_TRUE(ed->formEnabled());
    EXPECT_EQ(StringaStrip(PercorsoStrip(7)), StripDefault);  // made at opening, kept after ANNULLA
    ed->cmdChiudi->click();
    EXPECT_TRUE(QFile::exists(PercorsoStrip(7)));
}

TEST_F(InstallationEditor, ColumnKeysFillAChannelAndTheCompressedViewNamesTheInstallation)
{
    archivio(7, {{1001, true}, {0}, {1003, false, false, true}});
    frmDownLoad* ed = modifica(7);
    QHeaderView* h = ed->dbgrdDati->horizontalHeader();
    const int x = h->sectionViewportPosition(GrigliaCodici::colChB) + h->sectionSize(GrigliaCodici::colChB) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    QTest::keyClick(ed->dbgrdDati, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(codici(copia()), (QStringList{"1001:XX  :Rossi", "---------:    :Rossi", "1003: XX :Rossi"}));
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);  // the column command changed the list
    ed->cmdChiudi->click();
    EXPECT_EQ(codici(archivioDi(7)).first(), "1001:X   :Rossi");

    archivio(8, {{2001, true}}, 1);
    DbInstall->execute("UPDATE Installazioni SET Commenti = 'cancello' WHERE ID = 8");
    lista->Unload();
    ed = modifica(8);
    ed->cmdVisualComp->click();
    auto* vista = aperta<frmVisualComp>();
    ASSERT_TRUE(vista);
    EXPECT_FALSE(ed->formEnabled());
    EXPECT_EQ(vista->txtDati[9]->text(), "cancello");  // its heading shows the comment line
    EXPECT_EQ(vista->txtDati[1]->text(), "Impianto 8");
    vista->Unload();
    EXPECT_TRUE(ed->formEnabled());
}
