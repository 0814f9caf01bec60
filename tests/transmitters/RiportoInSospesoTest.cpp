// A programmed transmitter written down and not yet carried everywhere (a file another program
// holds): the programmings that come after it, a note that cannot take a new one, and the boxes
// that say what was done.
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/Immutabile.h"
#include "tests/transmitters/ProgrammaTxFixture.h"

#include "installers/frmMessage.h"
#include "platform/Causa.h"
#include "transmitters/RiportoTx.h"

#include <memory>

namespace {

using ui::Answer;

const QString Riga4567 = QStringLiteral("     4567 -->      7777\r\n");

class RiportoInSospeso : public ProgrammaTx {
protected:
    void SetUp() override
    {
        ProgrammaTx::SetUp();
        // Installation 1 holds one more transmitter, which its view may replace.
        ScriviCodici(file(1), {{1, "123", "X   ", {}, {}, {}, 0, false, {}, {}, {}, "X"},
                               {2, "555", "X   ", {}, {}, {}, 0, false, "X"},
                               {3, "777", "X   "}});
    }
    QString manutentori() const { return programma.dati("Archivi/DatiMan.pgm"); }
    QString nota() const { return programma.dati("Archivi/RiportoTx.inf"); }
    int richiesteTx() const { return sim.countRequests(sim::command(0x04)); }
    static TxInSospeso Sost123() { return {.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = "123", .nuovo = 4567}; }
    QString inSospeso123(const QString& codice) const
    {
        return msgTxInSospeso.arg(txtDescrizioneSost.arg("123", "4567"), codice);
    }
    // The box before a programming, with the replacement of 123 still left short.
    static QString sospeso123() { return msgRiportoSospesoIncompleto.arg(txtDescrizioneSost.arg("123", "4567")); }

    // Installation 3's file held by another program from now on.
    void tieniDati3()
    {
        tenuto = std::make_unique<FileTenuto>(file(3), "UPDATE Codici SET Note = 'x';", FileTenuto::Presa::Esclusiva);
        ASSERT_TRUE(tenuto->tiene()) << tenuto->errore().toStdString();
    }
    // In installation 1's view, 123 replaced by 4567 while Dati3.pgm is held: told left short.
    ui::ChildWindow* sostituisci123ConDati3Tenuto()
    {
        tieniDati3();
        auto* vista = apri(true, 0);
        EXPECT_TRUE(vista);
        frmCreaTx* dialogo = sostituisciFinoA(4567);
        EXPECT_TRUE(dialogo);
        if (!dialogo)
            return nullptr;
        boxes.expect(Answer::OK, msgRiportoIncompletoSost.arg("123", "4567"));
        dialogo->tmrFine.fire();
        boxes.verify();
        return vista;
    }
    void sullaRiga(ui::ChildWindow* vista, int riga)
    {
        auto* griglia = qobject_cast<frmVisual*>(vista)->dbgrdDati;
        griglia->setCurrentIndex(griglia->model()->index(riga, GrigliaCodici::colCodTrasm));
    }

