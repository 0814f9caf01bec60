// The memory window end to end against the simulator: read a memory, change it through the grid,
// the column keys, the installers' import or the conversion, SALVA, and read it back.
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/MemoriaFixture.h"

#include "core/Conversioni.h"
#include "platform/Causa.h"
#include "platform/os/Files.h"
#include "tests/support/FileTenuto.h"
#include "transfer/frmDifferenze.h"
#include "transfer/frmImpData.h"

#include <QHeaderView>
#include <QTest>
#include <cerrno>

namespace {

class MemoryWindowSave : public MemoriaTest {
protected:
    void salva(frmDatiPalm* w)
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
        w->cmdSalva->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window still open on its list, with `cognome` in location 1.
    void apertaCon(frmDatiPalm* w, const QString& cognome)
    {
        ASSERT_EQ(frmDatiPalm::Aperta(), w);
        EXPECT_TRUE(w->formEnabled());
        EXPECT_EQ(w->dbgrdDati->model()->index(0, GrigliaCodici::colCogUte).data().toString(), cognome);
    }
    // SALVA pressed again, with room: the window closes, its working copy gone, and the archive file
    // `nome` holds the list of three.
    std::vector<Riga> salvaDiNuovo(frmDatiPalm* w, const QString& nome)
    {
        salva(w);
        EXPECT_FALSE(frmDatiPalm::Aperta());
        EXPECT_FALSE(QFile::exists(copia()));
        auto archiviate = LeggiCodici(dati.archivi(nome));
        EXPECT_EQ(archiviate.size(), 3u);
        archiviate.resize(3);
        return archiviate;
    }
};

// The warnings Qt logs while it lives: a cell editor that outlives the rows it was opened on shows
// there ("commitData called with an editor that does not belong to this view") before it crashes.
class AvvisiQt {
public:
    AvvisiQt() : prima_(qInstallMessageHandler(&AvvisiQt::raccogli)) { raccolti().clear(); }
    ~AvvisiQt() { qInstallMessageHandler(prima_); }
    AvvisiQt(const AvvisiQt&) = delete;
    AvvisiQt& operator=(const AvvisiQt&) = delete;
    static QStringList& raccolti()
    {
        static QStringList avvisi;
        return avvisi;
    }

private:
    static void raccogli(QtMsgType tipo, const QMessageLogContext&, const QString& testo)
    {
        if (tipo == QtWarningMsg)
            raccolti() << testo;
    }
    QtMessageHandler prima_;
};

const QList<Loc> Tre{{1001, true, false, false, false, 9}, {1002, false, true}, {1003, false, false, true}};

}  // namespace

TEST_F(MemoryWindowSave, ReadChangeSaveAndReadBackUnchanged)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    doppioClicNellaGriglia(w, 0, 4);  // D on for location 1
    int16_t a = 1;
    w->dbgrdDati->RiempiColonna(a);  // A on everywhere
    salva(w);
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, false, false, true, 9, Mem24LC64));
    EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, true, true, false, false, 0, Mem24LC64));
    const auto archiviate = LeggiCodici(dati.archivi(QStringLiteral("Dati7.pgm")));
    EXPECT_EQ(archiviate.at(0).canali, QStringLiteral("X  X"));
    EXPECT_FALSE(archiviate.at(0).daAggior);
    EXPECT_TRUE(QFile::exists(dati.path(QStringLiteral("Old/Dati7.pgm"))));

    // Read back: memory and archive agree, so no comparison, and the grid shows the change.
    w = apri();
    EXPECT_FALSE(aperta<frmDifferenze>());
    EXPECT_EQ(w->dbgrdDati->model()->index(0, 4).data().toString(), QStringLiteral("X"));
    EXPECT_EQ(w->dbgrdDati->model()->index(2, 1).data().toString(), QStringLiteral("X"));
}

// SALVA whose backup copy cannot be written (the Backup folder read-only), in French: the memory and
// the archive take the list, and before "DATI TRASFERITI" the box names Backup/Dati7.pgm with its
// true cause and says that the data were saved and only their backup copy was not written.
TEST_F(MemoryWindowSave, SalvaWhoseBackupCopyCannotBeWrittenSaysThatTheDataWereSaved)
{
    if (RipetutoInSpazioProprio())
        return;
    ScegliLingua(3);
    archivio(7, Tre);
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    ASSERT_FALSE(aperta<frmDifferenze>());
    doppioClicNellaGriglia(w, 1, 4);  // D on for location 2
    if (!salvaConCopiaRifiutata(w->cmdSalva, {"Backup read-only", "Backup", true}, 7, capSalva, msgDatiTrasferiti))
        GTEST_SKIP() << "the system lets no folder be made read-only here";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, false, true, false, true, 0, Mem24LC64));
    EXPECT_EQ(LeggiCodici(dati.archivi("Dati7.pgm")).at(1).canali, QStringLiteral(" X X"));
}

