// Writing a code list into the memory against the simulated programmer: the memory window's SALVA
// and the installation editor's write, what the programmer is sent in which order, what the
// memory, the archive and the working copy hold afterwards, and every way a write can stop.
#include "core/Conversioni.h"
#include "core/CopiaLavoro.h"
#include "link/FormatoMemoria.h"
#include "link/frmPIN.h"
#include "link/DomandaConBox.h"
#include "link/frmProgress.h"
#include "link/PinDigest.h"
#include "platform/Causa.h"
#include "platform/os/Clock.h"
#include "sim/ChiaveSim.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"
#include "transfer/ScritturaMemoria.h"
#include "transmitters/DbChiave.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using ui::Answer;

namespace {

constexpr int32_t Id = 12;
const QString Strip = QStringLiteral("110101010101FFFF");  // not the default one

// Where the disk fills up during SALVA: the first change of the files whose path begins with `file`
// (in the data folder), the `volta`-th time, and what memory and archive then hold.
struct PassoPieno {
    const char* nome;  // for the test's name
    const char* file;
    int volta;
    enum Esito {
        Intestazione,  // the memory holds the number and the receiver-keys mark alone, the archive none
        InParte,       // the memory holds part of the list, the archive none of it
        Intera         // the memory holds the whole list, the archive none of it
    } esito;
};
std::string NomePasso(const ::testing::TestParamInfo<PassoPieno>& info) { return info.param.nome; }

class SalvaTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        QDir(dati.path()).mkpath(QStringLiteral("Old"));
        QDir(dati.path()).mkpath(QStringLiteral("Backup"));
        os::copyFile(DataFolder::shippedTemplate(QStringLiteral("Instal.pgm")), dati.archivi(QStringLiteral("LstInstall.pgm")));
        AggiornaLstInstall();
        ApriLstInstall();
        DbInstall->execute(QStringLiteral("INSERT INTO Installazioni (ID, Nome, TipoMem, DataMod, Manut, PIN, TastiRX) "
                                          "VALUES (?, 'ROSSI', 1, '01-01-2020', 'X', ?, '')"),
                           {Id, pinArchivio});
    }
    void TearDown() override
    {
        if (finestra)
            delete finestra.data();
        if (frmProgress::Istanza()->isLoaded())
            frmProgress::Istanza()->Unload();
        LinkTest::TearDown();
    }

    // The archive file holds `archivio`, the working copy `lavoro`; the window shows the copy.
    void prepara(int16_t tipo, const std::vector<Riga>& archivio, const std::vector<Riga>& lavoro)
    {
        ScriviCodici(dati.archivi(NomeDatiInstallazione(Id)), archivio);
        ScriviCodici(fileLavoro(), lavoro);
        finestra = new FinestraCodici(fileLavoro(), tipo);
        finestra->Show();
        scrittura = std::make_unique<ScritturaMemoria>(*finestra, *finestra->dbgrdDati, finestra->Lista, DomandaConBox);
    }
    // The memory as the reading left it: the header and the locations of `righe`.
    void memoria(sim::Chip chip, const std::vector<Riga>& righe)
    {
        sim.setChip(chip);
        for (const Riga& r : righe)
            sim.setLocation(r.loc, int32_t(ValNumero(r.cod)), r.canali[0] == 'X', r.canali[1] == 'X', r.canali[2] == 'X',
                            r.canali[3] == 'X', r.contatore);
        sim.setHeader(int(righe.size()), int(righe.size()), Strip);
        sim.setInstallationNumber(Id);
        sim.clearLog();
    }
    StatoMemoria statoMemoria(int16_t tipo, int16_t numLoc)
    {
        StatoMemoria s;
        s.ID = Id;
        s.TipoMemPalm = tipo;
        s.StripPalm = Strip;
        s.TastiRxPalm = QStringLiteral("X");
        s.NumLoc = numLoc;
        s.NumCod = numLoc;
        return s;
    }

    // What the programmer was asked to write, in order: "ID", "TASTI", "TESTATA", "TESTATA2", or the location.
    QStringList scritture() const
    {
        QStringList out;
        for (const sim::LogEntry& e : sim.log()) {
            if (e.request.command != 3)
                continue;
            const QString ind = e.request.packet.mid(2, 4);
            if (ind == IndNumeroInst)
                out << QStringLiteral("ID");
            else if (ind == IndTastiRx)
                out << QStringLiteral("TASTI");
            else if (ind == IndTestata)
                out << QStringLiteral("TESTATA");
            else if (ind == IndTestata2)
                out << QStringLiteral("TESTATA2");
            else
                out << QString::number(Ind2Loc(ind));
        }
        out.removeDuplicates();  // a block sent again after a bad reply counts once
        return out;
    }
    // The location as the memory holds it, in the memory's own record.
    void ATTESA_LOC(int loc, int32_t code, const QString& canali, int contatore, int16_t tipo)
    {
        EXPECT_EQ(sim.location(loc), CreaRecordLoc(code, canali[0] == 'X', canali[1] == 'X', canali[2] == 'X',
                                                   canali[3] == 'X', contatore, tipo))
            << "location " << loc;
    }
    QVariant campo(const QString& nome)
    {
        return DbInstall->scalar(QStringLiteral("SELECT %1 FROM Installazioni WHERE ID = ?").arg(nome), {Id});
    }
    // The list's working copy opens again as the window opens it after NonArchiviata (the key's copy
    // opens again of itself).
    void riapreLeCopie()
    {
        scrittura = std::make_unique<ScritturaMemoria>(*finestra, *finestra->dbgrdDati, finestra->Lista, DomandaConBox, [this] {
            ListaCodici& lista = finestra->Lista;
            lista.Chiudi();
            lista.Apri(fileLavoro(), lista.TipoMem, lista.MaxLoc);
            finestra->dbgrdDati->Collega();
        });
    }
    // SALVA (`salva`, the button captioned `pulsante`) with the disk filling up at `passo`. The user
    // is told the file's cause, what the memory holds and that the archive was not updated; the
    // archive file, the installation's stamp and the working copy stay as they were, the window
    // open on them.
    void salvaSuDiscoPieno(const PassoPieno& passo, const QString& pulsante, const std::function<EsitoScrittura()>& salva)
    {
        const QString memoria[] = {msgMemoriaSoloIntestazione.arg(TogliAmp(pulsante)),
                                   msgMemoriaInParteArchivioNo.arg(TogliAmp(pulsante)),
                                   msgMemoriaScrittaArchivioNo.arg(TogliAmp(pulsante))};
        const QByteArray archivioPrima = DataFolder::read(archivio());
        const size_t primo = boxes.shown().size();
        boxes.expect(Answer::OK, platform::TestoCausa(platform::Causa::DiscoPieno));
        EsitoScrittura esito;
        {
            DiscoCheSiRiempie disco(dati.path(QString::fromLatin1(passo.file)), passo.volta);
            esito = salva();
            EXPECT_TRUE(disco.pieno());
        }
        boxes.verify();
        const QString detto = boxes.shown().at(primo).text;
        EXPECT_FALSE(frmProgress::Istanza()->isVisible());
        settle();
        EXPECT_EQ(esito, EsitoScrittura::NonArchiviata);
        EXPECT_TRUE(detto.endsWith(memoria[passo.esito])) << detto.toStdString();
        EXPECT_TRUE(DataFolder::read(archivio()) == archivioPrima);
        EXPECT_EQ(campo(QStringLiteral("DataMod")).toString(), QStringLiteral("01-01-2020"));
        ASSERT_TRUE(finestra && finestra->formEnabled());
        EXPECT_TRUE(QFileInfo::exists(fileLavoro()));
        EXPECT_EQ(finestra->dbgrdDati->model()->rowCount(), int(LeggiCodici(fileLavoro()).size()));
    }
    // The list is in the archive, the installation stamped, the working copy gone.
    void ATTESA_ARCHIVIATA(const std::vector<Riga>& lista)
    {
        settle();
        EXPECT_TRUE(completata());
        EXPECT_EQ(LeggiCodici(archivio()), lista);
        EXPECT_EQ(campo(QStringLiteral("DataMod")).toString(), QStringLiteral("07-03-2026"));
        EXPECT_EQ(campo(QStringLiteral("TipoMem")).toInt(), 2);
        EXPECT_EQ(campo(QStringLiteral("TastiRX")).toString(), QStringLiteral("X"));
    }
    QString fileLavoro() const { return dati.archivi(QStringLiteral("Dati.$$$")); }
    QString archivio() const { return dati.archivi(NomeDatiInstallazione(Id)); }
    bool completata() const { return !QFileInfo::exists(fileLavoro()) && !finestra; }
    void settle() { QCoreApplication::processEvents(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QVariant pinArchivio;
    QPointer<FinestraCodici> finestra;
    std::unique_ptr<ScritturaMemoria> scrittura;
    ChiaveLavoro chiave;
    os::TestClock orologio{QDate(2026, 3, 7)};
    ui::MsgBoxScript boxes;
};

// Five locations read from a 24LC64 memory; the working copy changed the second and the fourth.
const std::vector<Riga> Letta{{1, "101", "X   "}, {2, "102", " X  "}, {3, "103", "  X ", "VERDI"}, {4, "104", "   X"}, {5, "105", "XX  "}};

std::vector<Riga> cambiata()
{
    auto righe = Letta;
    righe[1].canali = QStringLiteral("XXXX");
    righe[1].daAggior = true;
    righe[3] = {4, CodiceVuoto, "    ", "*BIANCHI", {}, {}, 0, true};
    return righe;
}

}  // namespace

