/*
 * Tests the window that compares a memory's locations with an archived code file. The fixture
 * copies the template archive to a working copy, adds archived rows for locations 1 and 3, fills
 * three grid rows and shows the window. Each test then uses the mark column, the choice combo or
 * OK. It checks the value sent through Chiudi, collected in esiti, and the rows left in the
 * working copy. Message boxes are answered ahead of time by a MsgBoxScript, so a box that is not
 * expected or does not appear shows up in the script.
 */
#include "tests/transfer/ArchivioFixture.h"

#include "transfer/frmDifferenze.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// A working copy with two archived rows; the grid lists location 1 (differs), location 2 (only
// the memory has it) and location 3 (a row only the archive has).
class Comparison : public ArchivioTest {
protected:
    // Building the copy in the constructor gives every test the same two archived rows. The table
    // test calls preparaCopia again for each of its cases.
    Comparison() { preparaCopia(); }

    void preparaCopia()
    {
        // QFile::copy does not overwrite an existing file, so the previous copy is removed first.
        QFile::remove(copia);
        QFile::copy(dati.archivi("Dati.pgm"), copia);
        auto db = dao::Database::open(copia);
        // Only LocMem, CodTrasm and CogUte are bound. Every archived row starts with ChA 'X',
        // CodVirt 'V', CHG 'S', Contatore 5 and DaAggior 0, so the tests can tell which side a
        // written value came from.
        const char* sql = "INSERT INTO Codici (LocMem, ChA, ChB, ChC, ChD, CodTrasm, CodVirt, CogUte, NomeUte, Note, "
                          "Contatore, DaAggior, CHG, CodiceCHG, U_Man) VALUES (?, 'X', ' ', ' ', ' ', ?, 'V', ?, '', "
                          "'nota', 5, 0, 'S', '777', ' ')";
        db->execute(sql, {1, "111", "Rossi"});
        // The 15-character surname shows the rule seen in choice 1: '*' is put in front and the
        // text is cut back to the same length, giving "*UnCognomeLungo".
        db->execute(sql, {3, "333", "UnCognomeLungo1"});
        db->close();
    }

    // By default both memory types are 2, so the types agree. A different memPlm sets off the
    // different-type path, and uguali 0 sets off the all-different notice.
    QPointer<frmDifferenze> apri(int16_t memPlm = 2, int16_t memDb = 2, int16_t uguali = 4)
    {
        QPointer<frmDifferenze> w = new frmDifferenze;
        w->Load();
        // Cells 1-5 are the memory side (marks, then code), 6-10 the archive side, 11 the mark
        // column and 12 the hidden value that ends up in Contatore. Row 2 has no archive side, and
        // row 3's memory code is a free location.
        riga(w, {"1", " ", "X", " ", " ", "999", "X", " ", " ", " ", "111", "", "12"});
        riga(w, {"2", "X", " ", " ", " ", "222", "", "", "", "", "", "", "7"});
        riga(w, {"3", "", "", "", "", "---------", " ", "X", " ", " ", "333", "", ""});
        w->NomeFile = copia;
        w->MemDb = memDb;
        w->MemPlm = memPlm;
        w->NumLocSame = uguali;
        // The lambda captures this, so the fixture must outlive the window; each Chiudi value is
        // appended to esiti.
        QObject::connect(w, &frmDifferenze::Chiudi, [this](int16_t c) { esiti << c; });
        w->Show();
        return w;
    }
    static void riga(frmDifferenze* w, const QStringList& celle)
    {
        const int r = w->NuovaRiga();
        for (int c = 0; c < celle.size(); ++c)
            w->setCella(r, c, celle[c]);
    }
    QVariantMap rigaCopia(int loc)
    {
        auto db = dao::Database::open(copia);
        auto rs = db->openRecordset("SELECT * FROM Codici WHERE LocMem = ?", {loc}, dao::RecordsetType::Snapshot);
        QVariantMap m;
        // An absent location gives an empty map, and the tests read isEmpty() as "no row".
        if (!rs->eof())
            for (int i = 0; i < rs->fieldCount(); ++i)
                m[rs->fieldName(i)] = rs->value(i);
        return m;
    }
    QString copia = dati.archivi("Dati.$$$");
    QList<int16_t> esiti;
};

}  // namespace