// SALVA whose backup copy fails once it has taken its place (a disk that reports an error only at
// the sync of its folder): the memory, the archive and Backup take the list, and before "DATI
// TRASFERITI" the box names Backup/Dati7.pgm with the disk's error and says that the data were
// saved, not that their backup copy was not written.
TEST_F(MemoryWindowSave, SalvaWhoseBackupCopyFailsOnceInPlaceSaysThatTheDataWereSaved)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    ASSERT_FALSE(aperta<frmDifferenze>());
    doppioClicNellaGriglia(w, 1, 4);  // D on for location 2
    const QString backup = dati.path("Backup/Dati7.pgm");
    const QString errore = "'" + QDir::toNativeSeparators(backup) + "': " + platform::CausaSistema(EIO);
    os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
        if (passo == os::DiskStep::Renamed && percorso == backup)
            throw os::FileError(errore);
    });
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, errore + "\r\n\r\n" + msgSalvatoConErroreDisco);
        boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
        w->cmdSalva->click();
        os::setDiskObserver({});
        boxes.verify();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmDatiPalm::Aperta());
    EXPECT_EQ(LeggiCodici(dati.archivi("Dati7.pgm")).at(1).canali, QStringLiteral(" X X"));
    EXPECT_EQ(LeggiCodici(backup).at(1).canali, QStringLiteral(" X X"));
}

// The disk fills up while SALVA stores the list it has just written into the memory (the archive
// file's copy to Old outgrows the room): the window stays open on its working copy, with the text
// typed in it, and says that the memory was written and the archive not. SALVA pressed again once
// there is room stores the list and the text.
TEST_F(MemoryWindowSave, AFullDiskAfterTheWriteKeepsTheWindowAndSalvaAgainStoresTheList)
{
    archivio(7, Tre);
    Gonfia(dati.archivi("Dati7.pgm"));
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    ASSERT_FALSE(aperta<frmDifferenze>());
    QLineEdit* editor = digitaInCella(w->dbgrdDati, 0, GrigliaCodici::colCogUte, QStringLiteral("VERDI"));
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    doppioClicNellaGriglia(w, 1, 4);  // D on for location 2
    salvaSuDiscoPieno(w->cmdSalva, capSalva, "Dati7.pgm");
    apertaCon(w, QStringLiteral("VERDI"));
    EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, false, true, false, true, 0, Mem24LC64));

    const auto archiviate = salvaDiNuovo(w, "Dati7.pgm");
    EXPECT_EQ(archiviate.at(0).cog, QStringLiteral("VERDI"));
    EXPECT_EQ(archiviate.at(1).canali, QStringLiteral(" X X"));
}

// A new installation read from the programmer, a surname typed into location 1 and SALVA pressed by
// its Alt shortcut while the cell is still being typed, on a disk that fills up at the first archive
// step (the receiver-keys mark in the installations' list, after the memory took the number): the
// window stays open with the surname, says that the memory took only the number and the mark, no
// code, and the archive nothing, and SALVA pressed again once there is room stores the list with the
// surname.
TEST_F(MemoryWindowSave, ANewInstallationsSalvaOnAFullDiskKeepsTheTypedSurnameForSalvaAgain)
{
    memoria(Tre, 44);
    AvvisiQt avvisi;
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgInstNonCatalogata);
        apri();
        frmImpData* nuova = aperta<frmImpData>();
        ASSERT_TRUE(nuova);
        nuova->txtNome->setText("Garage");
        nuova->cmdOk->click();
    }
    frmDatiPalm* w = frmDatiPalm::Aperta();
    ASSERT_TRUE(w);
    ASSERT_TRUE(attiva(w));
    QLineEdit* editor = digitaInCella(w->dbgrdDati, 0, GrigliaCodici::colCogUte, QStringLiteral("ROSSI"));
    ASSERT_TRUE(editor);
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, platform::TestoCausa(platform::Causa::DiscoPieno));
        DiscoCheSiRiempie disco(dati.archivi("LstInstall.pgm"));
        QTest::keySequence(editor, QKeySequence::mnemonic(w->cmdSalva->text()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }));
        EXPECT_TRUE(disco.pieno());
        boxes.verify();
        const QString detto = boxes.shown().at(0).text;
        EXPECT_TRUE(detto.contains("LstInstall.pgm") && detto.endsWith(msgMemoriaSoloIntestazione.arg(TogliAmp(capSalva))))
            << detto.toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    apertaCon(w, QStringLiteral("ROSSI"));
    EXPECT_TRUE(LeggiCodici(dati.archivi("Dati44.pgm")).empty());

    const auto archiviate = salvaDiNuovo(w, "Dati44.pgm");
    EXPECT_EQ(archiviate.at(0).cog, QStringLiteral("ROSSI"));
    EXPECT_EQ(archiviate.at(0).cod, QStringLiteral("1001"));
    EXPECT_FALSE(avvisi.raccolti().join('\n').contains("commitData")) << avvisi.raccolti().join('\n').toStdString();
}

