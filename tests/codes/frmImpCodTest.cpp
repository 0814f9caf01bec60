// The code import dialog: the choice of the source, the row selection and the two import
// commands, driven as the user does, asserting on what the dialog shows and the working copy holds.
#include "codes/frmImpCod.h"
#include "link/Trasferimento.h"
#include "link/frmProgress.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/ArchivioFixture.h"
#include "tests/transfer/CodiciFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Fixture for the import dialog on top of the archive fixture, whose data folder and installations
// database the helpers below fill. It keeps the open dialog, the scripted message boxes and a log
// of the dialog's signals in the order they came.
class ImpCodTest : public ArchivioTest {
protected:
    // Unloads a dialog a test left open, then delivers pending deferred deletes, so the widget is
    // gone before the archive fixture's own teardown runs.
    ~ImpCodTest() override
    {
        // dlg is a QPointer, so it is already null here when the dialog has been deleted, for
        // example after it closed itself at the capacity stop.
        if (dlg)
            dlg->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An archived installation with its customer data and, unless `file` is false, its code file.
    void sorgente(int32_t id, const QString& nome, int16_t tipo, const std::vector<Riga>& righe, bool file = true)
    {
        aggiungiInstallazione(id, nome, tipo);
        // Derives the customer fields from the name and id so tests can check them: id 3 named
        // Bianchi gets "Via Bianchi", "Citta Bianchi" and phone "03".
        DbInstall->execute("UPDATE Installazioni SET Indir = ?, Citta = ?, Tel = ? WHERE ID = ?",
                           {"Via " + nome, "Citta " + nome, "0" + QString::number(id), id});
        // With file false the installation is listed in the database but has no code file, which
        // is the case of a missing source.
        if (file)
            ScriviCodici(dati.archivi(NomeDatiInstallazione(id)), righe);
    }

    // Writes the working copy before the dialog exists, and sets IdScar and TipoMem before Show.
    // IdScar is the installation being edited, which is never offered as a source; the default 99
    // matches no installation any test creates, so every installation of the right type is
    // offered.
    frmImpCod* apri(int16_t tipo, const std::vector<Riga>& lavoro, int32_t idScar = 99)
    {
        ScriviCodici(copia(), lavoro);
        dlg = new frmImpCod;
        dlg->IdScar = idScar;
        dlg->TipoMem = tipo;
        // Each Aggiorna is logged with the count of boxes shown so far, which tells whether it
        // came before or after a box: "Aggiorna@" plus the count taken before the click means no
        // box had yet been shown.
        QObject::connect(dlg, &frmImpCod::Aggiorna, [this] { eventi << "Aggiorna@" + QString::number(boxes.shown().size()); });
        QObject::connect(dlg, &frmImpCod::Chiudi, [this] { eventi << QStringLiteral("Chiudi"); });
        dlg->Show();
        return dlg;
    }

    QString copia() const { return dati.archivi(QStringLiteral("Dati.$$$")); }
    // Returns 0 when the grid has no model yet, which is the state when no source could be opened.
    int righeGriglia() const { return dlg->dbgrdDati->model() ? dlg->dbgrdDati->model()->rowCount() : 0; }
    static QStringList voci(const QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // The user opens the combo's list and clicks the item with `testo`.
    static void scegliDallaLista(QComboBox* c, const QString& testo)
    {
        // Mouse events reach an item only while the popup is open, so the list is shown first; the
        // pointer is then moved onto the item and clicked at the same point.
        c->showPopup();
        QAbstractItemView* lista = c->view();
        // findText gives -1 for a text the combo lacks, which would make an invalid index, so
        // callers pass only names the combo holds.
        const QModelIndex voce = c->model()->index(c->findText(testo), 0);
        QTest::mouseMove(lista->viewport(), lista->visualRect(voce).center());
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(voce).center());
    }
    void clic(int riga, Qt::KeyboardModifiers tasti = {})
    {
        // Clicks column 5 of the row. scrollTo comes first so the cell is in view; for a row
        // scrolled out of sight, such as row 999 of 1000, visualRect would not land on it.
        const QModelIndex cella = dlg->dbgrdDati->model()->index(riga, 5);
        dlg->dbgrdDati->scrollTo(cella);
        QTest::mouseClick(dlg->dbgrdDati->viewport(), Qt::LeftButton, tasti, dlg->dbgrdDati->visualRect(cella).center());
    }
    // Turns the selected row numbers into the locations in column 0, in the order RigheSelezionate
    // gives them, which is the order they were selected: {17, 5, 6, ...} below.
    QList<int> locSelezionate() const
    {
        QList<int> out;
        for (int riga : dlg->RigheSelezionate())
            out << dlg->dbgrdDati->model()->index(riga, 0).data().toInt();
        return out;
    }

    // Scripted answers for message boxes: each expect names the answer and the text the box must
    // show, and shown() records every box with its text and icon.
    ui::MsgBoxScript boxes;
    QPointer<frmImpCod> dlg;
    QStringList eventi;
};

// Location, code, channels and the to-be-written mark of each row.
QStringList Sintesi(const std::vector<Riga>& righe)
{
    QStringList out;
    for (const Riga& r : righe)
        out << QStringLiteral("%1 %2 [%3]%4").arg(r.loc).arg(r.cod, r.canali, r.daAggior ? "*" : "");
    return out;
}

// Takes the first list by value and returns it with the second appended; used to build expected
// lists from RigheSemplici.
std::vector<Riga> Piu(std::vector<Riga> righe, const std::vector<Riga>& altre)
{
    righe.insert(righe.end(), altre.begin(), altre.end());
    return righe;
}

}  // namespace

