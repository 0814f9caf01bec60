// The code grid as the user drives it: double clicks on cells, typed user texts, whole channel
// columns with the Ctrl column commands, and the dialogs it opens.
#include "codes/frmMemCod.h"
#include "codes/frmOldTx.h"
#include "core/BasLingua.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fixture that writes a code list into the data folder's "Dati.$$$" working file and opens a
// FinestraCodici on it. The window is held in a QPointer, so a test that deletes it early leaves
// the pointer null and TearDown skips it.
class GrigliaTest : public ::testing::Test {
protected:
    // Language 1 is set before each test because the headings and messages compared below, such as
    // "Locazione Memoria" and "MAX 15 car.!", are its texts.
    void SetUp() override { ImpostaLingua(1); }
    void TearDown() override
    {
        // A case loop deletes each window itself, and the QPointer is nulled by that deletion, so
        // this only frees a window that is still alive.
        if (finestra)
            delete finestra.data();
    }

    // Writes the rows first, then opens the window on that file, so the window reads exactly
    // `righe`. The memory type and the window's rules pick what clicks and column keys are
    // allowed. Calling it again after deleting the window starts the next case on a fresh file.
    FinestraCodici* apri(int16_t tipo, const std::vector<Riga>& righe, RegoleGriglia regole = RegoleGriglia::MemoriaPalmare())
    {
        ScriviCodici(lavoro(), righe);
        finestra = new FinestraCodici(lavoro(), tipo, std::move(regole));
        finestra->Show();
        return finestra;
    }
    QString lavoro() const { return dati.archivi(QStringLiteral("Dati.$$$")); }
    // The grid and the rows read back are taken from the live window, so they must not be used
    // after `finestra` is deleted.
    GrigliaCodici* griglia() { return finestra->dbgrdDati; }
    // Reads the rows from the window's working database and not from the grid, so each check sees
    // what was actually written.
    std::vector<Riga> righe() { return LeggiCodici(*finestra->Lista.DbLavoro); }

    void doppioClic(int riga, int colonna)
    {
        // The cell is located by its on-screen rectangle, so the row and column must be visible in
        // the shown window for the click to land.
        const QRect cella = griglia()->visualRect(griglia()->model()->index(riga, colonna));
        // A double click as the system delivers it: press, release, then the double-click press.
        QTest::mouseClick(griglia()->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(griglia()->viewport(), Qt::LeftButton, {}, cella.center());
    }
    // Clicks the middle of the header section of column `colonna`, as a user selects a whole
    // channel column before a Ctrl command.
    void clicIntestazione(int colonna)
    {
        QHeaderView* h = griglia()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, h->height() / 2));
    }
    // Types `testo` into the user-text cell of the row (F2, as a user opens the cell); the editor is returned.
    QLineEdit* digita(int riga, int colonna, const QString& testo)
    {
        // An editor closed earlier is only deleted from the event loop. Without this flush,
        // findChild could return that old editor instead of the one F2 opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // an editor closed before
        griglia()->setFocus();
        griglia()->setCurrentIndex(griglia()->model()->index(riga, colonna));
        QTest::keyClick(griglia(), Qt::Key_F2);
        // The first QLineEdit under the viewport is the open editor. It is null when F2 opens
        // none, and the callers assert on that.
        auto* editor = griglia()->viewport()->findChild<QLineEdit*>();
        if (editor)
            QTest::keyClicks(editor, testo);
        return editor;
    }
    // Sends Ctrl plus the key to the grid. Extra modifiers such as Shift or Alt are added to show
    // those combinations do nothing.
    void ctrl(Qt::Key tasto, Qt::KeyboardModifiers altri = {})
    {
        QTest::keyClick(griglia(), tasto, Qt::ControlModifier | altri);
    }
    // Each row's four channel flags, A to D, are followed by '|'; for example three rows on A give
    // "X   |X   |X   |".
    QString canali() {
        QString out;
        for (const Riga& r : righe())
            out += r.canali + '|';
        return out;
    }

    DataFolder dati;
    QPointer<FinestraCodici> finestra;
};

}  // namespace