// Another program starts reading the installations' list while SALVA writes the memory (as its box
// about a location is open) and holds it past the wait: the list is had before the code file is
// committed, so nothing is committed, and the box says that the memory was written and the archive
// not; the window stays. Once the list is free, SALVA stores the list and its date of update.
TEST_F(MemoryWindowSave, AListReadByAnotherProgramDuringTheWriteKeepsTheWindowForSalvaAgain)
{
    AttesaBreve attesa(200);
    ApriLstInstall();  // with the short wait
    archivio(7, Tre);
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    doppioClicNellaGriglia(w, 1, 4);  // D on for location 2
    const QByteArray archivioPrima = DataFolder::read(dati.archivi("Dati7.pgm"));
    sim.addFault({sim::writeOf(6 * 2 + 242), sim::FaultKind::Silence, 0, 3});  // one exchange's tries
    std::unique_ptr<FileTenuto> lettore;
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Retry, msgErroreScrittura + "2").whileOpen([&] {
            lettore = std::make_unique<FileTenuto>(dati.archivi("LstInstall.pgm"), QString(), FileTenuto::Presa::Lettura);
        });
        boxes.expect(ui::Answer::OK, msgMemoriaScrittaArchivioNo.arg(TogliAmp(capSalva)));
        w->cmdSalva->click();
    }
    ASSERT_TRUE(lettore && lettore->tiene()) << (lettore ? lettore->errore().toStdString() : "");
    apertaCon(w, QStringLiteral("Rossi"));
    EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, false, true, false, true, 0, Mem24LC64));
    EXPECT_TRUE(DataFolder::read(dati.archivi("Dati7.pgm")) == archivioPrima);
    EXPECT_EQ(campo(7, QStringLiteral("DataMod")).toString(), QStringLiteral("01-01-2020"));

    lettore.reset();
    salvaDiNuovo(w, "Dati7.pgm");
    EXPECT_EQ(LeggiCodici(dati.archivi("Dati7.pgm")).at(1).canali, QStringLiteral(" X X"));
    EXPECT_NE(campo(7, QStringLiteral("DataMod")).toString(), QStringLiteral("01-01-2020"));
}

// Another program deletes the working copy while SALVA writes the memory (as its box about the
// header is open): the memory takes the list, the archive nothing, whether the rows' marks or the
// commit meet the missing copy. The box names it and says that the memory was written, the archive
// not, and that reading the memory again brings the codes back; the installation keeps its date of
// update, and the window, which has no list left to save, closes without "DATI TRASFERITI".
TEST_F(MemoryWindowSave, AWorkingCopyDeletedDuringTheWriteIsToldAndNothingPassesForArchived)
{
    const struct {
        const char* nome;
        bool cambiata;  // location 2 changed: its mark is cleared in the copy after the write
        int32_t id;
    } casi[] = {{"a changed row", true, 7}, {"no change", false, 8}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        archivio(caso.id, Tre);
        memoria(Tre, caso.id);
        frmDatiPalm* w = apri();
        if (caso.cambiata)
            doppioClicNellaGriglia(w, 1, 4);  // D on for location 2
        const QString nome = NomeDatiInstallazione(caso.id);
        const QByteArray archivioPrima = DataFolder::read(dati.archivi(nome));
        sim.addFault({sim::writeOf(0x0000), sim::FaultKind::Silence, 0, 3});  // one exchange's tries
        {
            ui::MsgBoxScript boxes;
            boxes.expect(ui::Answer::Retry, msgErroreScrittura + IndTestata).whileOpen([&] { QFile::remove(copia()); });
            boxes.expect(ui::Answer::OK);
            w->cmdSalva->click();
            boxes.verify();
            ASSERT_GE(boxes.shown().size(), 2u);
            EXPECT_EQ(boxes.shown().at(1).text.toStdString(),
                      ("'" + QDir::toNativeSeparators(copia()) + "': " + msgFileNonTrovato + "\r\n\r\n"
                       + msgMemoriaScrittaCopiaPersa).toStdString());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(frmDatiPalm::Aperta());
        EXPECT_EQ(sim.location(2), CreaRecordLoc(1002, false, true, false, caso.cambiata, 0, Mem24LC64));
        EXPECT_TRUE(DataFolder::read(dati.archivi(nome)) == archivioPrima);
        EXPECT_EQ(campo(caso.id, QStringLiteral("DataMod")).toString(), QStringLiteral("01-01-2020"));
        EXPECT_FALSE(QFile::exists(dati.path("Old/" + nome)));
    }
}

TEST_F(MemoryWindowSave, ColumnKeysReachTheGridFromAnywhereInTheWindow)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    frmDatiPalm* w = apri();
    QHeaderView* h = w->dbgrdDati->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + h->sectionSize(1) / 2, h->height() / 2));
    QTest::keyClick(w->cmdStrip, Qt::Key_Insert, Qt::ControlModifier);
    for (const Riga& r : LeggiCodici(copia()))
        EXPECT_EQ(r.canali.at(0), 'X') << r.loc;
    EXPECT_EQ(w->dbgrdDati->model()->index(2, 1).data().toString(), QStringLiteral("X"));
}

