#include "tests/transfer/MemoriaFixture.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/InizioVisibile.h"
#include "tests/support/SpazioProprio.h"

#include "archive/frmDatiInst.h"
#include "archive/frmLstInstall.h"
#include "codelist/frmFileCommenti.h"
#include "codes/frmOldTx.h"
#include "codes/frmVisualComp.h"
#include "core/Password.h"
#include "link/PinDigest.h"
#include "link/frmPIN.h"
#include "platform/Causa.h"
#include "platform/os/Files.h"
#include "platform/printer/Printers.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/Pdf.h"
#include "tests/support/Xlsx.h"
#include "view/frmVisual.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <functional>

namespace {

// The view opened from the installation list, as the user opens it.
class InstallationView : public MemoriaTest {
protected:
    void SetUp() override
    {
        MemoriaTest::SetUp();
        frmVisual::Collega();
    }
    void TearDown() override
    {
        MemoriaTest::TearDown();
        if (lista)
            lista->Unload();
    }
    // The list on installation `id`, VISUALIZZA (or a double click on its row), the opening run at once.
    frmVisual* visualizza(int32_t id, bool doppioClic = false)
    {
        lista = frmLstInstall::Mostra();
        QTableView* g = lista->dbgrdInstall;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, 0).data().toInt() == id)
                g->setCurrentIndex(g->model()->index(r, 1));
        if (doppioClic) {
            const QPoint riga = g->visualRect(g->currentIndex()).center();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, riga);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, riga);
        }
        else
            lista->cmdVisual->click();
        auto* vista = qobject_cast<frmVisual*>(lista->vista());
        EXPECT_TRUE(vista);
        EXPECT_FALSE(lista->formEnabled());
        if (vista)
            vista->tmrLoad.fire();
        return vista;
    }
    // The editor of a cell, opened with F2 and its text selected, as the user starts typing.
    QLineEdit* apriCella(frmVisual* v, int riga, int colonna)
    {
        QTableView* g = v->dbgrdDati;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a cell editor closed before
        g->setFocus();
        g->setCurrentIndex(g->model()->index(riga, colonna));
        QTest::keyClick(g, Qt::Key_F2);
        auto* cella = g->viewport()->findChild<QLineEdit*>();
        if (cella)
            cella->selectAll();
        return cella;
    }
    // Types `testo` over a cell, as the user does: F2, the text, Enter.
    void scrivi(frmVisual* v, int riga, int colonna, const QString& testo)
    {
        QLineEdit* cella = apriCella(v, riga, colonna);
        ASSERT_TRUE(cella);
        QTest::keyClicks(cella, testo);
        QTest::keyClick(cella, Qt::Key_Return);
        QCoreApplication::processEvents();  // the cell hands its text over from the event loop
    }
    void doppioClic(frmVisual* v, int riga, int colonna)
    {
        QTableView* g = v->dbgrdDati;
        const QRect cella = g->visualRect(g->model()->index(riga, colonna));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    }
    // A code row of installation `id`'s code file changed as a programmed transmitter leaves it.
    void segna(int32_t id, int locMem, const QString& campo, const QString& valore)
    {
        auto db = dao::Database::open(archivioDi(id));
        db->execute("UPDATE Codici SET " + campo + " = ? WHERE LocMem = ?", {valore, locMem});
        db->close();
    }
    QStringList cognomi(const QString& file)
    {
        QStringList out;
        for (const QVariantMap& r : righeCodici(file))
            out << r["CogUte"].toString();
        return out;
    }
    QString archivioDi(int32_t id) { return dati.archivi(NomeDatiInstallazione(id)); }
    QString copiaDi(const QString& cartella, int32_t id) { return dati.path(cartella + "/" + NomeDatiInstallazione(id)); }
    // The installation list stands on `id`, enabled.
    void listaSu(int32_t id)
    {
        EXPECT_FALSE(lista->vista());
        EXPECT_TRUE(lista->formEnabled());
        EXPECT_EQ(lista->dbgrdInstall->currentIndex().siblingAtColumn(0).data().toInt(), id);
    }

    QPointer<frmLstInstall> lista;
};

const QList<Loc> TreCodici{{1001, true}, {1002, false, true}, {0}};

}  // namespace

TEST_F(InstallationView, VisualizzaAndADoubleClickOpenTheViewOnTheRowAndTheListComesBackOnIt)
{
    archivio(3, TreCodici);
    archivio(7, TreCodici);
    archivio(9, TreCodici);
    for (bool doppio : {false, true}) {
        SCOPED_TRACE(doppio ? "double click" : "VISUALIZZA");
        frmVisual* v = visualizza(7, doppio);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->windowTitle(), capVisualizzazioneDati);
        EXPECT_EQ(v->txtDati[0]->text(), "7");
        EXPECT_EQ(v->txtDati[1]->text(), "Impianto 7");
        EXPECT_EQ(v->txtDati[9]->text(), "1000" + capParolaCodici + "(24LC64)");
        EXPECT_EQ(v->txtDati[10]->text(), "01-01-2020");
        EXPECT_EQ(v->txtDati[12]->text(), "998");  // 1000 − 3 rows + 1 free row
        EXPECT_EQ(v->txtTastiRx->text(), capTastiRxOn);
        EXPECT_EQ(v->dbgrdDati->model()->rowCount(), 3);
        v->cmdChiudi->click();
        listaSu(7);
        lista->Unload();
    }
}