// Columns 1 to 4 are channels A to D. On type 2 (24LC64) any channel toggles. On type 1 (24LC16) a
// row takes one channel, and a code may hold a channel in one location only. A refused switch
// still marks the row DaAggior and the window modified, while clicks on other columns mark
// nothing.
TEST_F(GrigliaTest, DoubleClickOnAChannelSwitchesItByMemoryType)
{
    struct Caso {
        const char* nome;
        int16_t tipo;
        std::vector<Riga> righe;
        int colonna;
        QString canaliDopo;  // of the first row
        bool segnata;        // the row marked DaAggior and the window modified
    };
    // A second location with the same code 555, already holding channel C.
    const Riga altra{2, QStringLiteral("555"), QStringLiteral("  X ")};
    const std::vector<Caso> casi{
        {"24LC64 off to on", 2, {{1, "555", "X   "}}, 2, "XX  ", true},
        {"24LC64 on to off", 2, {{1, "555", "XXXX"}}, 3, "XX X", true},
        {"24LC16 on to off", 1, {{1, "555", " X  "}}, 2, "    ", true},
        {"24LC16 second channel refused, still marked", 1, {{1, "555", " X  "}}, 3, " X  ", true},
        {"24LC16 free channel on", 1, {{1, "555", "    "}}, 3, "  X ", true},
        {"24LC16 same code on that channel elsewhere", 1, {{1, "555", "    "}, altra}, 3, "    ", true},
        {"24LC16 same code on another channel elsewhere", 1, {{1, "555", "    "}, altra}, 4, "   X", true},
        {"location column does nothing", 2, {{1, "555", "    "}}, 0, "    ", false},
        {"surname column does nothing", 2, {{1, "555", "    "}}, 8, "    ", false},
        {"code without replacement does nothing", 2, {{1, "555", "    "}}, 5, "    ", false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Each case gets its own file and window, so no state from the previous case carries over.
        apri(caso.tipo, caso.righe);
        doppioClic(0, caso.colonna);
        EXPECT_EQ(righe().at(0).canali, caso.canaliDopo);
        EXPECT_EQ(righe().at(0).daAggior, caso.segnata);
        EXPECT_EQ(finestra->Lista.Modificato, caso.segnata);
        // For a channel column the cell must show that channel's flag after the click. For any
        // other column the cell is compared with itself, so only channel columns are checked here.
        EXPECT_EQ(griglia()->model()->index(0, caso.colonna).data().toString(),
                  caso.colonna >= 1 && caso.colonna <= 4 ? QString(caso.canaliDopo.at(caso.colonna - 1)) : griglia()->model()->index(0, caso.colonna).data().toString());
        // Frees the window before the next case. The QPointer goes null, so TearDown does not
        // delete it twice.
        delete finestra.data();
    }
}

TEST_F(GrigliaTest, TwoClicksInA24LC16ListMoveTheChannelAndTheCodeOrderedViewFollows)
{
    // Both locations hold code 555 on a 24LC16 list. Moving channel B from location 1 to location
    // 2 works only if each click sees the row the previous click changed.
    apri(1, {{1, "555", " X  "}, {2, "555", "    "}});
    doppioClic(0, 2);  // B off on location 1
    doppioClic(1, 2);  // B on for location 2: the view sees location 1 no longer holds it
    EXPECT_EQ(canali(), QStringLiteral("    | X  |"));
    doppioClic(0, 2);  // and now location 1 cannot take B back
    EXPECT_EQ(canali(), QStringLiteral("    | X  |"));
}

// Location 2 is free but carries the surname "*ROSSI". Filling it through the dialog must keep
// that surname and set only the code, the channel and DaAggior.
TEST_F(GrigliaTest, FreeLocationOpensTheSingleCodeDialogAndItsCodeComesBack)
{
    apri(1, {{1, "700", "X   "}, {2, CodiceVuoto, "    ", "*ROSSI"}, {3, "701", " X  "}});
    // The LocazioniLibere signal should fire once, when the dialog's code is written, with the new
    // count of free locations.
    QSignalSpy libere(griglia(), &GrigliaCodici::LocazioniLibere);
    doppioClic(1, 9);  // any column of a free row
    QPointer<frmMemCod> dlg = finestra->dialoghi->objMemCod;
    ASSERT_TRUE(dlg && dlg->isVisible());
    EXPECT_EQ(dlg->LocMem, 2);
    EXPECT_FALSE(finestra->formEnabled());
    // The dialog opens 300 twips below the window's top edge and centred on it horizontally,
    // within one pixel.
    EXPECT_EQ(dlg->windowRect().top() - finestra->windowRect().top(), ui::TwipsToPx(300));
    EXPECT_NEAR(dlg->windowRect().center().x(), finestra->windowRect().center().x(), 1);

    QTest::keyClicks(dlg->txtCodPart, QStringLiteral("701"));
    dlg->ckCh[1]->click();  // B: 701 holds it at location 3
    // With channel B ticked the other channel boxes are disabled, since a 24LC16 row takes only
    // one channel.
    EXPECT_FALSE(dlg->ckCh[2]->isEnabled());
    {
        // 701 already holds B at location 3, so OK must show the exclamation box and leave the
        // dialog open for another choice.
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgCodiceGiaInLista);
        dlg->cmdOK->click();
        EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::Exclamation);
    }
    // Unticks B, which enables the other channels again, so D can be ticked.
    dlg->ckCh[1]->click();
    dlg->ckCh[3]->click();  // D
    dlg->cmdOK->click();
    EXPECT_TRUE(finestra->formEnabled());
    EXPECT_TRUE(finestra->Lista.Modificato);
    EXPECT_EQ(righe().at(1), (Riga{2, "701", "   X", "*ROSSI", {}, {}, 0, true}));
    ASSERT_EQ(libere.size(), 1);
    // With three rows and none free, 297 matches the ContaLocLibere arithmetic below for a
    // 300-location list: 300 - 3 + 0.
    EXPECT_EQ(libere.at(0).at(0).toInt(), 297);
    EXPECT_EQ(griglia()->model()->index(1, GrigliaCodici::colCodTrasm).data().toString(), QStringLiteral("701"));
}

