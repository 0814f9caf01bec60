// The installers' list window driven as a user drives it: the list made when there is none, codes
// added, channels and texts changed, SALVA with its Old and Backup copies, ANNULLA, and the
// virtual-code key attached at loading and used at SALVA.
#include "codes/frmAddCod.h"
#include "codes/frmElimCod.h"
#include "installers/AggiornaInstallazioni.h"
#include "installers/frmLstMan.h"
#include "installers/frmMessage.h"
#include "platform/Causa.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/Immutabile.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/MemoriaFixture.h"
#include "transmitters/DbChiave.h"
#include "transmitters/frmMessVirt.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <map>
#include <optional>

namespace {

class ListaManutentori : public MemoriaChiaveTest {
protected:
    void TearDown() override
    {
        if (auto* w = frmLstMan::Aperta())
            w->Unload();
        MemoriaChiaveTest::TearDown();
    }

    frmLstMan* apriLista()
    {
        frmLstMan* w = frmLstMan::Mostra();
        w->tmrLoad.fire();
        return w;
    }
    QString archivio() const { return dati.archivi(QStringLiteral("DatiMan.pgm")); }
    QString lavoro() const { return dati.archivi(QStringLiteral("DatiMan.$$$")); }
    QString old() const { return dati.path(QStringLiteral("Old/DatiMan.pgm")); }
    QString backup() const { return dati.path(QStringLiteral("Backup/DatiMan.pgm")); }

    // After a SALVA that stored "Bianchi" over an empty row: the window closed, the list with its Old
    // and Backup copies, and installation 4 carrying it.
    void salvataECarriata() const
    {
        EXPECT_FALSE(frmLstMan::Aperta());
        EXPECT_EQ(cognomi(archivio()), (QStringList{"Bianchi", ""}));
        EXPECT_EQ(cognomi(old()), (QStringList{"", ""}));
        EXPECT_EQ(cognomi(backup()), (QStringList{"Bianchi", ""}));
        EXPECT_EQ(cognomi(installazione4()), (QStringList{"Bianchi", ""}));
        EXPECT_FALSE(AggiornamentoInterrotto()) << "the carrying ended";
    }
    static int righeGriglia(frmLstMan* w) { return w->dbgrdDati->model() ? w->dbgrdDati->model()->rowCount() : -1; }
    static void doppioClic(frmLstMan* w, int riga, int colonna)
    {
        const QRect cella = w->dbgrdDati->visualRect(w->dbgrdDati->model()->index(riga, colonna));
        QTest::mouseClick(w->dbgrdDati->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(w->dbgrdDati->viewport(), Qt::LeftButton, {}, cella.center());
    }
    static void digita(frmLstMan* w, int riga, int colonna, const QString& testo)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->dbgrdDati->setFocus();
        w->dbgrdDati->setCurrentIndex(w->dbgrdDati->model()->index(riga, colonna));
        QTest::keyClick(w->dbgrdDati, Qt::Key_F2);
        auto* editor = w->dbgrdDati->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, testo);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static void colonnaConCtrl(frmLstMan* w, int colonna, Qt::Key tasto)
    {
        QHeaderView* h = w->dbgrdDati->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, h->height() / 2));
        QTest::keyClick(w->dbgrdDati, tasto, Qt::ControlModifier);
    }
    frmAddCod* aggiungi(frmLstMan* w)
    {
        w->cmdAddCod->click();
        return aperta<frmAddCod>();
    }
    // Codes and channels of a list file, one "code:channels" per row.
    static QStringList codiciCanali(const QString& file)
    {
        QStringList out;
        for (const Riga& r : LeggiCodici(file))
            out << r.cod + QLatin1Char(':') + r.canali;
        return out;
    }
    // The list of two codes opened with key 22 (codes 400000 to 400049, labelled) in the programmer.
    frmLstMan* apriConChiave()
    {
        chiaveELista();
        return apriLista();
    }
    void chiaveELista()
    {
        auto key = sim::VirtualKey::fresh(22, 400000, 400049);
        key.setLabel(QStringLiteral("UFFICIO"));
        chiave.plug(key);
        listaDiDue();
    }
    void listaDiDue() { ScriviCodici(archivio(), {{1, "1001", "X   "}, {2, "1002", " X  "}}); }
    // The list of two codes with no copy of it yet, and installation 4 (already in the archive)
    // holding its first code, imported with the user's name "Rossi".
    void listaConInstallazione()
    {
        listaDiDue();
        QFile::remove(old());
        QFile::remove(backup());
        ScriviCodici(installazione4(), {{1, "1001", "X   ", "Rossi", {}, {}, 0, false, {}, {}, {}, "X"}});
    }
    QString installazione4() const { return dati.archivi(QStringLiteral("Dati4.pgm")); }
    static QStringList cognomi(const QString& file)
    {
        QStringList out;
        for (const Riga& r : LeggiCodici(file))
            out << r.cog;
        return out;
    }

    ui::MsgBoxScript boxes;
};

}  // namespace

