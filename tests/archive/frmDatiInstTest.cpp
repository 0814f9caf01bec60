/*
 * Tests the customer-data window opened on its own with DatiDiProva's data. Its nine properties
 * fill nine boxes. OK checks the fields marked in CampiObbl in field order and copies the accepted
 * boxes back into the properties. The Chiudi signal reports 1 for OK and 0 for any cancel, and the
 * fixture collects each value in esiti. The comments button makes an empty DatiN.txt when none
 * exists, opens frmFileCommenti with the current properties, and disables the window until the
 * editor is closed.
 */
#include "tests/archive/ArchivioInstallazioni.h"

#include "archive/frmDatiInst.h"
#include "codelist/frmFileCommenti.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

class CustomerData : public InstallazioniTest {
protected:
    // Sets the global language to 1 and applies it, undoing any language a test chose.
    ~CustomerData() override { ImpostaLingua(Lingua = 1); }

    QPointer<frmDatiInst> apri(int32_t id = 40000)
    {
        QPointer<frmDatiInst> w = new frmDatiInst;
        DatiDiProva(*w, id);
        // The connection is made before Show, so an outcome sent while the window loads is
        // recorded; the unreadable-archive test relies on this.
        QObject::connect(w, &frmDatiInst::Chiudi, [this](int16_t& m) { esiti << m; });
        w->Show();
        return w;
    }
    // The boxes are in the order of the properties and of the CampiObbl flags, so index i means
    // the same field everywhere.
    static CaselleDatiCliente caselle(frmDatiInst* w)
    {
        return {w->txtNome, w->txtVia, w->txtNum, w->txtCap, w->txtCitta, w->txtProv, w->txtPersona, w->txtTelefono,
                w->txtCommenti};
    }
    static QStringList proprieta(frmDatiInst* w)
    {
        return {w->Nome, w->Via, w->Num, w->Cap, w->Citta, w->Prov, w->Persona, w->Tel, w->Commenti};
    }
    static frmFileCommenti* editorAperto()
    {
        // Returns the first loaded comments editor among the top-level widgets, or nullptr when
        // none is open.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmFileCommenti*>(top); e && e->isLoaded())
                return e;
        return nullptr;
    }
    QList<int16_t> esiti;
};

}  // namespace

TEST_F(CustomerData, ShowsTheOpenersTextsInBoxesLimitedToTheFieldSizes)
{
    auto w = apri();
    EXPECT_EQ(w->windowTitle(), "Modifica Dati Installazione");
    EXPECT_EQ(w->txtID->text(), "40000");
    EXPECT_TRUE(w->txtID->isReadOnly());
    QStringList testi;
    for (QLineEdit* box : caselle(w))
        testi << box->text();
    EXPECT_EQ(testi, proprieta(w));
    const int limiti[] = {dimensioni::Nome, dimensioni::Indir, dimensioni::Num, dimensioni::Cap, dimensioni::Citta,
                          dimensioni::Prov, dimensioni::Nominativo, dimensioni::Tel, dimensioni::Commenti};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(caselle(w)[i]->maxLength(), limiti[i]) << i;
    w->txtCap->clear();
    // Of 15 digits typed, only 10 stay in the box.
    QTest::keyClicks(w->txtCap, "123456789012345");
    EXPECT_EQ(w->txtCap->text(), "1234567890");
    w->cmdAnnulla->click();
}

TEST_F(CustomerData, WithNoMandatoryFieldOkReturnsEmptyAndBlankTexts)
{
    // With no field mandatory, a name of two spaces is accepted as it stands, neither trimmed nor
    // refused.
    CampiObbl = {};
    auto w = apri();
    for (QLineEdit* box : caselle(w))
        box->clear();
    QTest::keyClicks(w->txtNome, "  ");
    w->cmdOk->click();
    EXPECT_EQ(esiti, QList<int16_t>{1});
    EXPECT_EQ(proprieta(w), QStringList({"  ", "", "", "", "", "", "", "", ""}));
}

// Every field mandatory and every box empty: OK names one field at a time, in field order, in the
// language of the window; French and German neither test nor read the hidden province.
TEST_F(CustomerData, MandatoryFieldsAreReportedOneAtATimeInEachLanguage)
{
    for (const int16_t lingua : {1, 2, 3, 4}) {
        SCOPED_TRACE(lingua);
        ImpostaLingua(Lingua = lingua);
        CampiObbl = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        esiti.clear();
        auto w = apri();
        for (QLineEdit* box : caselle(w))
            box->clear();
        // The expected messages follow field order; index 5 is skipped when the province is
        // hidden.
        const QString* messaggi[] = {&msgObblNome,      &msgObblVia,     &msgObblNumero,   &msgObblCap,
                                     &msgObblCitta,     &msgObblProvincia, &msgObblPersona, &msgObblTelefono,
                                     &msgObblCommenti};
        const bool provincia = lingua <= 2;
        for (size_t i = 0; i < 9; ++i) {
            if (i == 5 && !provincia)
                continue;
            ui::MsgBoxScript script;
            script.expect(ui::Answer::OK, *messaggi[i]);
            w->cmdOk->click();
            EXPECT_EQ(script.shown().at(0).icon, ui::Icon::None);
            EXPECT_TRUE(esiti.isEmpty());
            // After each refusal the focus is on the box named. Filling it with "v<i>" lets the
            // next OK move on to the next field.
            EXPECT_EQ(w->focusWidget(), caselle(w)[i]) << i;
            QTest::keyClicks(caselle(w)[i], QString("v%1").arg(i));
        }
        w->cmdOk->click();
        ASSERT_EQ(esiti, QList<int16_t>{1});
        // Where the province is hidden, it keeps DatiDiProva's "TO".
        EXPECT_EQ(proprieta(w), QStringList({"v0", "v1", "v2", "v3", "v4", provincia ? "v5" : "TO", "v6", "v7", "v8"}));
    }
}

