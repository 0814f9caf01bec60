// The add-codes dialog: its layout with and without a key, the checks while typing, the checks of
// OK, and what OK writes into the code list and the key's working copy.
#include "codes/frmAddCod.h"
#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

using StatiChiave = QMap<int, QString>;  // Codice -> Stato of Key.$$$

// `n` free codes on the key from `primo` on.
StatiChiave Liberi(int primo, int n)
{
    // Stato "0" marks a free key code. Liberi(7000, 5) gives 7000..7004, all set to "0".
    StatiChiave stati;
    for (int c = primo; c < primo + n; ++c)
        stati[c] = QStringLiteral("0");
    return stati;
}

// esiti collects the modal value that each Chiudi signal carries. The cases expect 0 on cancel and
// on errors, and 1 after an OK that wrote codes.
class AddCodTest : public ::testing::Test {
public:  // the cases' actions reach the dialog through the fixture
    void SetUp() override { ImpostaLingua(1); }

    // Opens the dialog on a list holding `righe`; with `chiave` the key 7 with those codes.
    frmAddCod* apri(int16_t tipo, const std::vector<Riga>& righe, const std::optional<StatiChiave>& chiave = {})
    {
        ScriviCodici(lista(), righe);
        if (chiave)
            ScriviChiave(*chiave);
        dlg = new frmAddCod;
        // Kind 1, which the cases call 24LC16, gets 300 locations and every other kind gets 1000.
        // These are the capacities that the free-location notices count against.
        dlg->MaxCod = tipo == 1 ? 300 : 1000;
        dlg->TipoMem = tipo;
        dlg->FileName = lista();
        // With a key, the dialog gets key 7, a label and the virtual range 7000-7099. Without one,
        // every key field is -1 or empty, which hides the key frame.
        dlg->IdKey = chiave ? 7 : -1;
        dlg->Etichetta = chiave ? QStringLiteral("CANTIERE") : QString();
        dlg->CodVirtDa = chiave ? 7000 : -1;
        dlg->CodVirtA = chiave ? 7099 : -1;
        // The lambda copies the value out of the signal's reference argument.
        QObject::connect(dlg, &frmAddCod::Chiudi, [this](int16_t& modal) { esiti.push_back(modal); });
        dlg->Show();
        return dlg;
    }
    void ScriviChiave(const StatiChiave& stati)
    {
        // The key copy is rebuilt from scratch as Virtuali/Key.$$$. It has a Codici table with a
        // long Codice and a one-character Stato, and all rows go in within a single transaction.
        os::removeIfPresent(copiaChiave());
        auto db = dao::Database::create(copiaChiave());
        db->createTable(QStringLiteral("Codici"), {dao::FieldDef::of(QStringLiteral("Codice"), dao::FieldType::Long),
                                                   dao::FieldDef::text(QStringLiteral("Stato"), 1)});
        db->execute(QStringLiteral("BEGIN"));
        for (auto it = stati.begin(); it != stati.end(); ++it)
            db->execute(QStringLiteral("INSERT INTO Codici (Codice, Stato) VALUES (?, ?)"), {it.key(), it.value()});
        db->execute(QStringLiteral("COMMIT"));
    }
    // The whole table is read back into a map, so a test can compare every state at once.
    StatiChiave LeggiChiave() const
    {
        StatiChiave stati;
        auto db = dao::Database::open(copiaChiave());
        auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Codici"), {}, dao::RecordsetType::Snapshot);
        for (; !rs->eof(); rs->moveNext())
            stati[rs->value(QStringLiteral("Codice")).toInt()] = rs->text(QStringLiteral("Stato"));
        return stati;
    }

