// What every print command shares, driven through a printing window of the test's own: the
// no-printer guard, the notice and the window's timer, the error report, and the page footer as
// the PDF shows it.
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/Error.h"
#include "platform/printer/Printer.h"
#include "platform/printer/Printers.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/MsgBoxScript.h"
#include "platform/ui/Timer.h"
#include "reports/Stampa.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/Pdf.h"
#include "tests/support/QtPrint.h"

#include <QLabel>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window that prints as every printing window does.
class FinestraDiStampa : public ui::ChildWindow {
public:
    // The window's own timer is tied to FineAvvisoStampa, so a tick of this timer is what removes
    // the shared notice; tests call fire() in place of real time. The fixed size gives sopra a
    // known rectangle to centre the notice over.
    FinestraDiStampa()
    {
        setSizeTwips(9000, 6000);
        connect(&tmrStampa, &ui::Timer::tick, this, [this] { FineAvvisoStampa(tmrStampa); });
    }
    // The print command's steps run in a fixed order: the no-printer check first, so that neither
    // the notice nor the timer starts without a printer; then the notice is placed over this
    // window with the timer armed; then the composition runs under the title "Prova".
    void cmdStampa_Click(const std::function<void()>& composizione)
    {
        if (NessunaStampante())
            return;
        MostraAvvisoStampa(*this, tmrStampa);
        ComponiStampa(QStringLiteral("Prova"), composizione);
    }
    // The timer takes the window as parent, so it goes when the window is unloaded.
    ui::Timer tmrStampa{this};
};

// Each test starts in Italian, with Stampante 0, a catalogue holding only "Laser" and one printing
// window at (40, 30).
class ProtocolloStampa : public ::testing::Test {
protected:
    void SetUp() override
    {
        ImpostaLingua(1);
        // Stampante 0 is the state after a start that found a printer; the no-printer tests set -1
        // themselves.
        Stampante = 0;
        p.setDrawWidth(1);
        finestra = apri(QPoint(40, 30));
    }
    void TearDown() override
    {
        // A test may end with the shared notice still up because no tick came, so it is closed
        // here.
        frmStampaInCorso::Chiudi();
        // aperte holds QPointers, so a window already gone reads as null and is skipped.
        for (FinestraDiStampa* f : aperte)
            if (f)
                f->Unload();
        // Leaves the no-printer state behind.
        Stampante = -1;
    }

    FinestraDiStampa* apri(QPoint dove)
    {
        // Each window opened is recorded in aperte so that TearDown unloads it.
        auto* f = new FinestraDiStampa;
        f->place(dove);
        f->Show();
        aperte << f;
        return f;
    }

    // Where the notice belongs over a window: centred across, a third of the free height down.
    static QPoint sopra(const FinestraDiStampa* f)
    {
        const QRect w = f->windowRect();
        const QSize n = frmStampaInCorso::Aperto()->windowSize();
        // Integer division truncates. For example, a 600×400 window at (40, 30) with a 200×100
        // notice gives (40 + 200, 30 + 100) = (240, 130).
        return {w.left() + (w.width() - n.width()) / 2, w.top() + (w.height() - n.height()) / 3};
    }

    // documents() lists the PDFs that the catalogue's printers have received.
    printer::TestCatalogue stampanti{{"Laser"}, 0};
    printer::Printer& p = printer::Printer::current();
    QList<QPointer<FinestraDiStampa>> aperte;
    FinestraDiStampa* finestra = nullptr;
};

}  // namespace

TEST_F(ProtocolloStampa, WithoutAPrinterAtStartNothingIsPrintedAndNoNoticeShown)
{
    // A start that found no printer: the command must stop at its first check.
    Stampante = -1;
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Nessuna stampante installata");
    bool composta = false;
    finestra->cmdStampa_Click([&] { composta = true; });
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::None);
    EXPECT_EQ(script.shown().at(0).buttons, ui::Buttons::OK);
    EXPECT_FALSE(composta);
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    EXPECT_FALSE(finestra->tmrStampa.isEnabled());
}