TEST_F(InstallationView, TheCodesShowAtOnceUnlessTheDatabasePasswordAndAnotherPinLockThem)
{
    const QString pin = CalcolaPin(4321);
    archivio(7, TreCodici, 2, pin);
    struct Caso {
        const char* nome;
        bool passDb;
        QString sessione;
        const char* digitato;  // nullptr: no PIN window expected
    };
    const Caso casi[] = {
        {"no database password", false, {}, nullptr},
        {"the session's PIN", true, pin, nullptr},
        {"the right PIN typed", true, {}, "4321"},
        {"the PIN window cancelled", true, {}, ""},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        AggiornaLstInstall();
        PassDb = ImpostaPassDb(caso.passDb ? "segreta" : "");
        ImpostaPinSessione(caso.sessione);
        frmVisual* v = visualizza(7);
        auto* finestraPin = aperta<frmPIN>();
        ASSERT_EQ(finestraPin != nullptr, caso.digitato != nullptr);
        if (finestraPin) {
            // Everything but the codes is shown behind the lock.
            EXPECT_EQ(v->dbgrdDati->model(), nullptr);
            EXPECT_FALSE(v->formEnabled());
            EXPECT_EQ(v->txtDati[1]->text(), "Impianto 7");
            EXPECT_EQ(v->txtDati[12]->text(), "998");
            EXPECT_TRUE(QFile::exists(copia()));
            if (*caso.digitato) {
                QWidget* fuoco = finestraPin->focusWidget();  // typed at once, without a click
                ASSERT_EQ(fuoco, finestraPin->txtPIN);
                QTest::keyClicks(fuoco, caso.digitato);
                QTest::keyClick(fuoco, Qt::Key_Return);
            } else {
                finestraPin->cmdAnnulla->click();  // no question: nothing was changed
                listaSu(7);
                EXPECT_FALSE(QFile::exists(copia()));
                lista->Unload();
                continue;
            }
        }
        EXPECT_TRUE(v->formEnabled());
        EXPECT_EQ(v->dbgrdDati->model()->rowCount(), 3);
        v->cmdChiudi->click();
        lista->Unload();
    }
}

TEST_F(InstallationView, ATypedUserTextIsCutAt15CharactersAndAnyChangeMakesAnnullaAsk)
{
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    v->cmdChiudi->click();  // nothing changed: no question
    listaSu(7);

    v = visualizza(7);
    scrivi(v, 0, GrigliaCodici::colCogUte, "Rossi");  // the same text again still counts as a change
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
        v->cmdChiudi->click();
    }
    ASSERT_TRUE(lista->vista());

    QLineEdit* cella = apriCella(v, 1, GrigliaCodici::colNote);
    ASSERT_TRUE(cella);
    QTest::keyClicks(cella, "cancello garage!");  // 16 characters
    EXPECT_EQ(cella->text(), "cancello garage");
    EXPECT_EQ(v->lblMessage->text(), msgMax15Caratteri);
    QTest::keyClick(cella, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(righeCodici(copia())[1]["Note"].toString(), "cancello garage");
    EXPECT_EQ(righeCodici(copia())[1]["DaAggior"].toInt(), 0);  // a user text is no change of the memory

    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    v->cmdChiudi->click();
    listaSu(7);
    EXPECT_FALSE(QFile::exists(copia()));
    EXPECT_EQ(righeCodici(archivioDi(7))[1]["Note"].toString(), "");
}

TEST_F(InstallationView, ProgrammazioneTxFollowsARowWithAVirtualCodeAndSostituzioneTxAnyOther)
{
    archivio(7, TreCodici);
    segna(7, 2, "CodVirt", "X");
    frmVisual* v = visualizza(7);
    EXPECT_FALSE(v->cmdAddTx->isEnabled());  // before the first move
    EXPECT_TRUE(v->cmdSostTx->isEnabled());
    EXPECT_TRUE(v->cmdSostTx->isVisibleTo(v));
    const struct {
        int riga;
        bool addTx;
    } passi[] = {{1, true}, {0, false}, {1, true}, {2, false}};
    for (const auto& p : passi) {
        SCOPED_TRACE(p.riga);
        v->dbgrdDati->setCurrentIndex(v->dbgrdDati->model()->index(p.riga, GrigliaCodici::colCogUte));
        EXPECT_EQ(v->cmdAddTx->isEnabled(), p.addTx);
        EXPECT_EQ(v->cmdSostTx->isEnabled(), !p.addTx);
    }
    v->cmdChiudi->click();
}

TEST_F(InstallationView, TheMemoryTypeOfTheRowSetsCapacityAndCommands)
{
    struct Caso {
        const char* nome;
        QVariant tipoMem;
        QList<Loc> codici;
        const char* tipo;
        const char* libere;
        bool lc64, sostAttivo;
    };
    const Caso casi[] = {
        {"24LC64", 2, TreCodici, "1000", "998", true, true},
        {"empty 24LC64", 2, {}, "1000", "1000", true, false},
        {"24LC16", 1, TreCodici, "300", "298", false, true},
        {"type 0", 0, TreCodici, "300", "298", false, true},
        {"type 3", 3, TreCodici, "300", "298", false, true},
        {"no type", QVariant(), TreCodici, "300", "298", false, true},
    };
    int32_t id = 10;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        archivio(++id, caso.codici);
        DbInstall->execute("UPDATE Installazioni SET TipoMem = ? WHERE ID = ?", {caso.tipoMem, id});
        frmVisual* v = visualizza(id);
        const QString tipo = QString(caso.tipo) + capParolaCodici + (caso.lc64 ? "(24LC64)" : "(24LC16)");
        EXPECT_EQ(v->txtDati[9]->text(), tipo);
        EXPECT_EQ(v->txtDati[12]->text(), caso.libere);
        EXPECT_EQ(v->cmdVisualComp->isVisibleTo(v), !caso.lc64);
        EXPECT_EQ(v->cmdSostTx->isVisibleTo(v), caso.lc64);
        EXPECT_EQ(v->txtTastiRx->isVisibleTo(v), caso.lc64);
        if (caso.lc64) {
            EXPECT_EQ(v->cmdSostTx->isEnabled(), caso.sostAttivo);
        }
        v->cmdChiudi->click();
        lista->Unload();
    }
}

