// The not-updated report: its details fold showing NoAgg.txt as plain text, its closing, and the
// printout of the list into a PDF test printer.
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "installers/AggiornaInstallazioni.h"
#include "installers/frmMessage.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBoxScript.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Pdf.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each test gets its own data folder and a script that answers message boxes. The window is held
// through a QPointer, so it reads null once the window has been destroyed.
class Report : public ::testing::Test {
protected:
    // Language 1 is chosen before any test body opens the window, so the captions and printed
    // texts compared below are in that language.
    Report() { ScegliLingua(1); }
    void TearDown() override
    {
        // Only a window that still exists is unloaded; a test that already closed it leaves the
        // pointer null.
        if (finestra)
            finestra->Unload();
        // Runs any pending deleteLater now, so no widget from this test survives into the next
        // one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Puts Stampante back to -1, the value the NoPrinterInstalled case uses, so one test's
        // printer choice does not carry into another.
        Stampante = -1;
    }
    frmMessage* apri()
    {
        finestra = new frmMessage;
        finestra->Show();
        return finestra;
    }
    // Writes NoAgg.txt byte for byte where the program reads it, CRLF endings included.
    void noAgg(const QByteArray& testo) { DataFolder::write(PercorsoNoAgg(), testo); }

    DataFolder dati;
    ui::MsgBoxScript boxes;
    QPointer<frmMessage> finestra;
};

}  // namespace

TEST_F(Report, DetailsUnfoldBelowTheButtonsWithTheFileAsPlainTextAndFoldAway)
{
    noAgg("7 - Bar <b>Sole</b>\r\n9 - Nove\r\n");
    frmMessage* w = apri();
    EXPECT_EQ(w->windowTitle(), capMessaggio);
    EXPECT_EQ(w->lblNonAgg->text(), msgInstNonAggiornate);
    EXPECT_EQ(w->cmdDettagli->text(), capDettagli + " >>>");
    EXPECT_FALSE(w->rtbDettagli->isVisible());
    // The folded height is the reference: unfolding must add exactly 3000 twips, and folding must
    // restore it.
    const int chiusa = w->height();

    w->cmdDettagli->click();
    EXPECT_EQ(w->cmdDettagli->text(), capDettagli + " <<<");
    EXPECT_TRUE(w->rtbDettagli->isVisible());
    EXPECT_EQ(w->height(), chiusa + ui::TwipsToPx(3000));
    EXPECT_GT(w->rtbDettagli->geometry().top(), w->cmdOk->geometry().bottom());
    EXPECT_LE(w->rtbDettagli->geometry().bottom(), w->height());
    // The CRLF endings come back as plain newlines with the last one dropped, and the tags show as
    // literal text, not rich text.
    EXPECT_EQ(w->rtbDettagli->toPlainText(), QStringLiteral("7 - Bar <b>Sole</b>\n9 - Nove"));  // the tags as they stand

    w->cmdDettagli->click();
    EXPECT_FALSE(w->rtbDettagli->isVisible());
    EXPECT_EQ(w->height(), chiusa);
    noAgg("9 - Nove\r\n");
    w->cmdDettagli->click();
    EXPECT_EQ(w->rtbDettagli->toPlainText(), QStringLiteral("9 - Nove"));  // each unfolding reads the file again
}

TEST_F(Report, OkAndTheCloseBoxBothCloseItWithChiudi)
{
    // Both closing routes are tried in turn, each on a newly opened window.
    for (const bool conOk : {true, false}) {
        frmMessage* w = apri();
        QSignalSpy chiudi(w, &frmMessage::Chiudi);
        if (conOk)
            w->cmdOk->click();
        else
            EXPECT_TRUE(w->closeBox());
        // Either route emits Chiudi exactly once and unloads the window.
        EXPECT_EQ(chiudi.count(), 1);
        EXPECT_FALSE(w->isLoaded());
    }
}

