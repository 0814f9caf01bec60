#include "tests/archive/ArchivioInstallazioni.h"

#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"
#include "platform/printer/Printers.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/Pdf.h"
#include "tests/support/QtPrint.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class InstallationList : public InstallazioniTest {
protected:
    ~InstallationList() override
    {
        if (lista)
            lista->Unload();
        ImpostaLingua(Lingua = 1);
        Stampante = -1;
    }
    frmLstInstall* apri()
    {
        lista = frmLstInstall::Mostra();
        return lista;
    }
    // The IDs of the rows shown, in order.
    QList<int32_t> mostrati() const
    {
        QList<int32_t> ids;
        const QAbstractItemModel* m = lista->dbgrdInstall->model();
        for (int r = 0; r < m->rowCount(); ++r)
            ids << m->data(m->index(r, 0)).toInt();
        return ids;
    }
    int32_t corrente() const
    {
        const QModelIndex i = lista->dbgrdInstall->currentIndex();
        return i.isValid() ? lista->dbgrdInstall->model()->data(i.siblingAtColumn(0)).toInt() : -1;
    }
    // Whether the four commands on the rows are enabled (VISUALIZZA, ELIMINA, MODIFICA, STAMPA).
    QList<bool> comandiRighe() const
    {
        return {lista->cmdVisual->isEnabled(), lista->cmdElimina->isEnabled(), lista->cmdDownLoad->isEnabled(),
                lista->cmdStampa->isEnabled()};
    }
    // Chooses the entry `indice` of a filter list with the mouse, as the user does.
    void scegli(QComboBox* combo, int indice)
    {
        ASSERT_GE(indice, 0);
        combo->showPopup();
        QAbstractItemView* vista = combo->view();
        const QModelIndex voce = vista->model()->index(indice, 0);
        vista->scrollTo(voce);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(voce).center());
        ASSERT_EQ(combo->currentIndex(), indice);
    }
    void scegli(QComboBox* combo, const QString& testo) { scegli(combo, combo->findText(testo)); }
    void clicRiga(int riga)
    {
        QTableView* g = lista->dbgrdInstall;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(riga, 1)).center());
    }
    // ELIMINA on the current row, the number typed and OK.
    void elimina(int32_t id)
    {
        lista->cmdElimina->click();
        frmElimInst* dialogo = lista->eliminazione();
        ASSERT_TRUE(dialogo);
        EXPECT_FALSE(lista->formEnabled());
        EXPECT_EQ(dialogo->NumId, id);
        QTest::keyClicks(dialogo->txtNum, QString::number(id));
        dialogo->cmdOk->click();
    }

    QPointer<frmLstInstall> lista;
};

const QList<bool> Abilitati{true, true, true, true};
const QList<bool> Disabilitati{false, false, false, false};

}  // namespace

