// Carrying the installers' list into the installations: the merge of one installation file as a
// table of (installation, list) → rows and result, and whole runs over a small archive with the
// installations that cannot be updated listed in NoAgg.txt.
#include "installers/AggiornaInstallazioni.h"
#include "tests/transfer/ArchivioFixture.h"
#include "tests/transfer/CodiciFixture.h"
#include "core/Aiutanti.h"
#include "platform/Causa.h"
#include "platform/dao/Dao.h"
#include "platform/os/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>

namespace {

const QString V = CodiceVuoto;

struct CasoUnione {
    const char* nome;
    int16_t tipoMem;
    std::vector<Riga> installazione;
    std::vector<Riga> lista;
    std::vector<Riga> attese;
    bool completa;
};

// Rows as the fixtures write them: loc, code, channels, surname, first name, note, counter,
// DaAggior, CodVirt, CHG, CodiceCHG, U_Man.
Riga man(int loc, const QString& cod, const QString& canali, const QString& cog = {}, const QString& nome = {})
{
    return {loc, cod, canali, cog, nome, {}, 3, false, {}, {}, {}, QStringLiteral("X")};
}
Riga ordinaria(int loc, const QString& cod, const QString& canali = QStringLiteral("X   "))
{
    return {loc, cod, canali, QStringLiteral("Rossi"), {}, {}, 5};
}
Riga lista(int loc, const QString& cod, const QString& canali, const QString& cog = {}, const QString& nome = {})
{
    return {loc, cod, canali, cog, nome};
}
// An installers' row emptied in place: its texts behind "*", its counter 0, no longer marked.
Riga svuotata(int loc, const QString& cog = {}, const QString& nome = {})
{
    return {loc, V, QStringLiteral("    "), "*" + cog, "*" + nome, QStringLiteral("*"), 0, false, QStringLiteral(" "),
            {}, {}, QStringLiteral(" ")};
}
// A row written from the list (its counter and other fields as they were, or the defaults).
Riga posta(int loc, const QString& cod, const QString& canali, const QString& cog = {}, int contatore = 0)
{
    return {loc, cod, canali, cog, {}, {}, contatore, false, {}, {}, {}, QStringLiteral("X")};
}

std::vector<Riga> Piena16()
{
    std::vector<Riga> righe;
    for (int loc = 1; loc <= 300; ++loc)
        righe.push_back(ordinaria(loc, QString::number(5000 + loc)));
    righe[0] = man(1, "1001", "X   ", "Vecchio");
    return righe;
}
std::vector<Riga> Piena16Attesa()
{
    auto righe = Piena16();
    righe[0].cog = QStringLiteral("Nuovo");
    return righe;
}

const CasoUnione Casi[] = {
    {"a 24LC64 row takes the list's texts and channels, a removed code empties its row in place, a new code goes "
     "into the first free row",
     2,
     {man(1, "1001", "X   ", "Rossi"), ordinaria(2, "2002"), man(3, "1003", " X  ", "Verdi", "Anna"), ordinaria(4, V)},
     {lista(1, "1001", "XX  ", "Bianchi"), lista(2, "1004", "   X", "Neri")},
     {posta(1, "1001", "XX  ", "Bianchi", 3), ordinaria(2, "2002"), posta(3, "1004", "   X", "Neri"), ordinaria(4, V)},
     true},
    {"an installation without installers' rows is left alone, whatever the list holds",
     2,
     {ordinaria(1, "2002"), ordinaria(2, V)},
     {lista(1, "1001", "X   ")},
     {ordinaria(1, "2002"), ordinaria(2, V)},
     true},
    {"an empty list empties every installers' row",
     2,
     {man(1, "1001", "X   ", "Rossi", "Mario"), ordinaria(2, "2002")},
     {},
     {svuotata(1, "Rossi", "Mario"), ordinaria(2, "2002")},
     true},
    {"a list code held as an ordinary row is never added, and the other new codes still are",
     2,
     {man(1, "1001", "X   "), ordinaria(2, "1005")},
     {lista(1, "1001", "X   "), lista(2, "1005", "X   "), lista(3, "1006", " X  ")},
     {man(1, "1001", "X   "), ordinaria(2, "1005"), posta(3, "1006", " X  ")},
     false},
    {"with no free row a new code is appended after the last location",
     2,
     {man(1, "1001", "X   "), ordinaria(2, "2002")},
     {lista(1, "1001", "X   "), lista(2, "1007", "  X ")},
     {man(1, "1001", "X   "), ordinaria(2, "2002"), posta(3, "1007", "  X ")},
     true},
    {"the first list row of a code is the one an installation follows",
     2,
     {man(1, "1001", "X   ", "Rossi")},
     {lista(1, "1001", "X   ", "Primo"), lista(2, "1001", "X   ", "Secondo")},
     {posta(1, "1001", "X   ", "Primo", 3)},
     true},
    {"free rows of the list (a refused reservation) are not codes: nothing is carried from them",
     2,
     {man(1, "1001", "X   "), ordinaria(2, V)},
     {lista(1, "1001", "X   "), lista(2, V, "    ")},
     {man(1, "1001", "X   "), ordinaria(2, V)},
     true},
    {"a change of the virtual mark alone changes nothing",
     2,
     {man(1, "1001", "X   ")},
     {{1, "1001", "X   ", {}, {}, {}, 0, false, QStringLiteral("X")}},
     {man(1, "1001", "X   ")},
     true},
    {"a 24LC16 installation takes one row per channel; a changed channel empties the old row and places the new one "
     "in the first free row",
     1,
     {man(1, "1001", "X   ", "Rossi"), ordinaria(2, "2002"), man(3, "1001", " X  ", "Rossi")},
     {lista(1, "1001", "X X ", "Rossi"), lista(2, "1002", "    ")},
     {man(1, "1001", "X   ", "Rossi"), ordinaria(2, "2002"), posta(3, "1001", "  X ", "Rossi", 0)},
     true},
    {"a 24LC16 list row with two channels gives two rows, the second appended",
     1,
     {man(1, "1009", "X   ")},
     {lista(1, "1001", "XX  ", "Neri")},
     {posta(1, "1001", "X   ", "Neri", 0), posta(2, "1001", " X  ", "Neri")},
     true},
    {"a full 24LC16 installation takes no new code, keeps its texts carried, and is reported",
     1,
     Piena16(),
     {lista(1, "1001", "X   ", "Nuovo"), lista(2, "1002", "X   ")},
     Piena16Attesa(),
     false},
    {"a 24LC16 code on another channel than an ordinary row of it is placed",
     1,
     {man(1, "1001", "X   "), ordinaria(2, "1003", "X   "), ordinaria(3, V)},
     {lista(1, "1001", "X   "), lista(2, "1003", " X  ")},
     {man(1, "1001", "X   "), ordinaria(2, "1003", "X   "), posta(3, "1003", " X  ", {}, 5)},
     true},
};

class UnioneTest : public ::testing::TestWithParam<CasoUnione> {
protected:
    DataFolder dati;
};

std::string NomeCaso(const ::testing::TestParamInfo<CasoUnione>& info)
{
    std::string nome;
    for (const char* c = info.param.nome; *c && nome.size() < 60; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            nome += *c;
    return nome + std::to_string(info.index);
}

ElencoManutentori LeggiLista(const QString& file)
{
    auto db = dao::Database::open(file);
    ElencoManutentori lista(ElencoManutentori::Leggi(*db));
    db->close();
    return lista;
}

}  // namespace

TEST_P(UnioneTest, TheInstallationEndsAsExpected)
{
    const CasoUnione& caso = GetParam();
    const QString fileMan = dati.archivi(QStringLiteral("DatiMan.pgm"));
    const QString file = dati.archivi(QStringLiteral("Dati4.pgm"));
    ScriviCodici(fileMan, caso.lista);
    ScriviCodici(file, caso.installazione);
    EXPECT_EQ(AggiornaFileInstallazione(file, caso.tipoMem, LeggiLista(fileMan)), caso.completa);
    EXPECT_EQ(LeggiCodici(file), caso.attese);
}

INSTANTIATE_TEST_SUITE_P(Casi, UnioneTest, ::testing::ValuesIn(Casi), NomeCaso);

TEST(Unione, AnEmptiedRowHasChannelsOfNoTextAndItsTextsCutTo15)
{
    DataFolder dati;
    const QString file = dati.archivi(QStringLiteral("Dati4.pgm"));
    ScriviCodici(file, {man(1, "1001", "X   ", QStringLiteral("Abcdefghijklmno"))});
    EXPECT_TRUE(AggiornaFileInstallazione(file, 2, ElencoManutentori()));
    auto db = dao::Database::open(file);
    EXPECT_EQ(db->scalar("SELECT ChA || '|' || ChB || '|' || ChC || '|' || ChD || '|' || CogUte FROM Codici").toString(),
              QStringLiteral("||||*Abcdefghijklmn"));
    db->close();
}

// A value the file refuses half-way through the merge: the rows written before it are rolled back.
TEST(Unione, AFaultHalfWayLeavesTheWholeFileAsItWas)
{
    DataFolder dati;
    const QString fileMan = dati.archivi(QStringLiteral("DatiMan.pgm"));
    const QString file = dati.archivi(QStringLiteral("Dati4.pgm"));
    ScriviCodici(fileMan, {lista(1, "1002", "X   ", QString())});
    const std::vector<Riga> prima{man(1, "1001", "X   ", "Rossi"), man(2, "1002", "X   ", "Verdi")};
    ScriviCodici(file, prima);
    {
        auto db = dao::Database::open(file);
        db->setAllowZeroLength(QStringLiteral("Codici"), QStringLiteral("CogUte"), false);
        db->close();
    }
    EXPECT_FALSE(AggiornaFileInstallazione(file, 2, LeggiLista(fileMan)));
    EXPECT_EQ(LeggiCodici(file), prima);
}

namespace {

class Carrying : public ArchivioTest {
protected:
    void installazione(int32_t id, const QString& nome, int16_t tipoMem, const std::vector<Riga>& righe)
    {
        aggiungiInstallazione(id, nome, tipoMem);
        ScriviCodici(dati.archivi(NomeDatiInstallazione(id)), righe);
    }
    QString noAgg() const { return QString::fromUtf8(DataFolder::read(dati.archivi(QStringLiteral("NoAgg.txt")))); }