TEST_F(SalvaTest, MemoryWindowSendsOnlyChangedRowsThenCommitsAndStamps)
{
    memoria(sim::Chip::C24LC64, Letta);
    prepara(2, Letta, cambiata());
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Information);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "2", "4", "TESTATA", "TESTATA2"}));
    ATTESA_LOC(2, 102, "XXXX", 0, Mem24LC64);
    EXPECT_EQ(sim.location(4), QStringLiteral("FFFFFFFFFFFF"));  // a free row goes out as an empty location
    EXPECT_EQ(sim.bytes(0, 6) + sim.bytes(6, 6), Int2Hex4(5) + Int2Hex4(4) + Strip);
    EXPECT_EQ(sim.bytes(0x0A, 6), MarcaTastiRxDisabilitati);

    settle();
    EXPECT_TRUE(completata());
    auto attese = cambiata();
    for (Riga& r : attese)
        r.daAggior = false;
    EXPECT_EQ(LeggiCodici(archivio()), attese);
    EXPECT_EQ(LeggiCodici(dati.path(QStringLiteral("Old/Dati12.pgm"))), Letta);
    EXPECT_EQ(LeggiCodici(dati.path(QStringLiteral("Backup/Dati12.pgm"))), attese);
    EXPECT_EQ(campo(QStringLiteral("DataMod")).toString(), QStringLiteral("07-03-2026"));
    EXPECT_EQ(campo(QStringLiteral("TipoMem")).toInt(), 2);
    EXPECT_EQ(campo(QStringLiteral("Manut")).toString(), QStringLiteral(" "));
    EXPECT_EQ(campo(QStringLiteral("TastiRX")).toString(), QStringLiteral("X"));
}