// Row 1 carries "+" and the replaced code "123456" in its last fields; row 2 has none. Only a
// double click on row 1's code column opens the frmOldTx window.
TEST_F(GrigliaTest, ReplacedCodeShowsInItsWindowUntilItsCloseBox)
{
    apri(2, {{1, "800", "X   ", {}, {}, {}, 0, false, {}, "+", "123456"}, {2, "801", "X   "}});
    doppioClic(1, GrigliaCodici::colCodTrasm);
    // A code without a replacement opens no dialog.
    EXPECT_FALSE(finestra->dialoghi->objOldTx);
    doppioClic(0, GrigliaCodici::colCodTrasm);
    QPointer<frmOldTx> dlg = finestra->dialoghi->objOldTx;
    ASSERT_TRUE(dlg && dlg->isVisible());
    EXPECT_EQ(dlg->lblOldTx->text(), QStringLiteral("123456"));
    EXPECT_EQ(dlg->windowTitle(), capCodiceSostituito);
    EXPECT_FALSE(finestra->formEnabled());
    // closeBox returns true and re-enables the window. Looking at the old code does not mark the
    // list modified.
    EXPECT_TRUE(dlg->closeBox());
    EXPECT_TRUE(finestra->formEnabled());
    EXPECT_FALSE(finestra->Lista.Modificato);
}