TEST_F(InstallationView, ADoubleClickOnTheCodeOfAReplacingRowShowsTheReplacedCode)
{
    archivio(7, TreCodici);
    segna(7, 1, "CHG", "+");
    segna(7, 1, "CodiceCHG", "777");
    frmVisual* v = visualizza(7);
    const struct {
        const char* nome;
        int riga, colonna;
        bool apre;
    } casi[] = {
        {"the code of the replacing row", 0, GrigliaCodici::colCodTrasm, true},
        {"another column of that row", 0, GrigliaCodici::colCHG, false},
        {"a channel of that row", 0, GrigliaCodici::colChB, false},
        {"the code of a row without +", 1, GrigliaCodici::colCodTrasm, false},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        doppioClic(v, caso.riga, caso.colonna);
        auto* vecchio = aperta<frmOldTx>();
        ASSERT_EQ(vecchio != nullptr, caso.apre);
        EXPECT_EQ(v->formEnabled(), !caso.apre);
        if (vecchio) {
            EXPECT_EQ(vecchio->lblOldTx->text(), "777");
            vecchio->closeBox();
            EXPECT_TRUE(v->formEnabled());
        }
    }
    EXPECT_EQ(righeCodici(copia())[0]["ChB"].toString(), " ");  // channels stay as stored
    v->cmdChiudi->click();  // nothing changed: no question
}

TEST_F(InstallationView, LongCustomerDataShowFromTheirFirstCharacterAlsoWhenShownAgain)
{
    archivio(7, TreCodici);
    datiLunghi(7);
    frmVisual* v = visualizza(7);
    for (const int i : {1, 4, 5, 11})
        EXPECT_EQ(InizioNonVisibile(v->txtDati[size_t(i)]), "");
    v->cmdDatiInst->click();
    auto* datiInst = aperta<frmDatiInst>();
    ASSERT_TRUE(datiInst);
    for (QLineEdit* casella : {datiInst->txtNome, datiInst->txtCap, datiInst->txtCitta, datiInst->txtCommenti})
        EXPECT_EQ(InizioNonVisibile(casella), "");
    datiInst->cmdOk->click();  // the same values shown again
    for (const int i : {1, 4, 5, 11})
        EXPECT_EQ(InizioNonVisibile(v->txtDati[size_t(i)]), "");
}

TEST_F(InstallationView, CustomerDataGoIntoTheArchiveAtOnceAndStayAfterAnnulla)
{
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    scrivi(v, 0, GrigliaCodici::colNomeUte, "Anna");
    v->cmdDatiInst->click();
    auto* datiInst = aperta<frmDatiInst>();
    ASSERT_TRUE(datiInst);
    EXPECT_FALSE(v->formEnabled());
    EXPECT_EQ(datiInst->txtNome->text(), "Impianto 7");
    datiInst->txtNome->setText("Villa D'Amico");
    QTest::keyClicks(datiInst->txtCitta, "Torino");
    datiInst->cmdOk->click();
    EXPECT_TRUE(v->formEnabled());
    EXPECT_EQ(campo(7, "Nome").toString(), "Villa D'Amico");
    EXPECT_EQ(campo(7, "Citta").toString(), "Torino");
    EXPECT_EQ(v->txtDati[1]->text(), "Villa D'Amico");
    EXPECT_EQ(v->txtDati[5]->text(), "Torino");

    // The comments editor is headed by the row as it now stands.
    v->cmdFileCommenti->click();
    auto* commenti = aperta<frmFileCommenti>();
    ASSERT_TRUE(commenti);
    EXPECT_EQ(commenti->Nome, "Villa D'Amico");
    EXPECT_TRUE(QFile::exists(dati.archivi("Dati7.txt")));
    EXPECT_FALSE(v->formEnabled());
    commenti->cmdAnnulla->click();
    EXPECT_TRUE(v->formEnabled());

    // The close question names the installation as it was opened; No drops the codes only.
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::No, msgSalvareCambiamenti + "Impianto 7' ?");
    EXPECT_TRUE(v->closeBox());
    listaSu(7);
    EXPECT_EQ(campo(7, "Nome").toString(), "Villa D'Amico");
    EXPECT_EQ(lista->dbgrdInstall->currentIndex().siblingAtColumn(1).data().toString(), "Villa D'Amico");
    EXPECT_EQ(righeCodici(archivioDi(7))[0]["NomeUte"].toString(), "");
    EXPECT_FALSE(QFile::exists(copia()));
}

TEST_F(InstallationView, SalvaCommitsTheWorkingCopyWithOldAndBackupCopiesEvenUnchanged)
{
    archivio(7, TreCodici);
    for (const char* testo : {"", "Bianchi"}) {
        SCOPED_TRACE(testo);
        QFile::remove(copiaDi("Old", 7));
        QFile::remove(copiaDi("Backup", 7));
        frmVisual* v = visualizza(7);
        if (*testo)
            scrivi(v, 1, GrigliaCodici::colCogUte, testo);
        v->cmdSalva->click();
        listaSu(7);
        const QString atteso = *testo ? testo : "Rossi";
        EXPECT_EQ(cognomi(archivioDi(7)), (QStringList{"Rossi", atteso, "Rossi"}));
        EXPECT_EQ(cognomi(copiaDi("Backup", 7)), cognomi(archivioDi(7)));
        EXPECT_EQ(cognomi(copiaDi("Old", 7)), (QStringList{"Rossi", "Rossi", "Rossi"}));
        EXPECT_FALSE(QFile::exists(copia()));
        lista->Unload();
    }
}