TEST_F(InstallationList, AnEmptyArchiveLeavesOnlyTheNewInstallationButtonsAndClose)
{
    apri();
    EXPECT_EQ(lista->windowTitle(), "Lista Installazioni");
    EXPECT_EQ(mostrati(), QList<int32_t>{});
    EXPECT_EQ(comandiRighe(), Disabilitati);
    for (QPushButton* p : {lista->cmdChiudi, lista->cmdNewMille, lista->cmdNew3Cento, lista->cmdRipristina})
        EXPECT_TRUE(p->isEnabled());
    for (QComboBox* c : {lista->dbcmbNome, lista->dbcmbCitta, lista->dbcmbVia})
        EXPECT_EQ(c->count(), 0);
    QTest::mouseDClick(lista->dbgrdInstall->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    lista->cmdNewMille->click();  // the editor opens and the list waits for it
    EXPECT_FALSE(lista->formEnabled());
    ASSERT_TRUE(lista->editor());
    lista->editor()->Unload();
    EXPECT_TRUE(lista->formEnabled());
    lista->cmdChiudi->click();
    EXPECT_TRUE(lista.isNull() || !lista->isLoaded());
}

// What each column shows, from the left, for one installation: English puts the number before the
// street and the town before province and post code; French and German hide the province.
TEST_F(InstallationList, RowsComeInIdOrderWithTheColumnsOfEachLanguage)
{
    aggiungi({40000, "Nuova", "Asti", "via Roma"});
    aggiungi({3, "Vecchia", "Roma", "via Po"});
    const struct {
        int16_t lingua;
        QStringList titoli;
        QStringList valori;
        int larghezzaMan;
    } casi[] = {
        {1, {"ID", "INSTALLAZIONE", "INDIRIZZO", "N°", "CAP", "CITTÀ", "PV", "PERSONA", "TEL.", "MAN."},
         {"3", "Vecchia", "via Po", "1", "00100", "Roma", "RM", "Sig. X", "06 1234", " "}, 660},
        {2, {"ID", "INSTALLATION", "NR°", "ADDRESS", "TOWN", "RG", "AREA", "PERSON", "TEL.", "MAN."},
         {"3", "Vecchia", "1", "via Po", "Roma", "RM", "00100", "Sig. X", "06 1234", " "}, 660},
        {3, {"ID", "INSTALLATION", "N°", "ADRESSE", "CP", "VILLE", "RÉFÉRENCE", "TÉL.", "MANT."},
         {"3", "Vecchia", "1", "via Po", "00100", "Roma", "Sig. X", "06 1234", " "}, 700},
        {4, {"ID", "INSTALLATION", "ADRESSE", "NR.", "PLZ", "STADT", "PERSON", "TEL", "WART."},
         {"3", "Vecchia", "via Po", "1", "00100", "Roma", "Sig. X", "06 1234", " "}, 800},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.lingua);
        ImpostaLingua(Lingua = caso.lingua);
        apri();
        EXPECT_EQ(mostrati(), QList<int32_t>({3, 40000}));
        EXPECT_EQ(corrente(), 3);
        const QTableView* g = lista->dbgrdInstall;
        QStringList titoli, valori;
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            if (g->isColumnHidden(c))
                continue;
            titoli << g->model()->headerData(c, Qt::Horizontal).toString();
            valori << g->model()->data(g->model()->index(0, c)).toString();
        }
        EXPECT_EQ(titoli, caso.titoli);
        EXPECT_EQ(valori, caso.valori);
        EXPECT_EQ(g->columnWidth(9), ui::TwipsToPx(caso.larghezzaMan));
        lista->cmdChiudi->click();
    }
}

// The chosen texts reach the query as values: quotes in them filter like any other character.
TEST_F(InstallationList, FiltersTakeTextsWithQuotesAsTheyStand)
{
    aggiungi({1, "D'Amico", "Sant'Agata", "via dell'Orto"});
    aggiungi({2, "Rossi", "Roma", "via Po"});
    aggiungi({3, "x' OR 'a'='a", "Roma", "via Po"});
    aggiungi({4, "Bianchi", "Sant'Agata", "via Po"});
    apri();
    scegli(lista->dbcmbNome, "D'Amico");
    EXPECT_EQ(mostrati(), QList<int32_t>{1});
    lista->cmdRipristina->click();
    scegli(lista->dbcmbNome, "x' OR 'a'='a");
    EXPECT_EQ(mostrati(), QList<int32_t>{3});
    lista->cmdRipristina->click();
    scegli(lista->dbcmbCitta, "Sant'Agata");
    EXPECT_EQ(mostrati(), (QList<int32_t>{1, 4}));
    scegli(lista->dbcmbVia, "via dell'Orto");  // together with the town already chosen
    EXPECT_EQ(mostrati(), QList<int32_t>{1});
    EXPECT_EQ(comandiRighe(), Abilitati);

    // A filter that matches nothing leaves no command that acts on a row, printing included.
    scegli(lista->dbcmbNome, "Rossi");
    EXPECT_EQ(mostrati(), QList<int32_t>{});
    EXPECT_EQ(comandiRighe(), Disabilitati);
    QTest::mouseDClick(lista->dbgrdInstall->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(lista->formEnabled());
}

TEST_F(InstallationList, RipristinaAndEscInAComboShowEveryRowWithTheCombosCleared)
{
    aggiungi({1, "D'Amico", "Sant'Agata", "via Po"});
    aggiungi({2, "Rossi", "Roma", "via Po"});
    apri();
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "RIPRISTINA");
        scegli(lista->dbcmbCitta, "Roma");
        scegli(lista->dbcmbNome, "Rossi");
        EXPECT_EQ(mostrati(), QList<int32_t>{2});
        if (esc)
            QTest::keyClick(lista->dbcmbNome, Qt::Key_Escape);
        else
            lista->cmdRipristina->click();
        EXPECT_TRUE(lista->isLoaded());  // Esc in a combo is RIPRISTINA, not CHIUDI
        EXPECT_EQ(mostrati(), (QList<int32_t>{1, 2}));
        EXPECT_EQ(comandiRighe(), Abilitati);
        for (QComboBox* c : {lista->dbcmbNome, lista->dbcmbCitta, lista->dbcmbVia}) {
            EXPECT_EQ(c->currentIndex(), -1);
            EXPECT_EQ(c->currentText(), "");
            EXPECT_EQ(c->count(), 2);
        }
    }
    QTest::keyClick(lista->dbgrdInstall, Qt::Key_Escape);  // elsewhere Esc is CHIUDI
    EXPECT_TRUE(lista.isNull() || !lista->isLoaded());
}

