// Closing the program while a transmitter is programmed or its result is carried into the archive:
// the main window asks as for a transfer, waits for a carrying to end, and a transmitter already
// programmed is carried before the program ends, whichever way it is closed.
#include "tests/transmitters/ProgrammaTxFixture.h"

namespace {

using ui::Answer;

class ChiusuraDuranteTx : public ProgrammaTx {};

// The installers' list draws its grid and reads the key while it opens, letting events run: the
// close asks, the opening ends, then the program closes.
TEST_F(ChiusuraDuranteTx, MainWindowClosedWhileTheInstallersListReadsTheKeyWaitsForIt)
{
    boxes.expect(Answer::Yes, msgInterrompereOperazione);
    chiudiAppenaPossibile();
    frmLstMan* lista = frmLstMan::Mostra();
    lista->tmrLoad.fire();
    EXPECT_FALSE(programma.terminato());  // not under the opening
    ASSERT_TRUE(terminaDaSolo());
}

// Each carrying of a result, in either window: the close asks, the carrying runs to its end over
// every installation, then the program closes (the window asking about its changes as ever).
struct Riporto {
    const char* nome;
    bool vista;
    int modo;  // 0 replacement, 1 virtual code programmed, 2 virtual code the key reports programmed
};

void PrintTo(const Riporto& r, std::ostream* os) { *os << r.nome; }

class RiportoDuranteChiusura : public ChiusuraDuranteTx, public ::testing::WithParamInterface<Riporto> {};

TEST_P(RiportoDuranteChiusura, MainWindowClosedDuringTheCarryingWaitsForItsEnd)
{
    const Riporto& r = GetParam();
    if (r.modo == 2)
        chiaveCon555(true);
    ASSERT_TRUE(apri(r.vista, r.modo == 0 ? 0 : 1));
    frmCreaTx* dialogo = nullptr;
    if (r.modo == 0) {
        tx.setUser({.newCode = 4567});
        dialogo = sostituisci();
    } else {
        tx.setUser({});
        boxes.expect(Answer::Yes, QStringLiteral("codice VIRTUALE 555"));
        if (r.modo == 2) {
            boxes.expect(Answer::OK, msgCodiceGiaProgrammato).expect(Answer::Yes, msgInterrompereOperazione);
            chiudiAppenaPossibile();
        }
        addTx->click();
        dialogo = FinestreAperte<frmCreaTx>().value(0);
    }
    if (r.modo != 2) {
        boxes.expect(Answer::Yes, msgInterrompereOperazione);
        ASSERT_TRUE(dialogo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
        chiudiAppenaPossibile();
        if (r.vista)
            boxes.expect(Answer::No, msgSalvareCambiamenti);
        else
            boxes.expect(Answer::Yes, msgAnnullaCambiamenti);
        dialogo->tmrFine.fire();
    }
    ASSERT_TRUE(terminaDaSolo());
    if (r.modo == 0)
        sostituitoOvunque(true);
    else
        virtualeTolto();
}

INSTANTIATE_TEST_SUITE_P(Carryings, RiportoDuranteChiusura,
                         ::testing::Values(Riporto{"ReplacementFromTheView", true, 0},
                                           Riporto{"VirtualCodeFromTheView", true, 1},
                                           Riporto{"VirtualCodeAlreadyProgrammedFromTheView", true, 2},
                                           Riporto{"ReplacementFromTheInstallersList", false, 0},
                                           Riporto{"VirtualCodeFromTheInstallersList", false, 1},
                                           Riporto{"VirtualCodeAlreadyProgrammedFromTheInstallersList", false, 2}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A replacement from the view closed at each step of the dialogue, by the main window or by the
// dialog's own close box: before the success nothing is carried, from the success on the
// programmed transmitter always is.
struct Passo {
    const char* nome;
    std::optional<sim::TxStep> fermoDa;  // the programmer's user stops here; none: the success
    bool principale;                     // the main window's close; false: the dialog's close box
};

void PrintTo(const Passo& p, std::ostream* os) { *os << p.nome; }

class ChiusuraAlPasso : public ChiusuraDuranteTx, public ::testing::WithParamInterface<Passo> {};

TEST_P(ChiusuraAlPasso, AProgrammedTransmitterIsCarriedWhicheverWayTheProgramCloses)
{
    const Passo& p = GetParam();
    ASSERT_TRUE(apri(true, 0));
    tx.setUser({.newCode = 4567, .idleFrom = p.fermoDa});
    frmCreaTx* dialogo = sostituisci();
    ASSERT_TRUE(dialogo);
    const bool riuscita = !p.fermoDa;
    if (riuscita) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->tmrFine.isEnabled(); }, 10000));
    } else {
        const QString passo = p.fermoDa == sim::TxStep::TxKey     ? msgPremereTastoTx
                              : p.fermoDa == sim::TxStep::ProgKey ? msgCollegareChiaveTx
                                                                  : msgProgrammazioneInCorso;
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->lblmsgProg->text() == passo; }, 10000));
    }

    if (p.principale) {
        boxes.expect(Answer::No, msgInterrompereOperazione);
        principale->close();
        QTest::qWait(0);
        EXPECT_FALSE(programma.terminato());
        EXPECT_TRUE(FinestreAperte<frmCreaTx>().value(0));
        boxes.expect(Answer::Yes, msgInterrompereOperazione);
        if (!riuscita)
            boxes.expect(Answer::OK, msgUscireProgrammazione);
        else
            boxes.expect(Answer::No, msgSalvareCambiamenti);
        principale->close();
    } else {
        boxes.expect(Answer::Yes, QStringLiteral("chiudendo la finestra")).expect(Answer::OK, msgUscireProgrammazione);
        EXPECT_TRUE(dialogo->closeBox());
        if (riuscita)
            boxes.expect(Answer::No, msgSalvareCambiamenti);
        principale->close();
    }
    ASSERT_TRUE(terminaDaSolo());
    sostituitoOvunque(riuscita);
}