TEST_F(ListaManutentori, WithoutAnyListTheTemplateMakesItAndItsBackupAndAnUntouchedListClosesSilently)
{
    frmLstMan* w = apriLista();
    EXPECT_TRUE(QFile::exists(archivio()));
    EXPECT_TRUE(QFile::exists(backup()));
    EXPECT_TRUE(QFile::exists(lavoro()));
    EXPECT_EQ(righeGriglia(w), 0);
    EXPECT_FALSE(w->cmdSostTx->isEnabled());
    EXPECT_FALSE(w->cmdAddTx->isEnabled());
    EXPECT_EQ(w->windowTitle(), capListaManutentori);

    w->cmdChiudi->click();  // nothing changed: nothing to ask
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_FALSE(QFile::exists(lavoro()));
    EXPECT_TRUE(QFile::exists(archivio()));
}

// With the list missing and its backup damaged, an empty list in its place would be carried into
// every installation by the next SALVA: the damaged backup is named, the list does not open, and
// nothing is made or changed.
TEST_F(ListaManutentori, AMissingListWithADamagedBackupIsNamedAndTheListDoesNotOpen)
{
    ImpostaLingua(1);
    const QByteArray danneggiata(4096, 'x');
    DataFolder::write(backup(), danneggiata);
    boxes.expect(ui::Answer::OK, QDir::toNativeSeparators(backup()));
    apriLista();
    boxes.verify();
    EXPECT_TRUE(boxes.shown().at(0).text.contains(msgCopiaBackupDanneggiata));
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_FALSE(QFile::exists(archivio()));
    EXPECT_FALSE(QFile::exists(lavoro()));
    EXPECT_EQ(DataFolder::read(backup()), danneggiata);
}

// An installers' list that another program is changing (a transaction open, its journal beside
// the file) is named in use, in the user's language, never damaged: the window does not open and
// nothing changes; once the other program is done, the list opens.
TEST_F(ListaManutentori, AListAnotherProgramIsChangingIsNamedInUseAndOpensOnceReleased)
{
    listaDiDue();
    ScegliLingua(3);
    AttesaBreve attesa(200);
    const QByteArray prima = DataFolder::read(archivio());
    {
        FileTenuto tenuto(archivio(), "UPDATE Codici SET Note = Note;");
        ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
        boxes.expect(ui::Answer::OK, QDir::toNativeSeparators(archivio()) +
                                         "': le fichier est utilisé par un autre programme : réessayer");
        apriLista();
        boxes.verify();
        EXPECT_FALSE(frmLstMan::Aperta());
        EXPECT_FALSE(QFile::exists(lavoro()));
        EXPECT_EQ(DataFolder::read(archivio()), prima);
    }
    EXPECT_EQ(righeGriglia(apriLista()), 2);
    ScegliLingua(1);
}

TEST_F(ListaManutentori, AddedCodesChannelsAndTextsAreCommittedWithOldAndBackupCopies)
{
    listaDiDue();
    frmLstMan* w = apriLista();
    ASSERT_EQ(righeGriglia(w), 2);
    EXPECT_TRUE(w->cmdSostTx->isEnabled());

    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->MaxCod, 1000);
    EXPECT_EQ(dlg->TipoMem, 3);
    QTest::keyClicks(dlg->txtNumTrasm, QStringLiteral("1"));
    QTest::keyClicks(dlg->txtCodPart, QStringLiteral("5000"));
    dlg->cmdOK->click();
    ASSERT_EQ(righeGriglia(w), 3);

    doppioClic(w, 0, GrigliaCodici::colChC);  // any combination of channels
    colonnaConCtrl(w, GrigliaCodici::colChD, Qt::Key_Insert);
    digita(w, 1, GrigliaCodici::colCogUte, QStringLiteral("Bianchi"));

    boxes.expect(ui::Answer::OK, msgInstAggiornate);  // no installation holds installers' codes
    w->cmdSalva->click();                              // no key, nothing to ask
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Information);
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_FALSE(QFile::exists(lavoro()));
    const QStringList attesi{"1001:X XX", "1002: X X", "5000:" + LeggiCodici(archivio()).at(2).canali};
    EXPECT_EQ(codiciCanali(archivio()), attesi);
    EXPECT_TRUE(LeggiCodici(archivio()).at(2).canali.endsWith('X'));
    EXPECT_EQ(LeggiCodici(archivio()).at(1).cog, QStringLiteral("Bianchi"));
    EXPECT_EQ(codiciCanali(backup()), attesi);
    EXPECT_EQ(codiciCanali(old()), (QStringList{"1001:X   ", "1002: X  "}));
}

TEST_F(ListaManutentori, TheLastInstallerAndTheWholeListCanBeDeleted)
{
    struct Caso {
        const char* nome;
        QString da, a;
        bool tutti;  // "Tutti i Manutentori" fills the range
        QStringList rimasti;
    };
    for (const Caso& caso : {Caso{"the last one", "2", "2", false, {"1001:X   "}}, Caso{"every one", {}, {}, true, {}}}) {
        SCOPED_TRACE(caso.nome);
        listaDiDue();
        frmLstMan* w = apriLista();
        w->cmdElimCod->click();
        frmElimCod* dlg = aperta<frmElimCod>();
        ASSERT_TRUE(dlg);
        if (caso.tutti) {
            dlg->cmdTutte->click();
        } else {
            QTest::keyClicks(dlg->txtLocIn, caso.da);
            QTest::keyClicks(dlg->txtLocFine, caso.a);
        }
        dlg->cmdOK->click();  // no box at all
        EXPECT_TRUE(w->formEnabled());
        EXPECT_EQ(righeGriglia(w), caso.rimasti.size());

        boxes.expect(ui::Answer::OK, msgInstAggiornate);
        w->cmdSalva->click();
        EXPECT_FALSE(frmLstMan::Aperta());
        EXPECT_EQ(codiciCanali(archivio()), caso.rimasti);
        boxes.verify();
    }
}

