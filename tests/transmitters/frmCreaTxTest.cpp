// The transmitter-programming dialog against the simulated programmer and its user: both modes
// end to end, every fault of the dialogue as a row, the close box during each wait, and Chiudi
// raised exactly once.
#include "tests/transmitters/TxFixture.h"

#include "link/FormatoMemoria.h"
#include "link/Trasferimento.h"

#include <QLabel>

namespace {

using sim::TxStep;
using ui::Answer;

const QString AvvioSost1000 = QStringLiteral("04E803000000000000");
const QString AvvioVirt1005 = QStringLiteral("0400000000000003ED");
const QString Continua = QStringLiteral("040000000000000002");
const QString Rinuncia = QStringLiteral("040000000000000000");

TEST_F(TxTest, ReplacementRunsStepByStepAndReportsTheNewCodeOnce)
{
    listaChiamante();
    tx.setUser({.newCode = 4567});
    frmCreaTx* w = apri(0, 1000);
    EXPECT_EQ(w->windowTitle(), capTitoloSostituzioneTx);
    finoAllaFine();

    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{1, 0, 4567}}));
    EXPECT_EQ(canali, 0);
    EXPECT_EQ(richiesteTx(AvvioSost1000), 1);
    EXPECT_EQ(richiesteTx(Continua), 1);
    EXPECT_EQ(richiesteTx(), 2);
    EXPECT_FALSE(finestra);  // unloaded
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TxTest, VirtualCodeIsMarkedProgrammedOnTheKeyDatabaseBeforeItIsReported)
{
    listaChiamante();
    chiaveConRiservato(1005);
    tx.setUser({});
    frmCreaTx* w = apri(1, 1005);
    EXPECT_EQ(w->windowTitle(), capTitoloProgrammazioneTx);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->tmrFine.isEnabled(); }, 10000));
    EXPECT_EQ(statoNelDb(1005), "2");
    EXPECT_TRUE(esiti.empty());
    finoAllaFine();

    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{1, 1, 1005}}));
    EXPECT_EQ(richiesteTx(AvvioVirt1005), 1);
    EXPECT_EQ(richiesteTx(Continua), 0);
}

struct Guasto {
    const char* nome;
    int16_t modo;
    sim::TxUser utente;
    std::vector<std::pair<Answer, QString>> risposte;  // the boxes, in order, and what the user answers
    EsitoTx atteso;
    int avvii;  // start requests sent
};

void PrintTo(const Guasto& g, std::ostream* os) { *os << g.nome; }

class GuastiTx : public TxTest, public ::testing::WithParamInterface<Guasto> {};

TEST_P(GuastiTx, EndsAsTheUserAnswers)
{
    const Guasto& g = GetParam();
    listaChiamante();
    if (g.modo == 1)
        chiaveConRiservato(1005);
    for (const auto& [risposta, testo] : g.risposte)
        boxes.expect(risposta, testo);
    tx.setUser(g.utente);
    apri(g.modo, g.modo == 0 ? 1000 : 1005);
    finoAllaFine();

    EXPECT_EQ(esiti, std::vector<EsitoTx>{g.atteso});
    EXPECT_EQ(richiesteTx(g.modo == 0 ? AvvioSost1000 : AvvioVirt1005), g.avvii);
    for (const auto& box : boxes.shown())
        EXPECT_EQ(box.icon, box.text == msgUscireProgrammazione ? ui::Icon::Information : ui::Icon::Critical);
}

const QString Gia2000 = QStringLiteral("Il codice 2000 è già presente nella lista impossibile continuare");