    // Sostituzione TX on the window's row `riga`, the programmer's user programming `nuovo`, after
    // the question and the box `prima` (`durante` runs while it is open); the dialog once it has
    // carried the transmitter.
    void sostituisciRiga(ui::ChildWindow* finestra, int riga, int32_t nuovo, const QString& prima,
                         const std::function<void()>& durante = {})
    {
        auto* griglia = finestra->findChild<GrigliaCodici*>();
        griglia->setCurrentIndex(griglia->model()->index(riga, GrigliaCodici::colCodTrasm));
        tx.setUser({.newCode = nuovo});
        boxes.expect(Answer::Yes, msgSostituisciCodice1).expect(Answer::OK, prima);
        if (durante)
            boxes.whileOpen(durante);
        sostTx->click();
        frmCreaTx* dialogo = FinestreAperte<frmCreaTx>().value(0);
        ASSERT_TRUE(dialogo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
        dialogo->tmrFine.fire();
        boxes.verify();
    }
    static QString cella(ui::ChildWindow* finestra, int riga)
    {
        auto* griglia = finestra->findChild<GrigliaCodici*>();
        return griglia->model()->index(riga, GrigliaCodici::colCodTrasm).data().toString().trimmed();
    }
    // Left as the user leaves it, and the installations' list with it.
    void chiudiSenzaSalvare(ui::ChildWindow* vista)
    {
        boxes.expect(Answer::No, msgSalvareCambiamenti);
        vista->closeBox();
        for (auto* lista : FinestreAperte<frmLstInstall>())
            lista->closeBox();
    }

    // In installation 1's view, 123 replaced by 4567 while Dati3.pgm is held, with a folder at the
    // note's name when the programmer reports it: the dialog showing its success.
    void programmatoSenzaNota(ui::ChildWindow*& vista, frmCreaTx*& dialogo)
    {
        tieniDati3();
        vista = apri(true, 0);
        ASSERT_TRUE(vista);
        dialogo = sostituisciFinoA(4567, sim::TxStep::ProgKey);
        ASSERT_TRUE(dialogo);
        ASSERT_TRUE(QDir().mkpath(nota()));
        tx.resume();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
    }

    // The next start finishes the replacement of 123 everywhere, and says so.
    void finitoAlProssimoAvvio()
    {
        boxes.expect(Answer::OK, msgRiportoCompletatoSost.arg("123", "4567"));
        programma.chiudi();
        ASSERT_TRUE(programma.terminato());
        programma.avvia();
        boxes.verify();
        sostituitoOvunque(true);
    }

    AttesaBreve attesa;
    std::unique_ptr<FileTenuto> tenuto;
};

// A replacement of a code that one left short still concerns is refused before the programmer is
// asked anything; once the file is free, the next try finishes the first one, then programs, and
// the archive ends with what the user programmed last, everywhere.
TEST_F(RiportoInSospeso, ASecondReplacementWaitsForTheFirstAndComesAfterItEverywhere)
{
    auto* vista = sostituisci123ConDati3Tenuto();
    ASSERT_TRUE(vista);
    EXPECT_EQ(TxInSospesoAnnotati(), QList<TxInSospeso>{Sost123()});  // the held installation keeps it written down
    const int richieste = richiesteTx();

    // One box says what stands: the first still left short, with its files, and this one refused.
    boxes.expect(Answer::Yes, QStringLiteral("sostituirà il codice 4567")).expect(Answer::OK, inSospeso123("4567"));
    sostTx->click();
    boxes.verify();
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Critical);
    const QString testo = boxes.shown().back().text;
    for (const QString& parte : {sospeso123(), QDir::toNativeSeparators(file(3))})
        EXPECT_TRUE(testo.contains(parte)) << testo.toStdString() << "\n lacks: " << parte.toStdString();
    EXPECT_FALSE(testo.contains(msgRiportoIncompletoSost.arg("123", "4567"))) << testo.toStdString();
    EXPECT_TRUE(FinestreAperte<frmCreaTx>().isEmpty());
    EXPECT_EQ(richiesteTx(), richieste);

    tenuto.reset();
    tx.setUser({.newCode = 7777});
    boxes.expect(Answer::Yes, QStringLiteral("sostituirà il codice 4567")).expect(Answer::OK, msgRiportoCompletatoSost.arg("123", "4567"));
    sostTx->click();
    frmCreaTx* dialogo = FinestreAperte<frmCreaTx>().value(0);
    ASSERT_TRUE(dialogo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
    dialogo->tmrFine.fire();
    for (int32_t id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(LeggiCodici(file(id)).at(0).cod, "7777");
        EXPECT_EQ(LeggiCodici(file(id)).at(0).codiceChg, "4567");
        EXPECT_EQ(log(id), Riga123 + Riga4567);
    }
    EXPECT_EQ(LeggiCodici(manutentori()).at(0).cod, "7777");
    EXPECT_FALSE(QFileInfo::exists(nota()));
    boxes.expect(Answer::No, msgSalvareCambiamenti);
    vista->closeBox();
}

// The new transmitter turns out to carry the code a replacement left short replaced: the
// programmer is told to leave the programming, and nothing is programmed; the finishing of the
// first could otherwise take the new transmitter's row for the old one.
TEST_F(RiportoInSospeso, ANewTransmitterWhoseCodeOneLeftShortConcernsIsRefusedBeforeItIsProgrammed)
{
    auto* vista = sostituisci123ConDati3Tenuto();
    ASSERT_TRUE(vista);
    sullaRiga(vista, 2);
    tx.setUser({.newCode = 123});
    boxes.expect(Answer::Yes, QStringLiteral("sostituirà il codice 777"))
        .expect(Answer::OK, sospeso123())
        .expect(Answer::Cancel, inSospeso123("123"));
    sostTx->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return FinestreAperte<frmCreaTx>().isEmpty(); }, 10000));
    boxes.verify();
    EXPECT_EQ(tx.programmed(), 1);  // the first replacement's alone
    EXPECT_EQ(LeggiCodici(file(1)).at(2).cod, "777");
    boxes.expect(Answer::No, msgSalvareCambiamenti);
    vista->closeBox();
}

