#include "tests/archive/ArchivioInstallazioni.h"

#include "archive/frmDownLoad.h"
#include "archive/frmLstInstall.h"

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
        script.expect(ui::Answer::OK, msgFileNonEliminati);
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