INSTANTIATE_TEST_SUITE_P(
    Dialogo, GuastiTx,
    ::testing::Values(
        Guasto{"OneSilentStartIsResentWithoutAMessage", 0, {.newCode = 4567, .silentStarts = 1}, {}, {1, 0, 4567}, 2},
        Guasto{"SilentProgrammerAsksAfterTheResendAndAgainAtOnceAfterRetry", 0, {.newCode = 4567, .silentStarts = 99},
               {{Answer::Retry, QStringLiteral("Problemi di collegamento")}, {Answer::Cancel, QStringLiteral("Problemi di collegamento")}},
               {0, 0, 0}, 3},
        Guasto{"CancelAtTheStart", 0, {.newCode = 4567, .cancelStart = true},
               {{Answer::Cancel, QStringLiteral("annullata dal QUORIX")}}, {0, 0, 0}, 1},
        Guasto{"EscAtTheTransmitterKeyThenRetryStartsAgain", 0, {.newCode = 4567, .esc = TxStep::TxKey},
               {{Answer::Retry, QStringLiteral("annullata dal QUORIX")}, {Answer::Cancel, QStringLiteral("annullata dal QUORIX")}},
               {0, 0, 0}, 2},
        Guasto{"EscAtTheProgrammingKey", 0, {.newCode = 4567, .esc = TxStep::ProgKey},
               {{Answer::Cancel, QStringLiteral("annullata dal QUORIX")}}, {0, 0, 0}, 1},
        Guasto{"EscDuringTheProgrammingFailsIt", 0, {.newCode = 4567, .esc = TxStep::Result},
               {{Answer::Cancel, QStringLiteral("non ha avuto successo")}}, {0, 0, 0}, 1},
        Guasto{"BrokenTransmitterKeyFrame", 0, {.newCode = 4567, .brokenFrame = TxStep::TxKey},
               {{Answer::Cancel, QStringLiteral("annullata dal QUORIX")}}, {0, 0, 0}, 1},
        Guasto{"BrokenProgrammingKeyFrame", 0, {.newCode = 4567, .brokenFrame = TxStep::ProgKey},
               {{Answer::Cancel, QStringLiteral("annullata dal QUORIX")}}, {0, 0, 0}, 1},
        Guasto{"BrokenResultFrame", 0, {.newCode = 4567, .brokenFrame = TxStep::Result},
               {{Answer::Cancel, QStringLiteral("non ha avuto successo")}}, {0, 0, 0}, 1},
        Guasto{"ResultReplacingAnotherCode", 0, {.newCode = 4567, .replacedOffset = 1},
               {{Answer::Cancel, QStringLiteral("non ha avuto successo")}}, {0, 0, 0}, 1},
        Guasto{"ProgrammingKeyAndResultInOneRead", 0, {.newCode = 4567, .keyAndResultTogether = true}, {}, {1, 0, 4567}, 1},
        Guasto{"NewCodeAlreadyListedIsRefusedAfterTheAbortIsAnswered", 0, {.newCode = 2000},
               {{Answer::Cancel, Gia2000}}, {0, 0, 0}, 1},
        Guasto{"NewCodeAlreadyListedWithALateAbortReply", 0, {.newCode = 2000, .silentAborts = 2},
               {{Answer::Retry, Gia2000}, {Answer::Cancel, Gia2000}}, {0, 0, 0}, 2},
        Guasto{"VirtualCodeTheKeyDoesNotConfirm", 1, {.keyMarks = false},
               {{Answer::OK, QStringLiteral("Problema sulla chiave dei codici virtuali")}}, {0, 1, 0}, 1},
        Guasto{"VirtualCodeWithABrokenResultCarriesTheCodeTheKeyConfirmed", 1, {.brokenFrame = TxStep::Result}, {}, {1, 1, 1005}, 1},
        Guasto{"EscAtTheProgrammingKeyOfAVirtualCode", 1, {.esc = TxStep::ProgKey},
               {{Answer::Cancel, QStringLiteral("annullata dal QUORIX")}}, {0, 1, 0}, 1}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TxTest, LateAbortRepliesAreAskedForAgainEverySecond)
{
    listaChiamante();
    tx.setUser({.newCode = 2000, .silentAborts = 2});
    boxes.expect(Answer::Cancel, Gia2000);
    apri(0, 1000);
    finoAllaFine();
    EXPECT_EQ(richiesteTx(Rinuncia), 3);
}

// The user closes the window while it waits for each thing; No keeps the dialogue, Yes ends it once.
class ChiusuraTx : public TxTest, public ::testing::WithParamInterface<std::pair<const char*, sim::TxUser>> {};

TEST_P(ChiusuraTx, CloseBoxAsksThenReportsFailureOnce)
{
    listaChiamante();
    tx.setUser(GetParam().second);
    frmCreaTx* w = apri(0, 1000);
    const QString passo = GetParam().first;
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lblmsgProg->text() == passo; }, 10000));
    // The step's caption follows its request at once: the simulator may not have taken it yet.
    const int inviate = GetParam().second.idleFrom == TxStep::TxKey ? 1 : 2;  // the first, then Continua
    ASSERT_TRUE(QTest::qWaitFor([&] { return richiesteTx() == inviate; }, 10000));

    boxes.expect(Answer::No, QStringLiteral("chiudendo la finestra"));
    EXPECT_FALSE(w->closeBox());
    EXPECT_TRUE(esiti.empty());

    boxes.expect(Answer::Yes, QStringLiteral("chiudendo la finestra")).expect(Answer::OK, msgUscireProgrammazione);
    EXPECT_TRUE(w->closeBox());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(finestra);
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{0, 0, 0}}));
    const int richieste = richiesteTx();
    tx.setUser({.newCode = 4567});  // whatever the programmer sends now reaches nobody
    QTest::qWait(0);
    EXPECT_EQ(esiti.size(), 1u);
    EXPECT_EQ(richiesteTx(), richieste);
}