TEST_F(InstallationList, EnterFiltersOnlyWithAnEntryChosen)
{
    aggiungi({1, "Rossi", "Roma", "via Po"});
    aggiungi({2, "Bianchi", "Asti", "via Po"});
    apri();
    QTest::keyClick(lista->dbcmbCitta, Qt::Key_Return);
    EXPECT_EQ(mostrati(), (QList<int32_t>{1, 2}));
    scegli(lista->dbcmbCitta, "Asti");
    lista->cmdRipristina->click();
    lista->dbcmbCitta->setCurrentIndex(lista->dbcmbCitta->findText("Roma"));  // shown, not yet confirmed
    QTest::keyClick(lista->dbcmbCitta, Qt::Key_Return);
    EXPECT_EQ(mostrati(), QList<int32_t>{1});
}

TEST_F(InstallationList, ATownOfTwoInstallationsIsListedTwiceAndEitherEntryFilters)
{
    aggiungi({1, "Rossi", "Roma"});
    aggiungi({2, "Bianchi", "Asti"});
    aggiungi({3, "Verdi", "Roma"});
    aggiungi({4, "Senza città"});
    apri();
    EXPECT_EQ(lista->dbcmbCitta->count(), 3);  // no entry for the empty town
    for (const int voce : {1, 2}) {
        EXPECT_EQ(lista->dbcmbCitta->itemText(voce), "Roma");
        scegli(lista->dbcmbCitta, voce);
        EXPECT_EQ(mostrati(), (QList<int32_t>{1, 3}));
    }
}

TEST_F(InstallationList, FiltersMatchInAnyLetterCaseOfAnyAlphabet)
{
    aggiungi({1, "NICCOLÒ", "Roma", "Élodie"});
    aggiungi({2, "niccolò", "ROMA", "élodie"});
    aggiungi({3, "Müller", "Σοφια", "via Po"});
    aggiungi({4, "MÜLLER", "ΣΟΦΙΑ", "via Po"});
    aggiungi({5, "Niccolo", "Rome", "Elodie"});  // other letters: never matched
    apri();
    const struct {
        QComboBox* combo;
        const char* scelto;
        QList<int32_t> mostrati;
    } casi[] = {
        {lista->dbcmbNome, "niccolò", {1, 2}}, {lista->dbcmbCitta, "Roma", {1, 2}},
        {lista->dbcmbVia, "Élodie", {1, 2}},   {lista->dbcmbNome, "MÜLLER", {3, 4}},
        {lista->dbcmbCitta, "Σοφια", {3, 4}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.scelto);
        lista->cmdRipristina->click();
        scegli(caso.combo, QString::fromUtf8(caso.scelto));
        EXPECT_EQ(mostrati(), caso.mostrati);
    }
}

