// The maintenance list driven as a user: opened from its menu entry or by the clock's notice,
// read again whenever it becomes the active window, its columns in each language, and its buttons.
#include "app/MDIForm1.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "installers/frmManInstall.h"
#include "installers/frmManutenzione.h"
#include "platform/dao/Dao.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBoxScript.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/Pdf.h"
#include "tests/support/ProgrammaAvviato.h"
#include "tests/support/QtPrint.h"
#include "transfer/ScritturaMemoria.h"

#include <QAction>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A program started once before (in Italian), started again with two installations due and one
// not: today is 2 March 2026 and GIORNI is 100.
class ListaManutenzione : public ::testing::Test {
protected:
    // The setup leaves a scan's result in the archive with its notice already spent, so each test
    // starts with no list open. By date, Rossi is about 425 days old, Bianchi 143 days and Verdi
    // one day, against a GIORNI of 100.
    void SetUp() override
    {
        programma.primoAvvio();
        programma.avvia();
        // Each call leaves Manut blank. Only the scan decides which rows are marked due.
        aggiungi(7, "Rossi", "01-01-2025");
        aggiungi(3, "Bianchi", "10-10-2025");
        aggiungi(5, "Verdi", "01-03-2026");  // written yesterday
        // This flag must be set before the tick below. Otherwise a pending notice is held back, as
        // NoticeWaitsForTheSerialStart shows.
        AvvioCompletato = true;              // the serial start-up has tried its port
        ScriviSetup("NOTI", "NOTI=NO");
        scansiona();                         // its notice is not given
        // This tick takes the notice left by the scan above. Because NOTI is NO, no list opens,
        // and later ticks find nothing pending until the next scan.
        principale()->tmrDateTime.fire();
    }
    void TearDown() override
    {
        Lingua = 1;
        ImpostaLingua(1);
    }

    // The maintenance settings confirmed as they stand: their OK runs the scan.
    void scansiona()
    {
        // The settings window is opened from its menu entry, so at(0) below finds it. If it failed
        // to open, at(0) would have no element.
        principale()->mnuManut->trigger();
        FinestreAperte<frmManutenzione>().at(0)->cmdOk->click();
    }

    MDIForm1* principale() { return programma.principale(); }
    // The placeholders are bound in the order id, nome, dataMod, and DataMod is written as
    // dd-MM-yyyy. TipoMem 2 and the address fields are the same for every row, so rows differ only
    // by ID, name and date.
    static void aggiungi(int id, const QString& nome, const QString& dataMod)
    {
        DbInstall->execute("INSERT INTO Installazioni (ID, Nome, Indir, Num, Cap, Citta, Prov, Nominativo, Tel, "
                           "TipoMem, DataMod, Manut) VALUES (?, ?, 'Via Roma', '12', '20100', 'Milano', 'MI', "
                           "'Mario', '02 123', 2, ?, ' ')",
                           {id, nome, dataMod});
    }
    static frmManInstall* lista()
    {
        // The function returns null when no list is open. If a second list is ever opened, the
        // expectation fails but the first window is still returned.
        const auto aperte = FinestreAperte<frmManInstall>();
        EXPECT_LE(aperte.size(), 1);
        return aperte.isEmpty() ? nullptr : aperte[0];
    }
    // The grid as the user sees it: one line per row, the visible columns joined by "|".
    static QStringList righe(const frmManInstall* w)
    {
        // Cells are read as the model's display text, not as painted pixels. Hidden columns are
        // skipped, so only what the user can see is compared.
        const QAbstractItemModel* m = w->dbgrdInstall->model();
        QStringList righe;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList celle;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!w->dbgrdInstall->isColumnHidden(c))
                    celle << m->index(r, c).data().toString();
            righe << celle.join('|');
        }
        return righe;
    }
    static QStringList intestazioni(const frmManInstall* w)
    {
        // Sections are walked by logical index, and hidden ones are skipped. The order therefore
        // follows the model's columns for the current language.
        const QHeaderView* h = w->dbgrdInstall->horizontalHeader();
        QStringList testi;
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c))
                testi << h->model()->headerData(c, Qt::Horizontal).toString();
        return testi;
    }
    static QStringList nomi(const frmManInstall* w)
    {
        QStringList nomi;
        for (const QString& riga : righe(w))
            nomi << riga.section('|', 0, 1);
        return nomi;
    }
    // This can be null when no subwindow is active. The tests dereference it only after a list has
    // been shown.
    QMdiSubWindow* attiva() { return principale()->Area->activeSubWindow(); }

    ProgrammaAvviato programma;
};

}  // namespace

