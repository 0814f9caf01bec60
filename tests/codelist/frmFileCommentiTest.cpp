/*
 * Drives the comments editor of one installation, whose text lives in "Dati<ID>.txt" in the data
 * folder. Tests cover creation, Cancel and OK, encodings and line ends kept byte for byte,
 * printing with and without a printer, and failures to write or open the file. The fixture sets
 * language 1 and counts each Chiudi signal, so a test can tell whether the window really closed.
 * The printout fixture adds a test printer and customer fields, and restores the printer and
 * language when it ends.
 */
#include "codelist/frmFileCommenti.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBoxScript.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/DataFolder.h"
#include "tests/support/Pdf.h"
#include "tests/support/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class CommentsEditor : public ::testing::Test {
protected:
    CommentsEditor() { ImpostaLingua(1); }
    QPointer<frmFileCommenti> apri(int32_t id)
    {
        QPointer<frmFileCommenti> w = new frmFileCommenti;
        w->ID = id;
        // Every close the window announces, from OK, Cancel or its close box, adds one to
        // `chiusure`.
        QObject::connect(w, &frmFileCommenti::Chiudi, [this] { ++chiusure; });
        w->Show();
        return w;
    }
    DataFolder dati;
    int chiusure = 0;
};

}  // namespace

TEST_F(CommentsEditor, NewFileOpensEmptyCancelKeepsItAndOkWritesTheText)
{
    // CreaFileCommenti makes an empty file for ID 12, so the editor opens with no text.
    CreaFileCommenti(12);
    const QString file = dati.archivi("Dati12.txt");
    ASSERT_TRUE(QFile::exists(file));
    auto w = apri(12);
    EXPECT_EQ(w->windowTitle(), capTitoloFileCommenti);
    EXPECT_TRUE(w->rtbCommenti->toPlainText().isEmpty());
    w->rtbCommenti->setPlainText("da non salvare");
    w->cmdAnnulla->click();
    // Cancel throws the typed text away, so the file keeps its size of zero.
    EXPECT_EQ(QFileInfo(file).size(), 0);

    auto w2 = apri(12);
    w2->rtbCommenti->setPlainText("riga uno\nriga due");
    w2->cmdOk->click();
    // The editor's '\n' line breaks are written to the file as CR LF and read back as '\n'.
    EXPECT_EQ(DataFolder::read(file), "riga uno\r\nriga due");
    auto w3 = apri(12);
    EXPECT_EQ(w3->rtbCommenti->toPlainText(), "riga uno\nriga due");
    EXPECT_TRUE(w3->closeBox());
    // Three closes were counted: Cancel, OK and the close box.
    EXPECT_EQ(chiusure, 3);
}

TEST_F(CommentsEditor, OldWindowsTextIsReadAndAnExistingFileIsNotEmptied)
{
    // A lone 0xE0 byte is not valid UTF-8. Reading it as "à" shows the file is decoded as
    // Windows-1252. CreaFileCommenti must also leave this existing file's content in place.
    DataFolder::write(dati.archivi("Dati3.txt"), "Citt\xe0 vecchia\r\n");
    CreaFileCommenti(3);
    auto w = apri(3);
    EXPECT_EQ(w->rtbCommenti->toPlainText(), QString::fromUtf8("Città vecchia"));
}