    // What the user types: N, the start code, K and the ticked channels ("X X " = A and C).
    void scrivi(const QString& n, const QString& partenza, const QString& k = {}, const QString& canali = "    ")
    {
        // Channels are ticked before anything is typed, so the per-key checks on N and K already
        // count the ticked channels. For example, "X X " ticks ckCh[0] and ckCh[2].
        for (int i = 0; i < 4; ++i)
            if (canali.at(i) == 'X')
                dlg->ckCh[i]->click();
        QTest::keyClicks(dlg->txtNumTrasm, n);
        QTest::keyClicks(dlg->txtCodPart, partenza);
        QTest::keyClicks(dlg->txtNumCodVirt, k);
    }
    QString lista() const { return dati.archivi(QStringLiteral("Dati.$$$")); }
    QString copiaChiave() const { return dati.archivi(QStringLiteral("Virtuali/Key.$$$")); }
    // The layout checks measure in twips and convert to pixels the same way the dialog does.
    int px(int twips) const { return ui::TwipsToPx(twips); }

    DataFolder dati;
    QPointer<frmAddCod> dlg;
    std::vector<int16_t> esiti;
};

}  // namespace

TEST_F(AddCodTest, WithoutAKeyTheKeyFrameGoesAndTheRestMovesUp)
{
    // The first open has a key with five free codes, so the frame shows "5" and the range text
    // "7000 - 7099".
    apri(2, {}, Liberi(7000, 5));
    const int altaConChiave = dlg->height();
    EXPECT_TRUE(dlg->frmCodVirt->isVisible());
    EXPECT_EQ(dlg->txtEtichetta->text(), QStringLiteral("CANTIERE"));
    EXPECT_EQ(dlg->txtInt->text(), QStringLiteral("7000 - 7099"));
    EXPECT_EQ(dlg->txtCodVirtDisp->text(), QStringLiteral("5"));
    EXPECT_FALSE(dlg->txtNumCodVirt->isReadOnly());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Aggiunta Codici"));
    EXPECT_EQ(dlg->lblNumTrasm->text(), QStringLiteral("Numero Trasmettitori:"));
    dlg->cmdAnnulla->click();

    apri(2, {});
    EXPECT_FALSE(dlg->frmCodVirt->isVisible());
    // QRect::bottom() is top + height - 1, so +1 gives the first pixel below the N box, and each
    // control must sit 100 twips under the one before it.
    const int sottoNumero = dlg->txtNumTrasm->geometry().bottom() + 1 + px(100);
    for (QCheckBox* ck : dlg->ckCh)
        EXPECT_EQ(ck->y(), sottoNumero);
    EXPECT_EQ(dlg->Bar->y(), dlg->ckCh[0]->geometry().bottom() + 1 + px(100));
    EXPECT_EQ(dlg->cmdOK->y(), dlg->Bar->geometry().bottom() + 1 + px(100));
    EXPECT_EQ(dlg->cmdAnnulla->y(), dlg->cmdOK->y());
    EXPECT_EQ(dlg->lblMessage->y(), dlg->cmdOK->y());
    EXPECT_LT(dlg->height(), altaConChiave);
    EXPECT_GT(dlg->height(), dlg->cmdOK->geometry().bottom());

    dlg->cmdAnnulla->click();
    // Only Stato "0" counts as free, so a key with states "1" and "2" offers 0 codes and K becomes
    // read-only.
    apri(2, {}, StatiChiave{{7000, "1"}, {7001, "2"}});  // a key with no free code
    EXPECT_EQ(dlg->txtCodVirtDisp->text(), QStringLiteral("0"));
    EXPECT_TRUE(dlg->txtNumCodVirt->isReadOnly());
}

