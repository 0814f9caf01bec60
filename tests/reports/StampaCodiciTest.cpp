// The code-table printouts read back from the PDF a test printer writes: the installers' list
// printed by its window's STAMPA, and the installation sheet's customer-data block, both in every
// language; rows in location order on the lower line of their bands, the heading band and the
// footer on every page, and what an empty list or a failing one leaves behind.
#include "installers/frmLstMan.h"
#include "platform/printer/Printer.h"
#include "platform/printer/Printers.h"
#include "reports/StampaCodici.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/Pdf.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/MemoriaFixture.h"

#include <QPushButton>
#include <cmath>

namespace {

// A window that prints an installation sheet as the installation view does.
class FinestraScheda : public ui::ChildWindow {
public:
    FinestraScheda()
    {
        setSizeTwips(9000, 7000);
        connect(&tmrStampa, &ui::Timer::tick, this, [this] { frmStampaInCorso::Chiudi(); });
    }
    ui::Timer tmrStampa{this};
};

class StampaCodici : public MemoriaChiaveTest {
protected:
    void SetUp() override
    {
        MemoriaChiaveTest::SetUp();
        Stampante = 0;
    }
    void TearDown() override
    {
        frmStampaInCorso::Chiudi();
        if (auto* w = frmLstMan::Aperta())
            w->Unload();
        if (scheda)
            scheda->Unload();
        Stampante = -1;
        MemoriaChiaveTest::TearDown();
    }

    frmLstMan* apriLista(const std::vector<Riga>& righe)
    {
        if (auto* w = frmLstMan::Aperta())
            w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // its working copy closed
        ScriviCodici(dati.archivi(QStringLiteral("DatiMan.pgm")), righe);
        frmLstMan* w = frmLstMan::Mostra();
        w->tmrLoad.fire();
        return w;
    }
    // Prints the installers' list by its STAMPA; the printed document, "" when none.
    QString stampaLista(frmLstMan* w)
    {
        const qsizetype prima = stampanti.documents().size();
        w->cmdStampa->click();
        return stampanti.documents().size() > prima ? stampanti.documents().constLast() : QString();
    }
    // Prints an installation sheet of the code file holding `righe`.
    QString stampaScheda(const IntestazioneInstallazione& cliente, const std::vector<Riga>& righe)
    {
        const QString file = dati.archivi(QStringLiteral("Dati7.pgm"));
        ScriviCodici(file, righe);
        auto db = dao::Database::open(file);
        auto codici = db->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"));
        if (!scheda) {
            scheda = new FinestraScheda;
            scheda->Show();
        }
        const qsizetype prima = stampanti.documents().size();
        EXPECT_TRUE(StampaSchedaInstallazione(*scheda, scheda->tmrStampa, cliente, *codici));
        EXPECT_EQ(codici->absolutePosition(), 0) << "the list stands on its first row";
        return stampanti.documents().size() > prima ? stampanti.documents().constLast() : QString();
    }

    // The width of a character in the printouts' fixed-width font.
    static double cella(double punti)
    {
        printer::Printer& p = printer::Printer::current();
        p.setFontName(QStringLiteral("COURIER NEW"));
        p.setFontSize(punti);
        return p.TextWidth(QStringLiteral(" "));
    }
    // The character cell a word of page 1 begins in, counted from the left margin.
    static int colonna(const QString& pdf, const QString& parola, double punti = 10, int occorrenza = 0)
    {
        for (const ParolaPdf& p : PdfParole(pdf, 1))
            if (p.testo == parola && occorrenza-- == 0)
                return static_cast<int>(std::lround((p.box.left() - 20) / cella(punti)));
        ADD_FAILURE() << "no " << parola.toStdString();
        return -1;
    }