    ui::ChildWindow finestra;
};

}  // namespace

TEST_F(Carrying, InstallationsNotUpdatedAreListedInIdOrderAndTheOthersAreCarried)
{
    ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")), {lista(1, "1001", "X   ", "Bianchi"), lista(2, "1005", "X   ")});
    installazione(4, QStringLiteral("Uno"), 2, {man(1, "1001", "X   ", "Rossi")});
    installazione(7, QStringLiteral("Bar <b>Sole</b>"), 2, {man(1, "1001", "X   "), ordinaria(2, "1005")});  // conflict
    aggiungiInstallazione(8, QStringLiteral("Senza file"), 2);
    installazione(9, QStringLiteral("Rotto"), 2, {});
    DataFolder::write(dati.archivi(QStringLiteral("Dati9.pgm")), QByteArray(4096, 'x'));
    installazione(11, QString(), 1, {man(1, "1001", "X   ", "Rossi")});

    EXPECT_EQ(AggiornaInstallazioni(finestra), EsitoAggiornamento::NonAggiornate);
    EXPECT_EQ(noAgg(), QStringLiteral("7 - Bar <b>Sole</b>\r\n8 - Senza file\r\n9 - Rotto\r\n"));
    EXPECT_EQ(LeggiCodici(dati.archivi(QStringLiteral("Dati4.pgm"))),
              (std::vector<Riga>{posta(1, "1001", "X   ", "Bianchi", 3), posta(2, "1005", "X   ")}));
    EXPECT_EQ(LeggiCodici(dati.archivi(QStringLiteral("Dati11.pgm"))),
              (std::vector<Riga>{posta(1, "1001", "X   ", "Bianchi", 3), posta(2, "1005", "X   ")}));
    EXPECT_FALSE(finestra.formEnabled()) << "the caller decides what follows";
}

TEST_F(Carrying, ARunThatUpdatesEveryInstallationLeavesAnEmptyReport)
{
    ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")), {lista(1, "1001", "X   ")});
    DataFolder::write(dati.archivi(QStringLiteral("NoAgg.txt")), "3 - vecchio\r\n");
    installazione(4, QStringLiteral("Uno"), 2, {ordinaria(1, "2002")});
    EXPECT_EQ(AggiornaInstallazioni(finestra), EsitoAggiornamento::Aggiornate);
    EXPECT_TRUE(QFileInfo::exists(dati.archivi(QStringLiteral("NoAgg.txt"))));
    EXPECT_EQ(noAgg(), QString());
}

// A report that took its place before its folder's sync failed is written, the one emptied as the
// run begins as well as the one written at its end: the run goes on into the installations.
TEST_F(Carrying, AReportInPlaceWhoseFolderSyncFailedIsWrittenAndTheRunGoesOn)
{
    const QString report = dati.archivi(QStringLiteral("NoAgg.txt"));
    ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")), {lista(1, "1001", "X   ", "Bianchi"), lista(2, "1005", "X   ")});
    DataFolder::write(report, "3 - vecchio\r\n");
    installazione(4, QStringLiteral("Uno"), 2, {man(1, "1001", "X   ", "Rossi")});
    installazione(7, QStringLiteral("Due"), 2, {man(1, "1001", "X   "), ordinaria(2, "1005")});  // conflict
    int syncFalliti = 0;
    os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
        if (passo == os::DiskStep::Renamed && percorso == report) {
            ++syncFalliti;
            throw os::FileError("'" + QDir::toNativeSeparators(report) + "': " + platform::CausaSistema(EIO));
        }
    });
    const EsitoAggiornamento esito = AggiornaInstallazioni(finestra);
    os::setDiskObserver({});
    EXPECT_EQ(syncFalliti, 2);
    EXPECT_EQ(esito, EsitoAggiornamento::NonAggiornate);
    EXPECT_EQ(noAgg(), QStringLiteral("7 - Due\r\n"));
    EXPECT_EQ(LeggiCodici(dati.archivi(QStringLiteral("Dati4.pgm"))),
              (std::vector<Riga>{posta(1, "1001", "X   ", "Bianchi", 3), posta(2, "1005", "X   ")}));
}