// Printers removed while the program runs: none left is said as at a start without printers, and
// stays so; a chosen printer that is gone while others remain is said as gone.
TEST_F(ProtocolloStampa, APrinterRemovedWhileTheProgramRunsIsSaidInTheUsersLanguage)
{
    ImpostaLingua(4);
    {
        // A second printer is current and is then removed while Laser remains, so the command must
        // report this printer as gone rather than report that no printer exists.
        printer::TestCatalogue zwei({"Laser", "Office"}, 0);
        printer::setCurrent(1);
        zwei.remove("Office");
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK);
        finestra->cmdStampa_Click([&] {
            p.Print("Dokument");
            p.EndDoc();
        });
        EXPECT_EQ(script.boxTexts(), QStringList{"Der Drucker Office hat das Dokument nicht angenommen: der Drucker ist "
                                              "nicht mehr installiert"});
        EXPECT_EQ(Stampante, 0) << "another printer is there to choose";
        EXPECT_TRUE(zwei.documents().isEmpty());
        // Removes the notice this print left up, so the rounds below can check that none appears.
        finestra->tmrStampa.fire();
    }
    // With the inner catalogue gone, removing Laser leaves no printer at all.
    stampanti.remove("Laser");
    // The second round checks that the no-printer state set by the first round persists.
    for (int volta = 0; volta < 2; ++volta) {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "Kein Drucker installiert");
        bool komponiert = false;
        finestra->cmdStampa_Click([&] { komponiert = true; });
        EXPECT_FALSE(komponiert);
        EXPECT_FALSE(frmStampaInCorso::Aperto());
        EXPECT_EQ(Stampante, -1) << "as at a start without printers";
    }
    // Back to Italian for anything that runs after this body.
    ImpostaLingua(1);
}

TEST_F(ProtocolloStampa, NoticeStaysThroughTheCompositionUntilTheWindowsTimerTicks)
{
    finestra->cmdStampa_Click([&] {
        // A composition of any length runs with the notice up and the timer armed.
        frmStampaInCorso* avviso = frmStampaInCorso::Aperto();
        ASSERT_TRUE(avviso);
        EXPECT_TRUE(avviso->isVisible());
        EXPECT_EQ(avviso->windowRect().topLeft(), sopra(finestra));
        EXPECT_TRUE(finestra->tmrStampa.isEnabled());
        // The timer is armed at 3000 ms.
        EXPECT_EQ(finestra->tmrStampa.interval(), 3000);
        p.Print("Documento");
        p.EndDoc();
    });
    EXPECT_TRUE(frmStampaInCorso::Aperto()) << "the notice waits for the tick";
    // fire() returns true only when the timer was armed.
    EXPECT_TRUE(finestra->tmrStampa.fire());
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    EXPECT_FALSE(finestra->tmrStampa.isEnabled());
    // The tick disarms the timer, so a second fire() does nothing.
    EXPECT_FALSE(finestra->tmrStampa.fire()) << "one tick only";
    EXPECT_EQ(stampanti.documents().size(), 1);
}

TEST_F(ProtocolloStampa, ANewPrintMovesTheNoticeAndTheFirstTickOfAnyWindowRemovesIt)
{
    // A second window far from the first, so that moving the notice shows in its position.
    FinestraDiStampa* altra = apri(QPoint(300, 200));
    finestra->cmdStampa_Click([] {});
    frmStampaInCorso* avviso = frmStampaInCorso::Aperto();
    altra->cmdStampa_Click([] {});
    EXPECT_EQ(frmStampaInCorso::Aperto(), avviso) << "one shared notice";
    EXPECT_EQ(avviso->windowRect().topLeft(), sopra(altra));
    EXPECT_TRUE(finestra->tmrStampa.fire());
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    // The other window's timer is still armed; its tick finds no notice and does nothing.
    EXPECT_TRUE(altra->tmrStampa.fire()) << "nothing left to remove";
    EXPECT_FALSE(altra->tmrStampa.isEnabled());

    finestra->cmdStampa_Click([] {});
    // Closing the notice by hand before the tick must not upset the tick that follows.
    EXPECT_TRUE(frmStampaInCorso::Aperto()->closeBox());  // the user closes it first
    EXPECT_TRUE(finestra->tmrStampa.fire());
    EXPECT_FALSE(frmStampaInCorso::Aperto());
}

TEST_F(ProtocolloStampa, AnErrorWhileComposingIsShownAndItsDocumentAbandoned)
{
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Carta esaurita");
    // The error raised mid-document is caught by the print command and shown in a box, and the
    // partial document never reaches the catalogue, as the size check below proves.
    finestra->cmdStampa_Click([&] {
        p.Print("Parziale");
        throw platform::Error("Carta esaurita");  // a printer error, as the printer layer raises it
    });
    EXPECT_EQ(script.shown().at(0).text, "Carta esaurita");
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::None);
    // An error does not skip the notice's removal by the timer.
    EXPECT_TRUE(frmStampaInCorso::Aperto()) << "the timer removes the notice";
    EXPECT_FALSE(p.documentOpen());
    finestra->cmdStampa_Click([&] {
        p.Print("Completo");
        p.EndDoc();
    });
    ASSERT_EQ(stampanti.documents().size(), 1);
    EXPECT_EQ(PdfTestoPagine(stampanti.documents()[0]).join("").simplified(), "Completo");
}

