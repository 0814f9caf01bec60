// The delete-codes dialog: the range checks, blanking and compacting as the working copy shows
// them, the virtual-code question, the typing filter and the ways it closes.
#include "codes/frmElimCod.h"
#include "core/BasLingua.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// apri unloads any dialog still open and clears esiti before writing the rows, so each case sees
// only its own report. TearDown unloads the last dialog and flushes deferred deletes.
class ElimCodTest : public ::testing::Test {
protected:
    void SetUp() override { ImpostaLingua(1); }
    void TearDown() override
    {
        if (dlg)
            dlg->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmElimCod* apri(int16_t tipo, const std::vector<Riga>& righe)
    {
        if (dlg)
            dlg->Unload();
        esiti.clear();
        ScriviCodici(file(), righe);
        dlg = new frmElimCod;
        dlg->FileName = file();
        dlg->MemType = tipo;
        QObject::connect(dlg, &frmElimCod::Chiudi, [this](int16_t& modal) { esiti.push_back(modal); });
        dlg->Show();
        return dlg;
    }
    // Types the range as the user does and presses OK.
    void elimina(const QString& da, const QString& a, bool compatta = false)
    {
        // The boxes are emptied and then typed into key by key, so the same filter and checks
        // apply as for a user.
        dlg->txtLocIn->clear();
        dlg->txtLocFine->clear();
        QTest::keyClicks(dlg->txtLocIn, da);
        QTest::keyClicks(dlg->txtLocFine, a);
        dlg->chkCompatta->setChecked(compatta);
        dlg->cmdOK->click();
    }
    QString file() const { return dati.archivi(QStringLiteral("Dati.$$$")); }
    // A location counts as free when its row holds CodiceVuoto.
    std::vector<int> locazioniLibere()
    {
        std::vector<int> libere;
        for (const Riga& r : LeggiCodici(file()))
            if (r.cod == CodiceVuoto)
                libere.push_back(r.loc);
        return libere;
    }

    DataFolder dati;
    QPointer<frmElimCod> dlg;
    std::vector<int16_t> esiti;
};

// Ten rows, codes 1001..1010, with the listed locations free.
std::vector<Riga> DieciConLibere(std::initializer_list<int> libere)
{
    // Location n is at index n - 1, so DieciConLibere({8, 9, 10}) frees the last three of the ten
    // rows.
    auto righe = RigheSemplici(10);
    for (int loc : libere)
        righe[size_t(loc - 1)] = Riga{loc, CodiceVuoto};
    return righe;
}

std::vector<int> Locazioni(const std::vector<Riga>& righe)
{
    std::vector<int> locs;
    for (const Riga& r : righe)
        locs.push_back(r.loc);
    return locs;
}

}  // namespace