TEST_F(Comparison, GridShowsBothSidesInTheirColours)
{
    auto w = apri();
    EXPECT_EQ(w->flexPalm->columnCount(), 13);
    EXPECT_TRUE(w->flexPalm->isColumnHidden(12));
    EXPECT_EQ(w->flexPalm->horizontalHeaderItem(11)->text(), capAggiornaDatabase);
    // The memory code cell is painted green and the archive code cell yellow.
    EXPECT_EQ(w->flexPalm->item(0, 5)->background().color(), QColor(0xC0, 0xFF, 0xC0));
    EXPECT_EQ(w->flexPalm->item(0, 10)->background().color(), QColor(0xFF, 0xFF, 0xC0));
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgSelezionareOpzione);
    // Closing is refused until an option is chosen, and nothing is sent through Chiudi.
    EXPECT_FALSE(w->closeBox());
    EXPECT_TRUE(esiti.isEmpty());
}

TEST_F(Comparison, UserSelectionTakesMarkedRowsAndMarksTheOthersToBeWritten)
{
    auto w = apri();
    // Only clicks on column 11 toggle the mark, so each click on the same cell flips it.
    w->flexPalm->cellClicked(0, 11);
    w->flexPalm->cellClicked(1, 11);
    w->flexPalm->cellClicked(1, 11);  // a second click takes the mark off
    w->flexPalm->cellClicked(2, 5);   // not the mark column
    EXPECT_EQ(w->flexPalm->item(0, 11)->text(), "X");
    EXPECT_EQ(w->flexPalm->item(1, 11)->text(), " ");
    // Marked row 1 is written from the memory side. Its code and marks come from cells 1-5, the
    // names get '*', CHG is cleared and Contatore is taken from hidden cell 12 (12, not the
    // archived 5).
    w->cmdOk->click();
    EXPECT_EQ(esiti, QList<int16_t>{1});
    const auto r1 = rigaCopia(1);
    EXPECT_EQ(r1["CodTrasm"].toString(), "999");
    EXPECT_EQ(r1["ChA"].toString(), " ");
    EXPECT_EQ(r1["ChB"].toString(), "X");
    EXPECT_EQ(r1["CogUte"].toString(), "*Rossi");
    EXPECT_EQ(r1["NomeUte"].toString(), "*");
    EXPECT_EQ(r1["CodVirt"].toString(), " ");
    EXPECT_EQ(r1["CHG"].toString(), "");
    EXPECT_EQ(r1["Contatore"].toInt(), 12);
    EXPECT_EQ(r1["DaAggior"].toInt(), 0);
    EXPECT_TRUE(rigaCopia(2).isEmpty());  // memory-only, not marked: no row
    // Unmarked row 3 keeps its archived row but is flagged DaAggior, so it is written back.
    EXPECT_NE(rigaCopia(3)["DaAggior"].toInt(), 0);
}