// The mark of a carrying under way goes once every installation has been visited, also when the
// report then cannot be written; a run stopped before the first installation leaves it for the next
// start.
TEST_F(Carrying, TheMarkOfACarryingGoesOnlyOnceEveryInstallationWasVisited)
{
    const QString report = dati.archivi(QStringLiteral("NoAgg.txt"));
    installazione(4, QStringLiteral("Uno"), 2, {man(1, "1001", "X   ", "Rossi")});
    SegnaAggiornamento();
    ASSERT_TRUE(AggiornamentoInterrotto());
    EXPECT_THROW(AggiornaInstallazioni(finestra), std::exception) << "no list to carry";
    EXPECT_TRUE(AggiornamentoInterrotto());

    ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")), {lista(1, "1001", "X   ", "Bianchi")});
    int scritture = 0;
    os::setFileGuard([&](const QString& percorso) {
        if (percorso == report && ++scritture == 2)  // the report, once the installations were visited
            throw os::FileError("'" + QDir::toNativeSeparators(report) + "': " + platform::CausaSistema(ENOSPC));
    });
    EXPECT_THROW(AggiornaInstallazioni(finestra), std::exception);
    dao::guardFileOperations();
    EXPECT_EQ(LeggiCodici(dati.archivi(QStringLiteral("Dati4.pgm")))[0].cog, QStringLiteral("Bianchi"));
    EXPECT_FALSE(AggiornamentoInterrotto());
}