TEST_F(ListaManutentori, AnnullaAfterAChangeAsksAndOnlyYesDropsTheChange)
{
    listaDiDue();
    frmLstMan* w = apriLista();
    doppioClic(w, 1, GrigliaCodici::colChA);
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
    w->cmdChiudi->click();
    ASSERT_TRUE(frmLstMan::Aperta());
    EXPECT_EQ(codiciCanali(lavoro()).at(1), QStringLiteral("1002:XX  "));

    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    w->cmdChiudi->click();
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_FALSE(QFile::exists(lavoro()));
    EXPECT_EQ(codiciCanali(archivio()), (QStringList{"1001:X   ", "1002: X  "}));
    EXPECT_FALSE(QFile::exists(old()));
}

// A refused reservation must not leave the code in the list as the installers' own (it is free again
// on the key and could be handed out twice); a code programmed meanwhile stays programmed.
TEST_F(ListaManutentori, ARefusedKeyCodeIsEmptiedAndACodeProgrammedMeanwhileKeepsItsMark)
{
    frmLstMan* w = apriConChiave();
    ASSERT_TRUE(QFile::exists(copiaChiave()));
    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->txtEtichetta->text().trimmed(), QStringLiteral("UFFICIO"));
    dlg->ckCh[0]->click();
    QTest::keyClicks(dlg->txtNumCodVirt, QStringLiteral("2"));
    dlg->cmdOK->click();
    ASSERT_EQ(righeGriglia(w), 4);
    const QString rifiutato = LeggiCodici(lavoro()).at(3).cod;
    const QString preso = LeggiCodici(lavoro()).at(2).cod;
    chiave.refuseReservations(rifiutato.toUInt(), 100);
    CodKeyUsato(22, 400040);  // a transmitter programmed from the list while it is open

    boxes.expect(ui::Answer::OK, msgCodiciNonPrenotati).expect(ui::Answer::OK, msgInstAggiornate);
    w->cmdSalva->click();
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_EQ(chiave.key().state(preso.toUInt()), '1');
    EXPECT_EQ(chiave.key().state(rifiutato.toUInt()), '0');
    auto db = dao::Database::open(PercorsoDbKey(22));
    const auto stato = [&](const QString& codice) {
        return db->scalar(QStringLiteral("SELECT Stato FROM Codici WHERE Codice = ?"), {codice.toInt()}).toString();
    };
    EXPECT_EQ(stato(preso), QStringLiteral("1"));
    EXPECT_EQ(stato(rifiutato), QStringLiteral("0"));
    EXPECT_EQ(stato(QStringLiteral("400040")), QStringLiteral("2"));
    db->close();
    const auto righe = LeggiCodici(archivio());
    EXPECT_EQ(righe.at(2).cod, preso);
    EXPECT_EQ(righe.at(2).virt, QStringLiteral("X"));
    EXPECT_EQ(righe.at(3).cod, CodiceVuoto);
    EXPECT_EQ(righe.at(3).virt, QString());
    EXPECT_FALSE(QFile::exists(copiaChiave()));
}

TEST_F(ListaManutentori, AKeyGoneAtSaveOffersRetryOrCancelAndCancelKeepsEverything)
{
    frmLstMan* w = apriConChiave();
    doppioClic(w, 0, GrigliaCodici::colChB);
    chiave.unplug();

    boxes.expect(ui::Answer::Cancel, msgChiaveNonValida);
    w->cmdSalva->click();
    ASSERT_TRUE(frmLstMan::Aperta());
    EXPECT_TRUE(w->formEnabled());
    EXPECT_TRUE(QFile::exists(lavoro()));
    EXPECT_TRUE(QFile::exists(copiaChiave()));
    EXPECT_FALSE(QFile::exists(old()));
    EXPECT_EQ(codiciCanali(archivio()).at(0), QStringLiteral("1001:X   "));
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);  // the change is still there
    w->cmdChiudi->click();
    EXPECT_TRUE(frmLstMan::Aperta());
}

TEST_F(ListaManutentori, ClosingTheProgramWithAChangedListAsksAndNoKeepsItRunning)
{
    listaDiDue();
    frmLstMan* w = apriLista();
    doppioClic(w, 0, GrigliaCodici::colChD);
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
    EXPECT_FALSE(ui::ChildWindow::UnloadAllChildren());
    ASSERT_TRUE(frmLstMan::Aperta());

    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    EXPECT_TRUE(ui::ChildWindow::UnloadAllChildren());
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_FALSE(QFile::exists(lavoro()));
    EXPECT_EQ(codiciCanali(archivio()), (QStringList{"1001:X   ", "1002: X  "}));
}