TEST_F(ElimCodTest, RangesBlankOrCompactTheList)
{
    struct Caso {
        const char* nome;
        int16_t tipo;
        std::vector<Riga> lista;
        QString da, a;
        bool compatta;
        std::vector<int> locazioni;  // the rows left
        std::vector<int> libere;     // of which free
    };
    // The cases trace blanking and compacting. With 8-10 free, blanking 5-7 leaves nothing after
    // code 4, so the list is cut to 1..4. Blanking 5-7 of ten used rows keeps them as free rows.
    // Compacting 3-5 of ten leaves 7 rows. Kind 3 removes rows even without compacting.
    const std::vector<Caso> casi{
        {"one location", 2, RigheSemplici(5), "3", "3", false, {1, 2, 3, 4, 5}, {3}},
        {"tail trimmed back to the last code", 2, DieciConLibere({8, 9, 10}), "5", "7", false, {1, 2, 3, 4}, {}},
        {"free rows before the last code stay", 2, RigheSemplici(10), "5", "7", false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {5, 6, 7}},
        {"trimming also takes free rows before the range", 1, DieciConLibere({7}), "8", "10", false,
         {1, 2, 3, 4, 5, 6}, {}},
        {"compacting renumbers", 2, RigheSemplici(10), "3", "5", true, {1, 2, 3, 4, 5, 6, 7}, {}},
        {"installers' list always compacts", 3, RigheSemplici(6), "2", "2", false, {1, 2, 3, 4, 5}, {}},
        {"compacting up to the last row", 2, RigheSemplici(10), "8", "10", true, {1, 2, 3, 4, 5, 6, 7}, {}},
        {"compacting the last row alone", 1, RigheSemplici(3), "3", "3", true, {1, 2}, {}},
        {"compacting the whole list", 2, RigheSemplici(4), "1", "4", true, {}, {}},
        {"installers' list: the last one", 3, RigheSemplici(2), "2", "2", false, {1}, {}},
        {"installers' list: every one", 3, RigheSemplici(3), "1", "3", false, {}, {}},
        {"blanking up to the last row", 2, RigheSemplici(5), "4", "5", false, {1, 2, 3}, {}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        apri(caso.tipo, caso.lista);
        elimina(caso.da, caso.a, caso.compatta);
        EXPECT_EQ(esiti, std::vector<int16_t>{1});
        EXPECT_FALSE(dlg && dlg->isLoaded());
        EXPECT_EQ(Locazioni(LeggiCodici(file())), caso.locazioni);
        EXPECT_EQ(locazioniLibere(), caso.libere);
    }
}

TEST_F(ElimCodTest, CompactingMarksOnlyTheRowsThatMoved)
{
    apri(2, RigheSemplici(10));
    elimina("3", "5", true);
    const auto righe = LeggiCodici(file());
    ASSERT_EQ(righe.size(), 7u);
    EXPECT_EQ(righe[0], (Riga{1, "1001", "X   "}));
    EXPECT_EQ(righe[1], (Riga{2, "1002", "X   "}));
    // Rows after the range move up three places, so for i = 2 the code 1006 now sits at location
    // 3. Only the moved rows get the mark true, and rows 1 and 2 stay as they were.
    for (int i = 2; i < 7; ++i)
        EXPECT_EQ(righe[size_t(i)], (Riga{i + 1, QString::number(1004 + i), "X   ", {}, {}, {}, 0, true}));
}

TEST_F(ElimCodTest, BlankedLocationKeepsATraceOfItsTexts)
{
    // Row 1 is virtual, so deleting 1-2 asks the question, which is answered Yes. Row 2 is already
    // free and is blanked again.
    apri(2, {{1, "777", "XX X", "ABCDEFGHIJKLMNO", "Mario", {}, 9, false, "X", "+", "555", "X"},
             {2, CodiceVuoto, "    ", "*Rossi"},
             {3, "888", "X   "}});
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::Yes, QStringLiteral("Sono stati selezionati dei codici virtuali!"));
    elimina("1", "2");
    EXPECT_EQ(esiti, std::vector<int16_t>{1});
    const auto righe = LeggiCodici(file());
    ASSERT_EQ(righe.size(), 3u);
    // The location keeps its number, its virtual and installers' marks; the note had no text.
    EXPECT_EQ(righe[0], (Riga{1, CodiceVuoto, "    ", "*ABCDEFGHIJKLMN", "*Mario", "*", 0, true, "X", {}, {}, "X"}));
    // Blanking prefixes each text with "*". Here "ABCDEFGHIJKLMNO" keeps 15 characters and loses
    // its last one, and an already free row gains a second "*".
    EXPECT_EQ(righe[1], (Riga{2, CodiceVuoto, "    ", "**Rossi", "*", "*", 0, true}));  // a free row again
    auto db = dao::Database::open(file());
    EXPECT_EQ(db->scalar("SELECT ChA || ChB || '|' || CHG || CodiceCHG FROM Codici WHERE LocMem = 1").toString(),
              QStringLiteral("|"));  // empty texts, not blanks
}

TEST_F(ElimCodTest, EveryLocationBlankedLeavesAnEmptyList)
{
    apri(1, RigheSemplici(4));
    // The All button fills the range from 1 to the row count.
    dlg->cmdTutte->click();
    EXPECT_EQ(dlg->txtLocIn->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg->txtLocFine->text(), QStringLiteral("4"));
    dlg->cmdOK->click();
    EXPECT_EQ(esiti, std::vector<int16_t>{1});
    // Blanking every location leaves nothing before the first free row, so the list ends empty.
    EXPECT_TRUE(LeggiCodici(file()).empty());

    apri(2, {});
    dlg->txtLocIn->setText(QStringLiteral("2"));
    // On an empty list, All changes neither box.
    dlg->cmdTutte->click();  // an empty list has nothing to offer
    EXPECT_EQ(dlg->txtLocIn->text(), QStringLiteral("2"));
    EXPECT_TRUE(dlg->txtLocFine->text().isEmpty());
}

TEST_F(ElimCodTest, RefusedRangesChangeNothing)
{
    struct Caso {
        int16_t tipo;
        QString da, a;
        const QString& avviso;
        bool suInizio;  // the notice points at the first box
    };
    // With five rows, a start of 7 or an end of 9 falls outside the list. Kind 3 uses its own
    // wording for the same checks.
    const std::vector<Caso> casi{
        {2, "", "3", msgNumLocazioneZero, true},
        {2, "2", "0", msgNumLocazioneZero, false},
        {2, "4", "3", msgLocPartenzaMinore, true},
        {2, "7", "8", msgLocPartenzaInesistente, true},
        {2, "2", "9", msgLocArrivoInesistente, false},
        {3, "0", "3", msgNumManutentoreZero, true},
        {3, "4", "3", msgNumPartenzaMinore, true},
        {3, "7", "8", msgNumPartenzaInesistente, true},
        {3, "2", "9", msgNumArrivoInesistente, false},
    };
    const auto lista = RigheSemplici(5);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.avviso.toStdString() + " " + caso.da.toStdString() + "-" + caso.a.toStdString());
        apri(caso.tipo, lista);
        elimina(caso.da, caso.a);
        EXPECT_EQ(dlg->lblMessage->text(), caso.avviso);
        QLineEdit* box = caso.suInizio ? dlg->txtLocIn : dlg->txtLocFine;
        // The refused box has its whole text selected, so typing replaces it.
        EXPECT_EQ(box->selectedText(), box->text());
        EXPECT_TRUE(esiti.empty());
        EXPECT_TRUE(dlg->isLoaded());
        EXPECT_EQ(LeggiCodici(file()), lista);
    }
}