// SALVA when the backup copy cannot be written (a folder stands where Backup/Dati7.pgm should be):
// what was typed is saved and the view closes; the box names the backup copy and its cause and says,
// in French, that the data were saved and only their backup copy was not written.
TEST_F(InstallationView, SalvaWhoseBackupCopyCannotBeWrittenSaysThatTheDataWereSaved)
{
    ScegliLingua(3);
    archivio(7, TreCodici);
    QDir(dati.path()).mkpath("Backup/" + NomeDatiInstallazione(7));
    frmVisual* v = visualizza(7);
    scrivi(v, 1, GrigliaCodici::colCogUte, "Bianchi");
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(copiaDi("Backup", 7)) + "': "
                                         + platform::TestoCausa(platform::Causa::Cartella));
        v->cmdSalva->click();
        boxes.verify();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown().at(0).text.endsWith(msgSalvatoSenzaBackup)) << boxes.shown().at(0).text.toStdString();
    }
    listaSu(7);
    EXPECT_EQ(cognomi(archivioDi(7))[1], "Bianchi");
    EXPECT_EQ(cognomi(copiaDi("Old", 7))[1], "Rossi");
    EXPECT_FALSE(QFile::exists(copia()));
}

// SALVA when a copy beside the code file cannot be written. A read-only Backup folder, or a full
// disk there, leaves the data saved: the box names Backup/Dati7.pgm with its true cause and says that
// only the backup copy was not written, and the view closes. A read-only Old folder, or a full disk
// there, saves nothing: the box names Old/Dati7.pgm with its cause and says so and to press SALVA
// again; the view keeps what was typed, and SALVA then stores it.
TEST_F(InstallationView, SalvaWithACopyThatCannotBeWrittenSaysWhatWasSavedAndWhatToDo)
{
    if (RipetutoInSpazioProprio())
        return;
    archivio(7, TreCodici);
    for (const CopiaRifiutata& caso : CopieRifiutate) {
        SCOPED_TRACE(caso.nome);
        segna(7, 2, "CogUte", "Rossi");
        frmVisual* v = visualizza(7);
        scrivi(v, 1, GrigliaCodici::colCogUte, "Bianchi");
        if (!salvaConCopiaRifiutata(v->cmdSalva, caso, 7, capSalva))
            GTEST_SKIP() << "the system lets no folder be made read-only here";
        if (!caso.salvato()) {
            ASSERT_EQ(lista->vista(), v);
            EXPECT_TRUE(v->isEnabled());
            EXPECT_EQ(cognomi(archivioDi(7))[1], "Rossi");
            EXPECT_EQ(cognomi(copia())[1], "Bianchi");
            v->cmdSalva->click();
        }
        listaSu(7);
        EXPECT_EQ(cognomi(archivioDi(7))[1], "Bianchi");
        EXPECT_FALSE(QFile::exists(copia()));
        lista->Unload();
    }
}

// SALVA when a copy beside the code file (Old, Backup) fails once it has taken its place (a disk
// that reports an error only at the sync of its folder): the copy is made and the data saved; the
// box names the copy with the disk's error and says that the data were saved, never that a copy was
// not written or that nothing was saved, and the view closes.
TEST_F(InstallationView, SalvaWhoseCopyFailsOnceInPlaceSaysThatTheDataWereSaved)
{
    archivio(7, TreCodici);
    for (const char* cartella : {"Backup", "Old"}) {
        SCOPED_TRACE(cartella);
        segna(7, 2, "CogUte", "Rossi");
        frmVisual* v = visualizza(7);
        scrivi(v, 1, GrigliaCodici::colCogUte, "Bianchi");
        const QString fallita = copiaDi(cartella, 7);
        const QString errore = "'" + QDir::toNativeSeparators(fallita) + "': " + platform::CausaSistema(EIO);
        os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
            if (passo == os::DiskStep::Renamed && percorso == fallita)
                throw os::FileError(errore);
        });
        {
            ui::MsgBoxScript boxes;
            boxes.expect(ui::Answer::OK);
            v->cmdSalva->click();
            os::setDiskObserver({});
            boxes.verify();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown().at(0).text, errore + "\r\n\r\n" + msgSalvatoConErroreDisco);
        }
        listaSu(7);
        EXPECT_EQ(cognomi(archivioDi(7))[1], "Bianchi");
        EXPECT_EQ(cognomi(copiaDi("Backup", 7))[1], "Bianchi");
        EXPECT_EQ(cognomi(copiaDi("Old", 7))[1], "Rossi");
        EXPECT_FALSE(QFile::exists(copia()));
        lista->Unload();
    }
}

// SALVA when the disk reports an error at the engine's own sync of the folder, once the commit's
// journal has gone: the commit has ended, so the box says that the data were saved, with the disk's
// error, and the view closes as after any save, with nothing left to lose.
TEST_F(InstallationView, SalvaWhoseCommitFailsOnlyAtTheFolderSyncSaysThatTheDataWereSaved)
{
    archivio(7, TreCodici);
    segna(7, 2, "CogUte", "Rossi");
    frmVisual* v = visualizza(7);
    scrivi(v, 1, GrigliaCodici::colCogUte, "Bianchi");
    salvaConSyncDelMotoreFallita(v->cmdSalva, NomeDatiInstallazione(7));
    listaSu(7);
    EXPECT_EQ(cognomi(archivioDi(7))[1], "Bianchi");
    EXPECT_EQ(cognomi(copiaDi("Backup", 7))[1], "Bianchi");
    EXPECT_EQ(cognomi(copiaDi("Old", 7))[1], "Rossi");
    EXPECT_FALSE(QFile::exists(copia()));
}