// SALVA carries the list into the installations holding installers' codes; one that cannot take
// a code (held there as an ordinary row) opens the report, whose OK closes both windows.
TEST_F(ListaManutentori, SalvaCarriesTheListAndReportsTheInstallationsNotUpdated)
{
    listaDiDue();
    aggiungiInstallazione(4, QStringLiteral("Quattro"), 2);
    ScriviCodici(dati.archivi(QStringLiteral("Dati4.pgm")), {{1, "1001", "X   ", "Rossi", {}, {}, 0, false, {}, {}, {}, "X"}});
    aggiungiInstallazione(7, QStringLiteral("<b>Bar</b> Sole"), 2);  // 1002 there as an ordinary row
    ScriviCodici(dati.archivi(QStringLiteral("Dati7.pgm")),
                 {{1, "1001", "X   ", {}, {}, {}, 0, false, {}, {}, {}, "X"}, {2, "1002", " X  "}});
    frmLstMan* w = apriLista();
    digita(w, 0, GrigliaCodici::colCogUte, QStringLiteral("Bianchi"));

    w->cmdSalva->click();
    QPointer<frmMessage> report = w->objMessage;
    ASSERT_TRUE(report);
    EXPECT_FALSE(w->formEnabled());
    const auto righe4 = LeggiCodici(dati.archivi(QStringLiteral("Dati4.pgm")));
    ASSERT_EQ(righe4.size(), 2u);
    EXPECT_EQ(righe4[0].cog, QStringLiteral("Bianchi"));
    EXPECT_EQ(righe4[1].cod, QStringLiteral("1002"));
    EXPECT_EQ(LeggiCodici(dati.archivi(QStringLiteral("Dati7.pgm")))[0].cog, QStringLiteral("Bianchi"));

    report->cmdDettagli->click();
    EXPECT_EQ(report->rtbDettagli->toPlainText(), QStringLiteral("7 - <b>Bar</b> Sole"));
    report->cmdOk->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(report);
    EXPECT_FALSE(frmLstMan::Aperta());
}

// An error that stops the carrying before the first installation (here NoAgg.txt cannot be
// written) is told, saying in the user's language that the list is saved and no installation was
// updated; the list is committed, the window closes and no report opens over it.
TEST_F(ListaManutentori, AnErrorInTheCarryingEndsSalvaAfterItsBox)
{
    listaDiDue();
    QDir().mkpath(dati.archivi(QStringLiteral("NoAgg.txt")));
    frmLstMan* w = apriLista();
    doppioClic(w, 0, GrigliaCodici::colChB);
    ScegliLingua(3);
    boxes.expect(ui::Answer::OK, QStringLiteral("NoAgg.txt"));
    w->cmdSalva->click();
    boxes.verify();
    ScegliLingua(1);
    EXPECT_TRUE(boxes.shown().at(0).text.endsWith(
        "\r\nLa liste des installateurs a été sauvegardée, mais aucune installation n'a été mise à jour."))
        << boxes.shown().at(0).text.toStdString();
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_EQ(codiciCanali(archivio()).at(0), QStringLiteral("1001:XX  "));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmMessage*>(top));
    EXPECT_TRUE(AggiornamentoInterrotto()) << "the list is still to be carried";
}

TEST_F(ListaManutentori, TheNumberColumnTakesNoTyping)
{
    listaDiDue();
    frmLstMan* w = apriLista();
    w->dbgrdDati->setFocus();
    w->dbgrdDati->setCurrentIndex(w->dbgrdDati->model()->index(0, GrigliaCodici::colLocMem));
    QTest::keyClick(w->dbgrdDati, Qt::Key_F2);
    QTest::keyClicks(w->dbgrdDati, QStringLiteral("9"));
    EXPECT_FALSE(w->dbgrdDati->viewport()->findChild<QLineEdit*>());
    EXPECT_EQ(LeggiCodici(lavoro()).at(0).loc, 1);
    EXPECT_FALSE(w->dbgrdDati->model()->flags(w->dbgrdDati->model()->index(0, 0)) & Qt::ItemIsEditable);
}

// A column copied before codes were added is not pasted over a list whose rows have changed.
TEST_F(ListaManutentori, CtrlVPastesNothingOnceTheRowsChangedSinceTheCopy)
{
    listaDiDue();
    frmLstMan* w = apriLista();
    colonnaConCtrl(w, GrigliaCodici::colChA, Qt::Key_C);
    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    QTest::keyClicks(dlg->txtNumTrasm, QStringLiteral("1"));
    QTest::keyClicks(dlg->txtCodPart, QStringLiteral("5000"));
    dlg->cmdOK->click();
    const QStringList dopoAggiunta = codiciCanali(lavoro());
    ASSERT_EQ(dopoAggiunta.size(), 3);
    colonnaConCtrl(w, GrigliaCodici::colChB, Qt::Key_V);
    EXPECT_EQ(codiciCanali(lavoro()), dopoAggiunta);
}