// The disk fills up while SALVA copies the archive file to Old (an archive file larger than the new
// list): the user is told which file and why, and that the memory was written and the archive not;
// never "DATI TRASFERITI". The archive file stays, and the window with its working copy.
TEST_F(SalvaTest, AFullDiskAtTheCommitIsReportedAndTheArchiveFileAndTheWorkingCopyStay)
{
    memoria(sim::Chip::C24LC64, Letta);
    std::vector<Riga> grande = Letta;
    for (int loc = int(Letta.size()) + 1; loc <= 1000; ++loc)
        grande.push_back({loc, QString::number(300000 + loc), "X   "});
    prepara(2, grande, cambiata());
    const QByteArray archivioPrima = DataFolder::read(archivio());
    ASSERT_GT(archivioPrima.size(), 2 * QFileInfo(fileLavoro()).size());
    boxes.expect(Answer::OK, dati.path(QStringLiteral("Old/Dati12.pgm")));
    StatoMemoria stato = statoMemoria(2, 5);
    {
        LimiteDimensioneFile limite(rlim_t(archivioPrima.size() / 2));
        EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::NonArchiviata);
    }
    EXPECT_TRUE(boxes.shown().back().text.contains(FileTroppoGrande())) << boxes.shown().back().text.toStdString();
    EXPECT_TRUE(boxes.shown().back().text.contains(msgMemoriaScrittaArchivioNo.arg(TogliAmp(capSalva))));
    for (const auto& box : boxes.shown())
        EXPECT_NE(box.text, msgDatiTrasferiti);
    settle();
    EXPECT_TRUE(finestra && finestra->formEnabled());
    EXPECT_EQ(LeggiCodici(fileLavoro()).at(1).canali, QStringLiteral("XXXX"));
    EXPECT_TRUE(DataFolder::read(archivio()) == archivioPrima);
    EXPECT_FALSE(QFileInfo::exists(dati.path(QStringLiteral("Old/Dati12.pgm"))));
    EXPECT_FALSE(QFileInfo::exists(dati.path(QStringLiteral("Backup/Dati12.pgm"))));
}

TEST_F(SalvaTest, HeaderAndTailFollowTheRowsOfTheList)
{
    struct Caso {
        const char* nome;
        std::vector<Riga> lavoro;
        int16_t vecchie;
        QStringList scritte;
        QString testata;  // NumLoc, NumCod
    };
    const std::vector<Caso> casi{
        {"nothing changed", Letta, 5, {"ID", "TASTI", "TESTATA", "TESTATA2"}, "00050005"},
        {"shrank by two", {Letta[0], Letta[1], Letta[2]}, 5, {"ID", "TASTI", "TESTATA", "TESTATA2", "4", "5"}, "00030003"},
        {"no rows", {}, 3, {"ID", "TASTI", "TESTATA", "TESTATA2", "1", "2", "3"}, "00010000"},
        {"only free rows", {{1, CodiceVuoto}, {2, CodiceVuoto}}, 4, {"ID", "TASTI", "TESTATA", "TESTATA2", "3", "4"}, "00010000"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        memoria(sim::Chip::C24LC64, Letta);
        prepara(2, Letta, caso.lavoro);
        boxes.expect(Answer::OK, msgDatiTrasferiti);
        StatoMemoria stato = statoMemoria(2, caso.vecchie);
        EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
        EXPECT_EQ(scritture(), caso.scritte);
        EXPECT_EQ(sim.bytes(0, 4), caso.testata);
        for (int loc = int(caso.lavoro.size()) + 1; loc <= caso.vecchie; ++loc)
            EXPECT_EQ(sim.location(loc), QStringLiteral("FFFFFFFFFFFF")) << loc;
        settle();
        EXPECT_TRUE(completata());
        EXPECT_EQ(LeggiCodici(archivio()), caso.lavoro);
    }
}

TEST_F(SalvaTest, ACodeWithoutChannelsIsAskedAboutAndNoStopsBeforeAnythingIsSent)
{
    memoria(sim::Chip::C24LC64, Letta);
    auto lavoro = Letta;
    lavoro[2].canali = QStringLiteral("    ");
    lavoro.push_back({6, CodiceVuoto});  // a free row without channels is no concern
    prepara(2, Letta, lavoro);
    boxes.expect(Answer::No, msgLocazioniSenzaCanali);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Fermata);
    EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::Question);
    EXPECT_EQ(finestra->dbgrdDati->currentIndex().row(), 2);
    EXPECT_TRUE(finestra->formEnabled());
    EXPECT_EQ(sim.countRequests(), 0);

    boxes.expect(Answer::Yes, msgLocazioniSenzaCanali).expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
}