TEST_F(AddCodTest, ChecksWhileTyping)
{
    struct Caso {
        const char* nome;
        int16_t tipo;
        int usate;  // rows in use of the list
        int liberi; // free key codes (0: no key)
        std::function<void(AddCodTest&)> azioni;
        QString n, partenza, k, canali, messaggio;
    };
    // The capacities give the worked numbers for the cases. On 24LC16, 290 used of 300 leaves 10
    // locations. Two channels times N 5 is 10 and fits, while N 6 needs 12 and N is emptied. On
    // 24LC64, 990 used leaves 10, so K 5 leaves MAX 5 for N 8.
    const QString locazioni10 = QStringLiteral("Locazioni disponibili 10!!");
    const std::vector<Caso> casi{
        {"start code without N", 2, 0, 0, [](AddCodTest& t) { t.scrivi({}, "5"); }, "", "", "", "    ",
         msgInserireNumTrasmettitori},
        {"last code of the run at the limit", 2, 0, 0, [](AddCodTest& t) { t.scrivi("1", "149999999"); }, "1",
         "149999999", "", "    ", ""},
        {"last code beyond the limit", 2, 0, 0, [](AddCodTest& t) { t.scrivi("2", "149999999"); }, "2", "", "",
         "    ", msgSuperatoMaxCodici + "149999999!"},
        {"N raised after the start code is not tested", 2, 0, 0,
         [](AddCodTest& t) {
             // N 1 keeps start 149999999 within the limit. Typing "2" afterwards makes N 12, and
             // the start code is not checked again.
             t.scrivi("1", "149999999");
             QTest::keyClicks(t.dlg->txtNumTrasm, "2");
         },
         "12", "149999999", "", "    ", ""},
        {"a typed letter goes again", 2, 0, 0, [](AddCodTest& t) { t.scrivi("1x2", "3-4"); }, "12", "34", "", "    ",
         ""},
        {"a pasted text keeps its digits alone", 2, 0, 0,
         [](AddCodTest& t) { t.dlg->txtNumTrasm->setText(QStringLiteral("12a3")); }, "123", "", "", "    ", ""},
        {"24LC16 two channels fill the list", 1, 290, 0, [](AddCodTest& t) { t.scrivi("5", {}, {}, "X X "); }, "5",
         "", "", "X X ", ""},
        {"24LC16 two channels one code too many", 1, 290, 0, [](AddCodTest& t) { t.scrivi("6", {}, {}, "X X "); }, "",
         "", "", "X X ", locazioni10},
        {"24LC16 a second channel too many is unticked", 1, 290, 0,
         [](AddCodTest& t) {
             // N 6 on channel A fits in the 10 free locations, but ticking C would need 12, so C
             // is unticked again and the notice shows.
             t.scrivi("6", {}, {}, "X   ");
             t.dlg->ckCh[2]->click();
         },
         "6", "", "", "X   ", locazioni10},
        {"24LC16 K counts against the free locations", 1, 290, 10, [](AddCodTest& t) { t.scrivi("4", {}, "7", " X  "); },
         "4", "", "", " X  ", locazioni10},
        {"24LC64 N beyond the free locations", 2, 990, 0, [](AddCodTest& t) { t.scrivi("11", {}); }, "", "", "",
         "    ", "MAX 10!!"},
        {"24LC64 K empties N", 2, 990, 10, [](AddCodTest& t) { t.scrivi("8", {}, "5"); }, "", "", "5", "    ",
         "MAX 5!!"},
        {"K beyond the free key codes", 2, 0, 10, [](AddCodTest& t) { t.scrivi({}, {}, "11"); }, "", "", "", "    ",
         "MAX 10!!"},
        {"without N, K is not held to the capacity", 2, 995, 10, [](AddCodTest& t) { t.scrivi({}, {}, "9"); }, "", "",
         "9", "    ", ""},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The list starts with caso.usate rows in use. A key with 7000 onward free is given only
        // when the case has free key codes.
        std::vector<Riga> righe = RigheSemplici(caso.usate);
        if (caso.liberi > 0)
            apri(caso.tipo, righe, Liberi(7000, caso.liberi));
        else
            apri(caso.tipo, righe);
        caso.azioni(*this);
        EXPECT_EQ(dlg->txtNumTrasm->text(), caso.n);
        EXPECT_EQ(dlg->txtCodPart->text(), caso.partenza);
        EXPECT_EQ(dlg->txtNumCodVirt->text(), caso.k);
        QString canali;
        for (QCheckBox* ck : dlg->ckCh)
            canali += ck->isChecked() ? 'X' : ' ';
        EXPECT_EQ(canali, caso.canali);
        EXPECT_EQ(dlg->lblMessage->text(), caso.messaggio);
        dlg->cmdAnnulla->click();
    }
    // Every case ends on Cancel, so every report must be 0.
    EXPECT_TRUE(std::all_of(esiti.begin(), esiti.end(), [](int16_t m) { return m == 0; }));
}