// A commit that fails (Old cannot take the copy) is told; the window stays open, enabled, with its
// changes, and nothing is carried.
TEST_F(ListaManutentori, ACommitThatFailsLeavesTheWindowEnabledWithItsChanges)
{
    listaDiDue();
    QDir(dati.path()).rmdir(QStringLiteral("Old"));
    DataFolder::write(dati.path(QStringLiteral("Old")), "not a folder");
    frmLstMan* w = apriLista();
    doppioClic(w, 0, GrigliaCodici::colChB);
    boxes.expect(ui::Answer::OK, QStringLiteral("DatiMan.pgm"));
    w->cmdSalva->click();
    boxes.verify();
    ASSERT_TRUE(frmLstMan::Aperta());
    EXPECT_TRUE(w->formEnabled());
    EXPECT_FALSE(QFile::exists(PercorsoNoAgg()));
    EXPECT_FALSE(AggiornamentoInterrotto()) << "nothing saved, nothing to carry";
    EXPECT_EQ(codiciCanali(archivio()).at(0), QStringLiteral("1001:X   "));
    ASSERT_EQ(righeGriglia(w), 2);
    EXPECT_EQ(w->dbgrdDati->model()->index(0, GrigliaCodici::colChB).data().toString(), QStringLiteral("X"));
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);  // still marked as changed
    w->cmdChiudi->click();
    EXPECT_TRUE(frmLstMan::Aperta());
}

// SALVA when a copy beside DatiMan.pgm cannot be written. A read-only Backup folder, or a full disk
// there, leaves the list saved: the box names Backup/DatiMan.pgm with its true cause and says that
// only the backup copy was not written, and the list goes on into the installations as after any
// SALVA (a full disk stops that too: a box names NoAgg.txt). A read-only Old folder, or a full disk
// there, saves nothing: the box says so and to press SALVA again; the window keeps what was typed
// and carries nothing, and SALVA then stores and carries it.
TEST_F(ListaManutentori, SalvaWithACopyThatCannotBeWrittenSaysWhatWasSavedAndCarriesOnlyASavedList)
{
    if (RipetutoInSpazioProprio())
        return;
    aggiungiInstallazione(4, QStringLiteral("Quattro"), 2);
    for (const CopiaRifiutata& caso : CopieRifiutate) {
        SCOPED_TRACE(caso.nome);
        listaConInstallazione();
        ui::MsgBoxScript boxes;  // this case's boxes alone
        frmLstMan* w = apriLista();
        digita(w, 0, GrigliaCodici::colCogUte, QStringLiteral("Bianchi"));
        const bool pienoAncheDopo = caso.salvato() && !caso.solaLettura;  // the carrying meets the full disk too
        // The report of the installations not updated meets the full disk once they were all visited:
        // its box says how the carrying went.
        const QString poi = !caso.salvato() ? QString() : pienoAncheDopo
                                ? "NoAgg.txt': " + platform::TestoCausa(platform::Causa::DiscoPieno) + "\r\n" + msgInstNonAggiornate
                                : msgInstAggiornate;
        if (!salvaConCopiaRifiutata(w->cmdSalva, caso, QStringLiteral("DatiMan.pgm"), capSalva, poi))
            GTEST_SKIP() << "the system lets no folder be made read-only here";
        if (!caso.salvato()) {
            ASSERT_EQ(frmLstMan::Aperta(), w);
            EXPECT_TRUE(w->formEnabled());
            EXPECT_EQ(w->dbgrdDati->model()->index(0, GrigliaCodici::colCogUte).data().toString(), "Bianchi");
            EXPECT_EQ(cognomi(archivio()), (QStringList{"", ""}));
            EXPECT_FALSE(QFile::exists(old()));
            EXPECT_FALSE(QFile::exists(backup()));
            EXPECT_EQ(cognomi(installazione4()), QStringList{"Rossi"}) << "carried though not saved";
            boxes.expect(ui::Answer::OK, msgInstAggiornate);
            w->cmdSalva->click();
            boxes.verify();
            ASSERT_EQ(boxes.shown().size(), 1u);
        }
        EXPECT_FALSE(frmLstMan::Aperta());
        EXPECT_FALSE(QFile::exists(lavoro()));
        EXPECT_EQ(cognomi(archivio()), (QStringList{"Bianchi", ""}));
        EXPECT_EQ(cognomi(old()), (QStringList{"", ""}));
        if (caso.salvato())
            EXPECT_FALSE(QFile::exists(backup()));
        else
            EXPECT_EQ(cognomi(backup()), (QStringList{"Bianchi", ""}));
        EXPECT_EQ(cognomi(installazione4()), pienoAncheDopo ? QStringList{"Rossi"} : (QStringList{"Bianchi", ""}));
    }
}