TEST_F(ImpCodTest, OffersOtherInstallationsOfTheSameTypeAndFollowsTheChoice)
{
    // Installations 3 and 7 share the edited one's type 2, 5 is of type 1, and 9 is the one being
    // edited, so only 3 and 7 are offered. The ID list is in number order and the name list in
    // name order, so "Bianchi" pairs with the first ID.
    sorgente(7, "Alfa", 2, {{1, "700", "X X "}});
    sorgente(3, "Bianchi", 2, {{1, "300", "X   "}, {2, "301", " X  "}});
    sorgente(5, "Corto", 1, {{1, "500", "X   "}});
    sorgente(9, "Questa", 2, {{1, "900", "X   "}});
    apri(2, {}, 9);
    // With type 2 the title shows a capacity of 1000 codes and the 24LC64 memory.
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Importa Codici - 1000  codici   (24LC64)"));
    EXPECT_EQ(voci(dlg->dbcmbID), QStringList({"3", "7"}));
    EXPECT_EQ(voci(dlg->dbcmbNome), QStringList({"Alfa", "Bianchi"}));
    // Opens on the lowest number, with its data and codes.
    EXPECT_EQ(dlg->dbcmbNome->currentText(), QStringLiteral("Bianchi"));
    EXPECT_EQ(dlg->txtDati[2]->text(), QStringLiteral("Via Bianchi"));
    EXPECT_EQ(dlg->txtDati[5]->text(), QStringLiteral("Citta Bianchi"));
    EXPECT_EQ(dlg->txtDati[8]->text(), QStringLiteral("03"));
    EXPECT_EQ(righeGriglia(), 2);
    EXPECT_TRUE(dlg->cmdSelAll->isEnabled() && dlg->cmdImporta->isEnabled());

    // A row is selected before the source changes, to check that the change clears both the
    // selection and its counter.
    clic(0);
    EXPECT_EQ(dlg->lblNumCodSel->text(), QStringLiteral("Codici selezionati: 1"));
    dlg->dbcmbNome->setCurrentIndex(dlg->dbcmbNome->findText("Alfa"));  // chosen from the list
    EXPECT_EQ(dlg->dbcmbID->currentText(), QStringLiteral("7"));
    EXPECT_EQ(dlg->txtDati[2]->text(), QStringLiteral("Via Alfa"));
    EXPECT_EQ(righeGriglia(), 1);
    EXPECT_TRUE(dlg->lblNumCodSel->text().isEmpty());
    EXPECT_TRUE(dlg->RigheSelezionate().isEmpty());

    // A number typed and confirmed with Enter; one that is not offered changes nothing.
    dlg->dbcmbID->lineEdit()->selectAll();
    QTest::keyClicks(dlg->dbcmbID->lineEdit(), "5");
    QTest::keyClick(dlg->dbcmbID->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg->dbcmbNome->currentText(), QStringLiteral("Alfa"));
    EXPECT_EQ(righeGriglia(), 1);
    dlg->dbcmbID->lineEdit()->selectAll();
    QTest::keyClicks(dlg->dbcmbID->lineEdit(), "3");
    QTest::keyClick(dlg->dbcmbID->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dlg->dbcmbNome->currentText(), QStringLiteral("Bianchi"));
    EXPECT_EQ(righeGriglia(), 2);
}