    printer::TestCatalogue stampanti{{"Laser"}, 0};
    QPointer<FinestraScheda> scheda;
    ui::MsgBoxScript boxes;
};

const std::vector<Riga> TreRighe = {
    {3, "1234567", "X X ", "D'Annunzio", "=SOMMA(A1)", "Cancello a nord", 0, false, "X"},
    {1, "88", "   X", "Bianchi", "", "", 0, false, "", "+", "4444"},  // replaced 4444: only 88 printed
    {2, "---------", "    "},  // a free location
};

const IntestazioneInstallazione Cliente{12,       "Caffè dell'Orso", "Via dell'Àncora", "1", "00100", "L'Aquila", "AQ", "Sig. X",
                                 "06 1234", "=1+1 chiamare"};

}  // namespace

// The title, the two heading lines and the words of each language; the rows in location order;
// a user text with an apostrophe or a leading "=" as it stands, cut to 14 characters.
TEST_F(StampaCodici, TheInstallersListPrintsItsRowsInLocationOrderUnderTheHeadingOfEachLanguage)
{
    struct Caso {
        int16_t lingua;
        QStringList righe;
    };
    const QStringList righeCodici = {"1 X 88 Bianchi", "2 ---------",
                                     "3 X X 1234567 X D'Annunzio =SOMMA(A1) Cancello a nor"};
    const Caso casi[] = {
        {1, QStringList{"LISTA MANUTENTORI", "Num. CANALI Codice V Cognome Nome Informazioni Data Firma",
                        "A B C D Tx Utente Utente Aggiuntive"} + righeCodici + QStringList{"Pagina 1"}},
        {2, QStringList{"INSTALLER LIST", "Num. CHANNELS Code V User User Extra Date Signature",
                        "A B C D Tx Surname Name Information"} + righeCodici + QStringList{"Page 1"}},
        {3, QStringList{"LISTE DES INSTALLATEURS", "Num. CANALS Code V Nom Prenom Informations Date Signature",
                        "A B C D Tx Utilisateur Utilisateur Adjonctives"} + righeCodici + QStringList{"Page 1"}},
        {4, QStringList{"LISTE DER WARTUNGSTECHNIKER", "Num. KANÄLE Sender- V Benutzer Benutzer Zusätzliche Datum Unter-",
                        "A B C D code Nachname Vorname Informationen zeichner"} + righeCodici + QStringList{"Seite 1"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.lingua);
        ScegliLingua(caso.lingua);
        frmLstMan* w = apriLista(TreRighe);
        w->dbgrdDati->setCurrentIndex(w->dbgrdDati->model()->index(2, GrigliaCodici::colNote));
        const QString pdf = stampaLista(w);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(PdfRighePagine(pdf), QList<QStringList>{caso.righe});
        EXPECT_TRUE(frmStampaInCorso::Aperto());
        EXPECT_TRUE(w->tmrStampa.fire());
        EXPECT_FALSE(frmStampaInCorso::Aperto());
        EXPECT_EQ(w->dbgrdDati->currentIndex().row(), 0) << "the grid stands on its first row";
        EXPECT_TRUE(w->isEnabled());
        const QImage pagina = PdfImmagine(pdf, 1, 72);
        EXPECT_LT(pagina.width(), pagina.height()) << "portrait";
    }
    EXPECT_EQ(stampanti.documents().size(), 4);
}

// The characters each column starts in: the channel marks under their letters, the code
// right-aligned, the V mark under its heading, the user texts after the bold part; the date and
// signature headings centred in their cells, German's two-line signature set apart by one
// character in the sheet only.
TEST_F(StampaCodici, ColumnsStandInTheirCharacters)
{
    frmLstMan* w = apriLista(TreRighe);
    const QString lista = stampaLista(w);
    ASSERT_FALSE(lista.isEmpty());
    EXPECT_EQ(colonna(lista, "A"), 7);
    EXPECT_EQ(colonna(lista, "C"), 13);
    EXPECT_EQ(colonna(lista, "X", 10, 1), 7) << "channel A of location 3";
    EXPECT_EQ(colonna(lista, "X", 10, 2), 13) << "channel C of location 3";
    EXPECT_EQ(colonna(lista, "1234567"), 20) << "right-aligned in characters 18-26";
    EXPECT_EQ(colonna(lista, "V"), 28);
    EXPECT_EQ(colonna(lista, "X", 10, 3), 28) << "the virtual-code mark";
    EXPECT_EQ(colonna(lista, "D'Annunzio"), 31);
    EXPECT_EQ(colonna(lista, "=SOMMA(A1)"), 46);
    EXPECT_EQ(colonna(lista, "Cancello"), 61);
    EXPECT_EQ(colonna(lista, "nor"), 72) << "cut to 14";
    EXPECT_EQ(colonna(lista, "Data"), 77);
    EXPECT_EQ(colonna(lista, "Firma"), 86) << "centred in 9";

    ScegliLingua(4);
    const QString listaTedesca = stampaLista(apriLista(TreRighe));
    EXPECT_EQ(colonna(listaTedesca, "Unter-"), 85);
    EXPECT_EQ(colonna(listaTedesca, "zeichner"), 85);
    const QString schedaTedesca = stampaScheda(Cliente, TreRighe);
    EXPECT_EQ(colonna(schedaTedesca, "Unter-"), 86) << "centred in 11";
    EXPECT_EQ(colonna(schedaTedesca, "zeichner"), 87);
}

// The sheet heads its table with the customer data, five lines at 12 points in the order of each
// language, labels and values at their slots, the values whatever they hold.
TEST_F(StampaCodici, TheSheetPrintsTheCustomerDataInTheLayoutOfEachLanguage)
{
    struct Caso {
        int16_t lingua;
        QStringList blocco;
        QString tabella1, tabella2;
    };
    const Caso casi[] = {
        {1,
         {"ID: 12 Installazione: Caffè dell'Orso", "Indirizzo: Via dell'Àncora N° 1", "CAP: 00100 Città: L'Aquila Pv: AQ",
          "Persona: Sig. X Tel.: 06 1234", "Commenti: =1+1 chiamare"},
         "Loc. CANALI Codice V Cognome Nome Informazioni Data Firma", "Mem. A B C D Tx Utente Utente Aggiuntive"},
        {2,
         {"ID: 12 Installation: Caffè dell'Orso", "Nr° 1 Address: Via dell'Àncora", "Town: L'Aquila Rg: AQ Area: 00100",
          "Person: Sig. X Tel.: 06 1234", "Comments: =1+1 chiamare"},
         "Mem. CHANNELS Code V User User Extra Date Signature", "Loc. A B C D Tx Surname Name Information"},
        {3,
         {"ID: 12 Installation: Caffè dell'Orso", "N° 1 Adresse: Via dell'Àncora", "CP: 00100 Ville: L'Aquila",
          "Référence: Sig. X Tél.: 06 1234", "Commentaires: =1+1 chiamare"},
         "Adr. CANALS Code V Nom Prenom Informations Date Signature", "Mém. A B C D Tx Utilisateur Utilisateur Adjonctives"},
        {4,
         {"ID: 12 Installation: Caffè dell'Orso", "Adresse: Via dell'Àncora Nr. 1", "PLZ: 00100 Stadt: L'Aquila",
          "Person: Sig. X TEL: 06 1234", "Kommentar: =1+1 chiamare"},
         "Spe. KANÄLE Sender- V Benutzer Benutzer Zusätzliche Datum Unter-",
         "plz. A B C D code Nachname Vorname Informationen zeichner"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.lingua);
        ScegliLingua(caso.lingua);
        const QString pdf = stampaScheda(Cliente, TreRighe);
        ASSERT_FALSE(pdf.isEmpty());
        const QList<QStringList> pagine = PdfRighePagine(pdf);
        ASSERT_EQ(pagine.size(), 1);
        EXPECT_EQ(pagine[0].mid(0, 5), caso.blocco);
        EXPECT_EQ(pagine[0].value(5), caso.tabella1);
        EXPECT_EQ(pagine[0].value(6), caso.tabella2);
        EXPECT_EQ(pagine[0].value(7), "1 X 88 Bianchi");
    }

    // Italian line 3: CAP at 0, the post code at 5, Città at 16, the town at 23, Pv at 47, the province at 51.
    ScegliLingua(1);
    const QString pdf = stampaScheda(Cliente, TreRighe);
    const std::pair<const char*, int> riga3[] = {{"CAP:", 0}, {"00100", 5}, {"Città:", 16}, {"L'Aquila", 23}, {"Pv:", 47}, {"AQ", 51}};
    for (const auto& [parola, attesa] : riga3)
        EXPECT_EQ(colonna(pdf, parola, 12), attesa) << parola;
    EXPECT_EQ(colonna(pdf, "12", 12), 5) << "a number, with a blank for its sign";
}

// A list longer than a page: every page has the heading band, its rows in order and its number;
// the title only on the first page; rows of 10 points on every page. When the last row fills a
// page, one more page holds only the heading band and its footer.
TEST_F(StampaCodici, ALongListBreaksIntoPagesWithTheHeadingAndFooterOnEach)
{
    std::vector<Riga> molte;
    for (int loc = 1; loc <= 100; ++loc)
        molte.push_back({loc, QString::number(5000 + loc), "X   ", QStringLiteral("Rossi")});
    const QString intestazione1 = "Num. CANALI Codice V Cognome Nome Informazioni Data Firma";
    const QString intestazione2 = "A B C D Tx Utente Utente Aggiuntive";

    frmLstMan* w = apriLista(molte);
    const QString pdf = stampaLista(w);
    const QList<QStringList> pagine = PdfRighePagine(pdf);
    ASSERT_GE(pagine.size(), 2);
    QList<int> stampate;
    qsizetype righePrimaPagina = 0;
    for (int n = 0; n < pagine.size(); ++n) {
        SCOPED_TRACE(n + 1);
        QStringList righe = pagine[n];
        if (n == 0) {
            EXPECT_EQ(righe.takeFirst(), "LISTA MANUTENTORI");
        }
        EXPECT_EQ(righe.takeFirst(), intestazione1);
        EXPECT_EQ(righe.takeFirst(), intestazione2);
        EXPECT_EQ(righe.takeLast(), QString("Pagina %1").arg(n + 1));
        for (const QString& riga : righe)
            stampate << riga.section(u' ', 0, 0).toInt();
        if (n == 0)
            righePrimaPagina = righe.size();
    }
    QList<int> attese;
    for (int loc = 1; loc <= 100; ++loc)
        attese << loc;
    EXPECT_EQ(stampate, attese);

    const auto altezza = [&](int pagina, const QString& testo) {
        for (const ParolaPdf& parola : PdfParole(pdf, pagina))
            if (parola.testo == testo)
                return parola.box.height();
        return 0.0;
    };
    const double riga1 = altezza(1, "Rossi"), riga2 = altezza(2, "Rossi");
    EXPECT_GT(riga1, 0);
    EXPECT_NEAR(riga2, riga1, 1) << "10 points on every page";
    EXPECT_NEAR(altezza(1, "LISTA") / riga1, 1.4, 0.05) << "the title in 14 points";

    molte.resize(righePrimaPagina);  // the last row fills the first page
    const QList<QStringList> piena = PdfRighePagine(stampaLista(apriLista(molte)));
    ASSERT_EQ(piena.size(), 2);
    EXPECT_EQ(piena[0].constLast(), "Pagina 1");
    EXPECT_EQ(piena[1], (QStringList{intestazione1, intestazione2, "Pagina 2"}));
}

// Outside the grey box a row's upper line crosses the rules after the surname, the name, the
// information and the date columns, and the table's right edge.
TEST_F(StampaCodici, ColumnRulesCrossEveryRowRightOfTheGreyBox)
{
    const QString pdf = stampaLista(apriLista(TreRighe));
    const QImage pagina = PdfImmagine(pdf, 1, 144);  // 10 twips a pixel
    double rigaSopra = 0;
    for (const ParolaPdf& parola : PdfParole(pdf, 1))
        if (parola.testo == "Bianchi")
            rigaSopra = parola.box.top() - parola.box.height() / 2;  // the empty upper line of its band
    ASSERT_GT(rigaSopra, 0);
    const int y = static_cast<int>(rigaSopra / 10);
    const int oltreBox = static_cast<int>((20 + 31 * cella(10)) / 10) + 2;
    int regole = 0;
    for (int x = oltreBox; x < pagina.width(); ++x)
        regole += pagina.pixelColor(x, y).lightness() < 250 && pagina.pixelColor(x - 1, y).lightness() >= 250;
    EXPECT_EQ(regole, 5);
    EXPECT_LT(pagina.pixelColor(static_cast<int>((20 + 10 * cella(10)) / 10), y).lightness(), 240)
        << "the grey box under the bold columns";
}

// Nothing to print: no notice, no box, no document; without a printer the print command says so
// whatever the list holds.
TEST_F(StampaCodici, AnEmptyListOrNoPrinterPrintsNothing)
{
    frmLstMan* w = apriLista({});
    EXPECT_TRUE(stampaLista(w).isEmpty());
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    EXPECT_FALSE(w->tmrStampa.isEnabled());

    Stampante = -1;
    w = apriLista(TreRighe);
    boxes.expect(ui::Answer::OK, "Nessuna stampante installata");
    EXPECT_TRUE(stampaLista(w).isEmpty());
    EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::None);
    EXPECT_FALSE(frmStampaInCorso::Aperto());
    EXPECT_TRUE(stampanti.documents().isEmpty());
}