// SALVA whose Old or Backup copy fails once it has taken its place (a disk that reports an error
// only at the sync of its folder): the list is saved with its copies, the box says so with the
// disk's error, and the list is carried into the installations.
TEST_F(ListaManutentori, SalvaWhoseCopyFailsOnceInPlaceSaysThatTheListWasSavedAndCarriesIt)
{
    aggiungiInstallazione(4, QStringLiteral("Quattro"), 2);
    for (const QString& fallita : {backup(), old()}) {
        SCOPED_TRACE(fallita.toStdString());
        listaConInstallazione();
        ui::MsgBoxScript boxes;  // this case's boxes alone
        frmLstMan* w = apriLista();
        digita(w, 0, GrigliaCodici::colCogUte, QStringLiteral("Bianchi"));
        const QString errore = "'" + QDir::toNativeSeparators(fallita) + "': " + platform::CausaSistema(EIO);
        os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
            if (passo == os::DiskStep::Renamed && percorso == fallita)
                throw os::FileError(errore);
        });
        boxes.expect(ui::Answer::OK, errore + "\r\n\r\n" + msgSalvatoConErroreDisco);
        boxes.expect(ui::Answer::OK, msgInstAggiornate);
        w->cmdSalva->click();
        os::setDiskObserver({});
        boxes.verify();
        salvataECarriata();
    }
}

// SALVA when the disk reports an error at the engine's own sync of the folder, once the commit's
// journal has gone: the commit has ended, so the box says that the list was saved, with the disk's
// error, and the list is carried into the installations.
TEST_F(ListaManutentori, SalvaWhoseCommitFailsOnlyAtTheFolderSyncSaysThatTheListWasSavedAndCarriesIt)
{
    aggiungiInstallazione(4, QStringLiteral("Quattro"), 2);
    listaConInstallazione();
    frmLstMan* w = apriLista();
    digita(w, 0, GrigliaCodici::colCogUte, QStringLiteral("Bianchi"));
    salvaConSyncDelMotoreFallita(w->cmdSalva, QStringLiteral("DatiMan.pgm"), msgInstAggiornate);
    salvataECarriata();
}

// SALVA stopped (a kill, a power cut) right after one of its steps on the disk: the files are put
// back as they stood then. From before the commit until every installation has been visited, the
// mark of the carrying stands there for the next start, and a SALVA then carries the list as it
// was left and takes the mark away.
TEST_F(ListaManutentori, ASalvaStoppedBeforeTheListReachedEveryInstallationLeavesItsMarkUntilASalvaCarriesIt)
{
    aggiungiInstallazione(4, QStringLiteral("Quattro"), 2);
    const struct {
        const char* dopo;  // the step after which the program stops
        QString file;      // the file that step put in place
        int volta;         // the how-manieth time of that file
        QStringList lista, installazione;  // the surnames left in the list and in installation 4
    } fermate[] = {
        {"the Old copy, under the commit's lock", old(), 1, {"", ""}, {"Rossi"}},
        {"the Backup copy, once committed", backup(), 1, {"Bianchi", ""}, {"Rossi"}},
        {"the report emptied, as the carrying begins", PercorsoNoAgg(), 1, {"Bianchi", ""}, {"Rossi"}},
        {"the report, every installation visited", PercorsoNoAgg(), 2, {"Bianchi", ""}, {"Bianchi", ""}},
    };
    for (const auto& fermata : fermate) {
        SCOPED_TRACE(fermata.dopo);
        listaConInstallazione();
        QFile::remove(PercorsoNoAgg());
        ui::MsgBoxScript boxes;  // this case's boxes alone
        frmLstMan* w = apriLista();
        digita(w, 0, GrigliaCodici::colCogUte, QStringLiteral("Bianchi"));
        std::map<QString, std::optional<QByteArray>> lasciati;  // what the stop leaves
        int volte = 0;
        os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
            if (passo != os::DiskStep::Renamed || percorso != fermata.file || ++volte != fermata.volta)
                return;
            for (const QString& file : {archivio(), installazione4(), PercorsoSegnoAggiornamento()})
                for (const QString& f : {file, dao::journalOf(file)})
                    lasciati[f] = QFileInfo::exists(f) ? std::optional(DataFolder::read(f)) : std::nullopt;
        });
        boxes.expect(ui::Answer::OK, msgInstAggiornate);
        w->cmdSalva->click();
        os::setDiskObserver({});
        boxes.verify();
        salvataECarriata();
        ASSERT_FALSE(lasciati.empty());
        for (const auto& [file, contenuto] : lasciati) {
            QFile::remove(file);
            if (contenuto)
                DataFolder::write(file, *contenuto);
        }

        EXPECT_TRUE(AggiornamentoInterrotto());
        EXPECT_EQ(cognomi(installazione4()), fermata.installazione);
        w = apriLista();
        EXPECT_EQ(w->dbgrdDati->model()->index(0, GrigliaCodici::colCogUte).data().toString(), fermata.lista.at(0));
        boxes.expect(ui::Answer::OK, msgInstAggiornate);
        w->cmdSalva->click();
        boxes.verify();
        EXPECT_FALSE(frmLstMan::Aperta());
        EXPECT_EQ(cognomi(archivio()), fermata.lista);
        EXPECT_EQ(cognomi(installazione4()), fermata.lista) << "the list as it was left, carried";
        EXPECT_FALSE(AggiornamentoInterrotto());
    }
}