// OK leaves a file the user did not change as it was, byte for byte; an edited one keeps the
// encoding it was read in (unless a typed character needs UTF-8), its non-breaking spaces and its
// final line end.
TEST_F(CommentsEditor, OkKeepsTheFilesBytesAndAnEditKeepsItsEncoding)
{
    // Each case writes `file` into Dati4.txt, optionally types `aggiunto` at the end, presses OK
    // and expects exactly `scritto`. A Σ that Windows-1252 cannot hold turns the whole file,
    // including the à, into UTF-8.
    const struct {
        const char* caso;
        QByteArray file;
        QString aggiunto;  // typed at the end of the text; "" for no edit
        QByteArray scritto;
    } casi[] = {
        {"a final line break", "riga uno\r\nriga due\r\n", "", "riga uno\r\nriga due\r\n"},
        {"non-breaking spaces", "N\xC2\xA0" "12\xC2\xA0" "bis", "", "N\xC2\xA0" "12\xC2\xA0" "bis"},
        {"a Windows-1252 file", "Citt\xE0 vecchia \x80\r\n", "", "Citt\xE0 vecchia \x80\r\n"},
        {"lines ending in LF", "a\nb\n", "", "a\nb\n"},
        {"a Windows-1252 file edited", "Citt\xE0 vecchia\r\n", " \u00E8 nuova", "Citt\xE0 vecchia \xE8 nuova\r\n"},
        {"a UTF-8 file edited", "N\xC2\xA0" "12\r\n", " bis", "N\xC2\xA0" "12 bis\r\n"},
        {"a character Windows-1252 lacks", "Citt\xE0\r\n", " \u03A3", "Citt\xC3\xA0 \xCE\xA3\r\n"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.caso);
        const QString file = dati.archivi("Dati4.txt");
        DataFolder::write(file, caso.file);
        // Closes are counted from this case's start, since the count keeps growing across cases.
        const int prima = chiusure;
        auto w = apri(4);
        if (!caso.aggiunto.isEmpty()) {
            w->rtbCommenti->setFocus();
            w->rtbCommenti->moveCursor(QTextCursor::End);
            // Each character is sent as key text with no key code, so letters outside the keyboard
            // layout, such as è or Σ, arrive as typed input.
            for (const QChar c : caso.aggiunto)  // typed as the keyboard gives it, accents included
                QTest::sendKeyEvent(QTest::Click, w->rtbCommenti, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        w->cmdOk->click();
        EXPECT_EQ(chiusure, prima + 1) << "OK closes the window";
        EXPECT_EQ(DataFolder::read(file), caso.scritto);
    }
}

// Shift+Enter breaks the line as Enter does: the file gets CR LF, never a line separator, and a
// Windows-1252 file stays Windows-1252.
TEST_F(CommentsEditor, ShiftEnterIsALineEndAndTheFileKeepsItsEncoding)
{
    // Starts from a Windows-1252 file, so an "à" written back as 0xE0 proves the encoding was kept
    // after an edit.
    const QString file = dati.archivi("Dati6.txt");
    DataFolder::write(file, "Citt\xE0\r\n");
    auto w = apri(6);
    w->rtbCommenti->setFocus();
    w->rtbCommenti->moveCursor(QTextCursor::End);
    QTest::keyClick(w->rtbCommenti, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(w->rtbCommenti, "vecchia");
    QTest::keyClick(w->rtbCommenti, Qt::Key_Return);
    QTest::keyClicks(w->rtbCommenti, "nuova");
    w->cmdOk->click();
    EXPECT_EQ(chiusure, 1);
    EXPECT_EQ(DataFolder::read(file), "Citt\xE0\r\nvecchia\r\nnuova\r\n");
}

TEST_F(CommentsEditor, PrintWithoutAPrinterSaysSoAndLosesNothing)
{
    DataFolder::write(dati.archivi("Dati5.txt"), "prima");
    const char* didascalie[] = {"STAM&PA", "&PRINT", "&IMPRIMER", "DRUCKEN"};
    // The print button's caption is checked in each of the four languages before testing the
    // missing printer.
    for (int16_t lingua = 1; lingua <= 4; ++lingua) {
        ImpostaLingua(lingua);
        auto w = apri(5);
        EXPECT_EQ(w->cmdStampa->text(), didascalie[lingua - 1]);
        w->Unload();
    }
    ImpostaLingua(1);
    // A Stampante of -1 means no printer is selected, so Print must only show the message.
    Stampante = -1;
    auto w = apri(5);
    w->rtbCommenti->setPlainText("non ancora salvato");
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "Nessuna stampante installata");
        w->cmdStampa->click();
        boxes.verify();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].icon, ui::Icon::None);
        EXPECT_EQ(boxes.shown()[0].buttons, ui::Buttons::OK);
    }
    // After the box, the window stays open with the unsaved text. The file still holds "prima", so
    // printing neither saves nor closes.
    EXPECT_TRUE(w->isLoaded());
    EXPECT_EQ(w->rtbCommenti->toPlainText(), "non ancora salvato");
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati5.txt")), "prima");

}