namespace {

struct CasoStampa {
    const char* nome;
    std::optional<QByteArray> file;  // none: NoAgg.txt missing
    // Copied into Stampante: 0 picks the catalogue's only printer, and -1 leaves none chosen.
    int16_t stampante;
    QString messaggio;                 // the box shown instead of a printout
    // Each printed page as its list of text lines, in order; it stays empty when nothing must be
    // printed.
    QList<QStringList> pagine;
};

const CasoStampa CasiStampa[] = {
    {"TwoInstallations", QByteArray("7 - Bar <b>Sole</b>\r\n9 - Nove\r\n"), 0, {},
     {{"INSTALLAZIONI NON AGGIORNATE", "7 - Bar <b>Sole</b>", "9 - Nove", "Pagina 1"}}},
    {"AnEmptyListGivesTheTitleAndTheFooter", QByteArray(), 0, {}, {{"INSTALLAZIONI NON AGGIORNATE", "Pagina 1"}}},
    {"AMissingFileIsToldAndNothingPrinted", std::nullopt, 0, "'NoAgg.txt': file non trovato", {}},
    {"NoPrinterInstalled", QByteArray("7 - Sette\r\n"), -1, "Nessuna stampante installata", {}},
};

class StampaReport : public Report, public ::testing::WithParamInterface<CasoStampa> {};

}  // namespace

TEST_P(StampaReport, PrintsTheListOrSaysWhyNot)
{
    const CasoStampa& caso = GetParam();
    if (caso.file)
        noAgg(*caso.file);
    printer::TestCatalogue stampanti{{"Laser"}, 0};
    Stampante = caso.stampante;
    frmMessage* w = apri();
    // A box is expected only for the cases that refuse to print; boxes.verify then checks it was
    // the one shown.
    if (!caso.messaggio.isEmpty())
        boxes.expect(ui::Answer::OK, caso.messaggio);
    w->cmdStampa->click();
    boxes.verify();
    // A printout leaves the progress window open until the print timer fires. Firing it must
    // report a pending tick only in that case, and afterwards the window is gone.
    EXPECT_EQ(frmStampaInCorso::Aperto() != nullptr, caso.messaggio.isEmpty());
    EXPECT_EQ(w->tmrStampa.fire(), caso.messaggio.isEmpty());
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    if (caso.pagine.isEmpty()) {
        EXPECT_TRUE(stampanti.documents().isEmpty());
        return;
    }
    ASSERT_EQ(stampanti.documents().size(), 1);
    EXPECT_EQ(PdfRighePagine(stampanti.documents()[0]), caso.pagine);
}

INSTANTIATE_TEST_SUITE_P(Casi, StampaReport, ::testing::ValuesIn(CasiStampa),
                         [](const auto& info) { return std::string(info.param.nome); });

// Page 1 carries the title and its lines in 12 points; every page after it starts at the top
// margin with its lines in 10 points, each page with its own footer.
TEST_F(Report, AListLongerThanAPageGoesOnWithSmallerLinesAndAFooterOnEachPage)
{
    QByteArray testo;
    // 120 entries, enough to run past one page, which the assertion below requires.
    for (int id = 1; id <= 120; ++id)
        testo += QByteArray::number(id) + " - Impianto\r\n";
    noAgg(testo);
    printer::TestCatalogue stampanti{{"Laser"}, 0};
    Stampante = 0;
    apri()->cmdStampa->click();
    ASSERT_EQ(stampanti.documents().size(), 1);
    const QString pdf = stampanti.documents()[0];
    const QList<QStringList> pagine = PdfRighePagine(pdf);
    ASSERT_GE(pagine.size(), 2);
    QStringList stampate;
    for (int n = 0; n < pagine.size(); ++n) {
        EXPECT_EQ(pagine[n].last(), QStringLiteral("Pagina %1").arg(n + 1));
        // Keeps only the list lines. Page 1 drops its title line and its footer, and later pages
        // drop only the footer; a 52-line first page gives mid(1, 50).
        stampate += pagine[n].mid(n == 0 ? 1 : 0, pagine[n].size() - (n == 0 ? 2 : 1));
    }
    EXPECT_EQ(stampate.size(), 120);
    EXPECT_EQ(stampate.first(), QStringLiteral("1 - Impianto"));
    EXPECT_EQ(stampate.last(), QStringLiteral("120 - Impianto"));
    // Compares the height of a word on a list line of page 1, after the title, with the first word
    // of page 2, where smaller lines must give a shorter box.
    const auto altezza = [&](int pagina) { return PdfParole(pdf, pagina).at(pagina == 1 ? 4 : 0).box.height(); };
    EXPECT_GT(altezza(1), altezza(2));
    // Fires the print timer so the progress window opened by this printout is closed before
    // TearDown.
    finestra->tmrStampa.fire();
}