TEST_F(SalvaTest, TheMemoryInTheProgrammerIsCheckedBeforeWriting)
{
    memoria(sim::Chip::None, {});
    prepara(2, Letta, cambiata());
    StatoMemoria stato = statoMemoria(2, 5);
    boxes.expect(Answer::OK, msgNessunaMemoria);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Fermata);
    EXPECT_TRUE(finestra->formEnabled());

    memoria(sim::Chip::C24LC16, {});  // another memory put in, of the other type
    boxes.expect(Answer::Cancel, msgMemoriaTipoErrato + QStringLiteral("24LC64"));
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Fermata);
    EXPECT_EQ(sim.countRequests(sim::command(3)), 0);
    EXPECT_TRUE(finestra->formEnabled());

    // Silence, then the wrong memory, then the right one put back in before Retry.
    memoria(sim::Chip::C24LC64, Letta);
    // The type query: unanswered three times (one whole query), then 24LC16, then 24LC64.
    auto risposte = std::make_shared<QStringList>(QStringList{"", "", "", "01", "02"});
    sim.registerCommand(1, [risposte](const sim::Request&, QByteArray&) -> std::optional<QString> {
        const QString tipo = risposte->size() > 1 ? risposte->takeFirst() : risposte->first();
        if (tipo.isEmpty())
            return std::nullopt;
        return QStringLiteral("090000") + tipo + QString(10, QLatin1Char('0'));
    });
    boxes.expect(Answer::Retry, msgProblemiCollegamento)
        .expect(Answer::Retry, msgMemoriaTipoErrato + QStringLiteral("24LC64"))
        .expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "2", "4", "TESTATA", "TESTATA2"}));
}

namespace {
// Every write of location `loc` gets a wrong echo, `volte` times (-1: always).
sim::Fault scritturaRovinata(int loc, int volte)
{
    return {sim::writeOf(uint16_t(Loc2Ind(loc).toInt(nullptr, 16))), sim::FaultKind::WrongEcho, 0, volte};
}
}  // namespace

TEST_F(SalvaTest, AnIgnoredLocationLeavesTheWriteIncompleteUntilTheNextSalva)
{
    memoria(sim::Chip::C24LC64, Letta);
    prepara(2, Letta, cambiata());
    sim.addFault(scritturaRovinata(2, -1));
    boxes.expect(Answer::Ignore, msgErroreScrittura + QStringLiteral("2"))
        .expect(Answer::OK, msgScritturaAnnullata);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::NonCompletata);
    const ui::ShownDialog fine = boxes.shown().back();
    EXPECT_EQ(fine.icon, ui::Icon::Exclamation);
    EXPECT_TRUE(fine.text.endsWith(msgErroreScrittura + QStringLiteral("2"))) << fine.text.toStdString();
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "2", "4", "TESTATA", "TESTATA2"}));
    // Only the location the memory took loses its mark; nothing reaches the archive.
    EXPECT_TRUE(finestra && finestra->formEnabled());
    const auto righe = LeggiCodici(*finestra->Lista.DbLavoro);
    EXPECT_TRUE(righe[1].daAggior);
    EXPECT_FALSE(righe[3].daAggior);
    EXPECT_EQ(LeggiCodici(archivio()), Letta);
    EXPECT_FALSE(QFileInfo::exists(dati.path(QStringLiteral("Old/Dati12.pgm"))));
    EXPECT_EQ(campo(QStringLiteral("DataMod")).toString(), QStringLiteral("01-01-2020"));
    EXPECT_EQ(finestra->dbgrdDati->model()->rowCount(), 5);  // the grid still shows the list
    EXPECT_EQ(finestra->dbgrdDati->model()->index(1, 4).data().toString(), QStringLiteral("X"));

    sim.clearFaults();
    sim.clearLog();
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "2", "TESTATA", "TESTATA2"}));
    ATTESA_LOC(2, 102, "XXXX", 0, Mem24LC64);
}

TEST_F(SalvaTest, RetryAfterABadReplyCompletesTheWrite)
{
    memoria(sim::Chip::C24LC64, Letta);
    prepara(2, Letta, cambiata());
    sim.addFault(scritturaRovinata(4, 2));
    boxes.expect(Answer::Retry, msgErroreScrittura + QStringLiteral("4")).expect(Answer::OK, msgDatiTrasferiti);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(sim.location(4), QStringLiteral("FFFFFFFFFFFF"));
}

TEST_F(SalvaTest, AbortStopsAtTheLocationAndNamesOnlyTheLocationRefused)
{
    memoria(sim::Chip::C24LC64, Letta);
    auto lavoro = cambiata();
    lavoro.pop_back();  // the list shrank: location 5 is to be emptied
    prepara(2, Letta, lavoro);
    sim.addFault(scritturaRovinata(2, -1));
    boxes.expect(Answer::Abort, msgErroreScrittura + QStringLiteral("2")).expect(Answer::OK, msgScritturaAnnullata);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::NonCompletata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "2"}));
    // The header, location 4 and the tail were never sent: stopped, not failed.
    EXPECT_EQ(boxes.shown().back().text, QStringList({msgScritturaAnnullata, msgErroreScrittura + "2"}).join("\r\n"));
    const auto righe = LeggiCodici(*finestra->Lista.DbLavoro);
    EXPECT_TRUE(righe[1].daAggior && righe[3].daAggior);
    EXPECT_TRUE(QFileInfo::exists(fileLavoro()));
    EXPECT_FALSE(frmProgress::Istanza()->isVisible());
}

TEST_F(SalvaTest, AnUnconfirmedInstallationNumberIsNotReportedAsTransferred)
{
    memoria(sim::Chip::C24LC64, Letta);
    prepara(2, Letta, cambiata());
    sim.addFault({sim::writeOf(0x0010), sim::FaultKind::WrongEcho, 0, -1});
    boxes.expect(Answer::OK, msgNumInstNonCorrisponde);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::NonCompletata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "2", "4", "TESTATA", "TESTATA2"}));
    EXPECT_EQ(campo(QStringLiteral("TastiRX")).toString(), QStringLiteral("X"));  // the mark did go in
    EXPECT_EQ(LeggiCodici(archivio()), Letta);
}