// Yes saves as SALVA does, Old and Backup copies included; No drops; Cancel stays.
TEST_F(InstallationView, TheCloseBoxAsksWhetherToSaveTheChanges)
{
    archivio(7, TreCodici);
    struct Caso {
        const char* nome;
        ui::Answer risposta;
        bool chiude;
        const char* archivio;  // CogUte of row 2 in the archive file afterwards
    };
    const Caso casi[] = {
        {"Yes", ui::Answer::Yes, true, "Bianchi"},
        {"No", ui::Answer::No, true, "Rossi"},
        {"Cancel", ui::Answer::Cancel, false, "Rossi"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        segna(7, 2, "CogUte", "Rossi");
        for (const char* cartella : {"Old", "Backup"})
            QFile::remove(copiaDi(cartella, 7));
        frmVisual* v = visualizza(7);
        scrivi(v, 1, GrigliaCodici::colCogUte, "Bianchi");
        {
            ui::MsgBoxScript boxes;
            boxes.expect(caso.risposta, msgSalvareCambiamenti + "Impianto 7' ?");
            EXPECT_EQ(v->closeBox(), caso.chiude);
            EXPECT_EQ(boxes.shown().at(0).buttons, ui::Buttons::YesNoCancel);
        }
        EXPECT_EQ(cognomi(archivioDi(7))[1], caso.archivio);
        EXPECT_EQ(QFile::exists(copia()), !caso.chiude);
        const bool salvato = caso.risposta == ui::Answer::Yes;
        EXPECT_EQ(QFile::exists(copiaDi("Backup", 7)), salvato);
        if (salvato) {
            EXPECT_EQ(cognomi(copiaDi("Backup", 7))[1], "Bianchi");
            EXPECT_EQ(cognomi(copiaDi("Old", 7))[1], "Rossi");
        }
        if (caso.chiude) {
            listaSu(7);
        } else {
            EXPECT_EQ(lista->vista(), v);
            v->cmdSalva->click();  // the change is still there to save
            EXPECT_EQ(cognomi(archivioDi(7))[1], "Bianchi");
        }
        lista->Unload();
    }
}

// A commit that fails is told and loses nothing: the view stays on its working copy, to try again.
TEST_F(InstallationView, ACommitThatFailsKeepsTheViewAndItsWorkingCopy)
{
    archivio(7, TreCodici);
    struct Modo {
        const char* nome;
        std::function<bool(frmVisual*)> salva;  // true when the view closed
        std::function<void(ui::MsgBoxScript&)> domanda;
    };
    const auto siAllaDomanda = [](ui::MsgBoxScript& boxes) { boxes.expect(ui::Answer::Yes, msgSalvareCambiamenti); };
    const Modo modi[] = {
        {"SALVA", [this](frmVisual* v) { v->cmdSalva->click(); return !lista->vista(); }, [](ui::MsgBoxScript&) {}},
        {"Yes in the close box", [](frmVisual* v) { return v->closeBox(); }, siAllaDomanda},
        {"Yes while the main window closes", [](frmVisual*) { return ui::ChildWindow::UnloadAllChildren(); }, siAllaDomanda},
    };
    for (const Modo& modo : modi) {
        SCOPED_TRACE(modo.nome);
        segna(7, 2, "CogUte", "Rossi");
        frmVisual* v = visualizza(7);
        scrivi(v, 1, GrigliaCodici::colCogUte, "Bianchi");
        // The previous version cannot be kept: the folder Old is a file.
        QDir(dati.path("Old")).removeRecursively();
        DataFolder::write(dati.path("Old"), "x");
        {
            ui::MsgBoxScript boxes;
            modo.domanda(boxes);
            boxes.expect(ui::Answer::OK);
            EXPECT_FALSE(modo.salva(v));
        }
        ASSERT_EQ(lista->vista(), v);
        EXPECT_TRUE(lista->isLoaded());
        EXPECT_EQ(cognomi(archivioDi(7))[1], "Rossi");
        EXPECT_EQ(cognomi(copia())[1], "Bianchi");
        EXPECT_EQ(v->dbgrdDati->model()->rowCount(), 3);

        QFile::remove(dati.path("Old"));
        QDir(dati.path()).mkpath("Old");
        {
            ui::MsgBoxScript boxes;
            modo.domanda(boxes);
            EXPECT_TRUE(modo.salva(v));  // the folder back: the same changes go in
        }
        EXPECT_EQ(cognomi(archivioDi(7))[1], "Bianchi");
        EXPECT_EQ(cognomi(copiaDi("Backup", 7))[1], "Bianchi");
        EXPECT_FALSE(QFile::exists(copia()));
        if (lista)
            lista->Unload();
    }
}

// SALVA on a data folder that refuses writing is told as read-only and the view stays. Once the
// folder is writable again, what the user types is stored without a box and the next SALVA puts
// it into the archive file with what was typed before.
TEST_F(InstallationView, AfterSalvaOnAReadOnlyDataFolderWhatIsTypedOnceItIsWritableIsSaved)
{
    if (RipetutoInSpazioProprio())
        return;
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    scrivi(v, 0, GrigliaCodici::colCogUte, "Verdi");
    {
        SolaLetturaMontata blocco(dati.path());
        if (!blocco.montata())
            GTEST_SKIP() << "the system lets no folder be made read-only here";
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(archivioDi(7)) + "': "
                                         + platform::TestoCausa(platform::Causa::SolaLettura));
        v->cmdSalva->click();
    }
    ASSERT_EQ(lista->vista(), v);
    EXPECT_TRUE(v->isEnabled());
    EXPECT_EQ(cognomi(archivioDi(7))[0], "Rossi");
    scrivi(v, 1, GrigliaCodici::colCogUte, "Bianchi");  // no box: the text is stored
    v->cmdSalva->click();
    listaSu(7);
    EXPECT_EQ(cognomi(archivioDi(7)), (QStringList{"Verdi", "Bianchi", "Rossi"}));
}