TEST_F(ListaManutenzione, ShowsOnlyTheDueInstallationsByNumberReadOnly)
{
    principale()->mnuLstMan->trigger();
    // If the second choice opened a new window, the size check in lista() would fail.
    principale()->mnuLstMan->trigger();  // a second choice brings the same window forward
    frmManInstall* w = lista();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Lista installazioni che necessitano di manutenzione");
    // Verdi (ID 5) is absent because it is not due. The rows come in ascending ID order, 3 before
    // 7.
    EXPECT_EQ(righe(w), (QStringList{"3|Bianchi|Via Roma|12|20100|Milano|MI|Mario|02 123",
                                     "7|Rossi|Via Roma|12|20100|Milano|MI|Mario|02 123"}));
    EXPECT_TRUE(w->cmdStampa->isEnabled());
    EXPECT_EQ(w->cmdChiudi->text(), "&CHIUDI");
    EXPECT_EQ(w->cmdStampa->text(), "STAM&PA");
    EXPECT_EQ(attiva()->widget(), w);

    const QModelIndex cella = w->dbgrdInstall->model()->index(0, 1);
    w->dbgrdInstall->setCurrentIndex(cella);
    // Typing over the name and confirming with Return must change neither the cell nor the
    // archive, which is what read-only means here.
    QTest::keyClicks(w->dbgrdInstall, "Neri");
    QTest::keyClick(w->dbgrdInstall, Qt::Key_Return);
    EXPECT_EQ(cella.data().toString(), "Bianchi");
    EXPECT_EQ(DbInstall->scalar("SELECT Nome FROM Installazioni WHERE ID = 3").toString(), "Bianchi");

    const QHeaderView* h = w->dbgrdInstall->horizontalHeader();  // a click on a heading selects no column
    // The click lands 5 pixels inside the third heading. The current cell moves to that column,
    // but no whole column is selected.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, 5));
    EXPECT_EQ(w->dbgrdInstall->currentIndex().column(), 2);
    EXPECT_TRUE(w->dbgrdInstall->selectionModel()->selectedColumns().isEmpty());
}

TEST_F(ListaManutenzione, NothingDueLeavesTheGridEmptyAndPrintingDisabled)
{
    // The marks are cleared after the setup scan. An empty grid then shows that opening the list
    // reads the stored Manut marks rather than judging the dates itself.
    DbInstall->execute("UPDATE Installazioni SET Manut = ' '");
    principale()->mnuLstMan->trigger();
    ASSERT_TRUE(lista());
    EXPECT_TRUE(righe(lista()).isEmpty());
    EXPECT_FALSE(lista()->cmdStampa->isEnabled());
}

TEST_F(ListaManutenzione, ReadsTheArchiveAgainWhenTheUserComesBack)
{
    principale()->mnuLstMan->trigger();
    frmManInstall* w = lista();
    // The subwindow is captured before another window takes focus, so the list can be reactivated
    // below.
    QMdiSubWindow* finestraLista = attiva();
    principale()->mnuManut->trigger();  // the user works in another window meanwhile
    ASSERT_NE(attiva(), finestraLista);

    ASSERT_TRUE(AggiornaDataMod(3, 2));  // a memory write: no longer due
    // The grid keeps its old rows while it stays inactive; only activation re-reads the archive.
    EXPECT_EQ(nomi(w), (QStringList{"3|Bianchi", "7|Rossi"}));  // not before the user returns
    principale()->Area->setActiveSubWindow(finestraLista);
    EXPECT_EQ(nomi(w), (QStringList{"7|Rossi"}));
    EXPECT_TRUE(w->cmdStampa->isEnabled());

    principale()->mnuManut->trigger();
    ASSERT_TRUE(AggiornaDataMod(7, 2));
    // Choosing the menu again on an open list activates that same window, and the activation
    // empties the grid.
    principale()->mnuLstMan->trigger();  // back through the menu
    EXPECT_TRUE(nomi(w).isEmpty());
    EXPECT_FALSE(w->cmdStampa->isEnabled());
}