TEST_F(ImpCodTest, InstallationNumbersBeyondSixteenBitsOpenTheirOwnCodes)
{
    // 65537 and 1 share their low sixteen bits; 40000 does not fit a signed sixteen-bit number.
    sorgente(1, "Uno", 2, {{1, "100", "X   "}});
    sorgente(40000, "Quarantamila", 2, {{1, "400", "X   "}, {2, "401", "X   "}});
    sorgente(65537, "Grande", 2, {{1, "655", " X  "}});
    apri(2, {}, 65537);
    EXPECT_EQ(voci(dlg->dbcmbID), QStringList({"1", "40000"}));  // the installation edited is no source
    dlg->dbcmbNome->setCurrentIndex(dlg->dbcmbNome->findText("Quarantamila"));
    EXPECT_EQ(dlg->dbcmbID->currentText(), QStringLiteral("40000"));
    EXPECT_EQ(righeGriglia(), 2);
    // The box is expected before the click because it opens while the click is handled and needs
    // its answer then.
    boxes.expect(ui::Answer::OK, msgCodiciImportati);
    dlg->cmdSelAll->click();
    EXPECT_EQ(Sintesi(LeggiCodici(copia())), QStringList({"1 400 [X   ]*", "2 401 [X   ]*"}));
    // Unloaded and flushed so that apri can create a fresh dialog for the next edited
    // installation.
    dlg->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Now installation 1 is edited: 65537, which has the same low sixteen bits, is still offered,
    // and importing it gives its one code at location 1.
    apri(2, {}, 1);
    EXPECT_EQ(voci(dlg->dbcmbID), QStringList({"40000", "65537"}));
    dlg->dbcmbNome->setCurrentIndex(dlg->dbcmbNome->findText("Grande"));
    EXPECT_EQ(dlg->dbcmbID->currentText(), QStringLiteral("65537"));
    boxes.expect(ui::Answer::OK, msgCodiciImportati);
    dlg->cmdSelAll->click();
    EXPECT_EQ(Sintesi(LeggiCodici(copia())), QStringList({"1 655 [ X  ]*"}));
}

TEST_F(ImpCodTest, WithoutCandidatesNothingCanBeImported)
{
    // Installation 4 is of another type and 9 is the one edited, so no source is left to offer.
    sorgente(4, "Corto", 1, {{1, "400", "X   "}});
    sorgente(9, "Questa", 2, {});
    apri(2, {}, 9);
    EXPECT_EQ(dlg->dbcmbID->count(), 0);
    EXPECT_TRUE(dlg->dbcmbID->currentText().isEmpty() && dlg->dbcmbNome->currentText().isEmpty());
    EXPECT_FALSE(dlg->dbgrdDati->isEnabled());
    EXPECT_FALSE(dlg->cmdSelAll->isEnabled() || dlg->cmdImporta->isEnabled());
}