INSTANTIATE_TEST_SUITE_P(
    Passi, ChiusuraAlPasso,
    ::testing::Values(Passo{"TransmitterKeyByTheMainWindow", sim::TxStep::TxKey, true},
                      Passo{"ProgrammingKeyByTheMainWindow", sim::TxStep::ProgKey, true},
                      Passo{"ResultByTheMainWindow", sim::TxStep::Result, true},
                      Passo{"SuccessByTheMainWindow", std::nullopt, true},
                      Passo{"TransmitterKeyByTheCloseBox", sim::TxStep::TxKey, false},
                      Passo{"ProgrammingKeyByTheCloseBox", sim::TxStep::ProgKey, false},
                      Passo{"ResultByTheCloseBox", sim::TxStep::Result, false},
                      Passo{"SuccessByTheCloseBox", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// The close agreed to while the dialogue waits for the transmitter's key, and the backup copy
// chosen right behind it, before the dialogue looks at the stop again: the copy, started while the
// program closes, copies nothing and never undoes the dialogue's stop, which ends with its notice;
// the program then closes.
TEST_F(ChiusuraDuranteTx, ABackupStartedRightAfterTheCloseIsAgreedLeavesTheStopAsItWas)
{
    ASSERT_TRUE(apri(true, 0));
    tx.setUser({.newCode = 4567, .idleFrom = sim::TxStep::TxKey});
    frmCreaTx* dialogo = sostituisci();
    ASSERT_TRUE(dialogo);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->lblmsgProg->text() == msgPremereTastoTx; }, 10000));
    TempDir destinazione;
    boxes.expect(Answer::Yes, msgInterrompereOperazione);
    principale->close();
    boxes.expectFolder(destinazione.path());
    principale->mnuBackup->trigger();
    boxes.expect(Answer::OK, msgUscireProgrammazione);
    ASSERT_TRUE(terminaDaSolo());
    EXPECT_EQ(QDir(destinazione.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    sostituitoOvunque(false);
}

// Whatever order the close, its questions, the dialogue's timer and the programmer's reply come
// in, the dialog ends once. A result read before the notice "Uscire…" is answered means a
// programmed transmitter: it is carried, and told when it came after the user chose to stop (the
// window never showed its success); a cancel the programmer sends meanwhile carries nothing; a
// reply after the notice reaches nobody.
enum class Arrivo { PrimaDellaDomanda, DuranteLaDomanda, DuranteUscire, Dopo };

struct Ordine {
    const char* nome;
    sim::TxStep fermoDa;  // the dialogue waits for: ProgKey (the key awaited), Result (in corso)
    Arrivo arrivo;        // when the programmer's reply reaches the dialogue
    bool principale;      // the main window's close; false: the dialog's close box
    Answer risposta;      // to the close question
    bool inViaggio;       // the reply is on its way already when the close begins
    bool annullo;         // the programmer's user presses ESC: a cancel in place of the result
    bool fineInDomanda;   // the success's 3 s end while the close question is open
    bool uscire;          // expected: the notice "Uscire…"
    bool riportato;       // expected: the new code carried
    bool detto;           // expected: the box that tells it was programmed after the stop
};

void PrintTo(const Ordine& o, std::ostream* os) { *os << o.nome; }

class OrdineChiusura : public ChiusuraDuranteTx, public ::testing::WithParamInterface<Ordine> {
protected:
    // The user at the programmer, idle until now, acts (or presses ESC).
    void invia()
    {
        const Ordine& o = GetParam();
        inviatiPrima = sim.unsolicitedSent();
        if (o.annullo)
            tx.setUser({.newCode = 4567, .esc = o.fermoDa});
        tx.resume();
    }
    // Until the dialogue has read the reply: a result makes it a success.
    void ricevi()
    {
        const Ordine& o = GetParam();
        const int frame = o.fermoDa == sim::TxStep::ProgKey && !o.annullo ? 2 : 1;  // the key's reply, then the result
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.unsolicitedSent() >= inviatiPrima + frame; }, 5000));
        if (o.annullo || o.arrivo == Arrivo::Dopo)
            QTest::qWait(0);
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo && dialogo->lblmsgProg->text() == msgProgrammazioneRiuscita; }, 5000));
    }
    void al(Arrivo momento)
    {
        if (GetParam().arrivo != momento)
            return;
        if (!GetParam().inViaggio)
            invia();
        ricevi();
    }

    QPointer<frmCreaTx> dialogo;
    int inviatiPrima = 0;
};