// A list that cannot be read to its end (a damaged file without the notes field) is told in the
// program's words and abandons its document: the next printout is a document of its own.
TEST_F(StampaCodici, AFailureMidPrintAbandonsTheDocument)
{
    auto guasto = dao::Database::create(dati.archivi(QStringLiteral("Guasto.pgm")));
    guasto->createTable(QStringLiteral("Codici"),
                        {dao::FieldDef::of("LocMem", dao::FieldType::Long), dao::FieldDef::text("ChA", 1),
                         dao::FieldDef::text("ChB", 1), dao::FieldDef::text("ChC", 1), dao::FieldDef::text("ChD", 1),
                         dao::FieldDef::text("CodTrasm", 10), dao::FieldDef::text("CodVirt", 1),
                         dao::FieldDef::text("CogUte", 15), dao::FieldDef::text("NomeUte", 15)});
    guasto->execute(QStringLiteral("INSERT INTO Codici (LocMem, CodTrasm) VALUES (1, '77')"));
    auto codici = guasto->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"));
    scheda = new FinestraScheda;
    scheda->Show();
    boxes.expect(ui::Answer::OK, "Errore imprevisto");
    EXPECT_FALSE(StampaSchedaInstallazione(*scheda, scheda->tmrStampa, Cliente, *codici));
    EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::None);
    EXPECT_FALSE(printer::Printer::current().documentOpen());
    EXPECT_TRUE(stampanti.documents().isEmpty());
    EXPECT_TRUE(scheda->tmrStampa.fire()) << "the timer removes the notice";
    EXPECT_FALSE(frmStampaInCorso::Aperto());

    const QString pdf = stampaScheda(Cliente, TreRighe);
    ASSERT_EQ(stampanti.documents().size(), 1);
    const QList<QStringList> pagine = PdfRighePagine(pdf);
    ASSERT_EQ(pagine.size(), 1);
    EXPECT_EQ(pagine[0].filter("Installazione:").size(), 1) << "one heading: nothing of the failed document";
}