TEST_F(GrigliaTest, TypedUserTextIsCutAtFifteenAndDoesNotMarkTheLocation)
{
    apri(2, {{1, "900", "X   "}});
    griglia()->setFocus();
    griglia()->setCurrentIndex(griglia()->model()->index(0, GrigliaCodici::colCogUte));
    QTest::keyClick(griglia(), Qt::Key_F2);
    auto* editor = griglia()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    // Twenty characters are typed, but the editor accepts only the first fifteen.
    QTest::keyClicks(editor, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(editor->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor hands its text over from the event loop
    EXPECT_EQ(righe().at(0).cog, QStringLiteral("ABCDEFGHIJKLMNO"));
    // The user text is stored and the list is marked modified, but the row is not marked DaAggior.
    // This differs from a channel change, which does mark it.
    EXPECT_FALSE(righe().at(0).daAggior);
    EXPECT_TRUE(finestra->Lista.Modificato);
}

// On a type 1 list a channel header click selects nothing, so Ctrl+Del changes no row. On type 2
// the code column cannot be selected, while channel D can, and a double click on a cell drops that
// selection.
TEST_F(GrigliaTest, ColumnSelectionOnlySurvivesForOneChannelOfA24LC64List)
{
    apri(1, RigheSemplici(3));
    clicIntestazione(2);
    EXPECT_EQ(griglia()->ColonnaSel, -1);
    EXPECT_TRUE(griglia()->selectionModel()->selectedColumns().isEmpty());
    ctrl(Qt::Key_Delete);
    EXPECT_EQ(canali(), QStringLiteral("X   |X   |X   |"));
    delete finestra.data();

    apri(2, RigheSemplici(3));
    clicIntestazione(GrigliaCodici::colCodTrasm);
    EXPECT_EQ(griglia()->ColonnaSel, -1);
    clicIntestazione(4);
    EXPECT_EQ(griglia()->ColonnaSel, 4);
    EXPECT_EQ(griglia()->selectionModel()->selectedColumns().size(), 1);
    doppioClic(0, 8);  // a cell: the column is no longer selected
    EXPECT_EQ(griglia()->ColonnaSel, -1);
}

// Only plain Ctrl+Del and Ctrl+Ins act on the selected channel. Ctrl+Del clears D on every row,
// free location 2 included. Ctrl+Ins sets D only on rows with a code, so location 2 stays blank.
TEST_F(GrigliaTest, FillAndClearWorkOnTheWholeChannel)
{
    apri(2, {{1, "10", "   X"}, {2, CodiceVuoto, "   X"}, {3, "12", "    "}});
    clicIntestazione(4);
    // The Shift and Alt forms of Ctrl+Del must change nothing and leave the list unmodified.
    ctrl(Qt::Key_Delete, Qt::ShiftModifier);
    ctrl(Qt::Key_Delete, Qt::AltModifier);
    EXPECT_EQ(canali(), QStringLiteral("   X|   X|    |"));
    EXPECT_FALSE(finestra->Lista.Modificato);
    ctrl(Qt::Key_Delete);
    EXPECT_EQ(canali(), QStringLiteral("    |    |    |"));
    for (const Riga& r : righe())
        EXPECT_TRUE(r.daAggior) << r.loc;  // free rows too
    ctrl(Qt::Key_Insert);
    EXPECT_EQ(canali(), QStringLiteral("   X|    |   X|"));
    EXPECT_TRUE(finestra->Lista.Modificato);
    EXPECT_EQ(griglia()->model()->index(2, 4).data().toString(), QStringLiteral("X"));
    // The column stays selected after a command, so a user can give several commands on it in a
    // row.
    EXPECT_EQ(griglia()->ColonnaSel, 4);  // the selection stays for the next command
}

// Paste copies the copied channel's flag onto the selected channel row by row, clearing where the
// source is blank. Worked case: copy A (X, blank, X) onto B turns " X  " into "    " and "X X "
// into "XXX ". Cut clears the source column and makes it the one copied.
TEST_F(GrigliaTest, CopyCutAndPasteLayTheColumnRowByRow)
{
    apri(2, {{1, "10", "X   "}, {2, "11", " X  "}, {3, "12", "X X "}});
    // With nothing copied and no column selected, paste is a no-op.
    ctrl(Qt::Key_V);  // nothing copied yet
    clicIntestazione(1);
    // Pasting onto the same column A that is about to be copied leaves every row as it was.
    ctrl(Qt::Key_V);
    EXPECT_EQ(canali(), QStringLiteral("X   | X  |X X |"));
    ctrl(Qt::Key_C);
    // Copying alone writes nothing, so the list stays unmodified.
    EXPECT_FALSE(finestra->Lista.Modificato);
    clicIntestazione(2);
    ctrl(Qt::Key_V);
    EXPECT_EQ(canali(), QStringLiteral("XX  |    |XXX |"));
    clicIntestazione(4);
    ctrl(Qt::Key_V);
    EXPECT_EQ(canali(), QStringLiteral("XX X|    |XXXX|"));
    ctrl(Qt::Key_X);  // cut D: the clipboard now holds D
    EXPECT_EQ(canali(), QStringLiteral("XX  |    |XXX |"));
    clicIntestazione(3);
    ctrl(Qt::Key_V);
    EXPECT_EQ(canali(), QStringLiteral("XXX |    |XXX |"));
    // Once ColonnaCopiata is false, Ctrl+V must do nothing even with a column selected.
    griglia()->ColonnaCopiata = false;  // as a window does when a dialog can change the rows
    clicIntestazione(1);
    ctrl(Qt::Key_V);
    EXPECT_EQ(canali(), QStringLiteral("XXX |    |XXX |"));
}

// With no rows, clearing and copying channel D change nothing, and the copy does not count as
// done.
TEST_F(GrigliaTest, ColumnCommandsOnAnEmptyListChangeNothing)
{
    apri(2, {});
    int16_t d = 4;
    griglia()->CancellaColonna(d);
    griglia()->CopiaColonna(d);
    EXPECT_FALSE(griglia()->ColonnaCopiata);
    EXPECT_FALSE(finestra->Lista.Modificato);
}

// A row counts as free when its code is empty or "0"; here three of four rows qualify.
// LocazioniLibere is the capacity minus the rows plus the free ones: 300 - 4 + 3 = 299, 1000 - 0 +
// 0 = 1000, and 300 - 10 + 2 = 292.
TEST(ContaLocLibere, CountsRowsWithoutACodeAboveZero)
{
    DataFolder dati;
    const QString file = dati.archivi(QStringLiteral("Dati.$$$"));
    ScriviCodici(file, {{1, "123"}, {2, CodiceVuoto}, {3, "0"}, {4, CodiceVuoto}});
    ListaCodici lista;
    lista.Apri(file, 1, 300);
    EXPECT_EQ(ContaLocLibere(*lista.RsCodTrasm), 3);
    // Counting walks the recordset to its end and leaves it there.
    EXPECT_TRUE(lista.RsCodTrasm->eof());
    EXPECT_EQ(lista.LocazioniLibere(), 299);
    lista.Chiudi();

    ScriviCodici(file, {});
    lista.Apri(file, 2, 1000);
    EXPECT_EQ(ContaLocLibere(*lista.RsCodTrasm), 0);
    EXPECT_EQ(lista.LocazioniLibere(), 1000);
    lista.Chiudi();

    auto dieci = RigheSemplici(10);
    dieci[3].cod = dieci[7].cod = CodiceVuoto;
    ScriviCodici(file, dieci);
    lista.Apri(file, 1, 300);
    EXPECT_EQ(lista.LocazioniLibere(), 292);
    lista.Chiudi();
}

// After the SQLite connection is made query-only, both the Ctrl+Ins fill and the channel double
// click fail. Each failure is reported in its own box with no icon, and the window stays open.
TEST_F(GrigliaTest, AWorkingCopyThatCannotBeWrittenIsReportedAndTheGridGoesOn)
{
    apri(2, RigheSemplici(2));
    clicIntestazione(2);
    finestra->Lista.DbLavoro->execute("PRAGMA query_only = ON");  // as when the file can no longer be written
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK).expect(ui::Answer::OK);
    ctrl(Qt::Key_Insert);
    doppioClic(0, 3);
    EXPECT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::None);
    EXPECT_TRUE(finestra->isVisible());
}