TEST_F(ImpCodTest, MissingOrEmptySourceFilesLeaveTheImportButtonsDisabled)
{
    // Three candidates in number order: 3 has no file, 4 has an empty file, 6 has one code. The
    // dialog opens on 3 and so shows nothing.
    sorgente(3, "Assente", 1, {}, false);
    sorgente(4, "Vuota", 1, {});
    sorgente(6, "Piena", 1, {{1, "600", "X   "}});
    apri(1, {});
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Importa Codici - 300  codici   (24LC16)"));
    EXPECT_EQ(righeGriglia(), 0);
    EXPECT_FALSE(dlg->cmdSelAll->isEnabled() || dlg->cmdImporta->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(dati.archivi("Dati3.pgm")));  // not restored from Backup
    // Index 1 is installation 4, whose empty file keeps both buttons off; index 2 is 6, which
    // enables them.
    dlg->dbcmbID->setCurrentIndex(1);
    EXPECT_EQ(righeGriglia(), 0);
    EXPECT_FALSE(dlg->cmdSelAll->isEnabled() || dlg->cmdImporta->isEnabled());
    dlg->dbcmbID->setCurrentIndex(2);
    EXPECT_EQ(righeGriglia(), 1);
    EXPECT_TRUE(dlg->cmdSelAll->isEnabled() && dlg->cmdImporta->isEnabled());
}

// A source another program holds past the wait (the sqlcipher shell): the box names its file and
// the dialog shows no installation chosen; once the shell has let it go, choosing it again from the
// list opens its codes.
TEST_F(ImpCodTest, ASourceHeldByAnotherProgramOpensWhenChosenAgainFromTheList)
{
    sorgente(3, "Bianchi", 2, {{1, "300", "X   "}, {2, "301", " X  "}});
    AttesaBreve attesa(200);
    // The helper holds the source file in another process; tiene reports whether it took hold, and
    // errore says why not.
    FileTenuto shell(dati.archivi(NomeDatiInstallazione(3)));
    ASSERT_TRUE(shell.tiene()) << shell.errore().toStdString();
    // The expected box must mention the source file's name.
    boxes.expect(ui::Answer::OK, NomeDatiInstallazione(3));
    apri(2, {});
    EXPECT_EQ(righeGriglia(), 0);
    EXPECT_TRUE(dlg->dbcmbID->currentText().isEmpty() && dlg->dbcmbNome->currentText().isEmpty());
    EXPECT_TRUE(dlg->txtDati[2]->text().isEmpty());
    EXPECT_FALSE(dlg->cmdSelAll->isEnabled() || dlg->cmdImporta->isEnabled());

    // The file is let go, and the helper waits for its process to end before the source is chosen
    // again.
    shell.rilascia();
    shell.attendiFine();
    // Chosen through the popup, as a user would, since after the refusal the combos show no
    // installation.
    scegliDallaLista(dlg->dbcmbNome, "Bianchi");
    EXPECT_EQ(dlg->dbcmbID->currentText(), QStringLiteral("3"));
    EXPECT_EQ(dlg->txtDati[2]->text(), QStringLiteral("Via Bianchi"));
    EXPECT_EQ(righeGriglia(), 2);
    EXPECT_TRUE(dlg->cmdSelAll->isEnabled() && dlg->cmdImporta->isEnabled());
}

