// Conversion of a 24LC16 list to the 24LC64 layout, on the working copy of a window.
#include "core/BasLingua.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"
#include "transfer/Conversione64.h"

#include <QFileInfo>

namespace {

// Each test writes its rows into Dati.$$$ and opens a FinestraCodici on it with memory type 1,
// which gives 300 locations. TearDown deletes through the QPointer, so a window that is already
// gone is skipped.
class ConversioneTest : public ::testing::Test {
protected:
    void SetUp() override { ImpostaLingua(1); }
    void TearDown() override { delete finestra.data(); }

    FinestraCodici* apri(const std::vector<Riga>& righe)
    {
        ScriviCodici(dati.archivi(QStringLiteral("Dati.$$$")), righe);
        finestra = new FinestraCodici(dati.archivi(QStringLiteral("Dati.$$$")), 1);
        finestra->Show();
        return finestra;
    }
    // The rows come from the list's open working database, so the expectations see what the
    // conversion wrote there.
    std::vector<Riga> righe() { return LeggiCodici(*finestra->Lista.DbLavoro); }

    DataFolder dati;
    QPointer<FinestraCodici> finestra;
};

}  // namespace

TEST_F(ConversioneTest, MergesTheLocationsOfEachCodeAndKeepsTheUserData)
{
    // Code 500 sits at locations 1, 4, 7 and 8 on channels A, B, C and C, and it becomes one "XXX
    // " row at location 1. Its note and CHG data come from later rows where row 1 had none, and
    // its counter is 9, the largest of 5, 9, 3 and 0. The two CodiceVuoto rows merge into location
    // 2 and keep "*VERDI". The output is renumbered in the order the codes first appear.
    apri({
        {1, "500", "X   ", "ROSSI", "ANNA", "", 5},
        {2, CodiceVuoto, "    ", "*VERDI"},
        {3, "700", "X   ", "", "", "CANCELLO", 2, false, "", "+", "650", "X"},
        {4, "500", " X  ", "NERI", "", "NOTA A", 9},
        {5, "700", " X  ", "", "", "ALTRA", 1, false, "X"},
        {6, CodiceVuoto, "    ", "*GIALLI"},
        {7, "500", "  X ", "", "", "", 3, false, "", "+", "499", "X"},
        {8, "500", "  X "},  // the same code and channel twice
        {9, "800", "   X", "", "", "", 0, false, "", "", "", ""},
    });
    ASSERT_TRUE(ConvertiIn64(finestra->Lista, *finestra));
    EXPECT_EQ(righe(), (std::vector<Riga>{
                           {1, "500", "XXX ", "ROSSI", "ANNA", "NOTA A", 9, true, "", "+", "499", "X"},
                           {2, CodiceVuoto, "    ", "*VERDI", "", "", 0, true},
                           {3, "700", "XX  ", "", "", "CANCELLO", 2, true, "", "+", "650", "X"},
                           {4, "800", "   X", "", "", "", 0, true},
                       }));
    EXPECT_EQ(finestra->Lista.TipoMem, 2);
    EXPECT_EQ(finestra->Lista.MaxLoc, 1000);
    EXPECT_TRUE(finestra->Lista.Modificato);
    EXPECT_TRUE(finestra->formEnabled());
    // No DatiComp.pgm may remain in the archive folder after the conversion.
    EXPECT_FALSE(QFileInfo::exists(dati.archivi(QStringLiteral("DatiComp.pgm"))));
    // Collega binds the grid again, so its model counts the four converted rows.
    finestra->dbgrdDati->Collega();
    EXPECT_EQ(finestra->dbgrdDati->model()->rowCount(), 4);
}

TEST_F(ConversioneTest, AFullListOfFourChannelTransmittersBecomesOneRowEach)
{
    std::vector<Riga> lista;
    // Location loc gets code 9000 + (loc - 1) / 4 on channel (loc - 1) % 4; for example, location
    // 5 gives code 9001 on channel A. The 300 locations therefore fold into 75 rows that each
    // carry XXXX.
    for (int loc = 1; loc <= 300; ++loc) {
        QString canali = QStringLiteral("    ");
        canali[(loc - 1) % 4] = 'X';
        lista.push_back({loc, QString::number(9000 + (loc - 1) / 4), canali});
    }
    apri(lista);
    ASSERT_TRUE(ConvertiIn64(finestra->Lista, *finestra));
    const auto dopo = righe();
    ASSERT_EQ(dopo.size(), 75u);
    for (int i = 0; i < 75; ++i) {
        EXPECT_EQ(dopo[i].loc, i + 1);
        EXPECT_EQ(dopo[i].cod, QString::number(9000 + i));
        EXPECT_EQ(dopo[i].canali, QStringLiteral("XXXX"));
    }
}

TEST_F(ConversioneTest, AMissingTemplateLeavesTheListAsItWas)
{
    const std::vector<Riga> lista{{1, "500", "X   "}, {2, "500", " X  "}};
    apri(lista);
    // The template is removed after the window has opened, so only the conversion finds it
    // missing. The expected box must mention Dati.pgm.
    QFile::remove(dati.archivi(QStringLiteral("Dati.pgm")));
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, QStringLiteral("Dati.pgm"));
    EXPECT_FALSE(ConvertiIn64(finestra->Lista, *finestra));
    EXPECT_EQ(righe(), lista);
    EXPECT_EQ(finestra->Lista.TipoMem, 1);
    EXPECT_FALSE(finestra->Lista.Modificato);
    EXPECT_TRUE(finestra->formEnabled());
}