TEST_F(SalvaTest, AfterAConversionANewMemoryIsProbedAndAskedAbout)
{
    std::vector<Riga> convertita{{1, "101", "XX  ", {}, {}, {}, 0, true}, {2, "102", "  XX", {}, {}, {}, 0, true}};
    memoria(sim::Chip::C24LC64, Letta);  // a memory holding codes
    prepara(2, Letta, convertita);
    StatoMemoria stato = statoMemoria(2, 9);
    stato.Convertito = true;
    boxes.expect(Answer::No, msgMemoriaNonVuota);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Fermata);
    EXPECT_EQ(sim.countRequests(sim::command(3)), 0);
    EXPECT_TRUE(finestra->formEnabled());

    boxes.expect(Answer::Yes, msgMemoriaNonVuota).expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "1", "2", "TESTATA", "TESTATA2", "3", "4", "5"}));  // the probe's tail
    EXPECT_EQ(campo(QStringLiteral("TipoMem")).toInt(), 2);
}

TEST_F(SalvaTest, AfterAConversionABlankMemoryIsWrittenWithoutAQuestion)
{
    std::vector<Riga> convertita{{1, "101", "XX  ", {}, {}, {}, 0, true}};
    memoria(sim::Chip::C24LC64, {});
    sim.setChip(sim::Chip::C24LC64);  // never written: all FF
    prepara(2, Letta, convertita);
    StatoMemoria stato = statoMemoria(2, 5);
    stato.Convertito = true;
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "1", "TESTATA", "TESTATA2"}));
}

namespace {

// A memory window that found key 7 (codes 1000 to 1009) at reading and chose 1003 and 1004 for
// locations 2 and 3: the key's file, its working copy open, and the key in the programmer.
class SalvaChiaveTest : public SalvaTest {
protected:
    void SetUp() override
    {
        SalvaTest::SetUp();
        CreaDbKey(7);
        {
            auto db = dao::Database::open(PercorsoDbKey(7));
            for (int codice = 1000; codice <= 1009; ++codice)
                db->execute(QStringLiteral("INSERT INTO Codici (Codice, Stato) VALUES (?, ?)"),
                            {codice, codice == 1003 || codice == 1004 ? "L" : "0"});
        }
        CopiaLavoro copia = CopiaLavoro::Chiave(7);
        ASSERT_TRUE(copia.Apri());
        copia.Database()->close();
        chiave.IdKey = 7;
        chiave.DbKey = dao::Database::open(copia.Lavoro());
        chiave.RsKey = chiave.DbKey->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY Codice"));
        chiaveSim.plug(sim::VirtualKey::fresh(7, 1000, 1009));
        memoria(sim::Chip::C24LC64, Letta);
        auto lavoro = Letta;
        lavoro[1] = {2, "1003", "X   ", "SCALA A", {}, {}, 0, true, "X"};
        lavoro[2] = {3, "1004", " X  ", "SCALA B", {}, {}, 0, true, "X"};
        prepara(2, Letta, lavoro);
    }
    QMap<int, QString> stati(const QString& file)
    {
        QMap<int, QString> out;
        auto db = dao::Database::open(file);
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Codici"), {}, dao::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            if (rs->text(QStringLiteral("Stato")) != QLatin1String("0"))
                out[rs->value(QStringLiteral("Codice")).toInt()] = rs->text(QStringLiteral("Stato"));
        db->close();
        return out;
    }

    sim::ChiaveSim chiaveSim{sim};
};

}  // namespace

TEST_F(SalvaChiaveTest, ChosenVirtualCodesAreReservedOnTheKeyAndItsFileCommitted)
{
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(chiaveSim.key().state(1003), '1');
    EXPECT_EQ(chiaveSim.key().state(1004), '1');
    EXPECT_EQ(stati(PercorsoDbKey(7)), (QMap<int, QString>{{1003, "1"}, {1004, "1"}}));
    EXPECT_FALSE(QFileInfo::exists(dati.archivi(QStringLiteral("Virtuali/Key.$$$"))));
    ATTESA_LOC(2, 1003, "X   ", 0, Mem24LC64);
    EXPECT_EQ(LeggiCodici(archivio()).at(1).virt, QStringLiteral("X"));  // reserved, not yet in a transmitter
}

TEST_F(SalvaChiaveTest, ACodeTheKeyWillNotReserveIsWrittenEmpty)
{
    chiaveSim.refuseReservations(1004, 100);
    boxes.expect(Answer::Cancel, msgCodiceNonPrenotato1 + QStringLiteral("1004")).expect(Answer::OK, msgDatiTrasferiti);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(sim.location(3), QStringLiteral("FFFFFFFFFFFF"));
    EXPECT_EQ(LeggiCodici(archivio()).at(2), (Riga{3, CodiceVuoto, "    ", "*SCALA B", "*", "*", 0, false}));
    EXPECT_EQ(stati(PercorsoDbKey(7)), (QMap<int, QString>{{1003, "1"}}));
}