TEST_F(ImpCodTest, TwoShiftClicksAddTheRangeBetweenThem)
{
    sorgente(3, "Fonte", 2, RigheSemplici(20));
    apri(2, {});
    // Rows are numbered from 0 and RigheSemplici puts row n at location n+1, as the assertions
    // show.
    clic(16);  // location 17 alone
    // A first Shift+click only marks an end, so location 17 is still the only one selected. The
    // second adds rows 4 to 11, locations 5 to 12, after the earlier selection, for 9 in all.
    clic(11, Qt::ShiftModifier);
    EXPECT_EQ(locSelezionate(), QList<int>({17}));
    clic(4, Qt::ShiftModifier);
    EXPECT_EQ(locSelezionate(), QList<int>({17, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(dlg->lblNumCodSel->text(), QStringLiteral("Codici selezionati: 9"));
    EXPECT_EQ(dlg->dbgrdDati->currentIndex().row(), 11);  // the last row added

    // The first Shift+click on the current row takes it as one end; a plain click starts over.
    clic(0);
    clic(0, Qt::ShiftModifier);
    clic(2, Qt::ShiftModifier);
    EXPECT_EQ(locSelezionate(), QList<int>({1, 2, 3}));
    // Shift+click at 5 marks a new end, and the plain click on 7 drops it along with the
    // selection. The Shift+click on 9 is therefore a first end again, and only location 8 stays
    // selected.
    clic(5, Qt::ShiftModifier);
    clic(7);
    clic(9, Qt::ShiftModifier);
    EXPECT_EQ(locSelezionate(), QList<int>({8}));
}

TEST_F(ImpCodTest, EscStopsARangeSelectionWhoseCloseIsRefused)
{
    // A thousand rows make the range walk long enough for the queued call to run inside it.
    sorgente(3, "Fonte", 2, RigheSemplici(1000));
    apri(2, {});
    // Marks row 0 as the first end; the Shift+click on 999 below starts the walk.
    clic(0, Qt::ShiftModifier);
    bool chiusa = true;
    // Queued, so the lambda runs only when the walk started by the next click lets events through.
    // Inside it the close is refused, every control that could start something else is off, and
    // Esc ends the walk.
    QMetaObject::invokeMethod(
        dlg,
        [&] {
            chiusa = dlg->closeBox();
            EXPECT_FALSE(dlg->cmdChiudi->isEnabled() || dlg->cmdImporta->isEnabled());
            EXPECT_FALSE(dlg->dbcmbID->isEnabled() || dlg->dbcmbNome->isEnabled());
            QTest::keyClick(dlg->dbgrdDati, Qt::Key_Escape);
        },
        Qt::QueuedConnection);
    clic(999, Qt::ShiftModifier);
    // Stopped early, the walk leaves part of the range selected: more than none, fewer than all
    // 1000, and the counter agrees.
    EXPECT_FALSE(chiusa);
    const int selezionate = int(dlg->RigheSelezionate().size());
    EXPECT_GT(selezionate, 0);
    EXPECT_LT(selezionate, 1000);
    EXPECT_EQ(dlg->lblNumCodSel->text(), "Codici selezionati: " + QString::number(selezionate));
    EXPECT_TRUE(dlg->cmdChiudi->isEnabled() && dlg->cmdImporta->isEnabled() && dlg->dbcmbID->isEnabled());
    // Once the walk is over, closing is allowed and emits Chiudi exactly once.
    EXPECT_TRUE(dlg->closeBox());
    EXPECT_EQ(eventi, QStringList{"Chiudi"});
}

// The walk counts as an operation in progress, so that the program's close asks before any window
// is asked to close (and drops its working copy); its Yes stops the walk as Esc does.
TEST_F(ImpCodTest, ARangeSelectionIsAnOperationInProgressThatTheProgramsCloseStops)
{
    sorgente(3, "Fonte", 2, RigheSemplici(1000));
    apri(2, {});
    clic(0, Qt::ShiftModifier);
    bool occupato = false;
    QMetaObject::invokeMethod(
        dlg,
        [&] {
            // Read from inside the walk, the shared transfer notice reports an operation under
            // way; after InterrompiTutte it reports none.
            occupato = AvvisoTrasferimento::Istanza().Attivo();
            AvvisoTrasferimento::Istanza().InterrompiTutte();  // what a Yes to the close does
        },
        Qt::QueuedConnection);
    clic(999, Qt::ShiftModifier);
    EXPECT_TRUE(occupato);
    EXPECT_FALSE(AvvisoTrasferimento::Istanza().Attivo());
    const int selezionate = int(dlg->RigheSelezionate().size());
    EXPECT_GT(selezionate, 0);
    EXPECT_LT(selezionate, 1000);
}

TEST_F(ImpCodTest, ImportAllFillsFreeLocationsThenAppendsUpToTheCapacity)
{
    struct Caso {
        const char* nome;
        int16_t tipo;
        std::vector<Riga> lavoro, fonte, atteso;
        QString messaggio;  // the last box; empty: the capacity stop
    };
    const QString importati = msgCodiciImportati;
    // When some rows are skipped, the box shows the import message and the already-registered
    // message on two lines joined by CR LF.
    const QString giaPresenti = msgCodiciImportati + "\r\n" + msgCodiciGiaRegistrati;
    // Ten rows with locations 3 and 7 made free; a free row has the free-code mark and no
    // channels.
    std::vector<Riga> dieci = RigheSemplici(10);
    dieci[2].cod = dieci[6].cod = CodiceVuoto;
    dieci[2].canali = dieci[6].canali = "    ";
    // In the 24LC16 cases a code counts as present only on the same channel, and a source row with
    // no channel is skipped. A 24LC16 list is full at 300 rows, so with 299 rows the first code
    // fills location 300 and the second meets the capacity stop.
    const std::vector<Caso> casi{
        {"empty list", 2, {}, {{4, "11", "X   "}, {9, "12", " X  "}, {12, "13", "  XX"}},
         {{1, "11", "X   ", {}, {}, {}, 0, true}, {2, "12", " X  ", {}, {}, {}, 0, true}, {3, "13", "  XX", {}, {}, {}, 0, true}},
         importati},
        {"free locations first", 2, dieci, {{1, "21"}, {2, "22"}, {3, "23"}},
         [&] {
             // Free locations 3 and 7 take the first two source codes in order, and the third is
             // appended at 11, after the ten existing rows.
             auto r = dieci;
             r[2] = {3, "21", "    ", {}, {}, {}, 0, true};
             r[6] = {7, "22", "    ", {}, {}, {}, 0, true};
             r.push_back({11, "23", "    ", {}, {}, {}, 0, true});
             return r;
         }(),
         importati},
        {"24LC64 present code skipped whatever its channels", 2, {{1, "55", "X   "}}, {{1, "55", " XXX"}, {2, "56", "X   "}},
         {{1, "55", "X   "}, {2, "56", "X   ", {}, {}, {}, 0, true}}, giaPresenti},
        {"24LC16 present on another channel", 1, {{1, "55", "X   "}}, {{1, "55", " X  "}, {2, "55", "X   "}, {3, "66", "    "}},
         {{1, "55", "X   "}, {2, "55", " X  ", {}, {}, {}, 0, true}}, giaPresenti},
        {"free mark skipped while the list has a free row", 2, {{1, CodiceVuoto}}, {{1, CodiceVuoto}},
         {{1, CodiceVuoto}}, giaPresenti},
        {"free mark appended to a list without one", 2, {{1, "5"}}, {{1, CodiceVuoto, "X   "}},
         {{1, "5"}, {2, CodiceVuoto, "X   ", {}, {}, {}, 0, true}}, importati},
        {"the same code twice in one run", 2, {}, {{1, "77"}, {2, "77"}},
         {{1, "77", "    ", {}, {}, {}, 0, true}, {2, "77", "    ", {}, {}, {}, 0, true}}, importati},
        {"full 24LC16 list stops at the first row to append, present or not", 1, RigheSemplici(300),
         {{1, "1001", "X   "}, {2, "9", "X   "}}, RigheSemplici(300), {}},
        {"one row short of full: the first is appended", 1, RigheSemplici(299), {{1, "8", "X   "}, {2, "9", "X   "}},
         Piu(RigheSemplici(299), {{300, "8", "X   ", {}, {}, {}, 0, true}}), {}},
        {"one row short of full, one new code", 1, RigheSemplici(299), {{1, "8", "X   "}},
         Piu(RigheSemplici(299), {{300, "8", "X   ", {}, {}, {}, 0, true}}), importati},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        eventi.clear();
        // Every case starts from an empty installations table, so the new source 3 is the only one
        // offered.
        DbInstall->execute("DELETE FROM Installazioni");
        sorgente(3, "Fonte", caso.tipo, caso.fonte);
        apri(caso.tipo, caso.lavoro);
        // The count of boxes before the click checks the number logged with Aggiorna and that the
        // click shows exactly one more box.
        const size_t prima = boxes.shown().size();
        if (caso.messaggio.isEmpty())
            boxes.expect(ui::Answer::OK, msgMemoriaPiena);
        else
            boxes.expect(ui::Answer::OK, caso.messaggio);
        dlg->cmdSelAll->click();
        ASSERT_EQ(boxes.shown().size(), prima + 1);
        const ui::ShownDialog& box = boxes.shown().back();
        EXPECT_EQ(Sintesi(LeggiCodici(copia())), Sintesi(caso.atteso));
        // Aggiorna comes before the box; at the capacity the dialog then closes.
        if (caso.messaggio.isEmpty()) {
            EXPECT_EQ(box.icon, ui::Icon::Exclamation);
            EXPECT_EQ(eventi, QStringList({"Aggiorna@" + QString::number(prima), "Chiudi"}));
        } else {
            EXPECT_EQ(box.text, caso.messaggio);
            EXPECT_EQ(box.icon, ui::Icon::Information);
            EXPECT_EQ(eventi, QStringList{"Aggiorna@" + QString::number(prima)});
            EXPECT_TRUE(dlg->formEnabled());
            // Only in this branch is the dialog still open; at the capacity stop it has closed
            // itself.
            dlg->Unload();
        }
        // Deletes the dialog before the next case opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ImpCodTest, ImportedRowsCarryTheirDataAndFreeRowsKeepTheirOwn)
{
    sorgente(3, "Fonte", 2, {{5, "42", "X  X", "ROSSI", "MARIO", "cancello", 812, false, "X", "+", "41", "X"}});
    // Location 1 is free but carries its own texts and marks; location 2 holds code 7.
    apri(2, {{1, CodiceVuoto, "    ", "*VERDI", {}, {}, 0, false, {}, "+", "40", "X"}, {2, "7"}});
    boxes.expect(ui::Answer::OK, msgCodiciImportati);
    dlg->cmdSelAll->click();
    // The source's replacement mark and installers' mark stay behind; the free row keeps its own.
    EXPECT_EQ(LeggiCodici(copia()).at(0), (Riga{1, "42", "X  X", "ROSSI", "MARIO", "cancello", 812, true, "X", "+", "40", "X"}));
    // A second run finds the code now present.
    boxes.expect(ui::Answer::OK, msgCodiciGiaRegistrati);
    dlg->cmdSelAll->click();
    // Nothing was added the second time, so the list still has its two rows.
    EXPECT_EQ(LeggiCodici(copia()).size(), 2u);
}

TEST_F(ImpCodTest, ImportSelectionTakesTheRowsInTheOrderTheyWereSelected)
{
    sorgente(3, "Fonte", 2, {{1, "11"}, {2, "12"}, {3, "13"}});
    apri(2, {{1, CodiceVuoto}, {2, "5"}});
    // With nothing selected, the command only shows an information box and emits no Aggiorna.
    boxes.expect(ui::Answer::OK, msgNessunTrasmettitore);
    dlg->cmdImporta->click();
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::Information);
    EXPECT_TRUE(eventi.isEmpty());

    // Row 2 (code 13) is selected first and row 0 (code 11) is added with Ctrl. Code 13 takes free
    // location 1 and 11 is appended at 3, while location 2 keeps its unmarked 5.
    clic(2);
    clic(0, Qt::ControlModifier);
    boxes.expect(ui::Answer::OK, msgCodiciImportati);
    dlg->cmdImporta->click();
    EXPECT_EQ(Sintesi(LeggiCodici(copia())),
              QStringList({"1 13 [    ]*", "2 5 [    ]", "3 11 [    ]*"}));
    EXPECT_EQ(dlg->RigheSelezionate(), QList<int>({2, 0}));  // the selection stays
}

TEST_F(ImpCodTest, CancelInTheProgressWindowKeepsTheRowsWrittenAndTheDialogStaysOpenMeanwhile)
{
    sorgente(3, "Fonte", 2, RigheSemplici(50));
    apri(2, {});
    bool chiusa = true;
    // Queued to run while the import writes. The main window's close of all children is refused,
    // then Cancel in the progress window asks the scripted question, which is answered Yes.
    QMetaObject::invokeMethod(
        dlg,
        [&] {
            chiusa = ui::ChildWindow::UnloadAllChildren();  // the main window closing: not while the run writes
            frmProgress::Istanza()->cmdAnnulla->click();
        },
        Qt::QueuedConnection);
    // The expect calls chain, queuing the interruption question and then the import box in the
    // order they appear.
    boxes.expect(ui::Answer::Yes, msgInterrompereOperazione).expect(ui::Answer::OK, msgCodiciImportati);
    dlg->cmdSelAll->click();
    EXPECT_FALSE(chiusa);
    EXPECT_TRUE(dlg->formEnabled());
    // Rows written before the cancel stay in the working copy: some of the 50, but not all.
    const size_t scritte = LeggiCodici(copia()).size();
    EXPECT_GT(scritte, 0u);
    EXPECT_LT(scritte, 50u);
    EXPECT_EQ(eventi.size(), 1);
    EXPECT_TRUE(eventi.front().startsWith("Aggiorna"));
    EXPECT_EQ(dlg->dbgrdDati->currentIndex().row(), 49);  // IMPORTA TUTTO counted the rows from the last
}

TEST_F(ImpCodTest, AMissingWorkingCopyClosesTheDialog)
{
    // No ScriviCodici here, so the working copy does not exist when Show runs.
    dlg = new frmImpCod;
    dlg->TipoMem = 2;
    QObject::connect(dlg, &frmImpCod::Chiudi, [this] { eventi << QStringLiteral("Chiudi"); });
    // The box must name the working copy's file; its icon is checked below.
    boxes.expect(ui::Answer::OK, "Dati.$$$");
    dlg->Show();
    EXPECT_EQ(boxes.shown().back().icon, ui::Icon::None);
    // Chiudi arrives only once events are processed, not from within Show.
    QCoreApplication::processEvents();
    EXPECT_EQ(eventi, QStringList{"Chiudi"});
}

TEST_F(ImpCodTest, ProvinceHiddenInFrenchAndGermanNumberFirstInEnglish)
{
    for (int16_t lingua : {2, 3, 4}) {
        SCOPED_TRACE(lingua);
        ScegliLingua(lingua);
        apri(2, {});
        // Province and its label are shown only for language 2. For languages 2 and 3 the field at
        // index 3 lines up with the ID combo; language 4 is not checked for that.
        EXPECT_EQ(dlg->txtDati[6]->isHidden(), lingua != 2);
        EXPECT_EQ(dlg->lblProv->isHidden(), lingua != 2);
        if (lingua != 4) {
            EXPECT_EQ(dlg->txtDati[3]->x(), dlg->dbcmbID->x());
        }
        dlg->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