TEST_F(Comparison, EachChoiceReportsItsResultAndAppliesItToEveryRow)
{
    // scelta is the combo index and esito the value expected through Chiudi. The other fields are
    // what locations 1, 2 and 3 must hold afterwards. CodVirt stays 'V' in every choice.
    const struct {
        int scelta;
        int16_t esito;
        const char* cod1;
        const char* cog3;
        const char* virt1;
        bool riga2;
    } casi[] = {{1, 1, "999", "*UnCognomeLungo", "V", true},
                {2, 0, "111", "UnCognomeLungo1", "V", false},
                {3, 2, "999", "", "V", true}};
    for (const auto& c : casi) {
        esiti.clear();
        // Each pass changes the copy, so it is rebuilt and the results cleared first.
        preparaCopia();
        auto w = apri();
        w->cmbSel->setCurrentIndex(c.scelta);
        ui::MsgBoxScript script;
        if (c.scelta == 3)
            script.expect(ui::Answer::Yes, msgNuovoIdCoincidenti2);
        w->cmdOk->click();
        EXPECT_EQ(esiti.value(0), c.esito) << c.scelta;
        auto r1 = rigaCopia(1);
        auto r3 = rigaCopia(3);
        EXPECT_EQ(r1["CodTrasm"].toString(), c.cod1) << c.scelta;
        EXPECT_EQ(r1["CodVirt"].toString(), c.virt1) << c.scelta;
        EXPECT_EQ(r3["CogUte"].toString(), c.cog3) << c.scelta;
        EXPECT_EQ(!rigaCopia(2).isEmpty(), c.riga2) << c.scelta;
        if (c.scelta != 2) {  // an archive-only row taken from the memory becomes a free location
            EXPECT_EQ(r3["CodTrasm"].toString(), "---------");
            EXPECT_EQ(r3["ChB"].toString(), "");
            EXPECT_EQ(r3["Contatore"].toInt(), 0);
        }
    }
}

TEST_F(Comparison, DifferentMemoryTypesAllowOnlyIgnoreOrNewInstallation)
{
    ui::MsgBoxScript script;
    // The box appears during Show, so the script is set up before apri.
    script.expect(ui::Answer::OK, msgTipoMemoriaDiverso.left(30));
    auto w = apri(1, 2, 4);
    EXPECT_FALSE(w->cmdOk->isEnabled());
    w->cmbSel->setCurrentIndex(1);
    EXPECT_FALSE(w->cmdOk->isEnabled());
    w->cmbSel->setCurrentIndex(2);
    EXPECT_TRUE(w->cmdOk->isEnabled());
    w->cmbSel->setCurrentIndex(3);
    script.expect(ui::Answer::No, msgNuovoIdMemoria);
    w->cmdOk->click();  // No: nothing changes and the window stays
    // Answering No leaves the window open and the copy as it was.
    EXPECT_TRUE(w->isLoaded());
    EXPECT_EQ(rigaCopia(1)["CodTrasm"].toString(), "111");
    script.expect(ui::Answer::Yes, msgNuovoIdMemoria);
    w->cmdOk->click();
    EXPECT_EQ(esiti, QList<int16_t>{2});
}

TEST_F(Comparison, AllLocationsDifferentIsAnnouncedAtFirstShowing)
{
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, msgCodiciTuttiDiversi);
    auto w = apri(2, 2, 0);
    EXPECT_TRUE(w->cmdOk->isEnabled());
}

TEST_F(Comparison, UnreadableLocationKeepsItsArchivedRowWhateverTheChoice)
{
    QPointer<frmDifferenze> w = new frmDifferenze;
    w->Load();
    riga(w, {"1", "", "", "", "", CodiceIlleggibile, "X", " ", " ", " ", "111", "", ""});
    riga(w, {"4", "", "", "", "", CodiceIlleggibile, "", "", "", "", "", "", ""});
    w->NomeFile = copia;
    // Both memory types are equal and one location matches, so neither notice appears at Show.
    w->MemDb = w->MemPlm = 2;
    w->NumLocSame = 1;
    w->Show();
    w->cmbSel->setCurrentIndex(1);
    w->cmdOk->click();
    EXPECT_EQ(rigaCopia(1)["CodTrasm"].toString(), "111");
    // The location stays as archived and is flagged to be written back to the memory.
    EXPECT_NE(rigaCopia(1)["DaAggior"].toInt(), 0);
    // A free row, never written back: the memory may hold a working transmitter there.
    EXPECT_EQ(rigaCopia(4)["CodTrasm"].toString(), "---------");
    EXPECT_EQ(rigaCopia(4)["DaAggior"].toInt(), 0);
}