// SALVA, in French, while another program holds DatiMan.pgm past the wait, changing it or reading
// it: the box names the file in use and says that nothing was saved and to press SAUVEGARDER again;
// the window keeps what was typed and carries nothing. Once the file is free, SALVA stores the list
// and carries it.
TEST_F(ListaManutentori, SalvaWithTheListHeldSavesNothingAndSalvaAgainStoresAndCarries)
{
    AttesaBreve attesa(200);
    aggiungiInstallazione(4, QStringLiteral("Quattro"), 2);
    ScegliLingua(3);
    for (const FileTenuto::Presa presa : {FileTenuto::Presa::Scrittura, FileTenuto::Presa::Lettura}) {
        SCOPED_TRACE(presa == FileTenuto::Presa::Scrittura ? "being changed" : "being read");
        listaConInstallazione();
        ui::MsgBoxScript boxes;  // this case's boxes alone
        frmLstMan* w = apriLista();
        digita(w, 0, GrigliaCodici::colCogUte, QStringLiteral("Bianchi"));
        {
            FileTenuto tenuto(archivio(), presa == FileTenuto::Presa::Scrittura ? "UPDATE Codici SET Note = Note;" : "", presa);
            ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
            boxes.expect(ui::Answer::OK).whileOpen([&] { EXPECT_EQ(righeGriglia(w), 2) << "the list behind the box"; });
            w->cmdSalva->click();
            boxes.verify();
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown().at(0).text.toStdString(),
                  ("'" + QDir::toNativeSeparators(archivio()) + "': " + platform::TestoCausa(platform::Causa::InUso)
                   + "\r\n\r\n" + msgNienteSalvato.arg(TogliAmp(capSalva)))
                      .toStdString());
        ASSERT_EQ(frmLstMan::Aperta(), w);
        EXPECT_TRUE(w->formEnabled());
        EXPECT_EQ(w->dbgrdDati->model()->index(0, GrigliaCodici::colCogUte).data().toString(), "Bianchi");
        EXPECT_EQ(cognomi(archivio()), (QStringList{"", ""}));
        EXPECT_FALSE(QFile::exists(old()));
        EXPECT_EQ(cognomi(installazione4()), QStringList{"Rossi"});

        boxes.expect(ui::Answer::OK, msgInstAggiornate);
        w->cmdSalva->click();
        boxes.verify();
        salvataECarriata();
    }
    ScegliLingua(1);
}

// With the report open the list is committed: closing the program asks nothing and closes both.
TEST_F(ListaManutentori, ClosingTheProgramUnderTheReportAsksNothing)
{
    listaDiDue();
    aggiungiInstallazione(7, QStringLiteral("Sette"), 2);
    ScriviCodici(dati.archivi(QStringLiteral("Dati7.pgm")),
                 {{1, "1001", "X   ", {}, {}, {}, 0, false, {}, {}, {}, "X"}, {2, "1002", " X  "}});
    frmLstMan* w = apriLista();
    doppioClic(w, 0, GrigliaCodici::colChB);
    w->cmdSalva->click();
    ASSERT_TRUE(w->objMessage);
    EXPECT_TRUE(ui::ChildWindow::UnloadAllChildren());
    EXPECT_FALSE(frmLstMan::Aperta());
}

// A key whose registration cannot write the key's file (a folder of keys that refuses writing, a
// disk that fills up while the codes go in) names that file, the one the user can find, says that
// the key was not registered and leaves nothing half made beside it; the list opens without the
// key's codes, and opened again once the cause is gone registers the key.
TEST_F(ListaManutentori, AKeyThatCannotBeRegisteredNamesItsFileAndIsRegisteredOnceTheCauseIsGone)
{
    ScegliLingua(4);
    const QString fileChiave = PercorsoDbKey(22);
    const struct {
        const char* caso;
        platform::Causa causa;
        std::function<std::shared_ptr<void>()> prepara;  // nullptr: the cause cannot be set up here
    } casi[] = {
        {"a folder of keys that refuses writing", platform::Causa::Permesso,
         [&]() -> std::shared_ptr<void> {
             auto cartella = std::make_shared<Immutabile>(dati.archivi("Virtuali"));
             return cartella->rifiuta() ? cartella : nullptr;
         }},
        {"a disk that fills up as the codes go in", platform::Causa::DiscoPieno,
         [&]() -> std::shared_ptr<void> { return std::make_shared<DiscoCheSiRiempie>(fileChiave, 2); }},
    };
    chiaveELista();
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        {
            const std::shared_ptr<void> causa = caso.prepara();
            if (!causa)
                continue;
            boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(fileChiave) + "': " + platform::TestoCausa(caso.causa));
            frmLstMan* w = apriLista();
            boxes.verify();
            EXPECT_TRUE(boxes.shown().back().text.endsWith(msgChiaveNonRegistrata)) << boxes.shown().back().text.toStdString();
            ASSERT_EQ(frmLstMan::Aperta(), w);
            EXPECT_TRUE(w->formEnabled());
            EXPECT_EQ(righeGriglia(w), 2);
            w->cmdChiudi->click();
        }
        EXPECT_FALSE(frmLstMan::Aperta());
        EXPECT_FALSE(frmMessVirt::Aperto()) << "the notice goes with the box";
        EXPECT_EQ(QDir(dati.archivi("Virtuali")).entryList(QDir::Files | QDir::Hidden), QStringList{"LstVirt.pgm"});
        EXPECT_FALSE(EsisteDbKey(22));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmLstMan* w = apriLista();
    ASSERT_EQ(frmLstMan::Aperta(), w);
    EXPECT_TRUE(EsisteDbKey(22));
    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->txtCodVirtDisp->text(), QStringLiteral("50"));
    dlg->cmdAnnulla->click();
}