// The note cannot take a transmitter: the programming is refused, naming the file and the cause,
// before the programmer programs (before the dialog opens, or once the new transmitter's code is
// known, when the note stopped taking it while the dialog waited).
struct NotaBloccata {
    const char* nome;
    bool cartella;   // a folder at the note's name; false: a full disk
    bool nelDialogo; // it happens while the dialog waits for the transmitter's key
};

void PrintTo(const NotaBloccata& n, std::ostream* os) { *os << n.nome; }

class NotaNonScrivibile : public RiportoInSospeso, public ::testing::WithParamInterface<NotaBloccata> {};

TEST_P(NotaNonScrivibile, RefusesTheProgrammingNamingTheNote)
{
    const NotaBloccata& n = GetParam();
    ASSERT_TRUE(apri(true, 0));
    std::optional<LimiteDimensioneFile> discoPieno;
    const auto blocca = [&] {
        if (n.cartella)
            ASSERT_TRUE(QDir().mkpath(nota()));
        else
            discoPieno.emplace(16);
    };
    const QString atteso = "'" + QDir::toNativeSeparators(nota()) + "'";
    if (n.nelDialogo) {
        ASSERT_TRUE(sostituisciFinoA(4567, sim::TxStep::TxKey));
        blocca();
        boxes.expect(Answer::Cancel, atteso);
        tx.resume();
        ASSERT_TRUE(QTest::qWaitFor([&] { return FinestreAperte<frmCreaTx>().isEmpty(); }, 10000));
    } else {
        blocca();
        boxes.expect(Answer::Yes, QStringLiteral("sostituirà il codice 123")).expect(Answer::OK, atteso);
        sostTx->click();
        EXPECT_TRUE(FinestreAperte<frmCreaTx>().isEmpty());
        EXPECT_EQ(richiesteTx(), 0);
    }
    discoPieno.reset();
    boxes.verify();
    EXPECT_TRUE(boxes.shown().back().text.contains(msgTxNonAnnotabile)) << boxes.shown().back().text.toStdString();
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Critical);
    EXPECT_EQ(tx.programmed(), 0);
    sostituitoOvunque(false);
}