// The key's file took its working copy, then the disk filled up before the code list's archive file
// took its own: the key's copy is opened again from the key's file, and the next SALVA stores both
// without asking the key again for the codes it has reserved.
TEST_F(SalvaChiaveTest, AFullDiskAfterTheKeysCommitLeavesAKeyCopyForTheNextSalva)
{
    Gonfia(archivio());
    boxes.expect(Answer::OK, msgMemoriaScrittaArchivioNo.arg(TogliAmp(capSalva)));
    StatoMemoria stato = statoMemoria(2, 5);
    {
        LimiteDimensioneFile limite(rlim_t(QFileInfo(archivio()).size() / 2));
        EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::NonArchiviata);
    }
    EXPECT_EQ(stati(PercorsoDbKey(7)), (QMap<int, QString>{{1003, "1"}, {1004, "1"}}));
    chiave.ApriCopia(false);
    finestra->Lista.DbLavoro = dao::Database::open(fileLavoro());
    finestra->Lista.ApriRecordset();
    sim.clearLog();

    boxes.expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "TESTATA", "TESTATA2"}));
    EXPECT_EQ(stati(PercorsoDbKey(7)), (QMap<int, QString>{{1003, "1"}, {1004, "1"}}));
    EXPECT_EQ(LeggiCodici(archivio()).at(1).virt, QStringLiteral("X"));
    EXPECT_FALSE(QFileInfo::exists(dati.archivi(QStringLiteral("Virtuali/Key.$$$"))));
}

namespace {

class SalvaChiaveDiscoPienoTest : public SalvaChiaveTest, public ::testing::WithParamInterface<PassoPieno> {};

// Every step of the memory window's SALVA that changes a file, from the receiver-keys mark that
// follows the first blocks sent to the memory.
const PassoPieno PassiMemoria[] = {
    {"TheReceiverKeysMarkInTheInstallationsList", "Archivi/LstInstall.pgm", 1, PassoPieno::Intestazione},
    {"AVirtualCodeReservedInTheKeysCopy", "Archivi/Virtuali/Key.$$$", 1, PassoPieno::InParte},
    {"TheRowsSentUnmarkedInTheWorkingCopy", "Archivi/Dati.$$$", 1, PassoPieno::Intera},
    {"TheKeysFile", "Archivi/Virtuali/Key7.pgm", 1, PassoPieno::Intera},
    // after the key's file took its copy's place
    {"TheInstallationsStamp", "Archivi/LstInstall.pgm", 2, PassoPieno::Intera},
    {"TheCopyToOld", "Old/Dati12.pgm", 1, PassoPieno::Intera},
    {"TheArchiveFile", "Archivi/Dati12.pgm", 1, PassoPieno::Intera},
};

}  // namespace

// The disk fills up at a step of SALVA once the memory has been written into: memory and archive
// then differ, the user is told so, and SALVA pressed again once there is room completes both.
TEST_P(SalvaChiaveDiscoPienoTest, AFullDiskKeepsTheWindowAndSalvaAgainCompletesMemoryAndArchive)
{
    riapreLeCopie();
    StatoMemoria stato = statoMemoria(2, 5);
    salvaSuDiscoPieno(GetParam(), capSalva, [&] { return scrittura->SalvaPalm(stato, chiave, capSalva); });
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Completata);
    ATTESA_LOC(2, 1003, "X   ", 0, Mem24LC64);
    ATTESA_LOC(3, 1004, " X  ", 0, Mem24LC64);
    EXPECT_EQ(sim.bytes(0x0A, 6), MarcaTastiRxDisabilitati);
    EXPECT_EQ(stati(PercorsoDbKey(7)), (QMap<int, QString>{{1003, "1"}, {1004, "1"}}));
    EXPECT_FALSE(QFileInfo::exists(dati.archivi(QStringLiteral("Virtuali/Key.$$$"))));
    auto lista = Letta;
    lista[1] = {2, "1003", "X   ", "SCALA A", {}, {}, 0, false, "X"};
    lista[2] = {3, "1004", " X  ", "SCALA B", {}, {}, 0, false, "X"};
    ATTESA_ARCHIVIATA(lista);
}

INSTANTIATE_TEST_SUITE_P(Passi, SalvaChiaveDiscoPienoTest, ::testing::ValuesIn(PassiMemoria), NomePasso);

TEST_F(SalvaChiaveTest, AKeyPulledOutBeforeSalvaStopsEverything)
{
    chiaveSim.unplug();
    boxes.expect(Answer::Retry, msgChiaveNonValida).expect(Answer::Cancel, msgChiaveNonValida);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Fermata);
    EXPECT_EQ(sim.countRequests(sim::command(1)), 2);  // Retry tests the memory type again
    EXPECT_EQ(sim.countRequests(sim::command(3)), 0);
    EXPECT_EQ(stati(dati.archivi(QStringLiteral("Virtuali/Key.$$$"))), (QMap<int, QString>{{1003, "L"}, {1004, "L"}}));
    EXPECT_TRUE(finestra->formEnabled());
}

namespace {

// The installation editor's state as the editor holds it when its write runs.
class EditorTest : public SalvaTest {
protected:
    StatoEditor statoEditor(const QString& pin = {})
    {
        StatoEditor s;
        s.ID = Id;
        s.MemType = 2;
        s.Strip = Strip;
        s.TastiRx = QString();
        s.PinArchivio = pin;
        return s;
    }
};

const QString PinMemoria = CalcolaPin(ValorePin(QStringLiteral("4321")));

}  // namespace

TEST_F(EditorTest, WritesTheHeaderThenEveryRowIntoAnEmptyMemory)
{
    sim.setChip(sim::Chip::C24LC64);
    sim.clearLog();
    prepara(2, Letta, cambiata());
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    StatoEditor stato = statoEditor();
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::Completata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "TESTATA", "TESTATA2", "1", "2", "3", "4", "5"}));
    ATTESA_LOC(3, 103, "  X ", 0, Mem24LC64);
    EXPECT_EQ(sim.bytes(0x0A, 6), MarcaTastiRxAbilitati);
    settle();
    EXPECT_TRUE(completata());
    EXPECT_EQ(LeggiCodici(archivio()), cambiata());  // DaAggior as it was
    EXPECT_EQ(campo(QStringLiteral("DataMod")).toString(), QStringLiteral("07-03-2026"));
}

