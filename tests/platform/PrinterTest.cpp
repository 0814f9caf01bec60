// The printer object composing into the PDF-writing printers of a test catalogue: the text, its
// places, lines and boxes as the PDF shows them, measurements, the choice of printer, and an
// abandoned document.
#include "core/BasLingua.h"
#include "platform/printer/Printer.h"
#include "platform/printer/Printers.h"
#include "tests/support/Pdf.h"
#include "tests/support/QtPrint.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Here p is a reference obtained from Printer::current(), so SetUp puts orientation, font, draw
// width and fill back each time. Without this, settings changed by one test would carry into the
// next.
class PrinterObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.setOrientation(printer::Orientation::Portrait);
        p.setFontName("COURIER NEW");
        p.setFontSize(10);
        p.setFontBold(false);
        p.setDrawWidth(1);
        p.setFillStyle(printer::FillStyle::Transparent);
    }

    // Only the file names are kept, so the checks do not depend on the temporary folder's path.
    QStringList nomiDocumenti() const
    {
        QStringList nomi;
        for (const QString& documento : stampanti.documents())
            nomi << QFileInfo(documento).fileName();
        return nomi;
    }

    // documents() lists the PDF files written, in order. Index 1 in setCurrent selects the second
    // printer, Office.
    printer::TestCatalogue stampanti{{"Laser", "Office"}, 0};
    printer::Printer& p = printer::Printer::current();
};

// On no match this records a failure but returns nullptr instead of stopping, so callers must
// ASSERT the pointer before using it.
const ParolaPdf* trova(const std::vector<ParolaPdf>& parole, const QString& testo)
{
    for (const ParolaPdf& parola : parole)
        if (parola.testo == testo)
            return &parola;
    ADD_FAILURE() << "no word " << testo.toStdString();
    return nullptr;
}

}  // namespace

TEST_F(PrinterObject, PrintsLinesAtTheCurrentPositionPageByPageOnTheCurrentPrinter)
{
    // Twips: 1440 is one inch, 2880 two inches.
    p.setCurrentX(1440);
    p.setCurrentY(2880);
    p.Print("Prima");
    const double altezza = p.TextHeight("A");
    EXPECT_EQ(p.CurrentX(), 0);
    // Print returns CurrentX to 0 and moves down one text height. For example, with a height of
    // 240, CurrentY goes from 2880 to 3120.
    EXPECT_DOUBLE_EQ(p.CurrentY(), 2880 + altezza);
    p.Print("Seconda");
    p.NewPage();
    EXPECT_EQ(p.CurrentY(), 0);
    p.Print("Terza");
    p.EndDoc();
    printer::setCurrent(1);  // the next document goes to the printer chosen
    p.Print("Ufficio");
    p.EndDoc();

    // Each name is a sequence number followed by the printer that received the document.
    ASSERT_EQ(nomiDocumenti(), QStringList({"001-Laser.pdf", "002-Office.pdf"}));
    const QStringList pagine = PdfTestoPagine(stampanti.documents()[0]);
    ASSERT_EQ(pagine.size(), 2);
    EXPECT_EQ(pagine[0].simplified(), "Prima Seconda");
    EXPECT_EQ(pagine[1].simplified(), "Terza");
    EXPECT_EQ(PdfTestoPagine(stampanti.documents()[1]).join("").simplified(), "Ufficio");

    const auto parole = PdfParole(stampanti.documents()[0], 1);
    const ParolaPdf* prima = trova(parole, "Prima");
    const ParolaPdf* seconda = trova(parole, "Seconda");
    ASSERT_TRUE(prima && seconda);
    EXPECT_NEAR(prima->box.left(), 1440, 20);
    EXPECT_NEAR(prima->box.top(), 2880, 40);
    EXPECT_NEAR(seconda->box.left(), 0, 20);
    EXPECT_NEAR(seconda->box.top() - prima->box.top(), altezza, 20);
    EXPECT_NEAR(prima->box.width(), p.TextWidth("Prima"), 20);
}