// A commit that fails and leaves a working copy that cannot be opened again: both are told and the
// view stays, taking no input but its close box. Its Yes tries to open the copy again and never
// commits one that cannot be read; No lets the view go with the archive as it was.
TEST_F(InstallationView, ACopyThatCannotBeReopenedAfterAFailedCommitIsNeverCommitted)
{
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    scrivi(v, 1, GrigliaCodici::colCogUte, "Bianchi");
    const QByteArray archivioPrima = DataFolder::read(archivioDi(7));
    salvaSuCopiaGuasta(v->cmdSalva, archivioDi(7));
    ASSERT_EQ(lista->vista(), v);
    EXPECT_FALSE(v->isEnabled());
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Yes, msgSalvareCambiamenti);
        boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(archivioDi(7)) + "': " + msgCausaDanneggiato);
        EXPECT_FALSE(v->closeBox());
    }
    EXPECT_EQ(DataFolder::read(archivioDi(7)), archivioPrima);
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::No, msgSalvareCambiamenti);
        EXPECT_TRUE(v->closeBox());
    }
    listaSu(7);
    EXPECT_EQ(DataFolder::read(archivioDi(7)), archivioPrima);
}

// Customer data that cannot be written are told; the dialog stays with what was typed until it is
// cancelled, and the view stays with its codes as typed.
TEST_F(InstallationView, CustomerDataThatCannotBeWrittenAreToldAndTheViewStays)
{
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    scrivi(v, 0, GrigliaCodici::colCogUte, "Verdi");
    v->cmdDatiInst->click();
    auto* datiInst = aperta<frmDatiInst>();
    ASSERT_TRUE(datiInst);
    datiInst->txtNome->setText("Villa Neri");
    const QString archivio = DbInstall->path();
    DbInstall->close();
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        datiInst->cmdOk->click();
    }
    DbInstall = dao::Database::open(archivio);
    ASSERT_EQ(aperta<frmDatiInst>(), datiInst);
    EXPECT_EQ(datiInst->txtNome->text(), "Villa Neri");
    EXPECT_FALSE(v->formEnabled());
    datiInst->cmdAnnulla->click();
    ASSERT_EQ(lista->vista(), v);
    EXPECT_TRUE(v->formEnabled());
    EXPECT_EQ(v->txtDati[1]->text(), "Impianto 7");
    EXPECT_EQ(campo(7, "Nome").toString(), "Impianto 7");
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK);  // the list, still on the archive closed under it, cannot read it again
    v->cmdSalva->click();
    EXPECT_EQ(cognomi(archivioDi(7))[0], "Verdi");
}

// Customer data typed while another program (the sqlcipher shell) holds the archive past the wait:
// the box names the archive in use, the dialog stays with what was typed and the view behind it;
// once the shell has let go, OK again stores the data and the view shows them.
TEST_F(InstallationView, CustomerDataRefusedByAFileInUseAreStoredByOkAgainOnceItIsFree)
{
    AttesaBreve attesa(200);
    DbInstall->close();
    ApriLstInstall();  // with the short wait
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    v->cmdDatiInst->click();
    auto* datiInst = aperta<frmDatiInst>();
    ASSERT_TRUE(datiInst);
    datiInst->txtNome->setText("Villa D'Amico");
    QTest::keyClicks(datiInst->txtCitta, "Torino");
    FileTenuto shell(DbInstall->path(), "UPDATE Installazioni SET Tel = Tel;", FileTenuto::Presa::Scrittura);
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, QDir::toNativeSeparators(DbInstall->path()) + "': " +
                                         platform::TestoCausa(platform::Causa::InUso));
        datiInst->cmdOk->click();
    }
    ASSERT_EQ(aperta<frmDatiInst>(), datiInst);
    EXPECT_EQ(datiInst->txtNome->text(), "Villa D'Amico");
    EXPECT_EQ(datiInst->txtCitta->text(), "Torino");
    EXPECT_FALSE(v->formEnabled());
    shell.rilascia();
    shell.attendiFine();
    EXPECT_EQ(campo(7, "Nome").toString(), "Impianto 7");

    datiInst->cmdOk->click();
    EXPECT_FALSE(aperta<frmDatiInst>());
    EXPECT_TRUE(v->formEnabled());
    EXPECT_EQ(campo(7, "Nome").toString(), "Villa D'Amico");
    EXPECT_EQ(campo(7, "Citta").toString(), "Torino");
    EXPECT_EQ(v->txtDati[1]->text(), "Villa D'Amico");
    EXPECT_EQ(v->txtDati[5]->text(), "Torino");
}

// A user text that cannot be written (the disk is full) is told in the user's language, naming the
// installation's file the user knows with its cause, and that the text was not stored.
TEST_F(InstallationView, AUserTextThatCannotBeWrittenIsToldAsNotStoredNamingTheInstallationsFile)
{
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    ImpostaLingua(3);
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(archivioDi(7))
                                         + "': le disque est plein\r\nLe texte saisi n'a pas été enregistré.");
        LimiteDimensioneFile limite(256);
        scrivi(v, 0, GrigliaCodici::colCogUte, "Verdi");
    }
    ImpostaLingua(1);
    EXPECT_NE(cognomi(copia())[0], "Verdi");
    EXPECT_TRUE(v->formEnabled());
}