TEST_F(AddCodTest, AnyKeyClearsTheNotice)
{
    apri(2, {});
    QTest::keyClicks(dlg->txtCodPart, "5");
    EXPECT_EQ(dlg->lblMessage->text(), msgInserireNumTrasmettitori);
    // Left is not a character, yet it still clears the notice.
    QTest::keyClick(dlg->txtNumTrasm, Qt::Key_Left);
    EXPECT_TRUE(dlg->lblMessage->text().isEmpty());
    // Escape and Return typed into a box neither close the dialog nor send a report.
    QTest::keyClick(dlg->txtNumTrasm, Qt::Key_Escape);  // neither cancels nor confirms
    QTest::keyClick(dlg->txtNumTrasm, Qt::Key_Return);
    EXPECT_TRUE(dlg && dlg->isVisible());
    EXPECT_TRUE(esiti.empty());
}

TEST_F(AddCodTest, OkRefusesWhatItCannotAddAndWritesNothing)
{
    struct Caso {
        const char* nome;
        int16_t tipo;
        int liberi;
        std::function<void(AddCodTest&)> azioni;
        QString etichetta;  // the notice in the dialog
        QString box = {};   // or the message box
    };
    const std::vector<Caso> casi{
        {"no transmitter and no key code", 2, 10, [](AddCodTest& t) { t.scrivi({}, {}); }, msgNumTrasmettitoriZero},
        {"start code 0", 2, 0, [](AddCodTest& t) { t.scrivi("1", "0"); }, msgNumCodiceZero},
        {"a start code without N, with key codes", 2, 10,
         [](AddCodTest& t) {
             // Backspace removes the only digit of N, so a start code is left without a
             // transmitter count.
             t.scrivi("1", "5", "3", "X   ");
             QTest::keyClick(t.dlg->txtNumTrasm, Qt::Key_Backspace);
         },
         msgNumTrasmettitoriZero},
        {"N without a start code, with key codes", 2, 10, [](AddCodTest& t) { t.scrivi("1", "0", "3", "X   "); },
         msgNumCodiceZero},
        {"key codes without a channel", 2, 10, [](AddCodTest& t) { t.scrivi({}, {}, "3"); }, {}, msgSelezionareCanale},
        {"24LC16 without a channel", 1, 0, [](AddCodTest& t) { t.scrivi("1", "5"); }, {}, msgSelezionareCanale},
        {"24LC16 key codes on two channels beyond the list", 1, 250,
         [](AddCodTest& t) { t.scrivi({}, {}, "200", "X X "); }, {}, msgDiminuireTrasmettitori},
        {"N raised past the largest code", 2, 0,
         [](AddCodTest& t) {
             // N ends as 12 with start 149999999, which the per-key check let through; OK refuses
             // it with the same notice.
             t.scrivi("1", "149999999");
             QTest::keyClicks(t.dlg->txtNumTrasm, "2");
         },
         msgSuperatoMaxCodici + "149999999!"},
        {"more key codes than a list has locations", 2, 1200, [](AddCodTest& t) { t.scrivi({}, {}, "1001", "X   "); },
         "MAX 1000!!"},
    };
    // The single row lets the test confirm that a refused OK leaves the list unchanged.
    const std::vector<Riga> righe{{1, "42", "X   "}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        if (caso.liberi > 0)
            apri(caso.tipo, righe, Liberi(7000, caso.liberi));
        else
            apri(caso.tipo, righe);
        caso.azioni(*this);
        {
            // A box is scripted only for cases that refuse through a message box. The others must
            // show their notice in the dialog. A scripted box must use the exclamation icon.
            ui::MsgBoxScript boxes;
            if (!caso.box.isEmpty())
                boxes.expect(ui::Answer::OK, caso.box);
            dlg->cmdOK->click();
            if (!caso.box.isEmpty()) {
                EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::Exclamation);
            }
        }
        EXPECT_EQ(dlg->lblMessage->text(), caso.etichetta);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(esiti.empty());
        // Neither the list nor the key copy changes after a refusal. For instance, 200 key codes
        // on two channels need 400 locations in a 300-location list.
        EXPECT_EQ(LeggiCodici(lista()), righe);
        if (caso.liberi > 0) {
            EXPECT_EQ(LeggiChiave(), Liberi(7000, caso.liberi));
        }
        dlg->cmdAnnulla->click();
        // The Cancel that closed this case reported 0, which is cleared so the next case starts
        // with no reports.
        esiti.clear();
    }
}