TEST_F(CommentsEditor, TextThatCannotBeWrittenIsReportedAndStaysInTheOpenWindow)
{
    CreaFileCommenti(12);
    auto w = apri(12);
    w->rtbCommenti->setPlainText("da tenere");
    const QString archivi = dati.archivi();
    // Deleting the data folder after the editor has opened makes the OK write fail.
    QDir(archivi).removeRecursively();  // the folder went away meanwhile
    {
        ui::MsgBoxScript script;
        // The error box must name the file Dati12.txt. After it, the window stays loaded with the
        // text, and no close is counted.
        script.expect(ui::Answer::OK, "Dati12.txt");
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    }
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isLoaded());
    EXPECT_EQ(w->rtbCommenti->toPlainText(), "da tenere");
    EXPECT_EQ(chiusure, 0);

    QDir().mkpath(archivi);  // the user may try again
    // Once the folder exists again, the same OK writes the text and closes the window.
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati12.txt")), "da tenere");
    EXPECT_EQ(chiusure, 1);
}

// A folder where the comments file should be is said as such, naming the file, in the user's
// language, never as a cause the system did not give; the editor stays closed.
TEST_F(CommentsEditor, AFolderWhereTheCommentsFileShouldBeIsSaidAsSuch)
{
    // Runs in language 3 so the message is checked in French. The scope guard restores language 1
    // even if an assertion fails.
    ImpostaLingua(3);
    const auto italiano = qScopeGuard([] { ImpostaLingua(1); });
    // A directory is created under the comments file's own name, so the file can be neither opened
    // nor created.
    QDir().mkpath(dati.archivi("Dati12.txt"));
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK);
    auto w = apri(12);
    boxes.verify();
    EXPECT_EQ(boxes.boxTexts().join('|').toStdString(),
              ("'" + dati.archivi("Dati12.txt") + "': un dossier se trouve à la place du fichier").toStdString());
    // The window may be gone or never loaded; either way the editor must not stay open.
    EXPECT_FALSE(w && w->isLoaded());
}

namespace {

// The editor of installation 5 with a printer, its customer texts full of apostrophes and
// accents, the street longer than its place in the heading.
class CommentsPrintout : public CommentsEditor {
protected:
    CommentsPrintout()
    {
        // Printer 0 is the "Laser" entry of the test catalogue, so Print produces a document
        // instead of the no-printer message.
        Stampante = 0;
        DataFolder::write(dati.archivi("Dati5.txt"), "salvato");
    }
    ~CommentsPrintout() override
    {
        // Restores no printer and language 1 for the tests that follow.
        Stampante = -1;
        ScegliLingua(1);
    }
    QPointer<frmFileCommenti> apriCliente()
    {
        QPointer<frmFileCommenti> w = new frmFileCommenti;
        w->ID = 5;
        w->Nome = "Bar dell'Olmo";
        // The street is longer than the space the heading gives it. Some layouts cut it, as the
        // expected headings below show.
        w->Via = "Piazza dell'Università degli Studi di Bergamo";
        w->Num = "12/b";
        w->Cap = "24100";
        w->Citta = "Sant'Omobono Terme";
        w->Prov = "BG";
        w->Persona = "Sig.ra D'Angelo";
        w->Tel = "035 123";
        w->Commenti = "è già lì";
        w->Show();
        return w;
    }
    // Prints from the editor, lets its timer remove the notice, and gives the document's pages.
    QList<QStringList> stampa(frmFileCommenti* w)
    {
        w->cmdStampa->click();
        EXPECT_TRUE(frmStampaInCorso::Aperto());
        // Firing the print timer by hand closes the "printing" notice, which stays open until the
        // timer runs.
        EXPECT_TRUE(w->tmrStampa.fire());
        EXPECT_FALSE(frmStampaInCorso::Aperto());
        EXPECT_FALSE(stampanti.documents().isEmpty());
        // Returns the lines of each page of the last printed document, or an empty list when
        // nothing was printed.
        return stampanti.documents().isEmpty() ? QList<QStringList>{} : PdfRighePagine(stampanti.documents().constLast());
    }
    printer::TestCatalogue stampanti{{"Laser"}, 0};
};

}  // namespace