TEST_F(InstallationView, CancelWhileTheMainWindowClosesKeepsEveryWindowOpen)
{
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    scrivi(v, 0, GrigliaCodici::colCogUte, "Verdi");
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Cancel, msgSalvareCambiamenti);
        EXPECT_FALSE(ui::ChildWindow::UnloadAllChildren());
    }
    EXPECT_EQ(lista->vista(), v);
    EXPECT_TRUE(lista->isLoaded());
    EXPECT_TRUE(QFile::exists(copia()));
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::No, msgSalvareCambiamenti);
    EXPECT_TRUE(ui::ChildWindow::UnloadAllChildren());
    EXPECT_FALSE(QFile::exists(copia()));
    EXPECT_EQ(cognomi(archivioDi(7))[0], "Rossi");
}

TEST_F(InstallationView, AMissingCodeFileIsRestoredFromBackupAndWithoutEitherTheViewCloses)
{
    archivio(7, TreCodici);
    QFile::rename(archivioDi(7), copiaDi("Backup", 7));
    frmVisual* v = visualizza(7);
    EXPECT_EQ(v->dbgrdDati->model()->rowCount(), 3);
    EXPECT_TRUE(QFile::exists(archivioDi(7)));
    v->cmdChiudi->click();

    QFile::remove(archivioDi(7));
    QFile::remove(copiaDi("Backup", 7));
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, "'Dati7.pgm': " + msgFileNonTrovato);
    visualizza(7);
    EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::Critical);
    listaSu(7);
    EXPECT_FALSE(QFile::exists(copia()));
}

// What cannot be read is told (the comments file, the compressed view, a grid handler); the view
// stays open with its changes.
TEST_F(InstallationView, AFailingCommentsFileCompressedViewOrGridIsToldAndTheViewStays)
{
    archivio(7, TreCodici, 1);
    frmVisual* v = visualizza(7);
    scrivi(v, 0, GrigliaCodici::colCogUte, "Verdi");
    QDir(dati.archivi()).mkpath("Dati7.txt");  // a folder where the comments file should be
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "Dati7.txt");
        v->cmdFileCommenti->click();
    }
    EXPECT_TRUE(v->formEnabled());

    // The working copy's table is gone from under the view.
    {
        auto db = dao::Database::open(copia());
        db->execute("ALTER TABLE Codici RENAME TO Altro");
        db->close();
    }
    const std::pair<const char*, std::function<void()>> comandi[] = {
        {"compressed view", [v] { v->cmdVisualComp->click(); }},
        {"double click on a code", [this, v] { doppioClic(v, 0, GrigliaCodici::colCodTrasm); }},
    };
    for (const auto& [nome, comando] : comandi) {
        SCOPED_TRACE(nome);
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        comando();
    }
    EXPECT_FALSE(aperta<frmVisualComp>());
    EXPECT_TRUE(v->formEnabled());
    ASSERT_EQ(lista->vista(), v);
    {
        auto db = dao::Database::open(copia());
        db->execute("ALTER TABLE Altro RENAME TO Codici");
        db->close();
    }
    v->cmdSalva->click();
    EXPECT_EQ(cognomi(archivioDi(7))[0], "Verdi");
}

TEST_F(InstallationView, TheCompressedViewShowsTheListAsEditedUnderTheOpeningsHeading)
{
    archivio(7, TreCodici, 1);
    frmVisual* v = visualizza(7);
    scrivi(v, 0, GrigliaCodici::colCogUte, "Verdi");
    v->cmdVisualComp->click();
    auto* compatta = aperta<frmVisualComp>();
    ASSERT_TRUE(compatta);
    EXPECT_EQ(compatta->Nome, "Impianto 7");
    EXPECT_FALSE(v->formEnabled());
    compatta->closeBox();
    EXPECT_TRUE(v->formEnabled());
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    v->cmdChiudi->click();
}

TEST_F(InstallationView, EsportaInExcelWritesTheListAsEditedWithoutSavingIt)
{
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    scrivi(v, 0, GrigliaCodici::colCogUte, "=1+1");
    scrivi(v, 1, GrigliaCodici::colNomeUte, "D'Amico");
    {
        ui::MsgBoxScript boxes;
        boxes.expectSaveFile(dati.path("Impianto 7")).expect(ui::Answer::OK, msgEsportazioneEffettuata);
        v->cmdToExcel->click();
    }
    EXPECT_TRUE(v->formEnabled());
    const CartellaXlsx x(dati.path("Impianto 7.xlsx"));
    EXPECT_EQ(x.fogli(), QStringList{"Codici"});
    EXPECT_EQ(x.cella("A1").valore, "7 - Impianto 7");
    EXPECT_EQ(x.ultimaRiga(), 8);
    EXPECT_EQ(x.cella("I6").tipo, CellaXlsx::Testo);
    EXPECT_EQ(x.cella("I6").valore, "=1+1");
    EXPECT_EQ(x.cella("J7").valore, "D'Amico");
    EXPECT_EQ(x.cella("F8").valore, "---------");
    EXPECT_EQ(cognomi(archivioDi(7))[0], "Rossi");
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    v->cmdChiudi->click();
}