TEST_F(PrinterObject, MeasuresInTwipsInTheFontInForceAndTheOrientation)
{
    const double blank = p.TextWidth(" ");
    EXPECT_NEAR(p.TextWidth("          "), 10 * blank, 0.01);  // fixed width: n blanks are n cells
    EXPECT_NEAR(p.TextWidth("WWWWWiiiii"), 10 * blank, 0.01);
    EXPECT_NEAR(blank, 120, 3);  // Courier at 10 points: 0.6 em of 200 twips
    const double altezza = p.TextHeight("A");
    p.setFontSize(20);
    // Doubling the size doubles the cell, from about 120 to about 240 twips. Bold leaves the cell
    // width as it was.
    EXPECT_NEAR(p.TextWidth(" "), 2 * blank, 2);
    EXPECT_NEAR(p.TextHeight("A"), 2 * altezza, 2);
    p.setFontBold(true);
    EXPECT_NEAR(p.TextWidth(" "), 2 * blank, 2);

    const double larghezza = p.ScaleWidth(), altezzaPagina = p.ScaleHeight();
    EXPECT_LT(larghezza, altezzaPagina);
    // 11000 twips is about 7.6 inches, which is less than both A4 (about 11906 twips) and Letter
    // (12240 twips).
    EXPECT_GT(larghezza, 11000);  // A4 or Letter, the whole sheet
    p.setOrientation(printer::Orientation::Landscape);
    EXPECT_NEAR(p.ScaleWidth(), altezzaPagina, 1);
    EXPECT_NEAR(p.ScaleHeight(), larghezza, 1);

    // Line and Box leave the current position at their second corner.
    p.Line(100, 200, 300, 400);
    EXPECT_EQ(p.CurrentX(), 300);
    EXPECT_EQ(p.CurrentY(), 400);
    p.Box(500, 600, 50, 60);
    EXPECT_EQ(p.CurrentX(), 50);
    EXPECT_EQ(p.CurrentY(), 60);
    // Discarded, so what was drawn here produces no document.
    p.KillDoc();
}

TEST_F(PrinterObject, DrawsBlackLinesAndBoxesWithTheirFill)
{
    p.setDrawWidth(30);
    p.Line(1440, 1440, 7200, 1440);
    p.setDrawWidth(1);
    p.setFillStyle(printer::FillStyle::Solid);
    // The same value in each byte gives a grey with red, green and blue all 0xE0.
    p.setFillColor(0xE0E0E0);
    p.Box(1440, 2880, 4320, 4320);
    p.setFillColor(0x0000FF);  // red in the low byte
    p.Box(5760, 2880, 7200, 4320);
    p.setFillStyle(printer::FillStyle::Transparent);
    p.Box(1440, 5760, 4320, 7200);
    p.EndDoc();

    ASSERT_EQ(stampanti.documents().size(), 1);
    const QImage pagina = PdfImmagine(stampanti.documents()[0], 1, 144);  // 10 twips a pixel
    ASSERT_FALSE(pagina.isNull());
    const auto colore = [&](int xTwips, int yTwips) { return pagina.pixelColor(xTwips / 10, yTwips / 10); };
    // The line lies along y=1440 and is 30 twips, about 3 pixels, thick. The point at y=1600, 160
    // twips lower, must be white.
    EXPECT_LT(colore(4000, 1440).lightness(), 60) << "the thick line";
    EXPECT_EQ(colore(4000, 1600), QColor(Qt::white)) << "below the line";
    EXPECT_NEAR(colore(2880, 3600).red(), 0xE0, 3) << "the grey inside";
    EXPECT_NEAR(colore(2880, 3600).blue(), 0xE0, 3);
    // x=1440 lies on the box's left edge, so the pixel there is part of the outline.
    EXPECT_LT(colore(1440, 3600).lightness(), 200) << "the grey box's outline";
    EXPECT_GT(colore(6480, 3600).red(), 240) << "the red inside";
    EXPECT_LT(colore(6480, 3600).blue(), 20);
    EXPECT_EQ(colore(2880, 6480), QColor(Qt::white)) << "the transparent box's inside";
    EXPECT_LT(colore(1440, 6480).lightness(), 200) << "the transparent box's outline";
}

TEST_F(PrinterObject, AbandonedOrEmptyDocumentsAreNeverPrinted)
{
    // KillDoc throws away the text and the page already started, so the EndDoc that follows has
    // nothing to send.
    p.Print("Abbandonato");
    p.NewPage();
    p.KillDoc();
    EXPECT_FALSE(p.documentOpen());
    p.EndDoc();  // nothing drawn: nothing sent
    EXPECT_TRUE(stampanti.documents().isEmpty());
    p.Print("Tenuto");
    p.EndDoc();
    ASSERT_EQ(stampanti.documents().size(), 1);
    EXPECT_EQ(PdfTestoPagine(stampanti.documents()[0]).join("").simplified(), "Tenuto");
}

TEST_F(PrinterObject, WithoutPrintersDrawingRaisesAnErrorInTheUsersLanguage)
{
    // While this empty catalogue is in force, drawing or measuring finds no printer, so both Print
    // and TextWidth fail.
    printer::TestCatalogue nessuna({}, -1);
    EXPECT_THROW(p.Print("Niente"), std::runtime_error);
    ImpostaLingua(3);
    try {
        p.TextWidth("Niente");
        ADD_FAILURE() << "measured without a printer";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description(), "Aucune imprimante installée");
        EXPECT_TRUE(e.forUser());
    }
    // The language is set back to 1, so later tests see texts in their usual language.
    ImpostaLingua(1);
    EXPECT_FALSE(p.documentOpen());
}
