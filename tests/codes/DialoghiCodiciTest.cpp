// The code-list dialogs opened over any window with a code grid (here the installers' list kind,
// memory type 3): each takes the window's list, holds the window until it closes, and what it
// reports reaches the grid.
#include "codes/DialoghiCodici.h"
#include "codes/frmAddCod.h"
#include "codes/frmElimCod.h"
#include "codes/frmMemCod.h"
#include "core/BasLingua.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each test builds a FinestraCodici on a code list written to Dati.$$$ in a fresh DataFolder. The
// window is held by a QPointer, so the fixture sees a null pointer once the window has deleted
// itself.
class DialoghiTest : public ::testing::Test {
protected:
    void SetUp() override { ImpostaLingua(1); }
    // Deleting through a null QPointer does nothing, so this works whether or not the test already
    // closed the window. Flushing deferred deletes afterwards removes any object queued with
    // deleteLater before the next test starts.
    void TearDown() override
    {
        delete finestra.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The rows are written to the file before the window is built on that same path, and the
    // window is then shown.
    void apri(int16_t tipo, const std::vector<Riga>& righe, RegoleGriglia regole)
    {
        ScriviCodici(lavoro(), righe);
        finestra = new FinestraCodici(lavoro(), tipo, std::move(regole));
        finestra->Show();
    }
    QString lavoro() const { return dati.archivi(QStringLiteral("Dati.$$$")); }
    DialoghiCodici* dialoghi() { return finestra->dialoghi; }

    DataFolder dati;
    QPointer<FinestraCodici> finestra;
};

}  // namespace

// With two rows in use and two codes added, the grid holds 4 rows and the free-location count is
// 1000 - 4 = 996, which is MaxCod less the rows in use.
TEST_F(DialoghiTest, AddAndDeleteTakeTheWindowsListAndGiveTheWindowBack)
{
    apri(3, {{1, "10", "X   "}, {2, "11", "X   "}}, RegoleGriglia::ListaManutentori());
    QSignalSpy libere(finestra->dbgrdDati, &GrigliaCodici::LocazioniLibere);
    QSignalSpy aggiunti(dialoghi(), &DialoghiCodici::CodiciAggiunti);
    // ColonnaCopiata is set just before opening so the test can see that opening a dialog clears
    // it.
    finestra->dbgrdDati->ColonnaCopiata = true;
    dialoghi()->ApriAddCod();
    QPointer<frmAddCod> add = dialoghi()->objAddCod;
    ASSERT_TRUE(add && add->isVisible());
    EXPECT_EQ(add->TipoMem, 3);
    EXPECT_EQ(add->MaxCod, 1000);
    EXPECT_EQ(add->FileName, lavoro());
    EXPECT_EQ(add->IdKey, -1);
    EXPECT_FALSE(finestra->formEnabled());
    EXPECT_FALSE(finestra->dbgrdDati->ColonnaCopiata);
    QTest::keyClicks(add->txtNumTrasm, QStringLiteral("2"));
    QTest::keyClicks(add->txtCodPart, QStringLiteral("20"));
    add->cmdOK->click();
    EXPECT_TRUE(finestra->formEnabled());
    EXPECT_TRUE(finestra->Lista.Modificato);
    EXPECT_EQ(finestra->dbgrdDati->model()->rowCount(), 4);
    ASSERT_EQ(libere.size(), 1);
    EXPECT_EQ(libere.at(0).at(0).toInt(), 996);
    EXPECT_EQ(aggiunti.size(), 1);

    // Modificato is reset so the test can see that cancelling the delete dialog leaves it false.
    finestra->Lista.Modificato = false;
    finestra->dbgrdDati->ColonnaCopiata = true;
    dialoghi()->ApriElimCod();
    QPointer<frmElimCod> elim = dialoghi()->objElimCod;
    ASSERT_TRUE(elim && elim->isVisible());
    EXPECT_EQ(elim->MemType, 3);
    EXPECT_FALSE(finestra->dbgrdDati->ColonnaCopiata);
    elim->cmdAnnulla->click();
    EXPECT_TRUE(finestra->formEnabled());
    EXPECT_FALSE(finestra->Lista.Modificato);
    // Cancelling sends no new free-location count, so the spy still holds the single count sent by
    // the add.
    EXPECT_EQ(libere.size(), 1);
}

// Each case closes the window's own database before pressing OK, so refreshing the grid fails. The
// add-codes path then closes the window, while the single-code path keeps it loaded. In both paths
// the code is written to the file.
TEST_F(DialoghiTest, AListThatCannotBeRefreshedClosesTheWindowOnlyAfterAddingCodes)
{
    struct Caso {
        const char* nome;
        bool chiude;
    };
    for (const Caso& caso : {Caso{"add codes", true}, Caso{"single code", false}}) {
        SCOPED_TRACE(caso.nome);
        // Location 2 holds the empty code, so it is free. Both the add dialog and the single-code
        // dialog put code 30 there.
        apri(2, {{1, "10", "X   "}, {2, CodiceVuoto}}, RegoleGriglia::EditorInstallazione());
        QLineEdit* codice = nullptr;
        QPushButton* ok = nullptr;
        if (caso.chiude) {
            dialoghi()->ApriAddCod();
            QTest::keyClicks(dialoghi()->objAddCod->txtNumTrasm, QStringLiteral("1"));
            codice = dialoghi()->objAddCod->txtCodPart;
            ok = dialoghi()->objAddCod->cmdOK;
        } else {
            dialoghi()->ApriMemCod(2);
            dialoghi()->objMemCod->ckCh[0]->click();
            codice = dialoghi()->objMemCod->txtCodPart;
            ok = dialoghi()->objMemCod->cmdOK;
        }
        QTest::keyClicks(codice, QStringLiteral("30"));
        finestra->Lista.DbLavoro->close();  // the window's list can no longer be read
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        ok->click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::None);
        // The engine's own words never reach the user: the program's do.
        EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("Errore imprevisto")))
            << boxes.shown().at(0).text.toStdString();
        EXPECT_EQ(finestra->isLoaded(), !caso.chiude);
        EXPECT_EQ(LeggiCodici(lavoro()).at(1).cod, QStringLiteral("30"));  // the dialog's work stays
        // Deferred deletes are flushed first, then the window is deleted if it still exists, so
        // the next pass can reuse finestra.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete finestra.data();
    }
}