// The view changes the town a filter of the list chose. Once the view closes the list keeps its
// filter and shows it in the town combo, also when no installation is left in that town (the combo
// says why the list is empty), and its commands follow the rows read again: with none left they
// are all disabled and, reached in any way, do nothing. RIPRISTINA lists the towns held.
TEST_F(InstallationView, TheListAfterTheViewShowsItsFilterAndCommandsForTheRowsLeft)
{
    for (const int32_t id : {3, 7, 9})
        archivio(id, TreCodici);
    const std::pair<int32_t, const char*> citta[] = {{3, "Roma"}, {7, "Roma"}, {9, "Torino"}};
    for (const auto& [id, nome] : citta)
        DbInstall->execute("UPDATE Installazioni SET Citta = ? WHERE ID = ?", {nome, id});
    lista = frmLstInstall::Mostra();
    QComboBox* combo = lista->dbcmbCitta;
    combo->showPopup();  // the entry of installation 7, chosen with the mouse
    QAbstractItemView* voci = combo->view();
    const QModelIndex voce7 = voci->model()->index(combo->findData(7), 0);
    QTest::mouseClick(voci->viewport(), Qt::LeftButton, {}, voci->visualRect(voce7).center());
    const auto righe = [this] {
        QList<int32_t> ids;
        for (int r = 0; r < lista->dbgrdInstall->model()->rowCount(); ++r)
            ids << lista->dbgrdInstall->model()->index(r, 0).data().toInt();
        return ids;
    };
    const auto comandi = [this] {
        return QList<bool>{lista->cmdVisual->isEnabled(), lista->cmdElimina->isEnabled(),
                           lista->cmdDownLoad->isEnabled(), lista->cmdStampa->isEnabled()};
    };
    ASSERT_EQ(righe(), (QList<int32_t>{3, 7}));
    const auto cambiaCitta = [this](int32_t id, const QString& nuova) {
        frmVisual* v = visualizza(id);
        ASSERT_TRUE(v);
        v->cmdDatiInst->click();
        auto* datiInst = aperta<frmDatiInst>();
        ASSERT_TRUE(datiInst);
        datiInst->txtCitta->clear();
        QTest::keyClicks(datiInst->txtCitta, nuova);
        datiInst->cmdOk->click();
        v->cmdChiudi->click();
    };

    cambiaCitta(7, "Milano");
    EXPECT_EQ(righe(), QList<int32_t>{3});
    EXPECT_EQ(combo->currentText(), "Roma");
    EXPECT_EQ(combo->currentData().toInt(), 3);
    EXPECT_EQ(comandi(), (QList<bool>{true, true, true, true}));

    cambiaCitta(3, "Asti");
    EXPECT_EQ(righe(), QList<int32_t>{});
    EXPECT_EQ(combo->currentText(), "Roma");  // no installation is in Roma any more
    EXPECT_EQ(comandi(), (QList<bool>{false, false, false, false}));
    ui::MsgBoxScript boxes;  // no box
    for (QPushButton* comando : {lista->cmdVisual, lista->cmdElimina, lista->cmdDownLoad, lista->cmdStampa})
        Q_EMIT comando->clicked();
    EXPECT_FALSE(lista->vista());
    EXPECT_FALSE(lista->editor());
    EXPECT_FALSE(lista->eliminazione());
    EXPECT_TRUE(lista->formEnabled());

    lista->cmdRipristina->click();
    EXPECT_EQ(righe(), (QList<int32_t>{3, 7, 9}));
    EXPECT_EQ(combo->currentText(), "");
    QStringList elencate;
    for (int i = 0; i < combo->count(); ++i)
        elencate << combo->itemText(i);
    EXPECT_EQ(elencate, (QStringList{"Asti", "Milano", "Torino"}));
}

// A view that fails to come up leaves the list usable.
TEST_F(InstallationView, TheListStaysUsableWhenNoViewComesUp)
{
    archivio(7, TreCodici);
    ApriVistaInstallazione = [](const IntestazioneInstallazione&, std::function<void(int32_t)>) -> ui::ChildWindow* {
        throw platform::Error(QStringLiteral("non disponibile"));
    };
    lista = frmLstInstall::Mostra();
    lista->cmdVisual->click();
    EXPECT_FALSE(lista->vista());
    EXPECT_TRUE(lista->formEnabled());
}

// STAMPA prints the installation sheet: the customer data as now stored (a change made through the
// customer-data dialog included), the codes as typed in the grid, in location order; the notice
// goes at the view's timer and the grid stands on its first row again. Without a printer it says so.
TEST_F(InstallationView, StampaPrintsTheSheetWithTheStoredCustomerDataAndTheCodesAsTyped)
{
    printer::TestCatalogue stampanti{{"Laser"}, 0};
    Stampante = 0;
    archivio(7, TreCodici);
    frmVisual* v = visualizza(7);
    scrivi(v, 1, GrigliaCodici::colCogUte, "D'Amico");
    v->cmdDatiInst->click();
    auto* datiInst = aperta<frmDatiInst>();
    ASSERT_TRUE(datiInst);
    datiInst->txtNome->setText("=Villa Rosa");
    datiInst->cmdOk->click();
    v->dbgrdDati->setCurrentIndex(v->dbgrdDati->model()->index(2, GrigliaCodici::colNote));

    v->cmdStampa->click();
    EXPECT_TRUE(frmStampaInCorso::Aperto());
    EXPECT_TRUE(v->tmrStampa.fire());
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    EXPECT_EQ(v->dbgrdDati->currentIndex().row(), 0);
    EXPECT_TRUE(v->formEnabled());
    ASSERT_EQ(stampanti.documents().size(), 1);
    const QList<QStringList> pagine = PdfRighePagine(stampanti.documents()[0]);
    ASSERT_EQ(pagine.size(), 1);
    EXPECT_EQ(pagine[0].value(0), "ID: 7 Installazione: =Villa Rosa");
    EXPECT_EQ(pagine[0].mid(7), (QStringList{"1 X 1001 Rossi", "2 X 1002 D'Amico", "3 --------- Rossi", "Pagina 1"}));

    ui::MsgBoxScript boxes;
    Stampante = -1;
    boxes.expect(ui::Answer::OK, msgNessunaStampante);
    v->cmdStampa->click();
    EXPECT_EQ(stampanti.documents().size(), 1);
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    v->cmdChiudi->click();
}