// The same three rows are opened under each window's rules. A coded row, a free row and a row with
// a replaced code show which clicks, dialogs and column commands each window allows. Only the
// installation view reports a typed note it could not write.
TEST_F(GrigliaTest, EachWindowsRulesDecideWhatTheClicksAndColumnKeysDo)
{
    struct Caso {
        const char* nome;
        RegoleGriglia regole;
        int16_t tipo;
        bool commuta;          // a click on channel A of a coded row switches it
        bool codiceSingolo;    // a click on a free row opens the single-code dialog
        bool colonne;          // Ctrl+Ins on a whole channel D fills it
        QString primaColonna;  // heading of the location column
        bool erroreMostrato;   // a typed row that cannot be written is reported
    };
    const std::vector<Caso> casi{
        {"memory window", RegoleGriglia::MemoriaPalmare(), 2, true, true, true, "Locazione Memoria", false},
        {"installation editor", RegoleGriglia::EditorInstallazione(), 2, true, true, true, "Locazione Memoria", false},
        {"installation view", RegoleGriglia::VisualizzaInstallazione(), 2, false, false, false, "Locazione Memoria", true},
        {"installers' list", RegoleGriglia::ListaManutentori(), 3, true, false, true, "Numero", false},
        {"memory window on a 24LC16 list: no column commands", RegoleGriglia::MemoriaPalmare(), 1, true, true, false,
         "Locazione Memoria", false},
    };
    // Location 3 has a code with no channels and the replaced code "123456". It is both the target
    // of the channel D fill and the row whose old code is shown.
    const Riga sostituto{3, "800", "    ", {}, {}, {}, 0, false, {}, "+", "123456"};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        apri(caso.tipo, {{1, "555", "X   "}, {2, CodiceVuoto}, sostituto}, caso.regole);
        EXPECT_EQ(griglia()->model()->headerData(0, Qt::Horizontal).toString(), caso.primaColonna);

        doppioClic(0, 1);
        EXPECT_EQ(righe().at(0).canali, caso.commuta ? QStringLiteral("    ") : QStringLiteral("X   "));
        EXPECT_EQ(righe().at(0).daAggior, caso.commuta);

        doppioClic(1, 9);
        EXPECT_EQ(bool(finestra->dialoghi->objMemCod), caso.codiceSingolo);
        EXPECT_EQ(finestra->formEnabled(), !caso.codiceSingolo);
        // Closes the single-code dialog so the window is enabled again for the clicks that follow.
        if (finestra->dialoghi->objMemCod)
            finestra->dialoghi->objMemCod->closeBox();

        doppioClic(2, GrigliaCodici::colCodTrasm);  // the replaced code shows in every window
        ASSERT_TRUE(finestra->dialoghi->objOldTx);
        EXPECT_EQ(finestra->dialoghi->objOldTx->lblOldTx->text(), QStringLiteral("123456"));
        finestra->dialoghi->objOldTx->closeBox();
        EXPECT_TRUE(finestra->formEnabled());

        clicIntestazione(4);
        EXPECT_EQ(griglia()->ColonnaSel, caso.colonne ? 4 : -1);
        ctrl(Qt::Key_Insert);
        // When column commands are allowed, Ctrl+Ins sets D on location 3, which has a code. When
        // they are not, the row keeps no channels.
        EXPECT_EQ(righe().at(2).canali, caso.colonne ? QStringLiteral("   X") : QStringLiteral("    "));

        // From here every write to the working copy fails, so the typed note below cannot be
        // saved.
        finestra->Lista.DbLavoro->execute(QStringLiteral("PRAGMA query_only = ON"));  // the working copy takes no more writes
        ui::MsgBoxScript boxes;
        if (caso.erroreMostrato)
            boxes.expect(ui::Answer::OK);
        QLineEdit* editor = digita(0, GrigliaCodici::colNote, QStringLiteral("cancello"));
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.shown().size(), caso.erroreMostrato ? 1u : 0u);
        delete finestra.data();
    }
}