namespace {

class EditorDiscoPienoTest : public EditorTest, public ::testing::WithParamInterface<PassoPieno> {};

// Every step of the editor's write that changes a file, from the receiver-keys mark that follows the
// first blocks sent to the memory.
const PassoPieno PassiEditor[] = {
    {"TheReceiverKeysMarkInTheInstallationsList", "Archivi/LstInstall.pgm", 1, PassoPieno::Intestazione},
    {"TheInstallationsStamp", "Archivi/LstInstall.pgm", 2, PassoPieno::Intera},
    {"TheCopyToOld", "Old/Dati12.pgm", 1, PassoPieno::Intera},
    {"TheArchiveFile", "Archivi/Dati12.pgm", 1, PassoPieno::Intera},
};

}  // namespace

TEST_P(EditorDiscoPienoTest, AFullDiskKeepsTheEditorAndSalvaAgainCompletesMemoryAndArchive)
{
    sim.setChip(sim::Chip::C24LC64);
    sim.clearLog();
    prepara(2, Letta, cambiata());
    riapreLeCopie();
    StatoEditor stato = statoEditor();
    stato.TastiRx = QStringLiteral("X");
    salvaSuDiscoPieno(GetParam(), capSalvaSuPalmare, [&] { return scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare); });
    if (GetParam().esito == PassoPieno::Intera)
        boxes.expect(Answer::Yes, msgMemoriaNonVuota);  // the memory holds the list now
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::Completata);
    ATTESA_LOC(3, 103, "  X ", 0, Mem24LC64);
    EXPECT_EQ(sim.location(4), QStringLiteral("FFFFFFFFFFFF"));
    EXPECT_EQ(sim.bytes(0x0A, 6), MarcaTastiRxDisabilitati);
    ATTESA_ARCHIVIATA(cambiata());
}

INSTANTIATE_TEST_SUITE_P(Passi, EditorDiscoPienoTest, ::testing::ValuesIn(PassiEditor), NomePasso);

TEST_F(EditorTest, AMemoryHoldingCodesIsAskedAboutAndTheClosedPortRefused)
{
    memoria(sim::Chip::C24LC64, Letta);
    prepara(2, Letta, cambiata());
    StatoEditor stato = statoEditor();
    boxes.expect(Answer::No, msgMemoriaNonVuota);
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::Fermata);
    EXPECT_EQ(sim.countRequests(sim::command(3)), 0);
    EXPECT_TRUE(finestra->formEnabled());

    QSerialPort altroProgramma;
    PortaPresaDaAltri(altroProgramma, sim.portPath());
    boxes.expect(Answer::OK, msgNessunaPortaCom);
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::Fermata);
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Critical);
}

TEST_F(EditorTest, AnotherPinOpensThePinWindowAndACorrectPinRunsTheWriteAgain)
{
    sim.setChip(sim::Chip::C24LC64);
    sim.setPin(PinMemoria);
    prepara(2, Letta, cambiata());
    StatoEditor stato = statoEditor();
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::AttesaPin);
    QPointer<frmPIN> pin = scrittura->objPIN;
    ASSERT_TRUE(pin && pin->isVisible());
    EXPECT_EQ(pin->PINPalm, PinMemoria);
    EXPECT_EQ(pin->TipoBloc, 0);
    EXPECT_FALSE(finestra->formEnabled());
    EXPECT_EQ(sim.countRequests(sim::command(3)), 0);

    pin->txtPIN->setText(QStringLiteral("4321"));
    boxes.expect(Answer::OK, msgDatiTrasferiti);
    pin->cmdOk->click();
    settle();
    EXPECT_TRUE(completata());
    EXPECT_EQ(campo(QStringLiteral("PIN")).toString(), PinMemoria);
    EXPECT_EQ(stato.PinArchivio, PinMemoria);
}

TEST_F(EditorTest, ThePinWindowCancelledLeavesMemoryAndArchiveAlone)
{
    sim.setChip(sim::Chip::C24LC64);
    sim.setPin(PinMemoria);
    prepara(2, Letta, cambiata());
    StatoEditor stato = statoEditor();
    scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare);
    scrittura->objPIN->cmdAnnulla->click();
    EXPECT_TRUE(finestra->formEnabled());
    EXPECT_EQ(sim.countRequests(sim::command(3)), 0);
    EXPECT_TRUE(campo(QStringLiteral("PIN")).isNull());
}

TEST_F(EditorTest, TheArchivedPinFollowsTheMemory)
{
    struct Caso {
        const char* nome;
        QString pinMemoria;   // "" none
        QString sessione;
        QString pinArchivio;
        QString dopo;
    };
    const std::vector<Caso> casi{
        {"accepted until exit", PinMemoria, PinMemoria, "", PinMemoria},
        {"memory without PIN", "", "", PinMemoria, ""},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        memoria(sim::Chip::C24LC64, Letta);
        sim.setPin(caso.pinMemoria.isEmpty() ? QString(16, QLatin1Char('F')) : caso.pinMemoria);
        ImpostaPinSessione(caso.sessione);
        DbInstall->execute(QStringLiteral("UPDATE Installazioni SET PIN = ? WHERE ID = ?"), {caso.pinArchivio, Id});
        prepara(2, Letta, cambiata());
        StatoEditor stato = statoEditor(caso.pinArchivio);
        boxes.expect(Answer::No, msgMemoriaNonVuota);  // the PIN is stored even when the write stops here
        EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::Fermata);
        EXPECT_EQ(campo(QStringLiteral("PIN")).toString(), caso.dopo);
        delete finestra.data();
    }
}

