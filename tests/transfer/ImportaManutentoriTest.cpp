// The installers' codes imported into a code list through the window's button.
#include "core/BasLingua.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"
#include "transfer/ImportaManutentori.h"

#include <QSignalSpy>
#include <QTest>

using ui::Answer;

namespace {

// prepara writes the installers' list DatiMan.pgm and the working list Dati.$$$ and then opens a
// window over the working list. It deletes any earlier window first, so a test can call it more
// than once.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override { ImpostaLingua(1); }
    void TearDown() override { delete finestra.data(); }

    void prepara(int16_t tipo, const std::vector<Riga>& lista, const std::vector<Riga>& manutentori)
    {
        delete finestra.data();
        ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")), manutentori);
        ScriviCodici(dati.archivi(QStringLiteral("Dati.$$$")), lista);
        finestra = new FinestraCodici(dati.archivi(QStringLiteral("Dati.$$$")), tipo);
        finestra->Show();
    }
    // Calls the button's handler directly on the window, its grid and its list.
    void importa() { cmdImpMan_Click(*finestra, *finestra->dbgrdDati, finestra->Lista); }
    std::vector<Riga> righe() { return LeggiCodici(*finestra->Lista.DbLavoro); }
    // A row as the import writes it.
    static Riga importata(int loc, const QString& cod, const QString& canali, const QString& cog = {}, const QString& virt = {})
    {
        return {loc, cod, canali, cog, {}, {}, 0, true, virt, {}, {}, "X"};
    }

    DataFolder dati;
    QPointer<FinestraCodici> finestra;
    ui::MsgBoxScript boxes;
};

}  // namespace

TEST_F(ImportTest, A24LC16ListTakesOneLocationPerChannel)
{
    // On a 24LC16 list, installer code 77 on channels A and C becomes two rows: location 2 with A
    // and location 3 with C, each keeping its surname and virtual mark.
    prepara(1, {{1, "10", "X   "}}, {{1, "77", "X X ", "ROSSI", {}, {}, 0, false, "X"}});
    QSignalSpy libere(finestra->dbgrdDati, &GrigliaCodici::LocazioniLibere);
    boxes.expect(Answer::OK, msgManutentoriAggiunti);
    importa();
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Information);
    EXPECT_EQ(righe(), (std::vector<Riga>{{1, "10", "X   "}, importata(2, "77", "X   ", "ROSSI", "X"), importata(3, "77", "  X ", "ROSSI", "X")}));
    EXPECT_TRUE(finestra->Lista.Modificato);
    EXPECT_TRUE(finestra->formEnabled());
    ASSERT_EQ(libere.size(), 1);
    // LocazioniLibere is emitted once, with 300 - 3 rows = 297.
    EXPECT_EQ(libere.at(0).at(0).toInt(), 297);
    EXPECT_EQ(finestra->dbgrdDati->model()->rowCount(), 3);
}

TEST_F(ImportTest, CodesAlreadyInTheListAreSkippedByMemoryType)
{
    // 24LC16: the code holds A already; of A and B only B comes in.
    prepara(1, {{1, "77", "X   "}}, {{1, "77", "XX  "}});
    boxes.expect(Answer::OK, msgCodiciGiaRegistrati);
    importa();
    // When some entries were skipped, the closing box carries the Exclamation icon rather than
    // Information.
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Exclamation);
    EXPECT_EQ(righe(), (std::vector<Riga>{{1, "77", "X   "}, importata(2, "77", " X  ")}));

    // 24LC64: the code alone decides; the row it has keeps its channels.
    prepara(2, {{1, "77", "   X"}}, {{1, "77", "XX  "}, {2, "78", "X   "}});
    boxes.expect(Answer::OK, msgCodiciGiaRegistrati);
    importa();
    EXPECT_EQ(righe(), (std::vector<Riga>{{1, "77", "   X"}, importata(2, "78", "X   ")}));

    // A second import of the same list adds nothing.
    boxes.expect(Answer::OK, msgCodiciGiaRegistrati);
    importa();
    EXPECT_EQ(righe().size(), 2u);
}

TEST_F(ImportTest, TheSameCodeTwiceInTheInstallersListIsWrittenOnce)
{
    // On a 24LC64 list, the free location 1 takes 55 on channel A only; the second 55 entry is
    // skipped and reported as already registered. Code 56 is appended at location 3.
    prepara(2, {{1, CodiceVuoto}, {2, "10", "X   "}}, {{1, "55", "X   "}, {2, "55", " X  "}, {3, "56", "X   "}});
    boxes.expect(Answer::OK, msgCodiciGiaRegistrati);
    importa();
    EXPECT_EQ(righe(), (std::vector<Riga>{importata(1, "55", "X   "), {2, "10", "X   "}, importata(3, "56", "X   ")}));
}