// The notice shows only when a character beyond the fifteenth is refused. Any later edit to the
// text, or moving the current cell, clears it. Worked case: backspace leaves 14 characters, "O"
// makes 15, and "P" is refused again, so the notice returns.
TEST_F(GrigliaTest, ACutUserTextIsToldInTheWindowsNoticeUntilTheNextChangeOrMove)
{
    apri(2, {{1, "900", "X   "}, {2, "901", "X   "}});
    QLabel* avviso = finestra->lblMessage;
    QLineEdit* editor = digita(0, GrigliaCodici::colNomeUte, QStringLiteral("ABCDEFGHIJKLMNO"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(avviso->text().isEmpty());
    QTest::keyClicks(editor, QStringLiteral("P"));  // the sixteenth character
    EXPECT_EQ(editor->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
    // The notice text is the language 1 wording, which is also the value of msgMax15Caratteri
    // compared below.
    EXPECT_EQ(avviso->text(), QStringLiteral("MAX 15 car.!"));
    EXPECT_TRUE(avviso->isVisible());
    QTest::keyClick(editor, Qt::Key_Backspace);  // any change clears it
    EXPECT_TRUE(avviso->text().isEmpty());
    QTest::keyClicks(editor, QStringLiteral("OP"));
    EXPECT_EQ(avviso->text(), msgMax15Caratteri);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(righe().at(0).nome, QStringLiteral("ABCDEFGHIJKLMNO"));
    griglia()->setCurrentIndex(griglia()->model()->index(1, GrigliaCodici::colNote));  // a move clears it
    EXPECT_TRUE(avviso->text().isEmpty());

    // A window without a notice label only cuts.
    griglia()->Avviso = nullptr;
    // With Avviso cleared, typing 16 characters is still cut to 15, and the notice label is left
    // empty.
    editor = digita(1, GrigliaCodici::colNote, QStringLiteral("1234567890123456"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("123456789012345"));
    EXPECT_TRUE(avviso->text().isEmpty());
}