TEST_F(AddCodTest, OkWritesFreeLocationsThenNewOnes)
{
    struct Caso {
        const char* nome;
        int16_t tipo;
        std::vector<Riga> prima;
        std::optional<StatiChiave> chiave;
        std::function<void(AddCodTest&)> azioni;
        std::vector<Riga> dopo;
        bool nonTutti = false;
        StatiChiave chiaveDopo = {};
    };
    // Rows written by the dialog carry the new mark true. Key codes also carry virt "X".
    const auto nuova = [](int loc, const char* cod, const char* canali = "    ", const char* virt = "") {
        return Riga{loc, cod, canali, {}, {}, {}, 0, true, virt};
    };
    std::vector<Riga> conLibere = RigheSemplici(10);
    // Locations 3 and 7 are free, and location 3 still holds texts and other fields.
    conLibere[2] = {3, CodiceVuoto, "    ", "ROSSI", "ANNA", "box 3", 5, false, {}, "+", "1234"};
    conLibere[6] = {7, CodiceVuoto};
    std::vector<Riga> riempita = conLibere;
    // Adding 3 codes from 500 fills location 3 with 500 and keeps its texts, puts 501 in location
    // 7, and gives 502 a new location 11.
    riempita[2] = {3, "500", "    ", "ROSSI", "ANNA", "box 3", 5, true, "", "+", "1234"};
    riempita[6] = nuova(7, "501");
    riempita.push_back(nuova(11, "502"));

    // Key codes are taken lowest free first and marked "L" in the key copy. With 7000, 7001 and
    // 7005 free and two wanted, 7000 and 7001 are taken, and 7002, which is in state "1", is
    // untouched.
    const std::vector<Caso> casi{
        {"24LC64 codes without channels", 2, {}, {}, [](AddCodTest& t) { t.scrivi("3", "500"); },
         {nuova(1, "500"), nuova(2, "501"), nuova(3, "502")}},
        {"key codes, lowest free first", 2, {}, StatiChiave{{7000, "0"}, {7001, "0"}, {7002, "1"}, {7005, "0"}},
         [](AddCodTest& t) { t.scrivi({}, {}, "2", "X   "); },
         {nuova(1, "7000", "X   ", "X"), nuova(2, "7001", "X   ", "X")}, false,
         StatiChiave{{7000, "L"}, {7001, "L"}, {7002, "1"}, {7005, "0"}}},
        {"24LC16 one location per code and channel", 1, {}, {}, [](AddCodTest& t) { t.scrivi("2", "100", {}, "X X "); },
         {nuova(1, "100", "X   "), nuova(2, "100", "  X "), nuova(3, "101", "X   "), nuova(4, "101", "  X ")}},
        {"free locations first, keeping what else they hold", 2, conLibere, {},
         [](AddCodTest& t) { t.scrivi("3", "500"); }, riempita},
        {"a code in the list is skipped", 2, {{1, "501", "X   "}}, {}, [](AddCodTest& t) { t.scrivi("3", "500"); },
         {{1, "501", "X   "}, nuova(2, "500"), nuova(3, "502")}, true},
        {"24LC16 the same code on another channel is added", 1, {{1, "500", "X   "}}, {},
         [](AddCodTest& t) { t.scrivi("1", "500", {}, "XX  "); }, {{1, "500", "X   "}, nuova(2, "500", " X  ")}, true},
        {"a key code also typed goes in once", 2, {}, StatiChiave{{600, "0"}},
         [](AddCodTest& t) { t.scrivi("1", "600", "1", "X   "); }, {nuova(1, "600", "X   ")}, true,
         StatiChiave{{600, "L"}}},
        {"a pasted N counts its digits alone", 2, {}, {},
         [](AddCodTest& t) {
             t.dlg->txtNumTrasm->setText(QStringLiteral("N: 3."));
             QTest::keyClicks(t.dlg->txtCodPart, "7");
         },
         {nuova(1, "7"), nuova(2, "8"), nuova(3, "9")}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        esiti.clear();
        apri(caso.tipo, caso.prima, caso.chiave);
        caso.azioni(*this);
        {
            ui::MsgBoxScript boxes;
            // Whenever a code is skipped because the list already has it, OK warns that not all
            // codes were added, yet it still closes with 1.
            if (caso.nonTutti)
                boxes.expect(ui::Answer::OK, msgNonTuttiCodiciAggiunti);
            dlg->cmdOK->click();
        }
        EXPECT_EQ(esiti, std::vector<int16_t>{1});
        // After OK the dialog is unloaded, so the QPointer is either null or points to an unloaded
        // form.
        EXPECT_FALSE(dlg && dlg->isLoaded());
        EXPECT_EQ(LeggiCodici(lista()), caso.dopo);
        if (caso.chiave) {
            EXPECT_EQ(LeggiChiave(), caso.chiaveDopo);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AddCodTest, KeyCodesFillA24LC16ListOnOneChannel)
{
    // 250 free key codes and 200 asked for on channel C take locations 1..200 with codes
    // 7000..7199. 7199 becomes "L", and 7200 stays "0".
    apri(1, {}, Liberi(7000, 250));
    scrivi({}, {}, "200", "  X ");
    dlg->cmdOK->click();
    EXPECT_EQ(esiti, std::vector<int16_t>{1});
    const auto righe = LeggiCodici(lista());
    ASSERT_EQ(righe.size(), 200u);
    EXPECT_EQ(righe.front(), (Riga{1, "7000", "  X ", {}, {}, {}, 0, true, "X"}));
    EXPECT_EQ(righe.back(), (Riga{200, "7199", "  X ", {}, {}, {}, 0, true, "X"}));
    const StatiChiave stati = LeggiChiave();
    EXPECT_EQ(stati.value(7199), QStringLiteral("L"));
    EXPECT_EQ(stati.value(7200), QStringLiteral("0"));
}

TEST_F(AddCodTest, AFullListStopsTheWritingAndTheKeyCodesStayChosen)
{
    // 998 of 1000 locations are used, so only 7000 and 7001 fit. The list is full and the notice
    // says so. All five key codes are still marked "L", and the report is 1.
    apri(2, RigheSemplici(998), Liberi(7000, 5));
    scrivi({}, {}, "5", "X   ");
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, msgNonTuttiCodiciAggiunti);
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->lblMessage->text(), msgMemoriaPiena);
    EXPECT_EQ(esiti, std::vector<int16_t>{1});
    const auto righe = LeggiCodici(lista());
    ASSERT_EQ(righe.size(), 1000u);
    EXPECT_EQ(righe[998].cod, QStringLiteral("7000"));
    EXPECT_EQ(righe[999].cod, QStringLiteral("7001"));
    EXPECT_EQ(LeggiChiave(), (StatiChiave{{7000, "L"}, {7001, "L"}, {7002, "L"}, {7003, "L"}, {7004, "L"}}));
}

TEST_F(AddCodTest, ASkippedCodeTakesNoLocation)
{
    // Row 5 already holds 7001, so of 7000..7003 only three are written. 997 + 3 fills exactly
    // 1000 rows and no full-memory notice appears.
    std::vector<Riga> righe = RigheSemplici(997);
    righe[4].cod = QStringLiteral("7001");
    apri(2, righe, Liberi(7000, 4));
    scrivi({}, {}, "4", "X   ");
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, msgNonTuttiCodiciAggiunti);
    dlg->cmdOK->click();
    EXPECT_TRUE(dlg->lblMessage->text().isEmpty());
    const auto dopo = LeggiCodici(lista());
    ASSERT_EQ(dopo.size(), 1000u);
    EXPECT_EQ(dopo[997].cod, QStringLiteral("7000"));
    EXPECT_EQ(dopo[998].cod, QStringLiteral("7002"));
    EXPECT_EQ(dopo[999].cod, QStringLiteral("7003"));
}