TEST_F(ImportTest, FreeLocationsAreFilledFirstThenNewOnesAppended)
{
    auto lista = RigheSemplici(10);
    // Locations 3 and 7 are freed; location 7 keeps a surname and a counter of 4.
    lista[2].cod = lista[6].cod = CodiceVuoto;
    lista[6].cog = QStringLiteral("*VECCHIO");
    lista[6].contatore = 4;
    prepara(2, lista, {{1, "51", "X   "}, {2, "52", " X  "}, {3, "53", "  X "}, {4, "54", "   X"}});
    boxes.expect(Answer::OK, msgManutentoriAggiunti);
    importa();
    const auto dopo = righe();
    ASSERT_EQ(dopo.size(), 12u);
    EXPECT_EQ(dopo[2], importata(3, "51", "X   "));
    // The reused row keeps its counter of 4, while the old surname "*VECCHIO" is cleared.
    EXPECT_EQ(dopo[6], (Riga{7, "52", " X  ", "", "", "", 4, true, "", "", "", "X"}));  // the counter of the reused row stays
    EXPECT_EQ(dopo[10], importata(11, "53", "  X "));
    EXPECT_EQ(dopo[11], importata(12, "54", "   X"));
}

TEST_F(ImportTest, CapacityCountsSkippedEntriesAfterTheLastLocation)
{
    std::vector<Riga> manutentori;
    for (int i = 1; i <= 8; ++i)
        manutentori.push_back({i, QString::number(2000 + i), "X   "});
    // Of 300 locations, 295 are used, leaving 5 free. Only the first five installers' entries are
    // reached, and 2002 to 2004 among them are skipped as already present. As a result, only 2001
    // and 2005 are written, 3 locations stay free, and both the full-memory box and the
    // already-registered box appear.
    auto lista = RigheSemplici(295);
    for (int i = 2; i <= 4; ++i)
        lista[i - 1].cod = QString::number(2000 + i);  // entries 2 to 4 are in the list
    prepara(1, lista, manutentori);
    boxes.expect(Answer::OK, msgMemoriaPiena).expect(Answer::OK, msgCodiciGiaRegistrati);
    importa();
    const auto dopo = righe();
    ASSERT_EQ(dopo.size(), 297u);
    EXPECT_EQ(dopo[295], importata(296, "2001", "X   "));
    EXPECT_EQ(dopo[296], importata(297, "2005", "X   "));
    EXPECT_EQ(finestra->Lista.LocazioniLibere(), 3);
}

TEST_F(ImportTest, NothingToImportFromOrInto)
{
    // Three cases are checked: an empty installers' list, a missing DatiMan.pgm (Exclamation
    // icon), and a full 24LC16 list of 300 rows with no location left. None of them marks the list
    // as modified.
    prepara(2, {{1, "10", "X   "}}, {});
    boxes.expect(Answer::OK, msgListaManutentoriAssente);
    importa();
    EXPECT_FALSE(finestra->Lista.Modificato);

    QFile::remove(dati.archivi(QStringLiteral("DatiMan.pgm")));
    boxes.expect(Answer::OK, msgListaManutentoriAssente);
    importa();
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Exclamation);

    prepara(1, RigheSemplici(300), {{1, "55", "X   "}});
    boxes.expect(Answer::OK, msgNessunaLocazione);
    importa();
    EXPECT_FALSE(finestra->Lista.Modificato);
}

TEST_F(ImportTest, AfterTheImportAPasteWaitsForANewCopy)
{
    prepara(2, {{1, "10", "X   "}, {2, "11", "X   "}}, {{1, "55", " X  "}});
    // Selecting column 1 and pressing Ctrl+C marks a copied column, which the import must clear.
    finestra->dbgrdDati->selectColumn(1);
    QTest::keyClick(finestra->dbgrdDati, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(finestra->dbgrdDati->ColonnaCopiata);
    boxes.expect(Answer::OK, msgManutentoriAggiunti);
    importa();
    EXPECT_FALSE(finestra->dbgrdDati->ColonnaCopiata);
    // The new row dropped the column selection: the column keys do nothing until a new one.
    QTest::keyClick(finestra->dbgrdDati, Qt::Key_Delete, Qt::ControlModifier);
    // Row 0 keeps its channels, so the Ctrl+Delete did nothing.
    EXPECT_EQ(righe().at(0).canali, QStringLiteral("X   "));
}
