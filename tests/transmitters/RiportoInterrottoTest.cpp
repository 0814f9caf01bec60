// A programmed transmitter whose carrying into the archive did not end: the program stopped (a
// kill, a power cut) at any step of it, or a file another program held. It is written down before
// any file changes, finished at the next start, and the installers' list's save never brings the
// replaced code back into the installations.
#include "tests/support/FileTenuto.h"
#include "tests/support/Immutabile.h"
#include "tests/transmitters/ProgrammaTxFixture.h"

#include "installers/AggiornaInstallazioni.h"
#include "installers/frmMessage.h"
#include "link/frmProgress.h"

#include <QProgressBar>
#include <QTimer>
#include "platform/Causa.h"
#include "transmitters/RiportoTx.h"

namespace {

using ui::Answer;

class RiportoInterrotto : public ProgrammaTx {
protected:
    QString manutentori() const { return programma.dati("Archivi/DatiMan.pgm"); }
    QString nota() const { return programma.dati("Archivi/RiportoTx.inf"); }
    QString logMan() const { return QString::fromUtf8(DataFolder::read(programma.dati("Archivi/SostLog_Man.txt"))); }

    // The list's SALVA, as the user presses it: the list is carried into the installations, where
    // the virtual 555 stands as an ordinary row (so the report of those not updated follows, closed).
    void salvaLista()
    {
        frmLstMan* lista = frmLstMan::Mostra();
        lista->tmrLoad.fire();
        lista->cmdSalva->click();
        frmMessage* rapporto = FinestreAperte<frmMessage>().value(0);
        ASSERT_TRUE(rapporto);
        rapporto->cmdOk->click();
        EXPECT_FALSE(frmLstMan::Aperta());
        EXPECT_FALSE(AggiornamentoInterrotto());
    }
    void riavvia()
    {
        programma.chiudi();
        ASSERT_TRUE(programma.terminato());
        programma.avvia();
        ASSERT_FALSE(programma.terminato());
    }
    // Every file holds 4567 where it held 123, each with its one log line.
    void sostituitoOvunqueUnaVolta()
    {
        for (int32_t id : {1, 2, 3}) {
            SCOPED_TRACE(id);
            const Riga riga = LeggiCodici(file(id)).at(0);
            EXPECT_EQ(riga.cod, "4567");
            EXPECT_EQ(riga.codiceChg, "123");
            EXPECT_EQ(log(id), Riga123);
        }
        EXPECT_EQ(LeggiCodici(manutentori()).at(0).cod, "4567");
        EXPECT_EQ(logMan(), Riga123);
    }
};

// The transmitter is written down as soon as the programmer reports it, while the success is still
// on screen and before any file changes; once carried everywhere it is taken off.
TEST_F(RiportoInterrotto, AProgrammedTransmitterIsWrittenDownBeforeAnyFileChangesAndTakenOffOnceCarried)
{
    auto* vista = apri(true, 0);
    ASSERT_TRUE(vista);
    frmCreaTx* dialogo = sostituisciFinoA(4567);
    ASSERT_TRUE(dialogo);
    const TxInSospeso atteso{.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = "123", .nuovo = 4567};
    EXPECT_EQ(TxInSospesoAnnotati(), QList<TxInSospeso>{atteso});
    EXPECT_EQ(LeggiCodici(file(1)).at(0).cod, "123");
    dialogo->tmrFine.fire();
    EXPECT_TRUE(TxInSospesoAnnotati().isEmpty());
    EXPECT_EQ(LeggiCodici(file(3)).at(0).cod, "4567");
    boxes.expect(Answer::No, msgSalvareCambiamenti);
    vista->closeBox();
}

// The files of a replacement in the order the carrying changes them, and the steps of a stop:
// `cambiati` files changed, the last of them without its log line (the stop came between the two).
struct Interruzione {
    const char* nome;
    bool daLista;
    int cambiati;
};

void PrintTo(const Interruzione& i, std::ostream* os) { *os << i.nome; }

class InterrottoAlPasso : public RiportoInterrotto, public ::testing::WithParamInterface<Interruzione> {
protected:
    // The files as a stop of the program at that step leaves them.
    void lasciaComeUnArresto(const Interruzione& passo)
    {
        const TxInSospeso sospeso{.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = passo.daLista, .vecchio = "123", .nuovo = 4567};
        AnnotaInSospeso(sospeso);
        QList<int32_t> ordine{1, 2, 3, 0};  // 0: the installers' list
        if (passo.daLista)
            ordine = {0, 1, 2, 3};
        for (int i = 0; i < passo.cambiati; ++i) {
            const int32_t id = ordine.at(i);
            auto db = dao::Database::open(id == 0 ? manutentori() : file(id));
            ASSERT_EQ(SostituisciRighe(*db, 4567, "123"), 1);
            db->close();
            if (i + 1 < passo.cambiati && id == 0)
                LogSostituzioneMan(4567, 123);
            else if (i + 1 < passo.cambiati)
                LogSostituzione(4567, 123, id);
        }
    }
};

TEST_P(InterrottoAlPasso, IsFinishedAtTheNextStartAndTheListsSaveKeepsTheNewCode)
{
    const Interruzione& passo = GetParam();
    lasciaComeUnArresto(passo);
    boxes.expect(Answer::OK, msgRiportoCompletatoSost.arg("123", "4567"));
    riavvia();
    boxes.verify();
    sostituitoOvunqueUnaVolta();
    EXPECT_TRUE(TxInSospesoAnnotati().isEmpty());

    salvaLista();
    sostituitoOvunqueUnaVolta();
    riavvia();  // nothing left to say
}

INSTANTIATE_TEST_SUITE_P(Steps, InterrottoAlPasso,
                         ::testing::Values(Interruzione{"ViewBeforeTheFirstFile", false, 0},
                                           Interruzione{"ViewAfterTheFirstInstallation", false, 1},
                                           Interruzione{"ViewBetweenInstallations", false, 2},
                                           Interruzione{"ViewBeforeTheInstallersList", false, 3},
                                           Interruzione{"ViewAfterTheInstallersList", false, 4},
                                           Interruzione{"ListBeforeTheFirstFile", true, 0},
                                           Interruzione{"ListAfterItsOwnFile", true, 1},
                                           Interruzione{"ListBetweenInstallations", true, 2},
                                           Interruzione{"ListAfterTheLastInstallation", true, 4}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A programmed virtual code whose marks a stop of the program left in every file.
TEST_F(RiportoInterrotto, AVirtualCodeCutOffBeforeItsFilesLosesItsMarkEverywhereAtTheNextStart)
{
    AnnotaInSospeso({.tipo = TxInSospeso::Tipo::Virtuale, .daLista = true, .vecchio = "555", .nuovo = 0});
    boxes.expect(Answer::OK, msgRiportoCompletatoVirt.arg("555"));
    riavvia();
    boxes.verify();
    for (int32_t id : {1, 2, 3})
        EXPECT_EQ(LeggiCodici(file(id)).at(1).virt, " ") << id;
    EXPECT_EQ(LeggiCodici(manutentori()).at(1).virt, " ");
    EXPECT_TRUE(TxInSospesoAnnotati().isEmpty());
}

// What a disk fault or another program may leave in the note: lines whose codes no transmitter
// carries, and a last line cut short, are said once at the next start and never carried; a line
// that ends in LF alone is read as one that ends in CR LF.
TEST_F(RiportoInterrotto, ANoteWithDamagedLinesCarriesOnlyTheTransmittersItNamesAndSaysTheRestOnce)
{
    const QStringList danneggiate{"S\tV\t123\t1234567890", "S\tV\t123\t-5", "S\tL\t123\t0", "S\tV\t555\t45"};
    DataFolder::write(nota(), (danneggiate[0] + "\r\n" + danneggiate[1] + "\n" + danneggiate[2] + "\r\nS\tV\t123\t4567\n" +
                               danneggiate[3])
                                  .toUtf8());
    boxes.expect(Answer::OK, msgNotaTxRigheScartate.arg(QDir::toNativeSeparators(nota())) + "\r\n" + danneggiate.join("\r\n"))
        .expect(Answer::OK, msgRiportoCompletatoSost.arg("123", "4567"));
    riavvia();
    boxes.verify();
    EXPECT_EQ(boxes.shown().front().icon, ui::Icon::Exclamation);
    sostituitoOvunqueUnaVolta();
    EXPECT_EQ(LeggiCodici(file(1)).at(1).cod, "555");
    EXPECT_FALSE(QFileInfo::exists(nota()));
    riavvia();  // nothing more to say
}

// A replacement written down that no file holds, by its old code or its new one, is taken off
// without being said done.
TEST_F(RiportoInterrotto, AReplacementNoFileHoldsIsTakenOffWithoutBeingSaidDone)
{
    AnnotaInSospeso({.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = "999", .nuovo = 8888});
    riavvia();
    EXPECT_FALSE(QFileInfo::exists(nota()));
}

// Finishing at the start shows its progress over the installations, as the list's carrying does.
TEST_F(RiportoInterrotto, FinishingAtTheStartShowsItsProgress)
{
    AnnotaInSospeso({.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = "123", .nuovo = 4567});
    AttesaBreve attesa;
    FileTenuto shell(file(3), "UPDATE Codici SET Note = 'x';", FileTenuto::Presa::Esclusiva);
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    boxes.expect(Answer::OK, msgRiportoSospesoIncompleto.arg(txtDescrizioneSost.arg("123", "4567"))).whileOpen([] {
        frmProgress* progresso = frmProgress::Istanza();
        EXPECT_TRUE(progresso->isVisible());
        EXPECT_EQ(progresso->windowTitle(), capAggiornamentoInst);
        EXPECT_EQ(progresso->BarCom->maximum(), 3);
        EXPECT_EQ(progresso->BarCom->value(), 3);
    });
    riavvia();
    boxes.verify();
    EXPECT_FALSE(frmProgress::Istanza()->isVisible());
}

class ManutentoriTenuti : public RiportoInterrotto {
protected:
    // The view of installation 1 on the row of 123 (a replacement by 4567) or of the virtual 555,
    // programmed while another program holds DatiMan.pgm; the box that follows, expected to begin
    // with `inizio`, answered; the view left without saving.
    QString programmaConListaTenuta(bool virtuale, const QString& inizio)
    {
        AttesaBreve attesa;
        FileTenuto shell(manutentori(), "UPDATE Codici SET Note = 'x';", FileTenuto::Presa::Esclusiva);
        EXPECT_TRUE(shell.tiene()) << shell.errore().toStdString();
        auto* vista = apri(true, virtuale ? 1 : 0);
        if (!vista)
            return {};
        frmCreaTx* dialogo = nullptr;
        if (virtuale) {
            tx.setUser({});
            boxes.expect(Answer::Yes, QStringLiteral("codice VIRTUALE 555"));
            addTx->click();
            dialogo = FinestreAperte<frmCreaTx>().value(0);
        } else {
            tx.setUser({.newCode = 4567});
            dialogo = sostituisci();
        }
        EXPECT_TRUE(dialogo && QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
        if (!dialogo)
            return {};
        boxes.expect(Answer::OK, inizio);
        dialogo->tmrFine.fire();
        boxes.verify();
        EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Exclamation);
        EXPECT_EQ(TxInSospesoAnnotati().size(), 1);
        boxes.expect(Answer::No, msgSalvareCambiamenti);
        vista->closeBox();
        return boxes.shown().at(boxes.shown().size() - 2).text;
    }
};

// The installers' list's file held by another program while a replacement from the view is carried:
// the box says which files hold the new code, which does not and why, and how they are made to
// agree; the list's save, once the file is free, carries the replacement into it and the
// installations keep the new code.
TEST_F(ManutentoriTenuti, DuringAReplacementItIsToldAndTheNextSaveOfTheListFinishesIt)
{
    const QString testo = programmaConListaTenuta(false, msgRiportoIncompletoSost.arg("123", "4567"));
    for (const QString& parte :
         QStringList{txtRiportoFatto.arg("Dati1.pgm, Dati2.pgm, Dati3.pgm"), txtRiportoMancante,
                     "'" + QDir::toNativeSeparators(manutentori()) + "': " + platform::TestoCausa(platform::Causa::InUso),
                     msgRiportoAlProssimoAvvio.arg("Strumenti", "Lista Manutentori", "SALVA")})
        EXPECT_TRUE(testo.contains(parte)) << testo.toStdString() << "\n lacks: " << parte.toStdString();
    salvaLista();
    sostituitoOvunqueUnaVolta();
    EXPECT_TRUE(TxInSospesoAnnotati().isEmpty());
}

// The same rule for a programmed virtual code: the list's file that kept its mark loses it at the
// list's save, which then carries no mark back into the installations.
TEST_F(ManutentoriTenuti, DuringAVirtualCodesProgrammingItKeepsTheMarkUntilTheNextSaveOfTheList)
{
    programmaConListaTenuta(true, msgRiportoIncompletoVirt.arg("555"));
    EXPECT_EQ(LeggiCodici(manutentori()).at(1).virt, "X");
    salvaLista();
    EXPECT_EQ(LeggiCodici(manutentori()).at(1).virt, " ");
    for (int32_t id : {1, 2, 3})
        EXPECT_EQ(LeggiCodici(file(id)).at(1).virt, " ") << id;
    EXPECT_TRUE(TxInSospesoAnnotati().isEmpty());
}

// The list's carrying into the installations does not run while the list's own file still refuses
// a replacement written down: the list would bring the replaced code back into them.
TEST_F(ManutentoriTenuti, TheListsCarryingWaitsWhileItsFileRefusesAReplacementWrittenDown)
{
    AnnotaInSospeso({.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = "123", .nuovo = 4567});
    frmLstMan* lista = frmLstMan::Mostra();
    lista->tmrLoad.fire();
    AttesaBreve attesa;
    FileTenuto shell(manutentori(), {}, FileTenuto::Presa::Lettura);  // read, as the carrying reads it; never written
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    boxes.expect(Answer::OK, msgRiportoSospesoIncompleto.arg(txtDescrizioneSost.arg("123", "4567")));
    try {
        AggiornaInstallazioni(*lista);  // what the list's SALVA runs once its file is committed
        ADD_FAILURE() << "the list was carried";
    } catch (const std::exception& e) {
        EXPECT_EQ(platform::Descrizione(e), msgNessunaInstAggiornata);
    }
    boxes.verify();
    for (int32_t id : {1, 2, 3})
        EXPECT_EQ(LeggiCodici(file(id)).at(0).cod, "4567") << id;
    EXPECT_EQ(TxInSospesoAnnotati().size(), 1);
}

// A damaged note of many lines names its first ten, each within a line of the box, and how many
// there are in all: the box fits the screen, and the note's transmitters are still carried.
TEST_F(RiportoInterrotto, ALongDamagedNoteIsNamedByItsFirstLinesAndHowManyThereAre)
{
    QByteArray testo = QByteArray(200, 'x') + "\r\n";
    for (int i = 1; i < 20000; ++i)
        testo += "rumore " + QByteArray::number(i) + "\r\n";
    DataFolder::write(nota(), testo + "S\tV\t123\t4567\r\n");
    boxes.expect(Answer::OK, msgNotaTxRigheScartate.arg(QDir::toNativeSeparators(nota())) + "\r\n" + QString(80, 'x') + "…\r\n")
        .expect(Answer::OK, msgRiportoCompletatoSost.arg("123", "4567"));
    riavvia();
    boxes.verify();
    const QString detto = boxes.shown().front().text;
    EXPECT_EQ(detto.count("\r\n"), 11) << detto.toStdString();  // the heading, ten lines, then how many
    EXPECT_TRUE(detto.endsWith("rumore 9\r\n… (20000)")) << detto.toStdString();
    sostituitoOvunqueUnaVolta();
}

// What the start finds in the note's place: a transmitter of the largest code a code word carries is
// carried, one larger names none and is said; a folder there is no note, and the start says nothing.
struct NotaAllAvvio {
    const char* nome;
    const char* riga;     // the note's one line; null: a folder at its name
    const char* codice;   // what the installations then hold in place of 123
    bool carried;         // said done; false: said dropped when there is a line
};

void PrintTo(const NotaAllAvvio& n, std::ostream* os) { *os << n.nome; }

class NoteAllAvvio : public RiportoInterrotto, public ::testing::WithParamInterface<NotaAllAvvio> {};

TEST_P(NoteAllAvvio, AreReadAsOutsideInput)
{
    const NotaAllAvvio& n = GetParam();
    if (n.riga)
        DataFolder::write(nota(), QByteArray(n.riga) + "\r\n");
    else
        ASSERT_TRUE(QDir().mkpath(nota()));
    if (n.carried)
        boxes.expect(Answer::OK, msgRiportoCompletatoSost.arg("123", n.codice));
    else if (n.riga)
        boxes.expect(Answer::OK, msgNotaTxRigheScartate.arg(QDir::toNativeSeparators(nota())) + "\r\n" + n.riga);
    riavvia();
    boxes.verify();
    for (int32_t id : {1, 2, 3})
        EXPECT_EQ(LeggiCodici(file(id)).at(0).cod, n.codice) << id;
    EXPECT_EQ(QFileInfo(nota()).isDir(), !n.riga);
}

INSTANTIATE_TEST_SUITE_P(Casi, NoteAllAvvio,
                         ::testing::Values(NotaAllAvvio{"TheLargestCodeIsCarried", "S\tV\t123\t268435455", "268435455", true},
                                           NotaAllAvvio{"ALargerCodeIsDropped", "S\tV\t123\t268435456", "123", false},
                                           NotaAllAvvio{"AFolderIsNoNote", nullptr, "123", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A replacement of the code an earlier one left short waits for it, also when the file that held
// the earlier one is freed before the later one's turn: carried over it, it would be undone by the
// earlier one's finishing, and the file would end with the earlier new code.
TEST_F(RiportoInterrotto, AReplacementWaitsForTheEarlierOneItConcernsEvenWhenItsFileIsFreedMeanwhile)
{
    AnnotaInSospeso({.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = "123", .nuovo = 4567});
    AnnotaInSospeso({.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = "4567", .nuovo = 7777});
    AttesaBreve attesa;
    auto shell = std::make_unique<FileTenuto>(file(3), "UPDATE Codici SET Note = 'x';", FileTenuto::Presa::Esclusiva);
    ASSERT_TRUE(shell->tiene()) << shell->errore().toStdString();
    // Freed once the first replacement has been past every installation (its progress full).
    QTimer libera;
    libera.setInterval(0);
    QObject::connect(&libera, &QTimer::timeout, [&] {
        const frmProgress* progresso = frmProgress::Istanza();
        if (shell && progresso->isVisible() && progresso->BarCom->value() == 3)
            shell.reset();
    });
    libera.start();
    boxes.expect(Answer::OK, msgRiportoSospesoIncompleto.arg(txtDescrizioneSost.arg("123", "4567")));
    riavvia();
    boxes.verify();
    libera.stop();
    ASSERT_FALSE(shell);
    boxes.expect(Answer::OK, msgRiportoCompletatoSost.arg("123", "4567") + "\r\n" + msgRiportoCompletatoSost.arg("4567", "7777"));
    riavvia();
    boxes.verify();
    for (int32_t id : {1, 2, 3})
        EXPECT_EQ(LeggiCodici(file(id)).at(0).cod, "7777") << id;
    EXPECT_EQ(LeggiCodici(manutentori()).at(0).cod, "7777");
    EXPECT_TRUE(TxInSospesoAnnotati().isEmpty());
}

// A note that cannot be changed (immutable) still naming a transmitter carried everywhere: each
// start says that the note cannot be updated, naming it, never that the carrying was completed.
TEST_F(RiportoInterrotto, ANoteThatCannotBeTakenOffIsSaidSoAtEachStartAndNotSaidCompletedAgain)
{
    AnnotaInSospeso({.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = false, .vecchio = "123", .nuovo = 4567});
    Immutabile bloccata(nota());
    if (!bloccata.immutabile())
        GTEST_SKIP() << "this file system keeps no file from being replaced";
    for (int avvio = 1; avvio <= 2; ++avvio) {
        SCOPED_TRACE(avvio);
        boxes.expect(Answer::OK, msgNotaTxNonAggiornabile);
        riavvia();
        boxes.verify();
        const QString detto = boxes.shown().back().text;
        EXPECT_TRUE(detto.contains(QDir::toNativeSeparators(nota()))) << detto.toStdString();
        EXPECT_FALSE(detto.contains(msgRiportoCompletatoSost.arg("123", "4567"))) << detto.toStdString();
    }
    bloccata.ripristina();
    sostituitoOvunqueUnaVolta();
}

}  // namespace