namespace {

// Forty installations, enough to keep every worker busy: the carryable ones around a conflict (7),
// a missing file (8) and a damaged file (9), a 24LC16 one (11).
class CarryingThroughHelpers : public Carrying {
protected:
    static constexpr int Ultima = 40;
    const std::vector<Riga> prima{man(1, "1001", "X   ", "Rossi")};

    CarryingThroughHelpers()
    {
        for (int32_t id = 1; id <= Ultima; ++id)
            aggiungiInstallazione(id, QStringLiteral("I%1").arg(id), id == 11 ? 1 : 2);
    }
    QString file(int32_t id) const { return dati.archivi(NomeDatiInstallazione(id)); }
    void prepara()
    {
        ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")),
                     {lista(1, "1001", "X   ", "Bianchi"), lista(2, "1005", "X   ")});
        for (int32_t id = 1; id <= Ultima; ++id)
            ScriviCodici(file(id), id == 7 ? std::vector<Riga>{man(1, "1001", "X   "), ordinaria(2, "1005")} : prima);
        os::removeIfPresent(file(8));
        DataFolder::write(file(9), QByteArray(4096, 'x'));
    }
    // Every file as it stands (the damaged one as its bytes), and the ids named in NoAgg.txt.
    std::map<int32_t, std::vector<Riga>> leggi() const
    {
        std::map<int32_t, std::vector<Riga>> righe;
        for (int32_t id = 1; id <= Ultima; ++id)
            if (id != 8 && id != 9)
                righe[id] = LeggiCodici(file(id));
        return righe;
    }
    std::vector<int32_t> nominate() const
    {
        std::vector<int32_t> ids;
        for (const QString& riga : noAgg().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            ids.push_back(riga.section(QStringLiteral(" - "), 0, 0).toInt());
            EXPECT_EQ(riga, QStringLiteral("%1 - I%1").arg(ids.back()));
        }
        return ids;
    }
    // A helper that takes the job and one installation, then finds its input ended in the middle of
    // the next request, as if it had died there; with `rispostePerse` its answers never reach the
    // program, as if it had died after changing that installation but before answering.
    QString helperCheFinisce(const QTemporaryDir& cartella, bool rispostePerse) const
    {
        const qsizetype taglio = aiutanti::Testo(LavoroManutentori).size()
                                 + aiutanti::Testo(dati.archivi(QStringLiteral("DatiMan.pgm"))).size()
                                 + aiutanti::Testo(file(Ultima)).size() + aiutanti::Testo(QStringLiteral("2")).size() + 10;
        const QString script = cartella.filePath(QStringLiteral("quorix-aiutante"));
        DataFolder::write(script, QStringLiteral("#!/bin/sh\nhead -c %1 | '%2/quorix-aiutante'%3\n")
                                      .arg(taglio)
                                      .arg(QCoreApplication::applicationDirPath())
                                      .arg(rispostePerse ? QStringLiteral(" >/dev/null") : QString())
                                      .toUtf8());
        QFile(script).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        return cartella.path();
    }
};