TEST_F(EditorTest, AnUnreadablePinIsAskedAgainNotTakenForNoPin)
{
    sim.setChip(sim::Chip::C24LC64);
    sim.addFault({sim::readOf(0x0020), sim::FaultKind::Silence, 0, 3});
    DbInstall->execute(QStringLiteral("UPDATE Installazioni SET PIN = ? WHERE ID = ?"), {PinMemoria, Id});
    prepara(2, Letta, cambiata());
    StatoEditor stato = statoEditor(PinMemoria);
    boxes.expect(Answer::Ignore, msgErroreLettura).expect(Answer::Cancel, msgProblemiCollegamento);
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::Fermata);
    EXPECT_EQ(campo(QStringLiteral("PIN")).toString(), PinMemoria);
    EXPECT_EQ(sim.countRequests(sim::command(3)), 0);
}

TEST_F(EditorTest, AnAbortAtTheHeaderIsClearedAndTheRowsStillGo)
{
    sim.setChip(sim::Chip::C24LC64);
    sim.addFault({sim::writeOf(0x0000), sim::FaultKind::WrongEcho, 0, 2});
    prepara(2, Letta, cambiata());
    StatoEditor stato = statoEditor();
    boxes.expect(Answer::Retry, msgErroreScrittura.left(20)).expect(Answer::OK, msgDatiTrasferiti);
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::Completata);
    sim.clearLog();

    // Given up at the header: the rows are still written, but the write is not complete.
    memoria(sim::Chip::C24LC64, {});
    sim.setChip(sim::Chip::C24LC64);
    sim.addFault({sim::writeOf(0x0000), sim::FaultKind::WrongEcho, 0, -1});
    prepara(2, Letta, cambiata());
    boxes.expect(Answer::Abort).expect(Answer::OK, msgScritturaAnnullata);
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::NonCompletata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI", "TESTATA", "TESTATA2", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(boxes.shown().back().text.endsWith(msgErroreScrittura + IndTestata));
    EXPECT_TRUE(QFileInfo::exists(fileLavoro()));
    EXPECT_EQ(finestra->dbgrdDati->model()->index(2, GrigliaCodici::colCodTrasm).data().toString(), QStringLiteral("103"));
    EXPECT_EQ(finestra->Lista.LocazioniLibere(), 996);  // the list is still whole for the next attempt
}

TEST_F(SalvaTest, AnotherMemoryOfTheSameTypeIsNotWrittenInto)
{
    memoria(sim::Chip::C24LC64, Letta);
    sim.setInstallationNumber(99);  // another installation's memory put in after the reading
    prepara(2, Letta, cambiata());
    StatoMemoria stato = statoMemoria(2, 5);
    boxes.expect(Answer::Cancel, msgNumInstNonCorrisponde);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::Fermata);
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Critical);
    EXPECT_EQ(sim.countRequests(sim::command(3)), 0);
    EXPECT_TRUE(finestra->formEnabled());
    EXPECT_EQ(LeggiCodici(*finestra->Lista.DbLavoro), cambiata());
}

TEST_F(SalvaTest, StoppedFromTheProgressWindowNothingAfterIsWrittenOrCommitted)
{
    memoria(sim::Chip::C24LC64, Letta);
    prepara(2, Letta, cambiata());
    // The user presses ANNULLA of the progress window as soon as it lets events through.
    QTimer::singleShot(0, [] { frmProgress::Istanza()->cmdAnnulla->click(); });
    boxes.expect(Answer::Yes, msgInterrompereOperazione).expect(Answer::OK, msgScritturaAnnullata);
    StatoMemoria stato = statoMemoria(2, 5);
    EXPECT_EQ(scrittura->SalvaPalm(stato, chiave, capSalva), EsitoScrittura::NonCompletata);
    EXPECT_EQ(scritture(), (QStringList{"ID", "TASTI"}));
    EXPECT_EQ(boxes.shown().back().text, msgScritturaAnnullata);  // a stop, and no write failed
    EXPECT_EQ(LeggiCodici(*finestra->Lista.DbLavoro), cambiata());
    EXPECT_EQ(LeggiCodici(archivio()), Letta);
}

TEST_F(EditorTest, StoppedFromTheProgressWindowTheWriteIsReportedAsStoppedAndNotCommitted)
{
    memoria(sim::Chip::C24LC64, {});
    prepara(2, Letta, cambiata());
    // The user presses ANNULLA of the progress window once it is on screen.
    QTimer annulla;
    QObject::connect(&annulla, &QTimer::timeout, [&annulla] {
        if (frmProgress::Istanza()->isVisible()) {
            annulla.stop();
            frmProgress::Istanza()->cmdAnnulla->click();
        }
    });
    annulla.start(0);
    boxes.expect(Answer::Yes, msgInterrompereOperazione).expect(Answer::OK, msgScritturaAnnullata);
    StatoEditor stato = statoEditor();
    EXPECT_EQ(scrittura->SalvaSuPalmare(stato, capSalvaSuPalmare), EsitoScrittura::NonCompletata);
    EXPECT_EQ(boxes.shown().back().text, msgScritturaAnnullata);
    EXPECT_TRUE(QFileInfo::exists(fileLavoro()));
    EXPECT_EQ(LeggiCodici(archivio()), Letta);
    EXPECT_TRUE(finestra && finestra->formEnabled());
}