namespace {

// What stops SALVA, from the moment the test sets it up until the user removes the cause.
struct CausaSalva {
    const char* nome;
    const char* file;  // the file the box names
    platform::Causa causa;
    bool chiaveScritta;  // the key's file took its copy before the failure
    // Sets the failure up; the returned object removes its cause when it goes (nullptr: it could
    // not be set up here).
    std::function<std::shared_ptr<void>(const DataFolder&)> prepara;
};

std::shared_ptr<void> letto(const QString& file)
{
    auto tenuto = std::make_shared<FileTenuto>(file, QString(), FileTenuto::Presa::Lettura);
    return tenuto->tiene() ? tenuto : nullptr;
}

const CausaSalva CauseSalva[] = {
    {"TheKeysFileReadByAnotherProgram", "Virtuali/Key22.pgm", platform::Causa::InUso, false,
     [](const DataFolder& dati) { return letto(dati.archivi("Virtuali/Key22.pgm")); }},
    {"AFullDiskAtTheKeysFile", "Virtuali/Key22.pgm", platform::Causa::DiscoPieno, false,
     [](const DataFolder& dati) -> std::shared_ptr<void> {
         return std::make_shared<DiscoCheSiRiempie>(dati.archivi("Virtuali/Key22.pgm"));
     }},
    {"AReadOnlyFolderOfKeys", "Virtuali/Key22.pgm", platform::Causa::Permesso, false,
     [](const DataFolder& dati) -> std::shared_ptr<void> {
         auto cartella = std::make_shared<Immutabile>(dati.archivi("Virtuali"));
         return cartella->rifiuta() ? cartella : nullptr;
     }},
    {"TheListReadByAnotherProgramOnceTheKeysFileTookItsCopy", "DatiMan.pgm", platform::Causa::InUso, true,
     [](const DataFolder& dati) { return letto(dati.archivi("DatiMan.pgm")); }},
};

class SalvaFallita : public ListaManutentori, public ::testing::WithParamInterface<CausaSalva> {};

}  // namespace

// A SALVA that fails at the key's file or after it leaves the window as it was before the press:
// the key's copy open (the add-codes dialog offers the key's codes still free), and SALVA pressed
// again once the cause is gone completes, reserving no code twice.
TEST_P(SalvaFallita, LeavesTheKeysCopyOpenAndSalvaAgainCompletes)
{
    const CausaSalva& caso = GetParam();
    AttesaBreve attesa(200);
    frmLstMan* w = apriConChiave();
    frmAddCod* dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    dlg->ckCh[0]->click();
    QTest::keyClicks(dlg->txtNumCodVirt, QStringLiteral("1"));
    dlg->cmdOK->click();
    ASSERT_EQ(righeGriglia(w), 3);
    const QString scelto = LeggiCodici(lavoro()).at(2).cod;
    const auto statoNelFile = [&] {
        auto db = dao::Database::open(PercorsoDbKey(22));
        const QString stato = db->scalar(QStringLiteral("SELECT Stato FROM Codici WHERE Codice = ?"), {scelto.toInt()}).toString();
        db->close();
        return stato;
    };
    {
        const std::shared_ptr<void> causa = caso.prepara(dati);
        if (!causa)
            GTEST_SKIP() << "the failure cannot be set up here";
        for (int volta = 0; volta < 2; ++volta) {  // pressed again after its box, the cause still there
            boxes.expect(ui::Answer::OK, QDir::toNativeSeparators(dati.archivi(caso.file)));
            w->cmdSalva->click();
            boxes.verify();
            EXPECT_TRUE(boxes.shown().back().text.contains(platform::TestoCausa(caso.causa))) << boxes.shown().back().text.toStdString();
        }
    }
    ASSERT_EQ(frmLstMan::Aperta(), w);
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(chiave.key().state(scelto.toUInt()), '1');
    EXPECT_EQ(statoNelFile(), caso.chiaveScritta ? QStringLiteral("1") : QStringLiteral("0"));

    dlg = aggiungi(w);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->txtEtichetta->text().trimmed(), QStringLiteral("UFFICIO"));
    EXPECT_EQ(dlg->txtCodVirtDisp->text(), QStringLiteral("49"));
    dlg->cmdAnnulla->click();

    boxes.expect(ui::Answer::OK, msgInstAggiornate);
    w->cmdSalva->click();
    boxes.verify();
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_EQ(statoNelFile(), QStringLiteral("1"));
    EXPECT_EQ(LeggiCodici(archivio()).at(2).cod, scelto);
    EXPECT_EQ(LeggiCodici(archivio()).at(2).virt, QStringLiteral("X"));
    EXPECT_FALSE(QFile::exists(copiaChiave()));
    EXPECT_FALSE(QFile::exists(lavoro()));
}

INSTANTIATE_TEST_SUITE_P(Cause, SalvaFallita, ::testing::ValuesIn(CauseSalva),
                         [](const ::testing::TestParamInfo<CausaSalva>& info) { return std::string(info.param.nome); });