INSTANTIATE_TEST_SUITE_P(
    Attese, ChiusuraTx,
    ::testing::Values(std::pair{"Premere un tasto sul TX", sim::TxUser{.newCode = 4567, .idleFrom = TxStep::TxKey}},
                      std::pair{"Collegare la chiave di programmazione al TX e premere 'ENT' sul QUORIX",
                                sim::TxUser{.newCode = 4567, .idleFrom = TxStep::ProgKey}},
                      std::pair{"Programmazione TX in corso", sim::TxUser{.newCode = 4567, .idleFrom = TxStep::Result}}));

TEST_F(TxTest, ClosingDuringTheAbortWaitEndsIt)
{
    listaChiamante();
    tx.setUser({.newCode = 2000, .silentAborts = -1});
    frmCreaTx* w = apri(0, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return richiesteTx(Rinuncia) >= 2; }, 10000));  // asked again after 1 s
    boxes.expect(Answer::Yes).expect(Answer::OK, msgUscireProgrammazione);
    EXPECT_TRUE(w->closeBox());
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{0, 0, 0}}));
}

TEST_F(TxTest, ClosingAfterTheSuccessStillReportsTheProgrammedTransmitter)
{
    listaChiamante();
    tx.setUser({.newCode = 4567});
    frmCreaTx* w = apri(0, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->tmrFine.isEnabled(); }, 10000));
    boxes.expect(Answer::Yes).expect(Answer::OK, msgUscireProgrammazione);
    EXPECT_TRUE(w->closeBox());
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{1, 0, 4567}}));
    EXPECT_FALSE(w->tmrFine.isEnabled());
}

// One question at a time: while the close question is on screen the dialogue goes on, but its own
// boxes wait for the answer: No shows them then, Yes drops them.
class DomandaChiusuraTx : public TxTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(DomandaChiusuraTx, LinkFailureBeforeTheFirstReplyWaitsForTheCloseQuestion)
{
    const Answer risposta = GetParam();
    listaChiamante();
    tx.setUser({.newCode = 4567, .silentStarts = 99});
    frmCreaTx* w = apri(0, 1000);
    boxes.expect(risposta, QStringLiteral("chiudendo la finestra")).whileOpen([&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return richiesteTx(AvvioSost1000) == 2; }, 5000));
        QTest::qWait(1300);  // the resent request's time-out passes too
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(esiti.empty());
    });
    if (risposta == Answer::No)
        boxes.expect(Answer::Cancel, QStringLiteral("Problemi di collegamento"));
    else
        boxes.expect(Answer::OK, msgUscireProgrammazione);
    EXPECT_EQ(w->closeBox(), risposta == Answer::Yes);
    finoAllaFine();
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{0, 0, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Risposte, DomandaChiusuraTx, ::testing::Values(Answer::No, Answer::Yes),
                         [](const auto& info) { return std::string(info.param == Answer::No ? "No" : "Yes"); });