TEST_F(ListaManutenzione, ClockAnnouncesAScanThatFindsAnInstallationDueWhenNotiIsSi)
{
    const struct { const char* noti; bool annunciata; } casi[] = {
        {"NOTI=SI", true}, {"NOTI=NO", false}, {"NOTI=si", false}};
    for (const auto& c : casi) {
        ScriviSetup("NOTI", c.noti);
        principale()->tmrDateTime.fire();
        // A tick without a fresh scan opens nothing, whatever NOTI says.
        EXPECT_FALSE(lista()) << c.noti << ": no scan since the last tick";

        scansiona();  // keeps NOTI as it stands
        principale()->tmrDateTime.fire();
        EXPECT_EQ(lista() != nullptr, c.annunciata) << c.noti;
        // The tick clears ManutScaduta whether or not it opened the list.
        EXPECT_FALSE(ManutScaduta) << c.noti;
        if (lista())
            lista()->cmdChiudi->click();
        principale()->tmrDateTime.fire();
        // Once a scan's notice has been spent, a second tick does not open the list again.
        EXPECT_FALSE(lista()) << c.noti << ": one notice per scan";
    }
}

TEST_F(ListaManutenzione, NoticeWaitsForTheSerialStart)
{
    AvvioCompletato = false;
    ScriviSetup("NOTI", "NOTI=SI");
    scansiona();
    // The notice from this scan survives a tick made before the serial start completes, and the
    // next tick delivers it.
    principale()->tmrDateTime.fire();
    EXPECT_FALSE(lista());
    AvvioCompletato = true;
    principale()->tmrDateTime.fire();
    EXPECT_TRUE(lista());
}

TEST_F(ListaManutenzione, NoticeOnAnOpenListBringsItForwardAndReadsItAgain)
{
    ScriviSetup("NOTI", "NOTI=SI");
    principale()->mnuLstMan->trigger();
    frmManInstall* w = lista();
    // At midnight the clock scans: first with the list active, then behind another window.
    const struct { bool altraFinestra; int id; QDate giorno; QStringList nomi; } casi[] = {
        {false, 1, QDate(2026, 3, 3), {"1|Gialli", "3|Bianchi", "7|Rossi"}},
        {true, 2, QDate(2026, 3, 4), {"1|Gialli", "2|Gialli", "3|Bianchi", "7|Rossi"}},
    };
    for (const auto& c : casi) {
        if (c.altraFinestra)
            principale()->mnuManut->trigger();
        // An installation dated 01-01-2024 is due at any scan, so the grid must gain a Gialli row.
        aggiungi(c.id, "Gialli", "01-01-2024");
        // Moving the clock to midnight of the next day makes the tick scan, and NOTI=SI turns that
        // scan into a notice.
        programma.orologio.set(c.giorno, QTime(0, 0));
        principale()->tmrDateTime.fire();
        // The notice reuses the open list instead of making a second one.
        EXPECT_EQ(lista(), w) << c.altraFinestra;
        EXPECT_EQ(attiva()->widget(), w) << c.altraFinestra;
        EXPECT_EQ(nomi(w), c.nomi) << c.altraFinestra;
    }
}