TEST_F(InstallationList, DeletionStandsOnTheFollowingRowThenOnTheLastAndEmptiesTheCommands)
{
    for (const int32_t id : {3, 12, 40000})
        aggiungi({id, QString("Inst %1").arg(id)});
    creaFile(12);
    apri();
    clicRiga(1);
    elimina(12);
    EXPECT_TRUE(lista->formEnabled());
    EXPECT_EQ(mostrati(), (QList<int32_t>{3, 40000}));
    EXPECT_EQ(corrente(), 40000);
    EXPECT_EQ(fileRimasti(12), QStringList());
    EXPECT_EQ(lista->dbcmbNome->count(), 2);  // the filter lists are read again

    elimina(40000);  // the last row: the list stands on the new last row
    EXPECT_EQ(mostrati(), QList<int32_t>{3});
    EXPECT_EQ(corrente(), 3);
    EXPECT_EQ(comandiRighe(), Abilitati);

    elimina(3);
    EXPECT_EQ(mostrati(), QList<int32_t>{});
    EXPECT_EQ(comandiRighe(), Disabilitati);
    EXPECT_EQ(idInArchivio(), QList<int32_t>{});
}

// A listed installation with some or none of its files, perhaps a journal beside a missing code
// file (files lost, or a deletion of an earlier version stopped before the row): ELIMINA deletes
// what is left without a word.
TEST_F(InstallationList, ELIMINAFinishesADeletionStoppedBeforeTheRow)
{
    const QStringList ordine = FileInstallazione(12);
    for (int tolti = 1; tolti <= ordine.size(); ++tolti) {
        SCOPED_TRACE(tolti);
        aggiungi({12, "Neri"});
        creaFile(12);
        for (int i = 0; i < tolti; ++i)
            QFile::remove(ordine[i]);
        DataFolder::write(ordine[0] + "-journal", "j");
        apri();
        {
            ui::MsgBoxScript script;  // no box
            elimina(12);
        }
        EXPECT_EQ(idInArchivio(), QList<int32_t>{});
        EXPECT_EQ(fileRimasti(12), QStringList());
        EXPECT_FALSE(QFile::exists(ordine[0] + "-journal"));
        EXPECT_EQ(mostrati(), QList<int32_t>{});
        EXPECT_EQ(comandiRighe(), Disabilitati);
        lista->Unload();
    }
}

TEST_F(InstallationList, ACancelledOrRefusedDeletionKeepsTheRowAndTheListUsable)
{
    aggiungi({3, "Uno"});
    aggiungi({12, "Due"});
    creaFile(12);
    QFile::remove(dati.archivi("Strip12.pgm"));
    QDir().mkpath(dati.archivi("Strip12.pgm/dentro"));  // a strips "file" that cannot be removed
    apri();
    clicRiga(1);
    lista->cmdElimina->click();
    lista->eliminazione()->cmdAnnulla->click();
    EXPECT_TRUE(lista->formEnabled());
    EXPECT_EQ(corrente(), 12);

    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgInstallazioneNonEliminata);
        elimina(12);
    }
    ASSERT_TRUE(lista->eliminazione());  // the dialog stays open for another try or ANNULLA
    EXPECT_TRUE(lista->eliminazione()->closeBox());
    EXPECT_TRUE(lista->formEnabled());
    EXPECT_EQ(mostrati(), (QList<int32_t>{3, 12}));
    EXPECT_EQ(idInArchivio(), (QList<int32_t>{3, 12}));
}

TEST_F(InstallationList, AFailedDeletionIsToldAndLeavesTheListEnabled)
{
    aggiungi({3, "Uno"});
    apri();
    DbInstall->close();  // the row cannot be read any more
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK);
        lista->cmdElimina->click();
        QTest::qWait(0);
    }
    EXPECT_TRUE(lista->formEnabled());
    lista->cmdChiudi->click();  // so the user can still close it
    EXPECT_TRUE(lista.isNull() || !lista->isLoaded());
    DbInstall = dao::Database::open(dati.archivi("LstInstall.pgm"));
}