// The programming ends while the close question is on screen: the question goes unanswered (the
// communication it asks about is over) and the programmed transmitter is reported.
TEST_F(TxTest, SuccessWhileTheCloseQuestionIsOpenClosesIt)
{
    listaChiamante();
    tx.setUser({.newCode = 4567, .pauseMs = 300});
    frmCreaTx* w = apri(0, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lblmsgProg->text() == msgCollegareChiaveTx; }, 10000));
    boxes.expect(Answer::Yes, QStringLiteral("chiudendo la finestra")).whileOpen([&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->tmrFine.isEnabled(); }, 10000));
    });
    EXPECT_FALSE(w->closeBox());
    EXPECT_TRUE(boxes.shown().at(0).closedByProgram);
    EXPECT_EQ(w->lblmsgProg->text(), msgProgrammazioneRiuscita);
    finoAllaFine();
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{1, 0, 4567}}));
    EXPECT_EQ(boxes.shown().size(), 1u);  // no "leave the programming" notice
}

// Asked within the 3 s of the success, the question holds the window's own end until it is answered.
TEST_F(TxTest, EndOfTheSuccessWaitsForTheCloseQuestion)
{
    listaChiamante();
    tx.setUser({.newCode = 4567});
    frmCreaTx* w = apri(0, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->tmrFine.isEnabled(); }, 10000));
    boxes.expect(Answer::No, QStringLiteral("chiudendo la finestra")).whileOpen([&] {
        w->tmrFine.fire();
        QTest::qWait(0);
        EXPECT_TRUE(esiti.empty());
        EXPECT_TRUE(finestra);
    });
    EXPECT_FALSE(w->closeBox());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !esiti.empty(); }, 5000));
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{1, 0, 4567}}));
}

// An unexpected error while the close question is open (the caller's list gone when the new
// transmitter's code arrives) waits for the answer: one box at a time. The dialogue then ends as a
// failure, reported once, whatever the answer.
class ErroreDuranteDomandaTx : public TxTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(ErroreDuranteDomandaTx, ErrorBoxWaitsForTheCloseQuestion)
{
    const Answer risposta = GetParam();
    listaChiamante();
    tx.setUser({.newCode = 4567, .idleFrom = TxStep::TxKey});
    frmCreaTx* w = apri(0, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lblmsgProg->text() == msgPremereTastoTx && richiesteTx() == 1; }, 10000));
    boxes.expect(risposta, QStringLiteral("chiudendo la finestra")).whileOpen([&] {
        record->close();
        tx.resume();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->NewTx() == 4567; }, 5000));
        QTest::qWait(0);
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(esiti.empty());
    });
    if (risposta == Answer::Yes)
        boxes.expect(Answer::OK, msgUscireProgrammazione);
    boxes.expect(Answer::OK, QStringLiteral("Errore imprevisto"));
    EXPECT_EQ(w->closeBox(), risposta == Answer::Yes);
    finoAllaFine();
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{0, 0, 0}}));
    EXPECT_EQ(richiesteTx(Continua), 0);
}

INSTANTIATE_TEST_SUITE_P(Risposte, ErroreDuranteDomandaTx, ::testing::Values(Answer::No, Answer::Yes),
                         [](const auto& info) { return std::string(info.param == Answer::No ? "No" : "Yes"); });

// The dialogue counts as an operation in progress from its load to its report: the main window's
// closing asks, and once agreed ends it (see ChiusuraDuranteTxTest for the whole program).
TEST_F(TxTest, DialogueHoldsTheBusyGuardAndHearsTheMainWindowsStop)
{
    listaChiamante();
    tx.setUser({.newCode = 4567, .idleFrom = TxStep::TxKey});
    frmCreaTx* w = apri(0, 1000);
    EXPECT_TRUE(AvvisoTrasferimento::Istanza().Attivo());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->lblmsgProg->text() == msgPremereTastoTx; }, 10000));
    EXPECT_TRUE(esiti.empty());

    boxes.expect(Answer::OK, msgUscireProgrammazione);
    AvvisoTrasferimento::Istanza().InterrompiTutte();  // what a Yes to the close does
    ASSERT_TRUE(QTest::qWaitFor([&] { return !esiti.empty(); }, 5000));
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{0, 0, 0}}));
    EXPECT_FALSE(AvvisoTrasferimento::Istanza().Attivo());
}

TEST_F(TxTest, ClosedPortAsksAboutTheLinkAfterTheSilentResend)
{
    listaChiamante();
    frmCom::Scarica();
    boxes.expect(Answer::Cancel, QStringLiteral("Problemi di collegamento"));
    apri(0, 1000);
    finoAllaFine();
    EXPECT_EQ(esiti, (std::vector<EsitoTx>{{0, 0, 0}}));
}

}  // namespace
