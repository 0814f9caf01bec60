// Carrying a programmed transmitter into the archive: the code files changed in place, the logs,
// the installations that could not be changed, and the installers' list driven as a user does.
#include "tests/transmitters/TxFixture.h"

#include "archive/frmLstInstall.h"
#include "codelist/GrigliaCodici.h"
#include "codes/frmOldTx.h"
#include "installers/frmLstMan.h"
#include "platform/Causa.h"
#include "platform/printer/Printers.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/Pdf.h"
#include "transmitters/RiportoTx.h"
#include "view/frmVisual.h"

#include <QDir>
#include <QPushButton>

namespace {

const QString Riga123 = QStringLiteral("      123 -->      4567");

class RiportoTest : public TxTest {
protected:
    // 1: 24LC64 holding 123 twice (the second row an installers' code) and virtual 555;
    // 2: 24LC16 holding 123 and virtual 555; 3: 24LC64 without them; 4: 24LC64 without its file;
    // 6: 24LC64 whose file is damaged.
    void archivioDiProva()
    {
        aggiungiInstallazione(1, "Uno", 2);
        ScriviCodici(file(1), {{1, "123", "X   ", {}, {}, {}, 7}, {2, "123", " X  ", {}, {}, {}, 3, false, {}, {}, {}, "X"},
                               {3, "555", "X   ", {}, {}, {}, 0, false, "X"}});
        aggiungiInstallazione(2, "Due", 1);
        ScriviCodici(file(2), {{1, "123", "X   ", {}, {}, {}, 2, false, {}, {}, {}, "X"}, {2, "555", "X   ", {}, {}, {}, 0, false, "X"}});
        aggiungiInstallazione(3, "Tre", 2);
        ScriviCodici(file(3), {{1, "999"}});
        aggiungiInstallazione(4, "Quattro", 2);
        aggiungiInstallazione(6, "Sei", 2);
        DataFolder::write(file(6), "not a database");
    }
    QString file(int32_t id) const { return dati.archivi(NomeDatiInstallazione(id)); }
    // How the damaged file of installation 6 is named among those not updated.
    QString danneggiata6() const
    {
        return "'" + QDir::toNativeSeparators(file(6)) + "': " + platform::TestoCausa(platform::Causa::Danneggiato) + ".";
    }
    QString log(const QString& nome) const { return QString::fromUtf8(DataFolder::read(dati.archivi(nome))); }
    bool esiste(const QString& nome) const { return QFile::exists(dati.archivi(nome)); }
    // The programming dialog the click opened, run by the programmer's user to its success.
    void programma()
    {
        auto* dialogo = MemoriaTest::aperta<frmCreaTx>();
        ASSERT_TRUE(dialogo);
        finestra = dialogo;
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
        dialogo->tmrFine.fire();
    }
};

TEST_F(RiportoTest, LogLineAlignsBothCodesInNineCharacters)
{
    EXPECT_EQ(RigaSostituzione(123, 4567), Riga123);
    EXPECT_EQ(RigaSostituzione(123456789, 1), "123456789 -->         1");
    LogSostituzioneMan(4567, 123);
    LogSostituzioneMan(8, 7);
    EXPECT_EQ(log("SostLog_Man.txt"), Riga123 + "\r\n        7 -->         8\r\n");
}

TEST_F(RiportoTest, ReplacementReachesEveryRowOf24LC64FilesGoesPastADamagedOneAndLogsChangedFilesOnly)
{
    archivioDiProva();
    EXPECT_EQ(SostituisciInTutte(4567, 123).falliti, NonAggiornate{danneggiata6()});

    const auto uno = LeggiCodici(file(1));
    for (int i : {0, 1}) {
        EXPECT_EQ(uno[i].cod, "4567");
        EXPECT_EQ(uno[i].codiceChg, "123");
        EXPECT_EQ(uno[i].chg, "+");
        EXPECT_EQ(uno[i].contatore, 0);
    }
    EXPECT_EQ(uno[2].cod, "555");
    EXPECT_EQ(LeggiCodici(file(2))[0].cod, "123");  // a 24LC16 never changes
    EXPECT_EQ(log("SostLog1.txt"), Riga123 + "\r\n");
    for (const char* nessuno : {"SostLog2.txt", "SostLog3.txt", "SostLog4.txt", "SostLog6.txt"})
        EXPECT_FALSE(esiste(nessuno)) << nessuno;
    EXPECT_FALSE(QFile::exists(file(4)));
}

// Log lines that cannot be written are shown together in one box at the end, however many; their
// installations were changed all the same and are not named among those not updated.
TEST_F(RiportoTest, FailingLogLinesAreShownInOneBoxAndTheirInstallationsCountAsUpdated)
{
    archivioDiProva();
    const QList<int32_t> senzaLog{1, 7, 8, 9, 10};
    for (int32_t id : senzaLog.mid(1)) {
        aggiungiInstallazione(id, QString("Inst %1").arg(id), 2);
        ScriviCodici(file(id), {{1, "123"}});
    }
    for (int32_t id : senzaLog)  // a folder where the log should be
        ASSERT_TRUE(QDir().mkpath(dati.archivi(QString("SostLog%1.txt").arg(id))));
    boxes.expect(ui::Answer::OK, "SostLog1.txt");
    EXPECT_EQ(SostituisciInTutte(4567, 123).falliti, NonAggiornate{danneggiata6()});
    boxes.verify();
    ASSERT_EQ(boxes.shown().size(), 1u);
    for (int32_t id : senzaLog) {
        EXPECT_TRUE(boxes.shown()[0].text.contains(QString("SostLog%1.txt").arg(id))) << id;
        EXPECT_EQ(LeggiCodici(file(id))[0].cod, "4567") << id;
    }
}

// A code file another program holds (past the scan's wait, or with a write under way that the
// change waits for), or one that is no code database at all, is named with its cause among those
// not updated; the others are carried all the same, and once the file is free the next carrying
// changes it.
TEST_F(RiportoTest, AnInstallationNotUpdatedIsNamedWithItsCause)
{
    archivioDiProva();
    QFile::remove(file(3));
    dao::Database::create(file(3))->execute("CREATE TABLE Altro (Campo TEXT)");  // a database, not of codes
    const QString danneggiata3 =
        "'" + QDir::toNativeSeparators(file(3)) + "': " + platform::TestoCausa(platform::Causa::Danneggiato) + ".";
    const struct {
        const char* caso;
        FileTenuto::Presa presa;
    } tenuti[] = {{"held past the scan's wait", FileTenuto::Presa::Esclusiva},
                  {"a write under way", FileTenuto::Presa::Scrittura}};
    for (const auto& tenuto : tenuti) {
        SCOPED_TRACE(tenuto.caso);
        NonAggiornate falliti;
        {
            AttesaBreve attesa;
            FileTenuto shell(file(1), "INSERT INTO Codici (LocMem, CodTrasm, U_Man) VALUES (9, '333', ' ');", tenuto.presa);
            ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
            falliti = SostituisciInTutte(4567, 123).falliti;
        }
        ASSERT_EQ(falliti.size(), 3) << falliti.join('\n').toStdString();
        EXPECT_TRUE(falliti[0].startsWith("'" + QDir::toNativeSeparators(file(1)) + "': ")) << falliti[0].toStdString();
        EXPECT_TRUE(falliti[0].contains(platform::TestoCausa(platform::Causa::InUso))) << falliti[0].toStdString();
        EXPECT_EQ(falliti.mid(1).join('\n').toStdString(), (NonAggiornate{danneggiata3, danneggiata6()}).join('\n').toStdString());
        EXPECT_EQ(LeggiCodici(file(1))[0].cod, "123");
    }
    EXPECT_EQ(SostituisciInTutte(4567, 123).falliti.join('\n').toStdString(),
              (NonAggiornate{danneggiata3, danneggiata6()}).join('\n').toStdString());
    EXPECT_EQ(LeggiCodici(file(1))[0].cod, "4567");
}

TEST_F(RiportoTest, InstallersReplacementChangesOnlyTheFirstInstallersRow)
{
    archivioDiProva();
    int voci = 0, avanzate = 0;
    EXPECT_EQ(SostituisciManInTutte(4567, "123", false, {.inizia = [&](int n) { voci = n; }, .avanza = [&] { ++avanzate; }}).falliti, NonAggiornate{danneggiata6()});
    EXPECT_EQ(voci, 4);
    EXPECT_EQ(avanzate, 4);
    const auto uno = LeggiCodici(file(1));
    EXPECT_EQ(uno[0].cod, "123");
    EXPECT_EQ(uno[1].cod, "4567");
    EXPECT_EQ(uno[1].codiceChg, "123");
    EXPECT_EQ(LeggiCodici(file(2))[0].cod, "123");
    EXPECT_EQ(log("SostLog1.txt"), Riga123 + "\r\n");
}

TEST_F(RiportoTest, ProgrammedVirtualCodeLosesItsMarkInEveryInstallation)
{
    archivioDiProva();
    EXPECT_EQ(TogliCodVirt(555).falliti, NonAggiornate{danneggiata6()});
    EXPECT_EQ(LeggiCodici(file(1))[2].virt, " ");
    EXPECT_EQ(LeggiCodici(file(2))[1].virt, " ");
    EXPECT_FALSE(esiste("SostLog1.txt"));
}

TEST_F(RiportoTest, InstallersListFileChangesInPlaceOnlyWhenItHoldsTheCode)
{
    EXPECT_FALSE(SostituisciInManutentori(4567, 123));  // no list: nothing
    ScriviCodici(dati.archivi("DatiMan.pgm"), {{1, "123"}, {2, "123"}, {3, "555", "X   ", {}, {}, {}, 0, false, "X"}});
    EXPECT_TRUE(SostituisciInManutentori(4567, 123));
    EXPECT_FALSE(SostituisciInManutentori(4567, 999));
    EXPECT_TRUE(TogliCodVirtManutentori(555));
    const auto righe = LeggiCodici(dati.archivi("DatiMan.pgm"));
    EXPECT_EQ(righe[0].cod, "4567");
    EXPECT_EQ(righe[1].cod, "123");
    EXPECT_EQ(righe[2].virt, " ");
}

// What is written down survives lines that name no transmitter (a damaged file): they are left out,
// the others carried; the file goes once nothing is left in it.
TEST_F(RiportoTest, TransmittersWrittenDownAreReadPastDamagedLinesAndTheFileGoesWithTheLast)
{
    const TxInSospeso sostituzione{.tipo = TxInSospeso::Tipo::Sostituzione, .daLista = true, .vecchio = "123", .nuovo = 4567};
    const TxInSospeso virtuale{.tipo = TxInSospeso::Tipo::Virtuale, .daLista = false, .vecchio = "555", .nuovo = 0};
    DataFolder::write(dati.archivi("RiportoTx.inf"), "S\tV\tabc\t1\r\nrumore\r\nX\tV\t123\t4567\r\n");
    boxes.expect(ui::Answer::OK, "S\tV\tabc\t1\r\nrumore\r\nX\tV\t123\t4567");  // said once, by the change that drops them
    AnnotaInSospeso(sostituzione);
    boxes.verify();
    AnnotaInSospeso(virtuale);
    EXPECT_EQ(TxInSospesoAnnotati(), (QList<TxInSospeso>{sostituzione, virtuale}));
    TogliInSospeso(sostituzione);
    EXPECT_EQ(TxInSospesoAnnotati(), QList<TxInSospeso>{virtuale});
    TogliInSospeso(virtuale);
    EXPECT_FALSE(esiste("RiportoTx.inf"));
}

// A note that cannot be read is never replaced by one that lacks what it held: a new transmitter is
// refused, naming the note and the cause.
TEST_F(RiportoTest, ANoteThatCannotBeReadIsNeverReplacedByAShorterOne)
{
    const QString nota = dati.archivi("RiportoTx.inf");
    const QByteArray scritto = "S\tV\t123\t4567\r\n";
    DataFolder::write(nota, scritto);
    for (const QString& cartella : {dati.path(), dati.archivi()})
        QFile::setPermissions(cartella, QFileDevice::Permissions(0x7777));
    QFile::setPermissions(nota, QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    const EsitoFiglio esito =
        SenzaPrivilegi([] { AnnotaInSospeso({.tipo = TxInSospeso::Tipo::Virtuale, .daLista = false, .vecchio = "555", .nuovo = 0}); });
    ASSERT_TRUE(esito.preparato && esito.finito);
    EXPECT_FALSE(esito.riuscito);
    EXPECT_EQ(esito.errore, "'" + QDir::toNativeSeparators(nota) + "': " + platform::TestoCausa(platform::Causa::Permesso));
    QFile::setPermissions(nota, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(DataFolder::read(nota), scritto);
}

// The installers' list: its two transmitter buttons clicked on a row, the programmer's user doing
// the rest.
class ListaTx : public RiportoTest {
protected:
    void TearDown() override
    {
        if (auto* w = frmLstMan::Aperta())
            w->Unload();
        RiportoTest::TearDown();
    }
    frmLstMan* apriLista(const std::vector<Riga>& righe)
    {
        ScriviCodici(dati.archivi("DatiMan.pgm"), righe);
        frmLstMan* w = frmLstMan::Mostra();
        w->tmrLoad.fire();
        return w;
    }
    static void scegli(frmLstMan* w, int riga)
    {
        w->dbgrdDati->setCurrentIndex(w->dbgrdDati->model()->index(riga, GrigliaCodici::colCodTrasm));
    }
    QString cella(frmLstMan* w, int riga, int colonna)
    {
        return w->dbgrdDati->model()->index(riga, colonna).data().toString().trimmed();
    }
    // SOSTITUZIONE TX on the row, answered Yes: the dialog opens for the user to program `nuovo`.
    void chiediSostituzione(frmLstMan* w, int riga, int32_t nuovo)
    {
        scegli(w, riga);
        tx.setUser({.newCode = nuovo});
        boxes.expect(ui::Answer::Yes, msgSostituisciCodice1);
        w->cmdSostTx->click();
    }
};

TEST_F(ListaTx, ReplacementReachesTheListItsFileTheInstallationsAndTheLogs)
{
    archivioDiProva();
    frmLstMan* w = apriLista({{1, "777"}, {2, "123", "X   ", {}, {}, {}, 9, false, {}, {}, {}, "X"}});
    scegli(w, 1);
    ASSERT_TRUE(w->cmdSostTx->isEnabled());
    tx.setUser({.newCode = 4567});
    boxes.expect(ui::Answer::Yes, "Questa funzione sostituirà il codice 123 con il codice del nuovo TX");
    boxes.expect(ui::Answer::OK, txtInstNonAggiornate + ":\r\n" + danneggiata6());
    w->cmdSostTx->click();
    auto* dialogo = MemoriaTest::aperta<frmCreaTx>();
    ASSERT_TRUE(dialogo);
    finestra = dialogo;
    EXPECT_FALSE(w->formEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
    dialogo->tmrFine.fire();

    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(cella(w, 1, GrigliaCodici::colCodTrasm), "4567");
    EXPECT_EQ(w->dbgrdDati->currentIndex().column(), GrigliaCodici::colCodTrasm);
    EXPECT_EQ(LeggiCodici(dati.archivi("DatiMan.pgm"))[1].cod, "4567");  // ANNULLA keeps it replaced
    EXPECT_EQ(LeggiCodici(dati.archivi("DatiMan.$$$"))[1].codiceChg, "123");
    const auto uno = LeggiCodici(file(1));
    EXPECT_EQ(uno[0].cod, "123");
    EXPECT_EQ(uno[1].cod, "4567");
    EXPECT_EQ(log("SostLog1.txt"), Riga123 + "\r\n");
    EXPECT_EQ(log("SostLog_Man.txt"), Riga123 + "\r\n");

    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);  // the list was changed: leaving asks
    w->cmdChiudi->click();
    EXPECT_EQ(LeggiCodici(dati.archivi("DatiMan.pgm"))[1].cod, "4567");
}

// The line in SostLog_Man.txt cannot be written: told, and the programmed transmitter still
// reaches the list, its file and the installations; the changed list asks before ANNULLA drops it.
TEST_F(ListaTx, AnUnwritableLogIsToldAndTheReplacementIsStillCarried)
{
    archivioDiProva();
    ASSERT_TRUE(QDir().mkpath(dati.archivi("SostLog_Man.txt")));  // a folder: no line can be appended
    frmLstMan* w = apriLista({{1, "777"}, {2, "123", "X   ", {}, {}, {}, 9, false, {}, {}, {}, "X"}});
    chiediSostituzione(w, 1, 4567);
    boxes.expect(ui::Answer::OK, "'SostLog_Man.txt'").expect(ui::Answer::OK, txtInstNonAggiornate + ":\r\n" + danneggiata6());
    programma();

    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(cella(w, 1, GrigliaCodici::colCodTrasm), "4567");
    EXPECT_EQ(LeggiCodici(dati.archivi("DatiMan.$$$"))[1].cod, "4567");
    EXPECT_EQ(LeggiCodici(dati.archivi("DatiMan.pgm"))[1].cod, "4567");
    EXPECT_EQ(LeggiCodici(file(1))[1].cod, "4567");
    EXPECT_EQ(log("SostLog1.txt"), Riga123 + "\r\n");
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);
    w->cmdChiudi->click();
    EXPECT_TRUE(frmLstMan::Aperta());
}

// The list's file refuses the change: told in one box with the installations left out, no line in
// SostLog_Man.txt claims it, and the installations are still carried (their own log lines follow
// their changes).
TEST_F(ListaTx, AReplacementTheListsFileRefusesIsToldAndNotLoggedAsDone)
{
    archivioDiProva();
    frmLstMan* w = apriLista({{1, "777"}, {2, "123", "X   ", {}, {}, {}, 9, false, {}, {}, {}, "X"}});
    {
        auto db = dao::Database::open(dati.archivi("DatiMan.pgm"));
        db->execute("CREATE TRIGGER Rifiuta BEFORE UPDATE ON Codici BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    }
    chiediSostituzione(w, 1, 4567);
    boxes.expect(ui::Answer::OK, msgRiportoIncompletoSost.arg("123", "4567"));
    programma();
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const QString& parte : {QString("Errore imprevisto"), danneggiata6(), txtRiportoFatto.arg("Dati1.pgm")})
        EXPECT_TRUE(boxes.shown()[1].text.contains(parte)) << parte.toStdString();

    EXPECT_EQ(cella(w, 1, GrigliaCodici::colCodTrasm), "4567");
    EXPECT_EQ(LeggiCodici(dati.archivi("DatiMan.pgm"))[1].cod, "123");
    EXPECT_FALSE(esiste("SostLog_Man.txt"));
    EXPECT_EQ(LeggiCodici(file(1))[1].cod, "4567");
    EXPECT_EQ(log("SostLog1.txt"), Riga123 + "\r\n");
}

TEST_F(ListaTx, FreeRowAndNoAreRefusedWithoutTalkingToTheProgrammer)
{
    frmLstMan* w = apriLista({{1, "---------"}, {2, "123"}});
    scegli(w, 0);
    boxes.expect(ui::Answer::OK, msgSostCodiceNullo);
    w->cmdSostTx->click();
    scegli(w, 1);
    boxes.expect(ui::Answer::No, "Questa funzione sostituirà il codice 123");
    w->cmdSostTx->click();
    EXPECT_FALSE(MemoriaTest::aperta<frmCreaTx>());
    EXPECT_EQ(richiesteTx(), 0);
}

// Programmazione TX on a virtual code, as the key reports its state.
struct StatoChiave {
    const char* nome;
    bool inserita;
    char stato;         // '0' free, '1' reserved, '2' programmed
    const QString* box;  // the language table is filled after the rows are made
    bool dialogo;
};

void PrintTo(const StatoChiave& s, std::ostream* os) { *os << s.nome; }

class StatiChiave : public ListaTx, public ::testing::WithParamInterface<StatoChiave> {};

TEST_P(StatiChiave, DecideWhetherTheDialogOpens)
{
    const StatoChiave& s = GetParam();
    archivioDiProva();
    frmLstMan* w = apriLista({{1, "555", "X   ", {}, {}, {}, 0, false, "X"}});
    if (s.inserita) {
        auto key = sim::VirtualKey::fresh(IdChiave, 500, 599);
        if (s.stato != '0')
            key.reserve(555);
        if (s.stato == '2')
            key.program(555);
        chiave.plug(key);
    } else {
        chiave.unplug();
    }
    scegli(w, 0);
    ASSERT_TRUE(w->cmdAddTx->isEnabled());
    if (s.inserita)
        boxes.expect(ui::Answer::Yes, "codice VIRTUALE 555");
    if (s.box)
        boxes.expect(ui::Answer::OK, *s.box);
    if (s.stato == '2')
        boxes.expect(ui::Answer::OK, txtInstNonAggiornate);
    w->cmdAddTx->click();
    EXPECT_EQ(MemoriaTest::aperta<frmCreaTx>() != nullptr, s.dialogo);
    if (s.stato == '2') {  // the archive caught up with the key, the list needs no saving
        EXPECT_EQ(LeggiCodici(file(1))[2].virt, " ");
        EXPECT_EQ(LeggiCodici(file(2))[1].virt, " ");
        EXPECT_EQ(cella(w, 0, GrigliaCodici::colCodVirt), "");
        EXPECT_FALSE(w->cmdAddTx->isEnabled());  // the row's commands follow at once
        EXPECT_TRUE(w->cmdSostTx->isEnabled());
        w->cmdChiudi->click();  // nothing asked on leaving
        EXPECT_FALSE(frmLstMan::Aperta());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chiave, StatiChiave,
    ::testing::Values(StatoChiave{"NoKey", false, '0', &msgNessunaChiave, false},
                      StatoChiave{"NotReserved", true, '0', &msgCodiceNonRiservato, false},
                      StatoChiave{"AlreadyProgrammed", true, '2', &msgCodiceGiaProgrammato, false},
                      StatoChiave{"Reserved", true, '1', nullptr, true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ListaTx, KeyWithoutTheCodeIsNamedAtOnce)
{
    frmLstMan* w = apriLista({{1, "555", "X   ", {}, {}, {}, 0, false, "X"}});
    chiave.plug(sim::VirtualKey::fresh(IdChiave, 1000, 1099));  // another key: no state for 555
    scegli(w, 0);
    boxes.expect(ui::Answer::Yes).expect(ui::Answer::OK, msgChiaveSenzaCodice);
    w->cmdAddTx->click();
    EXPECT_FALSE(MemoriaTest::aperta<frmCreaTx>());
}

// Then replaced and the list dropped: the list's file holds the new code as a programmed one.
TEST_F(ListaTx, ProgrammedVirtualCodeIsClearedEverywhereTheListsFileIncludedAndStaysSoThroughAReplacement)
{
    archivioDiProva();
    auto key = sim::VirtualKey::fresh(IdChiave, 500, 599);
    key.setLabel(QStringLiteral("UFFICIO"));
    key.reserve(555);
    chiave.plug(key);
    frmLstMan* w = apriLista({{1, "555", "X   ", {}, {}, {}, 0, false, "X"}});
    scegli(w, 0);
    tx.setUser({});
    boxes.expect(ui::Answer::Yes, "codice VIRTUALE 555").expect(ui::Answer::OK, txtInstNonAggiornate);
    w->cmdAddTx->click();
    auto* dialogo = MemoriaTest::aperta<frmCreaTx>();
    ASSERT_TRUE(dialogo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
    EXPECT_EQ(statoNelDb(555), "2");
    dialogo->tmrFine.fire();

    EXPECT_EQ(cella(w, 0, GrigliaCodici::colCodVirt), "");
    EXPECT_EQ(LeggiCodici(file(1))[2].virt, " ");
    EXPECT_EQ(LeggiCodici(file(2))[1].virt, " ");
    EXPECT_EQ(LeggiCodici(dati.archivi("DatiMan.pgm"))[0].virt, " ");
    EXPECT_TRUE(w->formEnabled());
    boxes.expect(ui::Answer::No, msgAnnullaCambiamenti);  // leaving asks about the changed list
    w->cmdChiudi->click();
    EXPECT_TRUE(frmLstMan::Aperta());

    chiediSostituzione(w, 0, 4567);
    boxes.expect(ui::Answer::OK, txtInstNonAggiornate);
    programma();
    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    w->cmdChiudi->click();
    ASSERT_FALSE(frmLstMan::Aperta());
    const Riga riga = LeggiCodici(dati.archivi("DatiMan.pgm"))[0];
    EXPECT_EQ(riga.cod, "4567");
    EXPECT_EQ(riga.codiceChg, "555");
    EXPECT_EQ(riga.virt, " ");
}

// The installation view, opened from the installation list as the user opens it.
class VistaTx : public RiportoTest {
protected:
    void TearDown() override
    {
        RiportoTest::TearDown();
        if (lista)
            lista->Unload();
    }
    frmVisual* visualizza(int32_t id)
    {
        frmVisual::Collega();
        lista = frmLstInstall::Mostra();
        QTableView* g = lista->dbgrdInstall;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, 0).data().toInt() == id)
                g->setCurrentIndex(g->model()->index(r, 1));
        lista->cmdVisual->click();
        auto* vista = qobject_cast<frmVisual*>(lista->vista());
        if (vista)
            vista->tmrLoad.fire();
        return vista;
    }
    void doppioClic(frmVisual* v, int riga, int colonna)
    {
        QTableView* g = v->dbgrdDati;
        const QRect cella = g->visualRect(g->model()->index(riga, colonna));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cella.center());
    }
    QPointer<frmLstInstall> lista;
};

TEST_F(VistaTx, ReplacementChangesEveryRowOfTheCodeInTheViewTheArchiveAndTheInstallersList)
{
    archivioDiProva();
    ScriviCodici(dati.archivi("DatiMan.pgm"), {{1, "123"}});
    frmVisual* v = visualizza(1);
    ASSERT_TRUE(v);
    v->dbgrdDati->setCurrentIndex(v->dbgrdDati->model()->index(0, GrigliaCodici::colCodTrasm));
    ASSERT_TRUE(v->cmdSostTx->isEnabled());
    tx.setUser({.newCode = 4567});
    boxes.expect(ui::Answer::Yes, "sostituirà il codice 123").expect(ui::Answer::OK, txtInstNonAggiornate + ":\r\n" + danneggiata6());
    v->cmdSostTx->click();
    programma();

    EXPECT_TRUE(v->formEnabled());
    for (int riga : {0, 1})  // saving the view cannot put the old code back into its own file
        EXPECT_EQ(v->dbgrdDati->model()->index(riga, GrigliaCodici::colCodTrasm).data().toString().trimmed(), "4567");
    const auto archivio = LeggiCodici(file(1));
    EXPECT_EQ(archivio[0].cod, "4567");
    EXPECT_EQ(archivio[1].cod, "4567");
    EXPECT_EQ(log("SostLog1.txt"), Riga123 + "\r\n");
    EXPECT_EQ(LeggiCodici(dati.archivi("DatiMan.pgm"))[0].cod, "4567");
    EXPECT_EQ(log("SostLog_Man.txt"), Riga123 + "\r\n");
}

// After a replacement the view's commands see the row as the grid shows it: the next replacement
// offers the new code, the printout lists it, and a double click on it shows the replaced code.
TEST_F(VistaTx, AReplacedRowIsSeenAsReplacedByEveryCommandOfTheView)
{
    archivioDiProva();
    frmVisual* v = visualizza(1);
    ASSERT_TRUE(v);
    v->dbgrdDati->setCurrentIndex(v->dbgrdDati->model()->index(0, GrigliaCodici::colCodTrasm));
    tx.setUser({.newCode = 4567});
    boxes.expect(ui::Answer::Yes, "sostituirà il codice 123").expect(ui::Answer::OK, txtInstNonAggiornate);
    v->cmdSostTx->click();
    programma();

    boxes.expect(ui::Answer::No, "sostituirà il codice 4567 con");
    v->cmdSostTx->click();

    printer::TestCatalogue stampanti{{"Laser"}, 0};
    Stampante = 0;
    v->cmdStampa->click();
    EXPECT_TRUE(v->tmrStampa.fire());
    ASSERT_EQ(stampanti.documents().size(), 1);
    const QStringList righe = PdfRighePagine(stampanti.documents()[0]).value(0);
    EXPECT_TRUE(righe.contains("1 X 4567")) << righe.join('|').toStdString();
    EXPECT_FALSE(righe.join('|').contains("123")) << righe.join('|').toStdString();

    doppioClic(v, 0, GrigliaCodici::colCodTrasm);
    auto* vecchio = MemoriaTest::aperta<frmOldTx>();
    ASSERT_TRUE(vecchio);
    EXPECT_EQ(vecchio->lblOldTx->text(), "123");
    vecchio->closeBox();
    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    v->cmdChiudi->click();
}

// A programmed virtual code turns its row's commands at once: Sostituzione TX, no more Programmazione TX.
TEST_F(VistaTx, AProgrammedVirtualCodeTurnsTheTransmitterButtonsAtOnce)
{
    archivioDiProva();
    auto key = sim::VirtualKey::fresh(IdChiave, 500, 599);
    key.reserve(555);
    chiave.plug(key);
    frmVisual* v = visualizza(1);
    ASSERT_TRUE(v);
    v->dbgrdDati->setCurrentIndex(v->dbgrdDati->model()->index(2, GrigliaCodici::colCodTrasm));
    ASSERT_TRUE(v->cmdAddTx->isEnabled());
    tx.setUser({});
    boxes.expect(ui::Answer::Yes, "codice VIRTUALE 555").expect(ui::Answer::OK, txtInstNonAggiornate);
    v->cmdAddTx->click();
    programma();

    EXPECT_EQ(v->dbgrdDati->model()->index(2, GrigliaCodici::colCodVirt).data().toString().trimmed(), "");
    EXPECT_FALSE(v->cmdAddTx->isEnabled());
    EXPECT_TRUE(v->cmdSostTx->isEnabled());
    boxes.expect(ui::Answer::Yes, msgAnnullaCambiamenti);
    v->cmdChiudi->click();
}

// A key that gives no state for the code: its range tells another key from an unreadable one.
TEST_F(VistaTx, KeyWithoutAStateIsJudgedByItsRange)
{
    aggiungiInstallazione(1, "Uno", 2);
    ScriviCodici(file(1), {{1, "555", "X   ", {}, {}, {}, 0, false, "X"}});
    frmVisual* v = visualizza(1);
    ASSERT_TRUE(v);
    v->dbgrdDati->setCurrentIndex(v->dbgrdDati->model()->index(0, GrigliaCodici::colCodTrasm));
    ASSERT_TRUE(v->cmdAddTx->isEnabled());

    chiave.plug(sim::VirtualKey::fresh(IdChiave, 1000, 1099));  // another key: the code lies outside
    boxes.expect(ui::Answer::Yes, "codice VIRTUALE 555").expect(ui::Answer::OK, msgChiaveSenzaCodice);
    v->cmdAddTx->click();

    const QString altra = QStringLiteral("0D99000000000000") + QStringLiteral("04");
    chiave.queueReplies("00", {altra, altra, altra});  // the range unreadable: an unreadable key
    boxes.expect(ui::Answer::Yes, "codice VIRTUALE 555").expect(ui::Answer::OK, msgProblemiChiave);
    v->cmdAddTx->click();
    EXPECT_FALSE(MemoriaTest::aperta<frmCreaTx>());
}

}  // namespace