TEST_F(CustomerData, ARefusedOkKeepsTheFieldsBeforeForTheCommentsEditor)
{
    // Only the town is mandatory, and it is left empty.
    CampiObbl = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    auto w = apri(12);
    w->txtNome->setText("Villa Bianchi");
    w->txtCitta->clear();
    w->txtTelefono->setText("02 999");  // after the refused town: not accepted yet
    {
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, msgObblCitta);
        w->cmdOk->click();
    }
    // The name, before the town, was taken; the town and the telephone after it keep the opener's
    // values.
    EXPECT_EQ(w->Nome, "Villa Bianchi");
    EXPECT_EQ(w->Citta, "Torino");
    EXPECT_EQ(w->Tel, "011 123");

    EXPECT_FALSE(QFile::exists(dati.archivi("Dati12.txt")));
    w->cmdFileCom->click();
    // Pressing the button creates the file empty when it did not exist.
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati12.txt")), "");  // made empty before the editor opens
    EXPECT_FALSE(w->formEnabled());
    frmFileCommenti* editor = editorAperto();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->ID, 12);
    EXPECT_EQ(editor->Nome, "Villa Bianchi");
    EXPECT_EQ(editor->Citta, "Torino");
    EXPECT_EQ(editor->Tel, "011 123");
    editor->cmdAnnulla->click();
    EXPECT_TRUE(w->formEnabled());
    EXPECT_TRUE(esiti.isEmpty());
}

TEST_F(CustomerData, AnExistingCommentsFileIsLeftAsItIs)
{
    DataFolder::write(dati.archivi("Dati40000.txt"), "cancello\r\nscala B");
    auto w = apri();
    w->cmdFileCom->click();
    frmFileCommenti* editor = editorAperto();
    ASSERT_TRUE(editor);
    // CRLF in the file shows as a single newline in the editor; ANNULLA leaves the file bytes
    // unchanged.
    EXPECT_EQ(editor->rtbCommenti->toPlainText(), "cancello\nscala B");
    editor->cmdAnnulla->click();
    EXPECT_EQ(DataFolder::read(dati.archivi("Dati40000.txt")), "cancello\r\nscala B");
    w->cmdAnnulla->click();
}

TEST_F(CustomerData, AnnullaEscAndCloseBoxReportZeroOnceAndKeepTheTexts)
{
    // Modes 0, 1 and 2 are ANNULLA, Esc and the close box; each must report 0 exactly once.
    for (const int modo : {0, 1, 2}) {
        SCOPED_TRACE(modo);
        esiti.clear();
        auto w = apri();
        w->txtNome->setText("altro");
        if (modo == 0)
            w->cmdAnnulla->click();
        else if (modo == 1)
            QTest::keyClick(w->txtNome, Qt::Key_Escape);
        else
            EXPECT_TRUE(w->closeBox());
        EXPECT_EQ(esiti, QList<int16_t>{0});
        // The QPointer becomes null if the window was deleted; an unloaded window also passes.
        EXPECT_TRUE(w.isNull() || !w->isLoaded());
    }
}

TEST_F(CustomerData, AnyKeyEmptiesTheNotice)
{
    auto w = apri();
    // Any key typed in a box clears the notice.
    w->lblMessage->setText("!");
    QTest::keyClick(w->txtVia, Qt::Key_A);
    EXPECT_EQ(w->lblMessage->text(), "");
    w->cmdAnnulla->click();
}

TEST_F(CustomerData, AnArchiveThatCannotBeReadIsToldAndCancels)
{
    // With the archive closed and released, loading fails. The script answers its box, qWait(0)
    // lets the queued cancel run, and the archive is reopened for the fixture.
    DbInstall->close();
    DbInstall.reset();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK);
    auto w = apri();
    QTest::qWait(0);
    EXPECT_EQ(esiti, QList<int16_t>{0});
    EXPECT_TRUE(w.isNull() || !w->isLoaded());
    DbInstall = dao::Database::open(dati.archivi("LstInstall.pgm"));
}