TEST_P(OrdineChiusura, TheDialogEndsOnceAndAProgrammedTransmitterIsCarriedAndTold)
{
    const Ordine& o = GetParam();
    ASSERT_TRUE(apri(true, 0));
    tx.setUser({.newCode = 4567, .idleFrom = o.fermoDa});
    dialogo = sostituisci();
    ASSERT_TRUE(dialogo);
    const QString passo = o.fermoDa == sim::TxStep::ProgKey ? msgCollegareChiaveTx : msgProgrammazioneInCorso;
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->lblmsgProg->text() == passo && sim.countRequests(sim::command(0x04)) == 2; }, 10000));
    al(Arrivo::PrimaDellaDomanda);
    if (o.arrivo == Arrivo::PrimaDellaDomanda) {
        ASSERT_TRUE(dialogo->tmrFine.isEnabled());
    }
    if (o.inViaggio)
        invia();

    boxes.expect(o.risposta, o.principale ? msgInterrompereOperazione : QStringLiteral("chiudendo la finestra")).whileOpen([&] {
        al(Arrivo::DuranteLaDomanda);
        if (o.fineInDomanda) {
            dialogo->tmrFine.fire();
            QTest::qWait(0);
        }
        EXPECT_EQ(boxes.shown().size(), 2u);  // Sostituzione TX's question and this one
    });
    if (o.uscire)
        boxes.expect(Answer::OK, msgUscireProgrammazione).whileOpen([&] {
            al(Arrivo::DuranteUscire);
            if (dialogo)
                dialogo->tmrFine.fire();  // 3 s of a success under the notice would end nothing
            QTest::qWait(0);
        });
    if (o.detto)
        boxes.expect(Answer::OK, QStringLiteral("TX con il codice 4567 prima dell'interruzione: il codice è stato riportato in \"Visualizzazione Dati\""));
    const bool chiudeOra = o.principale && o.risposta == Answer::Yes;
    if (chiudeOra && o.riportato)
        boxes.expect(Answer::No, msgSalvareCambiamenti);
    if (o.principale)
        principale->close();
    else
        EXPECT_EQ(dialogo->closeBox(), o.uscire);

    if (!chiudeOra) {
        // The program stays; a dialogue still running ends at the end of its success.
        if (dialogo && dialogo->tmrFine.isEnabled())
            dialogo->tmrFine.fire();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !dialogo;
        }, 5000));
        al(Arrivo::Dopo);
        { TrasferimentoInCorso copiaDiBackup; }  // a later operation: the close was not kept for it
        QTest::qWait(0);
        ASSERT_FALSE(programma.terminato());
        if (o.riportato)
            boxes.expect(Answer::No, msgSalvareCambiamenti);
        principale->close();
    }
    ASSERT_TRUE(terminaDaSolo());
    if (chiudeOra)
        al(Arrivo::Dopo);
    EXPECT_EQ(tx.programmed(), o.annullo ? 0 : 1);
    boxes.verify();
    sostituitoOvunque(o.riportato);
}