TEST_F(CommentsPrintout, HeadingInTheLayoutOfEachLanguage)
{
    struct Caso {
        int16_t lingua;
        QStringList intestazione;
    };
    // Each language orders the heading lines differently. Italian cuts the street to "Studi d",
    // and German cuts it to "Studi di", each followed directly by the number. English and French
    // put the number first and print the whole street. Only Italian and English show the province.
    const Caso casi[] = {
        {1,
         {"ID: 5 Installazione: Bar dell'Olmo", "Indirizzo: Piazza dell'Università degli Studi dN° 12/b",
          "CAP: 24100 Città: Sant'Omobono Terme Pv: BG", "Persona: Sig.ra D'Angelo Tel.: 035 123",
          "Commenti: è già lì"}},
        {2,
         {"ID: 5 Installation: Bar dell'Olmo", "Nr° 12/b Address: Piazza dell'Università degli Studi di Bergamo",
          "Town: Sant'Omobono Terme Rg: BG Area: 24100", "Person: Sig.ra D'Angelo Tel.: 035 123",
          "Comments: è già lì"}},
        {3,
         {"ID: 5 Installation: Bar dell'Olmo", "N° 12/b Adresse: Piazza dell'Università degli Studi di Bergamo",
          "CP: 24100 Ville: Sant'Omobono Terme", "Référence: Sig.ra D'Angelo Tél.: 035 123",
          "Commentaires: è già lì"}},
        {4,
         {"ID: 5 Installation: Bar dell'Olmo", "Adresse: Piazza dell'Università degli Studi diNr. 12/b",
          "PLZ: 24100 Stadt: Sant'Omobono Terme", "Person: Sig.ra D'Angelo TEL: 035 123",
          "Kommentar: è già lì"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.lingua);
        ScegliLingua(caso.lingua);
        auto w = apriCliente();
        // The page holds the five heading lines, then the text in the box, "salvato", on a single
        // page.
        EXPECT_EQ(stampa(w), QList<QStringList>{caso.intestazione + QStringList{"salvato"}});
        w->Unload();
    }
}

// The comments as they stand in the box, unsaved edits included, after four empty lines; long
// lines wrap and a long text goes on to further pages, which carry no footer.
TEST_F(CommentsPrintout, TheUnsavedTextFollowsTheHeadingOverAsManyPagesAsItNeeds)
{
    auto w = apriCliente();
    QStringList testo{"L'impianto è all'ultimo piano: chiedere la chiave al bar.", ""};
    testo << QString("parola ").repeated(40).trimmed();
    for (int n = 1; n <= 80; ++n)
        testo << QString("riga %1").arg(n);
    w->rtbCommenti->setPlainText(testo.join('\n'));
    const QList<QStringList> pagine = stampa(w);
    // Printing unsaved text leaves the file as it was.
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati5.txt")), "salvato");
    ASSERT_GE(pagine.size(), 2);

    // Line 1 to line 5 of the heading is four lines; line 5 to the comments, five.
    const auto cima = [&](const QString& parola) {
        for (const ParolaPdf& p : PdfParole(stampanti.documents().constLast(), 1))
            if (p.testo == parola)
                return p.box.top();
        return -1.0;
    };
    const double quattroRighe = cima("Commenti:") - cima("ID:");
    // The gap from the Commenti line to the first comment line should be five line steps, which is
    // 5/4 of the four-step heading span, within 20 units.
    EXPECT_NEAR(cima("chiedere") - cima("Commenti:"), quattroRighe * 5 / 4, 20) << "four empty lines between";
    QStringList stampate;
    for (const QStringList& pagina : pagine)
        stampate << pagina;
    EXPECT_EQ(stampate.mid(0, 5).last(), "Commenti: è già lì");
    // The text's empty second line gives no extracted line, so the wrapped "parola" lines begin
    // right at index 6.
    EXPECT_EQ(stampate.at(5), "L'impianto è all'ultimo piano: chiedere la chiave al bar.");
    QStringList parole;
    int i = 6;
    for (; i < stampate.size() && stampate[i].startsWith("parola"); ++i)
        parole << stampate[i].split(' ');
    EXPECT_GT(i, 7) << "the long line wraps";
    EXPECT_EQ(parole, QStringList(40, "parola")) << "wrapped between words";
    QStringList righe;
    for (int n = 1; n <= 80; ++n)
        righe << QString("riga %1").arg(n);
    // Everything after the wrapped words is the 80 numbered lines in order. No footer or other
    // line appears on any page.
    EXPECT_EQ(stampate.mid(i), righe);
}