INSTANTIATE_TEST_SUITE_P(Casi, NotaNonScrivibile,
                         ::testing::Values(NotaBloccata{"AFolderAtItsNameBeforeTheDialog", true, false},
                                           NotaBloccata{"AFullDiskBeforeTheDialog", false, false},
                                           NotaBloccata{"AFolderAtItsNameWhileTheDialogWaits", true, true},
                                           NotaBloccata{"AFullDiskWhileTheDialogWaits", false, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The note stops taking anything after the programmer was told to go on: the transmitter is
// programmed and carried where the files allow, and the box, which names the files left out, says
// that nothing will finish them instead of promising it.
TEST_F(RiportoInSospeso, AProgrammedTransmitterTheNoteCannotTakeIsNotPromisedAFinishing)
{
    ui::ChildWindow* vista = nullptr;
    frmCreaTx* dialogo = nullptr;
    ASSERT_NO_FATAL_FAILURE(programmatoSenzaNota(vista, dialogo));
    boxes.expect(Answer::OK, msgRiportoIncompletoSost.arg("123", "4567"));
    dialogo->tmrFine.fire();
    boxes.verify();
    const QString testo = boxes.shown().back().text;
    EXPECT_TRUE(testo.contains(QDir::toNativeSeparators(file(3)))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(msgRiportoNonAnnotato.section(QStringLiteral("%1"), 0, 0))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QDir::toNativeSeparators(nota()))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(msgRiportoAlProssimoAvvio.section(QStringLiteral("%1"), 0, 0))) << testo.toStdString();
    EXPECT_EQ(LeggiCodici(file(1)).at(0).cod, "4567");
    boxes.expect(Answer::No, msgSalvareCambiamenti);
    vista->closeBox();
}

// The archive's list held by another program during a replacement: no installation can be looked
// up, and the box is the one every file left short gets (what holds the new code, what does not,
// the way on); the next start finishes it.
TEST_F(RiportoInSospeso, TheArchiveListHeldDuringAReplacementIsToldAsAFileLeftShortAndFinishedLater)
{
    auto* vista = apri(true, 0);
    ASSERT_TRUE(vista);
    tenuto = std::make_unique<FileTenuto>(programma.dati("Archivi/LstInstall.pgm"), QString(), FileTenuto::Presa::Esclusiva);
    ASSERT_TRUE(tenuto->tiene()) << tenuto->errore().toStdString();
    frmCreaTx* dialogo = sostituisciFinoA(4567);
    ASSERT_TRUE(dialogo);
    boxes.expect(Answer::OK, msgRiportoIncompletoSost.arg("123", "4567"));
    dialogo->tmrFine.fire();
    boxes.verify();
    const QString testo = boxes.shown().back().text;
    for (const QString& parte : {txtRiportoFatto.arg("DatiMan.pgm"), txtRiportoMancante,
                                 QDir::toNativeSeparators(programma.dati("Archivi/LstInstall.pgm")),
                                 msgRiportoAlProssimoAvvio.arg("Strumenti", "Lista Manutentori", "SALVA")})
        EXPECT_TRUE(testo.contains(parte)) << testo.toStdString() << "\n lacks: " << parte.toStdString();
    tenuto.reset();
    boxes.expect(Answer::No, msgSalvareCambiamenti);
    vista->closeBox();

    ASSERT_NO_FATAL_FAILURE(finitoAlProssimoAvvio());
}

// A transmitter programmed after the user chose to stop, carried while an installation is held:
// the last box says what was carried, not that every installation took it.
TEST_F(RiportoInSospeso, ATransmitterProgrammedAfterTheStopIsToldAsFarAsItWasCarried)
{
    tieniDati3();
    auto* vista = apri(true, 0);
    ASSERT_TRUE(vista);
    frmCreaTx* dialogo = sostituisciFinoA(4567, sim::TxStep::Result);
    ASSERT_TRUE(dialogo);
    const QPointer<frmCreaTx> aperto(dialogo);
    boxes.expect(Answer::Yes, QStringLiteral("chiudendo la finestra"))
        .expect(Answer::OK, msgUscireProgrammazione)
        .whileOpen([&] {
            tx.resume();
            ASSERT_TRUE(QTest::qWaitFor([&] { return aperto && aperto->lblmsgProg->text() == msgProgrammazioneRiuscita; }, 10000));
        })
        .expect(Answer::OK, msgRiportoIncompletoSost.arg("123", "4567"))
        .expect(Answer::OK, msgTxProgrammatoDopoArrestoParziale.arg("4567", vista->windowTitle()));
    EXPECT_TRUE(dialogo->closeBox());
    boxes.verify();
    EXPECT_EQ(LeggiCodici(file(1)).at(0).cod, "4567");
    EXPECT_EQ(TxInSospesoAnnotati(), QList<TxInSospeso>{Sost123()});
    boxes.expect(Answer::No, msgSalvareCambiamenti);
    vista->closeBox();
}

// A code file missing with its copy in Backup (the installers' list, an installation): each is
// restored, as its next opening would restore it, and takes the replacement, so that neither brings
// the old code back.
TEST_F(RiportoInSospeso, AFileMissingWithItsBackupCopyIsRestoredAndTakesTheReplacement)
{
    for (const QString& nome : {QStringLiteral("DatiMan.pgm"), NomeDatiInstallazione(3)}) {
        const QString archivio = programma.dati("Archivi/" + nome);
        const QString copia = programma.dati("Backup/" + nome);
        QFile::remove(copia);
        ASSERT_TRUE(QFile::copy(archivio, copia));
        ASSERT_TRUE(QFile::remove(archivio));
    }
    auto* vista = apri(true, 0);
    ASSERT_TRUE(vista);
    frmCreaTx* dialogo = sostituisciFinoA(4567);
    ASSERT_TRUE(dialogo);
    dialogo->tmrFine.fire();
    sostituitoOvunque(true);
    EXPECT_EQ(LeggiCodici(manutentori()).at(0).cod, "4567");
    EXPECT_FALSE(QFileInfo::exists(nota()));
    boxes.expect(Answer::No, msgSalvareCambiamenti);
    vista->closeBox();
}

// A replacement left short in the installers' list's file is finished before a programming from
// that list: the list's working copy takes it too, so that its SALVA, which carries the list into
// every installation, keeps the new code everywhere.
TEST_F(RiportoInSospeso, FinishedBeforeAProgrammingFromTheInstallersListItStaysThroughTheListsSave)
{
    ScriviCodici(manutentori(), {{1, "123", "X   ", {}, {}, {}, 0, false, {}, {}, {}, "X"},
                                 {2, "555", "X   ", {}, {}, {}, 0, false, "X"},
                                 {3, "777", "X   "}});
    tenuto = std::make_unique<FileTenuto>(manutentori(), "UPDATE Codici SET Note = 'x';", FileTenuto::Presa::Esclusiva);
    ASSERT_TRUE(tenuto->tiene()) << tenuto->errore().toStdString();
    auto* vista = apri(true, 0);
    ASSERT_TRUE(vista);
    ASSERT_NO_FATAL_FAILURE(sostituisciRiga(vista, 0, 4567, msgRiportoIncompletoSost.arg("123", "4567")));
    chiudiSenzaSalvare(vista);
    tenuto.reset();

    auto* lista = qobject_cast<frmLstMan*>(apri(false, 2));
    ASSERT_TRUE(lista);
    EXPECT_EQ(cella(lista, 0), "123");
    ASSERT_NO_FATAL_FAILURE(sostituisciRiga(lista, 2, 9999, msgRiportoCompletatoSost.arg("123", "4567"),
                                            [&] { EXPECT_EQ(cella(lista, 0), "4567"); }));  // shown as it is said
    lista->cmdSalva->click();
    if (frmMessage* rapporto = FinestreAperte<frmMessage>().value(0))
        rapporto->cmdOk->click();
    EXPECT_FALSE(frmLstMan::Aperta());
    EXPECT_EQ(LeggiCodici(manutentori()).at(0).cod, "4567");
    EXPECT_EQ(LeggiCodici(manutentori()).at(2).cod, "9999");
    for (int32_t id : {1, 2, 3})
        EXPECT_EQ(LeggiCodici(file(id)).at(0).cod, "4567") << id;
    EXPECT_FALSE(QFileInfo::exists(nota()));
}

// The same before a programming from the view of the installation whose file was held: its working
// copy takes the replacement, and its SALVA keeps it.
TEST_F(RiportoInSospeso, FinishedBeforeAProgrammingFromAnInstallationsViewItStaysThroughTheViewsSave)
{
    ScriviCodici(file(3), {{1, "123", "X   ", {}, {}, {}, 0, false, {}, {}, {}, "X"},
                           {2, "555", "X   ", {}, {}, {}, 0, false, "X"},
                           {3, "777", "X   "}});
    auto* vista = sostituisci123ConDati3Tenuto();
    ASSERT_TRUE(vista);
    chiudiSenzaSalvare(vista);
    tenuto.reset();

    auto* vista3 = qobject_cast<frmVisual*>(apri(true, 2, 2));
    ASSERT_TRUE(vista3);
    EXPECT_EQ(cella(vista3, 0), "123");
    ASSERT_NO_FATAL_FAILURE(sostituisciRiga(vista3, 2, 9999, msgRiportoCompletatoSost.arg("123", "4567"),
                                            [&] { EXPECT_EQ(cella(vista3, 0), "4567"); }));
    vista3->cmdSalva->click();
    boxes.verify();
    EXPECT_TRUE(FinestreAperte<frmVisual>().isEmpty());
    EXPECT_EQ(LeggiCodici(file(3)).at(0).cod, "4567");
    EXPECT_EQ(LeggiCodici(file(3)).at(2).cod, "9999");
    EXPECT_FALSE(QFileInfo::exists(nota()));
}

// A note that cannot be replaced (immutable) while a replacement is left short: the next programming
// is refused before the programmer writes, naming the note, in the same box as what stands.
TEST_F(RiportoInSospeso, ANoteThatCannotBeReplacedRefusesTheNextProgramming)
{
    auto* vista = sostituisci123ConDati3Tenuto();
    ASSERT_TRUE(vista);
    Immutabile bloccata(nota());
    if (!bloccata.immutabile())
        GTEST_SKIP() << "this file system keeps no file from being replaced";
    sullaRiga(vista, 2);
    boxes.expect(Answer::Yes, QStringLiteral("sostituirà il codice 777")).expect(Answer::OK, msgTxNonAnnotabile);
    sostTx->click();
    boxes.verify();
    const QString testo = boxes.shown().back().text;
    for (const QString& parte : {sospeso123(), QDir::toNativeSeparators(nota())})
        EXPECT_TRUE(testo.contains(parte)) << testo.toStdString() << "\n lacks: " << parte.toStdString();
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Critical);
    EXPECT_TRUE(FinestreAperte<frmCreaTx>().isEmpty());
    EXPECT_EQ(tx.programmed(), 1);  // the first replacement's alone
    bloccata.ripristina();
    EXPECT_EQ(TxInSospesoAnnotati(), QList<TxInSospeso>{Sost123()});
    chiudiSenzaSalvare(vista);
}

// Programmazione TX of a code the key has already programmed rewrites the note: the damaged lines
// it drops are said, as every other change of the note says them.
TEST_F(RiportoInSospeso, AVirtualCodeTheKeyHasProgrammedSaysTheDamagedLinesItDrops)
{
    DataFolder::write(nota(), "rumore\r\n");
    chiaveCon555(true);
    auto* vista = apri(true, 1);
    ASSERT_TRUE(vista);
    boxes.expect(Answer::Yes, QStringLiteral("codice VIRTUALE 555"))
        .expect(Answer::OK, msgCodiceGiaProgrammato)
        .expect(Answer::OK, msgNotaTxRigheScartate.arg(QDir::toNativeSeparators(nota())) + "\r\nrumore");
    addTx->click();
    boxes.verify();
    virtualeTolto();
    EXPECT_FALSE(QFileInfo::exists(nota()));
    vista->closeBox();
}

// The note could not take the transmitter when the programmer reported it, and can once its
// carrying is left short: it is written down then, and the next start, the file free, finishes it.
TEST_F(RiportoInSospeso, ATransmitterTheNoteMissedIsWrittenDownWhenItsCarryingIsLeftShort)
{
    ui::ChildWindow* vista = nullptr;
    frmCreaTx* dialogo = nullptr;
    ASSERT_NO_FATAL_FAILURE(programmatoSenzaNota(vista, dialogo));
    ASSERT_TRUE(QDir().rmdir(nota()));
    boxes.expect(Answer::OK, msgRiportoIncompletoSost.arg("123", "4567"));
    dialogo->tmrFine.fire();
    boxes.verify();
    const QString detto = boxes.shown().back().text;
    EXPECT_TRUE(detto.contains(msgRiportoAlProssimoAvvio.arg("Strumenti", "Lista Manutentori", "SALVA"))) << detto.toStdString();
    EXPECT_EQ(TxInSospesoAnnotati(), QList<TxInSospeso>{Sost123()});
    tenuto.reset();
    chiudiSenzaSalvare(vista);
    ASSERT_NO_FATAL_FAILURE(finitoAlProssimoAvvio());
}

}  // namespace