TEST_F(InstallationList, PrintingWithoutAPrinterSaysSo)
{
    aggiungi({3, "Uno"});
    apri();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "Nessuna stampante installata");
    lista->cmdStampa->click();
    EXPECT_EQ(script.shown().at(0).icon, ui::Icon::None);
}

TEST_F(InstallationList, AnArchiveThatCannotBeReadIsToldAndTheListCloses)
{
    DbInstall->close();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "LstInstall.pgm");
    apri();
    QTest::qWait(0);
    EXPECT_TRUE(lista.isNull() || !lista->isLoaded());
    DbInstall = dao::Database::open(dati.archivi("LstInstall.pgm"));
}

// An archive another program holds while the list opens is named in use, in the user's language,
// not as an unexpected error; the list opens once the file is released.
TEST_F(InstallationList, AnArchiveHeldByAnotherProgramIsNamedInUseAndTheListOpensOnceReleased)
{
    aggiungi({3, "Uno"});
    ScegliLingua(3);
    AttesaBreve attesa(200);
    ApriLstInstall();  // with the short wait
    {
        FileTenuto tenuto(dati.archivi("LstInstall.pgm"));
        ASSERT_TRUE(tenuto.tiene()) << tenuto.errore().toStdString();
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, "LstInstall.pgm': le fichier est utilisé par un autre programme : réessayer");
        apri();
        QTest::qWait(0);
        EXPECT_TRUE(lista.isNull() || !lista->isLoaded());
    }
    apri();
    QTest::qWait(0);
    ASSERT_TRUE(lista && lista->isLoaded());
    EXPECT_EQ(mostrati(), QList<int32_t>({3}));
}

// The printout of the rows shown: one landscape document, the columns of each language, values
// cut to their columns, texts with apostrophes and accents whole.
TEST_F(InstallationList, PrintsTheRowsShownInTheColumnsOfEachLanguageInLandscape)
{
    struct Caso {
        int16_t lingua;
        QStringList righe;
        int regole;  // the column rules: at both edges and after every column
    };
    const Caso casi[] = {
        {1,
         {"LISTA INSTALLAZIONI", "ID INSTALLAZIONE INDIRIZZO N° CAP CITTÀ PV PERSONA TEL. COMMENTI MAN.",
          "3 Caffè dell'Orso Via dell'Àncora 1 00100 L'Aquila RM Sig. X 06 1234",
          "8 Condominio Sant'AgostinoVia Roma 1 00100 Roma RM Sig. X 06 1234 X", "Pagina 1"}, 12},
        {2,
         {"INSTALLATION LIST", "ID INSTALLATION NR° ADDRESS TOWN RG AREA PERSON TEL. COMMENTS MAN.",
          "3 Caffè dell'Orso 1 Via dell'Àncora L'Aquila RM 00100 Sig. X 06 1234",
          "8 Condominio Sant'Agostino1 Via Roma Roma RM 00100 Sig. X 06 1234 X", "Page 1"}, 12},
        {3,  // no province; the five-letter maintenance heading cut to its four-character column
         {"LISTE DES INSTALLATIONS", "ID INSTALLATION N° ADRESSE CP VILLE RÉFÉRENCE TÉL. COMMENTAIRES MANT",
          "3 Caffè dell'Orso 1 Via dell'Àncora 00100 L'Aquila Sig. X 06 1234",
          "8 Condominio Sant'Agostino1 Via Roma 00100 Roma Sig. X 06 1234 X", "Page 1"}, 11},
        {4,
         {"INSTALLATIONSLISTE", "ID INSTALLATION ADRESSE NR. PLZ STADT PERSON TEL KOMMENTAR WART.",
          "3 Caffè dell'Orso Via dell'Àncora 1 00100 L'Aquila Sig. X 06 1234",
          "8 Condominio Sant'AgostinoVia Roma 1 00100 Roma Sig. X 06 1234 X", "Seite 1"}, 11},
    };
    aggiungi({3, "Caffè dell'Orso", "L'Aquila", "Via dell'Àncora"});
    aggiungi({8, "Condominio Sant'Agostino Nord", "Roma", "Via Roma"});
    DbInstall->execute("UPDATE Installazioni SET Manut = 'X' WHERE ID = 8");
    printer::TestCatalogue stampanti{{"Laser"}, 0};
    Stampante = 0;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.lingua);
        ScegliLingua(caso.lingua);
        apri();
        lista->cmdStampa->click();
        EXPECT_TRUE(frmStampaInCorso::Aperto());
        EXPECT_TRUE(lista->tmrStampa.fire());
        EXPECT_FALSE(frmStampaInCorso::Aperto());
        lista->Unload();

        const QString pdf = stampanti.documents().constLast();
        EXPECT_EQ(PdfRighePagine(pdf), QList<QStringList>{caso.righe});
        const QImage pagina = PdfImmagine(pdf, 1, 144);  // 10 twips a pixel
        EXPECT_GT(pagina.width(), pagina.height()) << "landscape";

        // The empty line between the band and the first row shows only the column rules.
        double sottoBanda = 0, primaRiga = 0;
        for (const ParolaPdf& parola : PdfParole(pdf, 1)) {
            if (parola.testo == "ID")
                sottoBanda = parola.box.bottom();
            if (parola.testo == "3")
                primaRiga = parola.box.top();
        }
        const int y = static_cast<int>((sottoBanda + primaRiga) / 2 / 10);
        int regole = 0;
        for (int x = 1; x < pagina.width(); ++x)
            regole += pagina.pixelColor(x, y).lightness() < 250 && pagina.pixelColor(x - 1, y).lightness() >= 250;
        EXPECT_EQ(regole, caso.regole);
    }
    EXPECT_EQ(stampanti.documents().size(), 4);
}