TEST_F(ElimCodTest, VirtualCodesAreDeletedOnlyAfterYes)
{
    auto lista = RigheSemplici(5);
    // Location 4 is virtual, so a range that covers it asks before deleting.
    lista[3].virt = QStringLiteral("X");
    apri(2, lista);
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::No, msgCodiciVirtualiSelezionati);
        // Answering No leaves the dialog open with the range still typed and the list untouched.
        elimina("3", "5", true);
        EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::Question);
    }
    EXPECT_TRUE(esiti.empty());
    EXPECT_TRUE(dlg->isLoaded());
    EXPECT_EQ(dlg->txtLocIn->text(), QStringLiteral("3"));
    EXPECT_EQ(LeggiCodici(file()), lista);

    // Compacting 1-3 of five rows leaves 2.
    elimina("1", "3", true);  // the virtual code lies outside: no question
    EXPECT_EQ(esiti, std::vector<int16_t>{1});
    EXPECT_EQ(LeggiCodici(file()).size(), 2u);
}

TEST_F(ElimCodTest, TypingKeepsDigitsUpTo1000)
{
    apri(2, RigheSemplici(3));
    // Letters are dropped as they are typed, so "1a0x" gives "10".
    QTest::keyClicks(dlg->txtLocIn, QStringLiteral("1a0x"));
    EXPECT_EQ(dlg->txtLocIn->text(), QStringLiteral("10"));
    // The fourth digit would make 1001, which exceeds 1000, so it is refused and the notice shows
    // the limit.
    QTest::keyClicks(dlg->txtLocFine, QStringLiteral("1001"));
    EXPECT_EQ(dlg->txtLocFine->text(), QStringLiteral("100"));
    EXPECT_EQ(dlg->lblMessage->text(), QStringLiteral("MAX 1000!!"));
    QTest::keyClick(dlg->txtLocFine, Qt::Key_Backspace);
    EXPECT_TRUE(dlg->lblMessage->text().isEmpty());  // any character key clears the notice
    // Set as a whole, 1000 is within the limit and stays as it is.
    dlg->txtLocFine->setText(QStringLiteral("1000"));
    EXPECT_EQ(dlg->txtLocFine->text(), QStringLiteral("1000"));
}

TEST_F(ElimCodTest, CaptionsFollowTheList)
{
    apri(2, {});
    EXPECT_EQ(dlg->windowTitle(), capEliminazioneCodici);
    EXPECT_EQ(dlg->lblLocIn->text(), capLocazioneDa);
    EXPECT_FALSE(dlg->chkCompatta->isHidden());
    EXPECT_FALSE(dlg->chkCompatta->isChecked());
    // Kind 3 shows the installers' captions and hides the compacting box, because that kind always
    // compacts.
    apri(3, {});
    EXPECT_EQ(dlg->windowTitle(), capEliminazioneManutentori);
    EXPECT_EQ(dlg->cmdTutte->text(), capTuttiManutentori);
    EXPECT_TRUE(dlg->chkCompatta->isHidden());
}

TEST_F(ElimCodTest, CancelEscapeCloseBoxAndAMissingFileReportZero)
{
    apri(2, RigheSemplici(2));
    dlg->cmdAnnulla->click();
    EXPECT_EQ(esiti, std::vector<int16_t>{0});

    apri(2, RigheSemplici(2));
    QTest::keyClick(dlg->txtLocIn, Qt::Key_Escape);
    EXPECT_EQ(esiti, std::vector<int16_t>{0});

    apri(2, RigheSemplici(2));
    // closeBox returns true and reports 0. None of the three ways of closing touches the list.
    EXPECT_TRUE(dlg->closeBox());
    EXPECT_EQ(esiti, std::vector<int16_t>{0});
    EXPECT_EQ(LeggiCodici(file()).size(), 2u);

    esiti.clear();
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK);
    dlg = new frmElimCod;
    // Manca.$$$ is never written, so Show must fail on it. It shows a box and, once pending events
    // run, reports 0 and unloads.
    dlg->FileName = dati.archivi(QStringLiteral("Manca.$$$"));
    dlg->MemType = 2;
    QObject::connect(dlg, &frmElimCod::Chiudi, [this](int16_t& modal) { esiti.push_back(modal); });
    dlg->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(esiti, std::vector<int16_t>{0});
    EXPECT_FALSE(dlg && dlg->isLoaded());
}