TEST_F(ProtocolloStampa, FooterOfPageTwelveEndsTwoBlanksShortOfTheRightEdgeWithARuleAbove)
{
    constexpr int margine = 200;
    p.setOrientation(printer::Orientation::Portrait);
    p.setFontName("COURIER NEW");
    double inizioAtteso = 0, larghezzaAttesa = 0, yAtteso = 0;
    finestra->cmdStampa_Click([&] {
        // The variables are overwritten on each page, so only page 12's values are checked.
        for (int16_t pagina = 1; pagina <= 12; ++pagina) {
            if (pagina > 1)
                p.NewPage();
            // The footer's start is measured with the 12-point font in force, while its text is
            // drawn at 8 points and the font is left at 10.
            p.setFontSize(12);  // the size in force measures the place
            p.Print("Riga");
            // The footer line sits one text height above the bottom of the printable area.
            yAtteso = std::nearbyint(p.ScaleHeight() - p.TextHeight("A"));
            // The two trailing blanks set how far short of the right edge the footer ends.
            inizioAtteso = p.ScaleWidth() - p.TextWidth(QString("Pagina %1  ").arg(pagina));
            StampaPiePagina(margine, pagina);
            EXPECT_EQ(p.FontSize(), 10);
        }
        p.setFontSize(8);
        larghezzaAttesa = p.TextWidth("Pagina 12");
        p.EndDoc();
    });
    ASSERT_EQ(stampanti.documents().size(), 1);
    const QString pdf = stampanti.documents()[0];
    const QStringList pagine = PdfTestoPagine(pdf);
    ASSERT_EQ(pagine.size(), 12);
    EXPECT_EQ(pagine[11].simplified(), "Riga Pagina 12");
    const auto parole = PdfParole(pdf, 12);
    // Page 12 should hold three words: "Riga", "Pagina" and "12".
    ASSERT_EQ(parole.size(), 3u) << pagine[11].toStdString();
    // The tolerance is 20 twips, one point; the height is 160 twips, which is 8 points.
    EXPECT_NEAR(parole[1].box.left(), inizioAtteso, 20);
    EXPECT_NEAR(parole[2].box.right(), inizioAtteso + larghezzaAttesa, 20);
    EXPECT_NEAR(parole[1].box.height(), 8 * 20, 40) << "8 points";

    // The rule, a dot thick, darkens the pixel rows around y - 100 from margin to margin.
    const QImage pagina = PdfImmagine(pdf, 12, 144);  // 10 twips a pixel
    const auto piuScuro = [&](int xTwips) {
        int luce = 255;
        // The rows scanned are the one at yAtteso - 100 and one on each side; for example, yAtteso
        // 16000 gives rows 1589 to 1591.
        for (int riga = static_cast<int>(yAtteso - 100) / 10 - 1; riga <= static_cast<int>(yAtteso - 100) / 10 + 1; ++riga)
            luce = std::min(luce, pagina.pixelColor(xTwips / 10, riga).lightness());
        return luce;
    };
    // 100 twips inside each margin must be dark, and 40 twips outside must be pure white.
    EXPECT_LT(piuScuro(margine + 100), 250) << "the rule";
    EXPECT_LT(piuScuro(p.ScaleWidth() - margine - 100), 250);
    EXPECT_EQ(piuScuro(margine - 40), 255) << "left of the margin";
    EXPECT_EQ(piuScuro(p.ScaleWidth() - margine + 40), 255) << "right of it";
}

TEST_F(ProtocolloStampa, NoticeAndFooterSpeakTheLanguage)
{
    // Each language's window title, notice label and footer word for page 12.
    const struct { int16_t lingua; const char* titolo; const char* avviso; const char* piede; } casi[] = {
        {1, "Stampa in corso", "STAMPA IN CORSO", "Pagina 12"},
        {2, "Printing", "PRINTING", "Page 12"},
        {3, "Impression en cours", "IMPRESSION EN COURS", "Page 12"},
        {4, "Druck im Gange", "DRUCK IM GANGE", "Seite 12"},
    };
    for (const auto& c : casi) {
        ImpostaLingua(c.lingua);
        finestra->cmdStampa_Click([&] {
            StampaPiePagina(200, 12);
            p.EndDoc();
        });
        ASSERT_TRUE(frmStampaInCorso::Aperto());
        EXPECT_EQ(frmStampaInCorso::Aperto()->windowTitle(), c.titolo);
        EXPECT_EQ(frmStampaInCorso::Aperto()->lblStampa->text(), c.avviso);
        // back() is the PDF this round has just printed.
        EXPECT_EQ(PdfTestoPagine(stampanti.documents().back()).join("").simplified(), c.piede);
        finestra->tmrStampa.fire();  // a new language shows in the next notice
    }
}