TEST_F(MemoryWindowSave, ConvertedListGoesIntoANew24LC64)
{
    const QList<Loc> sedici{{1001, true}, {1001, false, true}, {1002, false, false, true}};
    archivio(8, sedici, 1);
    memoria(sedici, 8, sim::Chip::C24LC16);
    frmDatiPalm* w = apri();
    ASSERT_TRUE(w->cmdConvTo64->isVisible());
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Yes, msgConversione64);
        w->cmdConvTo64->click();
    }
    EXPECT_FALSE(w->cmdConvTo64->isVisible());
    EXPECT_TRUE(w->txtTastiRx->isVisible());
    EXPECT_EQ(w->txtDati[10]->text(), "1000" + capParolaCodici + "(24LC64)");
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("998"));
    EXPECT_EQ(w->dbgrdDati->model()->rowCount(), 2);

    sim.setChip(sim::Chip::C24LC64);  // a new, blank memory
    salva(w);
    EXPECT_EQ(sim.location(1), CreaRecordLoc(1001, true, true, false, false, 0, Mem24LC64));
    EXPECT_EQ(sim.bytes(0x10, 4), Long2Hex8(8));
    EXPECT_EQ(campo(8, QStringLiteral("TipoMem")).toInt(), 2);
}

// The question about a memory that holds codes needs its header: one that cannot be read is asked
// again or stops the write, and the codes stay.
TEST_F(MemoryWindowSave, AfterAConversionAHeaderThatCannotBeReadStopsTheWrite)
{
    const QList<Loc> sedici{{1001, true}, {1001, false, true}, {1002, false, false, true}};
    archivio(8, sedici, 1);
    memoria(sedici, 8, sim::Chip::C24LC16);
    frmDatiPalm* w = apri();
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Yes, msgConversione64);
        w->cmdConvTo64->click();
    }
    memoria(Tre, 9);  // a 24LC64 that holds codes
    const QString primo = sim.location(1);
    sim.addFault({sim::readOf(0x0000), sim::FaultKind::Silence, 0, -1});
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::Retry, msgProblemiCollegamento).expect(ui::Answer::Cancel, msgProblemiCollegamento);
        w->cmdSalva->click();
    }
    EXPECT_EQ(sim.location(1), primo);
    EXPECT_EQ(frmDatiPalm::Aperta(), w);
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(campo(8, QStringLiteral("TipoMem")).toInt(), 1);
}

TEST_F(MemoryWindowSave, InstallersCodesComeInThroughTheButton)
{
    archivio(7, Tre);
    memoria(Tre, 7);
    ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")), {{1, "5005", "XX  ", "TECNICO"}});
    frmDatiPalm* w = apri();
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgManutentoriAggiunti);
        w->cmdImpMan->click();
    }
    EXPECT_EQ(w->txtDati[9]->text(), QStringLiteral("996"));
    EXPECT_EQ(w->dbgrdDati->model()->rowCount(), 4);
    salva(w);
    EXPECT_EQ(sim.location(4), CreaRecordLoc(5005, true, true, false, false, 0, Mem24LC64));
    EXPECT_EQ(LeggiCodici(dati.archivi(QStringLiteral("Dati7.pgm"))).at(3).uman, QStringLiteral("X"));
}