TEST_F(AddCodTest, CancelCloseBoxAndErrorsReportZero)
{
    apri(2, {{1, "42"}}, Liberi(7000, 3));
    scrivi("1", "5", "1", "X   ");
    // Cancel reports 0 and leaves all three key codes free even though one was asked for.
    dlg->cmdAnnulla->click();
    EXPECT_EQ(esiti, std::vector<int16_t>{0});
    EXPECT_FALSE(dlg && dlg->isLoaded());
    EXPECT_EQ(LeggiChiave(), Liberi(7000, 3));

    esiti.clear();
    apri(2, {});
    EXPECT_TRUE(dlg->closeBox());
    EXPECT_EQ(esiti, std::vector<int16_t>{0});

    for (const char* manca : {"the list", "the key copy"}) {
        SCOPED_TRACE(manca);
        esiti.clear();
        // Each pass starts with an empty list and no key copy. The first pass also removes the
        // list, so Show fails either on the list or on the key copy.
        ScriviCodici(lista(), {});
        os::removeIfPresent(copiaChiave());
        if (QLatin1String(manca) == QLatin1String("the list"))
            os::removeIfPresent(lista());
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK);
        dlg = new frmAddCod;
        dlg->MaxCod = 1000;
        dlg->TipoMem = 2;
        dlg->FileName = lista();
        dlg->IdKey = 7;
        QObject::connect(dlg, &frmAddCod::Chiudi, [this](int16_t& modal) { esiti.push_back(modal); });
        dlg->Show();
        // The error box has no icon and names a .$$$ file.
        EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::None);
        EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral(".$$$")));
        // The report is checked only after pending events have run. At that point it must be 0 and
        // the dialog unloaded.
        QCoreApplication::processEvents();
        EXPECT_EQ(esiti, std::vector<int16_t>{0});
        EXPECT_FALSE(dlg && dlg->isLoaded());
    }
}