// Only the rows of the filter in force, page after page: every later page begins with the
// heading band and ends with its number; its rows, in the first page's size, stay whole.
TEST_F(InstallationList, ALongFilteredListBreaksIntoPagesEachWithItsBandAndNumber)
{
    QList<int32_t> attesi;
    for (int32_t id = 1; id <= 70; ++id) {
        aggiungi({id, QString("Cliente %1").arg(id), id % 10 == 0 ? "Milano" : "Roma"});
        if (id % 10 != 0)
            attesi << id;
    }
    DbInstall->execute("UPDATE Installazioni SET Manut = 'X'");
    printer::TestCatalogue stampanti{{"Laser"}, 0};
    Stampante = 0;
    apri();
    scegli(lista->dbcmbCitta, "Roma");
    clicRiga(5);
    lista->cmdStampa->click();
    EXPECT_EQ(corrente(), 1) << "the list stands on its first row again";
    ASSERT_EQ(stampanti.documents().size(), 1);

    const QString pdf = stampanti.documents()[0];
    const QList<QStringList> pagine = PdfRighePagine(pdf);
    ASSERT_GE(pagine.size(), 2);
    const QString intestazione = "ID INSTALLAZIONE INDIRIZZO N° CAP CITTÀ PV PERSONA TEL. COMMENTI MAN.";
    QList<int32_t> stampati;
    for (int n = 0; n < pagine.size(); ++n) {
        SCOPED_TRACE(n + 1);
        QStringList righe = pagine[n];
        if (n == 0) {
            EXPECT_EQ(righe.takeFirst(), "LISTA INSTALLAZIONI");
        }
        EXPECT_EQ(righe.takeFirst().toStdString(), intestazione.toStdString());
        EXPECT_EQ(righe.takeLast().toStdString(), QString("Pagina %1").arg(n + 1).toStdString());
        for (const QString& riga : righe) {
            EXPECT_TRUE(riga.endsWith("Roma RM Sig. X 06 1234 X")) << riga.toStdString();
            stampati << riga.section(' ', 0, 0).toInt();
        }
    }
    EXPECT_EQ(stampati, attesi);

    const auto altezza = [&](int pagina) {
        for (const ParolaPdf& parola : PdfParole(pdf, pagina))
            if (parola.testo == "INSTALLAZIONE" && parola.box.top() < 2000)
                return parola.box.height();
        return 0.0;
    };
    EXPECT_NEAR(altezza(2), altezza(1), 1) << "9 points on every page";
}