using sim::TxStep;
constexpr Answer Si = Answer::Yes;
constexpr Answer No = Answer::No;

INSTANTIATE_TEST_SUITE_P(
    Ordini, OrdineChiusura,
    ::testing::Values(
        //     name                                                  step             reply at                     main   answer  on way  ESC    end in q. Uscire carried told
        Ordine{"KeyAwaitedMainYesResultWhileUscire",                 TxStep::ProgKey, Arrivo::DuranteUscire,      true,  Si,     false,  false, false,    true,  true,   true},
        Ordine{"KeyAwaitedMainYesCancelWhileUscire",                 TxStep::ProgKey, Arrivo::DuranteUscire,      true,  Si,     false,  true,  false,    true,  false,  false},
        Ordine{"InCorsoMainYesResultWhileUscire",                    TxStep::Result,  Arrivo::DuranteUscire,      true,  Si,     false,  false, false,    true,  true,   true},
        Ordine{"InCorsoMainYesCancelWhileUscire",                    TxStep::Result,  Arrivo::DuranteUscire,      true,  Si,     false,  true,  false,    true,  false,  false},
        Ordine{"InCorsoMainYesResultWhileTheQuestionIsOpen",         TxStep::Result,  Arrivo::DuranteLaDomanda,   true,  Si,     false,  false, false,    false, true,   false},
        Ordine{"InCorsoMainNoResultWhileTheQuestionIsOpen",          TxStep::Result,  Arrivo::DuranteLaDomanda,   true,  No,     false,  false, false,    false, true,   false},
        Ordine{"InCorsoMainYesResultAfterUscire",                    TxStep::Result,  Arrivo::Dopo,               true,  Si,     false,  false, false,    true,  false,  false},
        Ordine{"ResultOnItsWayMainYes",                              TxStep::Result,  Arrivo::DuranteLaDomanda,   true,  Si,     true,   false, false,    false, true,   false},
        Ordine{"RiuscitaMainYes",                                    TxStep::Result,  Arrivo::PrimaDellaDomanda,  true,  Si,     false,  false, false,    false, true,   false},
        Ordine{"RiuscitaEndingWhileTheMainQuestionIsOpenThenYes",    TxStep::Result,  Arrivo::PrimaDellaDomanda,  true,  Si,     false,  false, true,     false, true,   false},
        Ordine{"RiuscitaEndingWhileTheMainQuestionIsOpenThenNo",     TxStep::Result,  Arrivo::PrimaDellaDomanda,  true,  No,     false,  false, true,     false, true,   false},
        Ordine{"KeyAwaitedCloseBoxYesResultWhileUscire",             TxStep::ProgKey, Arrivo::DuranteUscire,      false, Si,     false,  false, false,    true,  true,   true},
        Ordine{"InCorsoCloseBoxYesResultWhileUscire",                TxStep::Result,  Arrivo::DuranteUscire,      false, Si,     false,  false, false,    true,  true,   true},
        Ordine{"InCorsoCloseBoxYesCancelWhileUscire",                TxStep::Result,  Arrivo::DuranteUscire,      false, Si,     false,  true,  false,    true,  false,  false},
        Ordine{"InCorsoCloseBoxYesResultWhileTheQuestionIsOpen",     TxStep::Result,  Arrivo::DuranteLaDomanda,   false, Si,     false,  false, false,    false, true,   false},
        Ordine{"InCorsoCloseBoxYesResultAfterUscire",                TxStep::Result,  Arrivo::Dopo,               false, Si,     false,  false, false,    true,  false,  false},
        Ordine{"ResultOnItsWayCloseBoxYes",                          TxStep::Result,  Arrivo::DuranteUscire,      false, Si,     true,   false, false,    true,  true,   true},
        Ordine{"RiuscitaCloseBoxYes",                                TxStep::Result,  Arrivo::PrimaDellaDomanda,  false, Si,     false,  false, false,    true,  true,   false},
        Ordine{"RiuscitaEndingWhileTheCloseQuestionIsOpenThenNo",    TxStep::Result,  Arrivo::PrimaDellaDomanda,  false, No,     false,  false, true,     false, true,   false}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