TEST_F(AddCodTest, AnErrorWhileWritingLeavesTheListAsItWas)
{
    // A list whose code field holds three characters: the fourth code cannot be stored.
    auto db = dao::Database::create(lista());
    // The list is built with its code field cut to three characters. Codes 998 and 999 fit, but
    // 1000 does not.
    QList<dao::FieldDef> campi = CampiCodici();
    for (dao::FieldDef& campo : campi)
        if (campo.name == QLatin1String("CodTrasm"))
            campo.size = 3;
    db->createTable(QStringLiteral("Codici"), campi);
    db->close();
    dlg = new frmAddCod;
    dlg->MaxCod = 1000;
    dlg->TipoMem = 2;
    dlg->FileName = lista();
    QObject::connect(dlg, &frmAddCod::Chiudi, [this](int16_t& modal) { esiti.push_back(modal); });
    dlg->Show();
    scrivi("3", "998");
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK);
    dlg->cmdOK->click();
    EXPECT_EQ(boxes.shown().at(0).icon, ui::Icon::None);
    // The failure shows a box without an icon and reports 0. The list stays empty, so none of the
    // codes written before the failure remain.
    EXPECT_EQ(esiti, std::vector<int16_t>{0});
    EXPECT_TRUE(LeggiCodici(lista()).empty());
}