struct CartellaProgramma {
    explicit CartellaProgramma(const QString& cartella) { os::setProgramFolder(cartella); }
    ~CartellaProgramma() { os::setProgramFolder({}); }
};

}  // namespace

// The helpers change the files as the program itself would, and the report lists the same lines.
TEST_F(CarryingThroughHelpers, CarryTheSameFilesAndReportTheSameLinesAsTheProgramItself)
{
    ASSERT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + "/quorix-aiutante"));
    QTemporaryDir senzaHelper;
    prepara();
    {
        CartellaProgramma programma(senzaHelper.path());
        EXPECT_EQ(AggiornaInstallazioni(finestra), EsitoAggiornamento::NonAggiornate);
    }
    const auto nelProgramma = leggi();
    EXPECT_EQ(nominate(), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(nelProgramma.at(11), (std::vector<Riga>{posta(1, "1001", "X   ", "Bianchi", 3), posta(2, "1005", "X   ")}));

    prepara();
    EXPECT_EQ(AggiornaInstallazioni(finestra), EsitoAggiornamento::NonAggiornate);
    EXPECT_EQ(nominate(), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(leggi(), nelProgramma);
    EXPECT_FALSE(QFileInfo::exists(file(8)));
    EXPECT_EQ(DataFolder::read(file(9)), QByteArray(4096, 'x'));
}

// A helper that ends in the middle of the run, before or after changing the installation it was on:
// its worker does that installation again itself, so the files and the report are those of the
// program alone (no installation named that was carried).
TEST_F(CarryingThroughHelpers, AHelperThatEndsMidRunChangesNeitherTheFilesNorTheReport)
{
    QTemporaryDir senzaHelper;
    prepara();
    {
        CartellaProgramma programma(senzaHelper.path());
        AggiornaInstallazioni(finestra);
    }
    const auto nelProgramma = leggi();

    for (const bool rispostePerse : {false, true}) {
        SCOPED_TRACE(rispostePerse ? "ended after changing its installation" : "ended before its installation");
        QTemporaryDir cartella;
        prepara();
        {
            CartellaProgramma programma(helperCheFinisce(cartella, rispostePerse));
            EXPECT_EQ(AggiornaInstallazioni(finestra), EsitoAggiornamento::NonAggiornate);
        }
        EXPECT_EQ(nominate(), (std::vector<int32_t>{7, 8, 9}));
        EXPECT_EQ(leggi(), nelProgramma);
        EXPECT_EQ(DataFolder::read(file(9)), QByteArray(4096, 'x'));
    }
}