TEST_F(ListaManutenzione, ColumnsFollowTheLanguage)
{
    // The column sets differ by language. English shows the province under RG and the postcode
    // under AREA, and it puts the number before the address. French and German drop the province
    // column.
    const struct { int16_t lingua; QStringList intestazioni; const char* riga; } casi[] = {
        {1, {"ID", "INSTALLAZIONE", "INDIRIZZO", "N°", "CAP", "CITTÀ", "PV", "PERSONA", "TEL."},
         "3|Bianchi|Via Roma|12|20100|Milano|MI|Mario|02 123"},
        {2, {"ID", "INSTALLATION", "NR°", "ADDRESS", "TOWN", "RG", "AREA", "PERSON", "TEL."},
         "3|Bianchi|12|Via Roma|Milano|MI|20100|Mario|02 123"},
        {3, {"ID", "INSTALLATION", "N°", "ADRESSE", "CP", "VILLE", "RÉFÉRENCE", "TÉL."},
         "3|Bianchi|12|Via Roma|20100|Milano|Mario|02 123"},
        {4, {"ID", "INSTALLATION", "ADRESSE", "NR.", "PLZ", "STADT", "PERSON", "TEL"},
         "3|Bianchi|Via Roma|12|20100|Milano|Mario|02 123"},
    };
    for (const auto& c : casi) {
        Lingua = c.lingua;
        // The global Lingua and ImpostaLingua are both set, and TearDown restores Italian for the
        // other tests.
        ImpostaLingua(c.lingua);
        principale()->mnuLstMan->trigger();
        frmManInstall* w = lista();
        ASSERT_TRUE(w);
        EXPECT_EQ(intestazioni(w), c.intestazioni) << c.lingua;
        EXPECT_EQ(righe(w).value(0), c.riga) << c.lingua;
        // The title follows the caption global for the current language, not a fixed string.
        EXPECT_EQ(w->windowTitle(), capListaInstManutenzione);
        // Nothing cut: every caption fits its column, every control lies inside the window.
        const QHeaderView* h = w->dbgrdInstall->horizontalHeader();
        for (int col = 0; col < h->count(); ++col)
            EXPECT_GE(h->sectionSize(col), h->sectionSizeHint(col)) << c.lingua << " column " << col;
        for (const QPushButton* b : {w->cmdChiudi, w->cmdStampa}) {
            EXPECT_TRUE(w->rect().contains(b->geometry())) << c.lingua;
            // The '&' shortcut markers are removed before measuring, because they are not drawn.
            EXPECT_LE(b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')), b->width()) << c.lingua;
        }
        // The window is closed so the next language builds a fresh list.
        w->cmdChiudi->click();
        EXPECT_FALSE(lista());
    }
}

TEST_F(ListaManutenzione, EscClosesAndPrintingWithoutAPrinterSaysSo)
{
    principale()->mnuLstMan->trigger();
    frmManInstall* w = lista();
    ui::MsgBoxScript script;
    // Printing with no printer configured must show exactly this message. It has an OK button and
    // no icon, and the list stays open.
    script.expect(ui::Answer::OK, "Nessuna stampante installata");
    w->cmdStampa->click();
    script.verify();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::None);
    EXPECT_TRUE(lista());

    // Escape pressed on the grid closes the whole window.
    QTest::keyClick(w->dbgrdInstall, Qt::Key_Escape);
    EXPECT_FALSE(lista());
}

// The printout of the installations due: landscape, its own title, no maintenance column; the
// notice stays until the window's timer ticks; the list then stands on its first row.
TEST_F(ListaManutenzione, PrintsTheDueInstallationsWithoutTheMaintenanceColumn)
{
    // The apostrophe is doubled inside the SQL literal. The accented name and the comment check
    // that the printout carries both, and COMMENTI appears only in print.
    DbInstall->execute("UPDATE Installazioni SET Nome = 'Bar L''Àncora', Commenti = 'caldaia rotta' WHERE ID = 3");
    printer::TestCatalogue stampanti{{"Laser"}, 0};
    Stampante = 0;
    principale()->mnuLstMan->trigger();
    frmManInstall* w = lista();
    // The second row is made current so that the return to row 0 after printing can be seen.
    w->dbgrdInstall->setCurrentIndex(w->dbgrdInstall->model()->index(1, 1));
    w->cmdStampa->click();
    EXPECT_TRUE(frmStampaInCorso::Aperto());
    // The printing notice closes only when the window's timer tick is fired by hand.
    EXPECT_TRUE(w->tmrStampa.fire());
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    EXPECT_EQ(w->dbgrdInstall->currentIndex().row(), 0);
    // Stampante is reset here because TearDown restores only the language.
    Stampante = -1;

    ASSERT_EQ(stampanti.documents().size(), 1);
    const QString pdf = stampanti.documents()[0];
    EXPECT_EQ(PdfRighePagine(pdf),
              (QList<QStringList>{{"LISTA MANUTENZIONE", "ID INSTALLAZIONE INDIRIZZO N° CAP CITTÀ PV PERSONA TEL. COMMENTI",
                                  "3 Bar L'Àncora Via Roma 12 20100 Milano MI Mario 02 123 caldaia rotta",
                                  "7 Rossi Via Roma 12 20100 Milano MI Mario 02 123", "Pagina 1"}}));
    const QImage pagina = PdfImmagine(pdf, 1, 10);
    // The rendered first page is wider than it is tall, which shows landscape orientation.
    EXPECT_GT(pagina.width(), pagina.height()) << "landscape";
}
